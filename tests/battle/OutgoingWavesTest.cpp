/*
 * Plays fights against scripted waves and checks their order, timing, figures and end.
 * ScriptedLevel feeds the battle through the hooks of OutgoingCampaign, and RecordingOverlay turns
 * the battle's calls back into a list of strings that the tests compare or scan. Both work through
 * static members, so they must exist before startOutgoing and only one of each can be in use at a
 * time. Timing tests step the world frame by frame and note the clock at which a new event shows
 * up.
 */
#include "BattleWorld.h"
#include "battle/ABullet.h"
#include "battle/ActionLayer.h"
#include "battle/FightWaves.h"
#include "core/plain/Records.h"

#include "state/UserDataManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

/// Hears what the battle tells an outgoing fight's overlay.
struct RecordingOverlay : FightOverlay {
    // Registers itself as the battle's overlay and takes itself off again when destroyed. The
    // tests declare it after the world, so it is gone from ActionLayer before the world is torn
    // down and no call can reach a dead object.
    RecordingOverlay() { ActionLayer::overlay = this; }
    ~RecordingOverlay() override { ActionLayer::overlay = nullptr; }
    void readyFight(int wave) override { events.push_back("ready " + std::to_string(wave)); }
    void nextWave(int wave) override { events.push_back("wave " + std::to_string(wave)); }
    void showInfoBox(const stOutTalk& talk) override { events.push_back("talk " + talk.msg); }
    void setDeathGangsterInfo(stGangsterData*) override { ++fallen; }
    void endFight(bool won) override { events.push_back(won ? "won" : "lost"); }

    std::vector<std::string> events;
    int fallen = 0;
};

/// A level of weak single enemies, the last one a boss, and the wins the campaign hears of.
struct ScriptedLevel {
    explicit ScriptedLevel(int waves)
    {
        for (int i = 0; i < waves; ++i) {
            stOutgoingWave wave;
            wave.index = i;
            // True for the last index alone: with 3 waves, i = 2 gives 2 + 1 == 3. A level of 0
            // waves skips the loop and leaves the list empty.
            wave.isLast = i + 1 == waves;
            wave.figures.ta = wave.figures.th = wave.figures.ts = 0.01f;
            wave.gster.push_back({100010001, 0, 1, 0, 0, 0, {}, 0});
            wave.talk.push_back({0, 1, 1, "w" + std::to_string(i), 100010001, false});
            list.push_back(wave);
        }
        // The hooks capture this and hand out references into list, so the level has to stay in
        // place while a fight runs and its destructor clears them. Tests change waves through list
        // before startOutgoing. An index outside the list throws from at().
        OutgoingCampaign::waveAt = [this](int n) -> const stOutgoingWave& {
            return list.at(static_cast<std::size_t>(n));
        };
        OutgoingCampaign::waveCount = [this] { return static_cast<int>(list.size()); };
        OutgoingCampaign::completed = [this] { ++wins; };
    }
    ~ScriptedLevel()
    {
        OutgoingCampaign::waveAt = {};
        OutgoingCampaign::waveCount = {};
        OutgoingCampaign::completed = {};
    }

    std::vector<stOutgoingWave> list;
    int wins = 0;
    const stOutgoing club{.outType = 0};
    const stOutgoing guildMap{.outType = 1};
};

} // namespace

TEST(OutgoingFight, TheGangBeatsEveryWaveInTurnAndTheLastWaveIsLedByABoss)
{
    BattleWorld world;
    ScriptedLevel level(3);
    RecordingOverlay overlay;
    world.battle->startOutgoing(&level.club);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::outgoingClub);
    ASSERT_EQ(ActionLayer::vecActionGster[1].size(), 1U);
    EXPECT_FALSE(ActionLayer::vecActionGster[1][0]->isBeBoss());

    ASSERT_TRUE(world.runUntil([&] { return world.battle->getWaveIndex() == 2; }, 120));
    EXPECT_TRUE(world.battle->isBossWave());
    EXPECT_TRUE(ActionLayer::vecActionGster[1][0]->isBeBoss());
    EXPECT_EQ(world.battle->deathCount[1], 0) << "each wave counts its fallen from 0";
    ASSERT_TRUE(world.runUntil([&] { return level.wins == 1; }, 120));
    world.run(2);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds) << "the rounds come back after the fight";
    // Still 1 after two more seconds, so the win is reported once and not again on later frames.
    EXPECT_EQ(level.wins, 1);
    EXPECT_EQ(overlay.fallen, 3);
    // The first wave is told by ready, the later ones by wave, and a talk line follows its own
    // wave's announcement. Deaths are only counted in fallen, so they do not disturb this order.
    const std::vector<std::string> expected{"ready 0", "talk w0", "wave 1", "talk w1", "wave 2", "talk w2", "won"};
    EXPECT_EQ(overlay.events, expected);
}

