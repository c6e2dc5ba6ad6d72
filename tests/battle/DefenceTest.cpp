/*
 * Checks the defence mode, in which attackers come in waves and the kills are counted. Two tests
 * call the static rules for a wave's side and distance directly; the others play in a
 * `BattleWorld`, where `startDefence` switches the mode on after a delay and
 * `startDefenceComplete` leads back to the rounds. The mode and the fighters are static, so each
 * test that starts a defence also ends it. A defence runs at time scale 2, which halves every
 * waiting time counted in frames.
 */
#include "BattleWorld.h"
#include "battle/AObject.h"
#include "core/plain/Records.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>

TEST(Defence, WavesEnterInFrontFromBehindOrFromBehindOnEvenWaves)
{
    const struct {
        int wave;
        int pattern;
    } cases[] = {{1, 0},  {30, 0}, {31, 1}, {40, 1},  {50, 1},  {51, 2},  {60, 2},  {70, 2},
                 {71, 1}, {90, 1}, {91, 0}, {100, 0}, {110, 0}, {120, 0}, {140, 2}, {200, 1}};
    // The early rows stand on both sides of a change: 30 and 31 go from 0 to 1, 50 and 51 from 1
    // to 2, 70 and 71 from 2 to 1, 90 and 91 from 1 to 0.
    for (const auto& c : cases)
        EXPECT_EQ(ActionLayer::defencePatternOf(c.wave), c.pattern) << "wave " << c.wave;
}

TEST(Defence, AttackersFromBehindEnterBehindTheRearFighterNearTheLeftEdge)
{
    // The rear fighter's screen x, and how much further left than usual the attackers enter.
    const struct {
        float anchor;
        float shift;
    } cases[] = {{-100, 475}, {0, 375}, {100, 325}, {187.4f, 281.3f}, {187.5f, 0}, {500, 0}};
    // From 0 up to 187.5 the shift is 375 less half the anchor, so 100 gives 325; left of 0 the
    // whole distance is added, so -100 gives 475. At 187.5 it drops to 0 at once, which the two
    // neighbouring rows pin down.
    for (const auto& c : cases)
        EXPECT_NEAR(ActionLayer::ambushShiftFor(c.anchor), c.shift, 0.01f) << "anchor at " << c.anchor;
}

TEST(Defence, AttackersComeInWavesUntilTheDefenceEndsWithItsKills)
{
    // A gang well above the first waves' enhance of about ten.
    BattleWorld world(5, [](UserDataManager&) {
        // `prepare` runs before the battle view is made, so the fighters come from records that
        // are already raised.
        for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
            gangster->enhance.set(60);
    });
    world.battle->startDefence();
    // A second and two frames make 66 steps of 1/64, enough for the delayed change of mode to have
    // happened.
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::defence);
    EXPECT_EQ(world.host.readied, std::vector<int>{battleMode::defence});
    EXPECT_EQ(world.host.banners.back(), battleMode::defence);
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler().getTimeScale(), 2.0f);
    EXPECT_FALSE(AObject::objects[1].empty()) << "attackers come at once";
    EXPECT_EQ(world.battle->getDefenceWave(), 1);

    ASSERT_TRUE(world.runUntil([&] { return world.battle->getDefenceWave() >= 3; }, 60))
        << "each wave follows once the last is on the street";
    world.run(10);
    EXPECT_GT(world.battle->defenceKills, 0);
    EXPECT_EQ(world.battle->getBattleResult(), 2) << "attackers wiped out never end the defence";

    // A break between waves is still pending when the defence ends: it must not run in the rounds.
    world.battle->resetDefObject();
    // Makes sure that a break is really waiting, or the check after the end would pass without
    // testing anything.
    ASSERT_TRUE(world.battle->isDefenceBreakPending());
    const int kills = world.battle->defenceKills;
    world.battle->startDefenceComplete();
    EXPECT_FALSE(world.battle->isDefenceBreakPending());
    ASSERT_EQ(world.host.ended.size(), 1u);
    // For a defence the second number handed to the host is the count of kills, not a won or lost
    // flag.
    EXPECT_EQ(world.host.ended[0], std::make_pair(battleMode::defence, kills));
    world.run(1.0f + BattleWorld::frame * 2);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler().getTimeScale(), 1.0f);
    EXPECT_FALSE(ActionLayer::vecActionGster[1].empty()) << "the round's own enemies are there";
}

