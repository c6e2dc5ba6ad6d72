#include "BattleWorld.h"
#include "battle/ActionLayer.h"
#include "battle/FightWaves.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

/// Hears what the battle tells an outgoing fight's overlay.
struct RecordingOverlay : FightOverlay {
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
            wave.isLast = i + 1 == waves;
            wave.figures.ta = wave.figures.th = wave.figures.ts = 0.01f;
            wave.gster.push_back({100010001, 0, 1, 0, 0, 0, {}, 0});
            wave.talk.push_back({0, 1, 1, "w" + std::to_string(i), 100010001, false});
            list.push_back(wave);
        }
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
};

} // namespace

TEST(OutgoingFight, TheGangBeatsEveryWaveInTurnAndTheLastWaveIsLedByABoss)
{
    BattleWorld world;
    ScriptedLevel level(3);
    RecordingOverlay overlay;
    world.battle->startOutgoing(false);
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
    EXPECT_EQ(level.wins, 1);
    EXPECT_EQ(overlay.fallen, 3);
    const std::vector<std::string> expected{"ready 0", "talk w0", "wave 1", "talk w1", "wave 2", "talk w2", "won"};
    EXPECT_EQ(overlay.events, expected);
}

TEST(OutgoingFight, ALevelWithoutWavesEndsLostAtOnce)
{
    BattleWorld world;
    ScriptedLevel level(0);
    RecordingOverlay overlay;
    world.battle->startOutgoing(true);
    EXPECT_EQ(overlay.events, std::vector<std::string>{"lost"});
    EXPECT_EQ(level.wins, 0);
}