TEST(OutgoingFight, ALevelWithoutWavesEndsLostAtOnce)
{
    BattleWorld world;
    ScriptedLevel level(0);
    RecordingOverlay overlay;
    world.battle->startOutgoing(&level.guildMap);
    // Checked without stepping the world, so the loss has to come from within startOutgoing
    // itself, with no ready event before it.
    EXPECT_EQ(overlay.events, std::vector<std::string>{"lost"});
    EXPECT_EQ(level.wins, 0);
}

TEST(OutgoingFight, EachWavesTalkLinesAreTimedFromTheStartOfThatWave)
{
    BattleWorld world;
    ScriptedLevel level(3);
    // The battle's clock moves once a second, so a line 1.5 s into a wave waits for the wave's second tick.
    constexpr float talkAfter = 1.5f;
    for (stOutgoingWave& wave : level.list) {
        wave.talk.front().dt = talkAfter;
        // ScriptedLevel's own value is 0.01. A wave has to last past its 1.5 seconds, or its line
        // would be missing from the two delays expected below.
        wave.figures.th = 0.3f;
    }
    RecordingOverlay overlay;
    world.battle->startOutgoing(&level.club);

    // The battle's own clock, read at each new wave and each talk line.
    float clock = 0;
    // Stays negative until the first "wave " event. The opening wave sends "ready 0" instead, so
    // its line is not measured.
    float waveStart = -1;
    std::vector<float> talkDelays;
    std::size_t heard = 0;
    for (; level.wins == 0 && clock < 120; clock += BattleWorld::frame) {
        world.step();
        for (; heard < overlay.events.size(); ++heard) {
            const std::string& event = overlay.events[heard];
            if (event.starts_with("wave "))
                waveStart = clock;
            else if (event.starts_with("talk ") && waveStart >= 0)
                talkDelays.push_back(clock - waveStart);
        }
    }
    ASSERT_EQ(level.wins, 1);
    ASSERT_EQ(talkDelays.size(), 2U) << "the talks of the second and third waves";
    // With ticks at 1 and 2 seconds, a line due at 1.5 comes on the second tick. A delay counted
    // from the start of the fight would be long past by the later waves, and the line would come
    // too early.
    for (float delay : talkDelays)
        EXPECT_GT(delay, 1.0f);
}

TEST(OutgoingFight, AWavesFiguresDecideCriticalsAndItsSupportsFireOnTime)
{
    BattleWorld world;
    ScriptedLevel level(2);
    stOutgoingWave& first = level.list[0];
    first.figures.acp = 40;
    first.figures.ta = first.figures.th = 1;
    first.support.push_back({1, 0, 0, false});
    FightFigures::current.acp = 7;
    RecordingOverlay overlay;
    world.battle->startOutgoing(&level.club);
    EXPECT_EQ(AObject::ObjectMoveSpeed[1], 150) << "the wave's speed figure moves the enemies";
    EXPECT_EQ(FightFigures::current.acp, 7) << "a wave leaves the extra critical figures alone";
    ASSERT_FALSE(AObject::objects[0].empty());
    ASSERT_FALSE(AObject::objects[1].empty());
    AObject& own = *AObject::objects[0].front();
    AObject& enemy = *AObject::objects[1].front();

    // A skill hit of 1000 against each side, with and without a certain critical.
    struct Case {
        const char* what;
        bool ownIsHit;
        int tcp, tcpd;
        float tcd, cdd;
        int ownChance;
        double times;
    };
    // The first case of each side is the plain hit that the others are measured against.
    const Case cases[] = {
        {"no chance, no critical", true, 0, 0, 3, 1, 0, 1},
        {"the enemy's critical multiplier", true, 100, 0, 3, 1, 0, 3},
        {"at least one and a half", true, 100, 0, 1, 1, 0, 1.5},
        {"the player's plain hit", false, 0, 0, 1, 2, 0, 1},
        {"the player's critical scaled by the enemy", false, 0, 0, 1, 2, 100, 4},
        {"the enemy cuts the player's chance", false, 0, 100, 1, 2, 100, 1},
    };
    // This rate multiplies the player's criticals: with cdd at 2 the row expects 2 x 2 = 4 times
    // the plain hit. Enemy criticals follow tcd instead, 3 giving 3 and 1 being raised to 1.5.
    UserDataManager::criDmgToolBuffRate = 2;
    UserDataManager::criDmgDebuffValue = 1;
    std::int64_t plain = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stFightFigures& figures = FightFigures::current;
        figures.tcp = c.tcp;
        figures.tcpd = c.tcpd;
        figures.tcd = c.tcd;
        figures.cdd = c.cdd;
        UserDataManager::criProbToolBuffValue = c.ownChance;
        AObject& victim = c.ownIsHit ? own : enemy;
        AObject& striker = c.ownIsHit ? enemy : own;
        victim.getData()->passiveId.set(0);
        const std::int64_t life = victim.getMaxHp();
        // The largest row loses four times the plain hit. A victim with less life would stop at 0
        // hit points and spoil the ratio.
        ASSERT_GT(life, 400);
        victim.setHp(life);
        victim.damaged(0, &striker, 100, true, false, 0, true, false, nullptr, 0);
        const std::int64_t lost = life - victim.getHp();
        // Taken anew for each side, as own and enemy may lose different amounts to the same blow.
        // The last row also expects 1 but has a chance of 100, so it is measured against the
        // player's plain hit and not against itself.
        if (c.times == 1 && c.tcp == 0 && c.ownChance == 0)
            plain = lost;
        ASSERT_GT(plain, 0);
        EXPECT_NEAR(static_cast<double>(lost) / static_cast<double>(plain), c.times, 0.001);
    }
    UserDataManager::criProbToolBuffValue = 0;
    UserDataManager::criDmgToolBuffRate = 1;

    // The support comes a second into the wave, at a tenth of the strongest enemy's attack when its rate is 0.
    const auto charges = [] {
        return std::ranges::count_if(
            ABullet::bullets, [](const ABullet::Ref& bullet) { return bullet->getKind() == bulletKind::support; });
    };
    // The world has not been stepped since the fight began, so no support can be due yet.
    EXPECT_EQ(charges(), 0);
    ASSERT_TRUE(world.runUntil([&] { return charges() > 0; }, 3));
}