TEST(Defence, KillsSpeedTheAttackersUpAndWearTheGangDown)
{
    using User = UserDataManager;
    BattleWorld world;
    world.battle->startDefence();
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::defence);
    stGangsterData model = *UserDataManager::mapGangsterData.begin()->second;
    // Without a passive that would narrow the rates.
    model.passiveId.set(0);
    const struct {
        int kills;
        double attackerSpeedUp;
        double gangRate;
    } cases[] = {
        {0, 0, 1},
        {2000, 0, 1 - 0.08},
        {6000, 0.12, 1 - 0.4},
        {30000, 0.4, 1 - 0.8 - 0.06},
    };
    // A deque leaves its elements in place when it grows at the end, so the record addresses
    // handed to `allocObject` stay valid through all the cases.
    std::deque<stGangsterData> records;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        // Set before the two fighters are made and enter the stage, so that their rates belong to
        // this count.
        world.battle->defenceKills = c.kills;
        records.push_back(model);
        AObject* attacker = AObject::allocObject(&records.back(), 1);
        records.push_back(model);
        AObject* defender = AObject::allocObject(&records.back(), 0);
        world.scene->addChild(attacker);
        world.scene->addChild(defender);
        // The tool's value slows attackers down, but never below normal speed: with no kills the
        // result is 1, with 6000 it is 1.12 less that value.
        EXPECT_DOUBLE_EQ(attacker->getTimeScale(), std::max(1 + c.attackerSpeedUp - User::speedToolDebuffValue, 1.0));
        // The gang's rate is capped at 1 from above: 6000 kills leave 0.6 and 30000 leave 0.14,
        // each before `reduceDebufffValue` is added.
        EXPECT_NEAR(defender->getAttackRate(), std::min(c.gangRate + User::reduceDebufffValue, 1.0), 1e-9);
    }
    world.battle->startDefenceComplete();
}

TEST(Defence, TheCameraGlidesAPointAFrameForTheFirstTwoSeconds)
{
    BattleWorld world;
    world.battle->startDefence();
    ASSERT_TRUE(world.runUntil([] { return ActionLayer::gameMode == battleMode::defence; }, 2));
    world.step();
    engine::Node* camera = world.battle->getCameraNode();
    std::vector<float> steps;
    for (int frame = 0; frame < 160; ++frame) {
        const float before = camera->getPositionX();
        world.step();
        steps.push_back(camera->getPositionX() - before);
    }
    // Once the gang is on the street; the defence runs at twice the speed, so two seconds are 64 frames.
    const auto glide = std::find_if(steps.begin(), steps.end(), [](float step) { return step != 0; });
    // Needs 65 entries from the first move on, because `glide[64]` is read below; it also fails if
    // the camera never moved.
    ASSERT_GE(std::distance(glide, steps.end()), 65);
    EXPECT_EQ(std::count(glide, glide + 64, 1.0f), 64);
    EXPECT_NE(glide[64], 1.0f) << "then the camera follows the front";
    world.battle->startDefenceComplete();
}

TEST(Defence, TheOverlayPullsTheRangersOrTheOthersBackForAWhile)
{
    BattleWorld world;
    world.battle->startDefence();
    world.run(4);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::defence);
    for (const bool rangers : {true, false}) {
        SCOPED_TRACE(rangers ? "rangers" : "the others");
        std::vector<std::pair<AObject*, float>> pulled;
        for (const AObject::Ref& fighter : AObject::objects[0])
            if (fighter->isAlive() && (fighter->getGangster()->battleType == 2) == rangers)
                pulled.emplace_back(fighter.get(), fighter->getPositionX());
        // An empty group would let every check in the loops below pass untested.
        ASSERT_FALSE(pulled.empty());
        const float seconds = AObject::objectDefenceBack(rangers);
        EXPECT_FLOAT_EQ(seconds, 300 / AObject::ObjectMoveSpeed[0]);
        for (const auto& [fighter, x] : pulled) {
            EXPECT_TRUE(fighter->isForcedMove());
            EXPECT_EQ(fighter->getState(), UnitState::STATE_MOVE);
            // Only the distance of 300 is checked, not the direction.
            EXPECT_NEAR(std::abs(fighter->getTargetPos().x - x), 300, 1);
        }
        // In the second pass the rangers are the rest, so this also relies on their own withdrawal
        // having ended.
        for (const AObject::Ref& fighter : AObject::objects[0]) {
            if ((fighter->getGangster()->battleType == 2) != rangers) {
                EXPECT_FALSE(fighter->isForcedMove()) << "the rest hold their ground";
            }
        }
        // The defence runs at twice the speed.
        world.run(seconds / 2 + 0.1f);
        // A withdrawal of 3 seconds is over after 1.5 seconds of frames; the extra 0.1 is a
        // margin.
        for (const auto& [fighter, x] : pulled)
            EXPECT_FALSE(fighter->isForcedMove()) << "the withdrawal ends";
    }
    world.battle->startDefenceComplete();
}
