#include "BattleWorld.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"

#include <gtest/gtest.h>

TEST(Defence, WavesEnterInFrontFromBehindOrFromBehindOnEvenWaves)
{
    const struct {
        int wave;
        int pattern;
    } cases[] = {{1, 0},  {30, 0}, {31, 1}, {40, 1},  {50, 1},  {51, 2},  {60, 2},  {70, 2},
                 {71, 1}, {90, 1}, {91, 0}, {100, 0}, {110, 0}, {120, 0}, {140, 2}, {200, 1}};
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
    for (const auto& c : cases)
        EXPECT_NEAR(ActionLayer::ambushShiftFor(c.anchor), c.shift, 0.01f) << "anchor at " << c.anchor;
}

TEST(Defence, AttackersComeInWavesUntilTheDefenceEndsWithItsKills)
{
    // A gang well above the first waves' enhance of about ten.
    BattleWorld world(5, [](UserDataManager&) {
        for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
            gangster->enhance.set(60);
    });
    world.battle->startDefence();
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
    ASSERT_TRUE(world.battle->isDefenceBreakPending());
    const int kills = world.battle->defenceKills;
    world.battle->startDefenceComplete();
    EXPECT_FALSE(world.battle->isDefenceBreakPending());
    ASSERT_EQ(world.host.ended.size(), 1u);
    EXPECT_EQ(world.host.ended[0], std::make_pair(battleMode::defence, kills));
    world.run(1.0f + BattleWorld::frame * 2);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler().getTimeScale(), 1.0f);
    EXPECT_FALSE(ActionLayer::vecActionGster[1].empty()) << "the round's own enemies are there";
}