TEST(OutgoingFight, ABeatenWaveIsAnnouncedAndTheNextComesAfterAPauseThatIsLongerBeforeTheBosses)
{
    BattleWorld world;
    ScriptedLevel level(3);
    RecordingOverlay overlay;
    world.battle->startOutgoing(&level.club);
    const std::size_t startBanners = world.host.banners.size();
    std::vector<float> pauses;
    float announced = -1;
    std::size_t heard = 0;
    for (float clock = 0; level.wins == 0 && clock < 120; clock += BattleWorld::frame) {
        world.step();
        // Each finished pause accounts for one banner, so only a banner beyond those starts the
        // next measurement. It is looked for before the events are read; a wave arriving in the
        // same step would then give a pause of 0 instead of being missed.
        if (world.host.banners.size() > startBanners + pauses.size() && announced < 0)
            announced = clock;
        for (; heard < overlay.events.size(); ++heard)
            if (overlay.events[heard].starts_with("wave ") && announced >= 0) {
                pauses.push_back(clock - announced);
                announced = -1;
            }
    }
    ASSERT_EQ(pauses.size(), 2U);
    // Both ends are noticed only after a whole step, hence the two frames of tolerance.
    EXPECT_NEAR(pauses[0], 2, 2 * BattleWorld::frame);
    EXPECT_NEAR(pauses[1], 3, 2 * BattleWorld::frame);
    for (std::size_t i = startBanners; i < world.host.banners.size(); ++i)
        EXPECT_EQ(world.host.banners[i], battleMode::outgoingClub);
}

TEST(OutgoingFight, GivingUpDuringThePauseBeforeTheNextWaveLeavesTheRoundsTheirOwnEnemies)
{
    BattleWorld world;
    ScriptedLevel level(3);
    RecordingOverlay overlay;
    world.battle->startOutgoing(&level.club);
    const std::size_t startBanners = world.host.banners.size();
    ASSERT_TRUE(world.runUntil([&] { return world.host.banners.size() > startBanners; }, 120))
        << "the first wave is beaten and the next announced";
    // Called while the next wave is announced but not yet on the field, so the pending wave has to
    // be dropped along with the fight.
    world.battle->startOutgoingComplete();
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::rounds);
    // A copy, so the roster can be compared later. The 4 seconds that follow outlast the 2 second
    // pause, which gives a wave that was still pending time to show itself.
    const std::vector<stGangsterData*> roundEnemies = ActionLayer::vecActionGster[1];
    world.run(4);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
    EXPECT_EQ(ActionLayer::vecActionGster[1], roundEnemies) << "no wave replaces the round's enemies";
    EXPECT_EQ(std::count(overlay.events.begin(), overlay.events.end(), "wave 1"), 0);
    EXPECT_EQ(level.wins, 0);
}
