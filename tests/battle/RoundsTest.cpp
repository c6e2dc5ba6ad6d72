/*
 * Plays whole rounds and checks their result, pay and successor, then the coins and the speech
 * bubbles that go with a fight. playRound steps a BattleWorld until its host counts one more
 * finished round and sums the fight up in an Outcome. The next round begins only after a fade, so
 * tests that look at it run the world on for roundEndFade and two frames. The rules for the next
 * round and for kill gold are static functions, tested by table without a world.
 */
#include "BattleWorld.h"
#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

/// What a finished round leaves: enough to tell two fights apart.
struct Outcome {
    int frames = 0;
    // 2 is neither of the results the tests look for, 1 for a won round and 0 for a lost one.
    int result = 2;
    std::array<int, 2> deaths{};
    std::array<std::size_t, 2> rosters{};
    std::int64_t roundGold = 0;

    bool operator==(const Outcome&) const = default;
};

/// Plays the round on the field to its end, noting the rosters as it starts.
Outcome playRound(BattleWorld& world, float seconds = 180)
{
    Outcome outcome;
    outcome.rosters = {ActionLayer::vecActionGster[0].size(), ActionLayer::vecActionGster[1].size()};
    const int ended = world.host.roundsCompleted;
    // Ends when the host's count moves on from its value at the start, so rounds finished earlier
    // do not matter. If the time runs out first, the outcome is read from the unfinished fight.
    for (float elapsed = 0; elapsed < seconds && world.host.roundsCompleted == ended; elapsed += BattleWorld::frame) {
        world.step();
        ++outcome.frames;
    }
    outcome.result = world.battle->getBattleResult();
    outcome.deaths = world.battle->deathCount;
    outcome.roundGold = world.battle->getRoundGold();
    return outcome;
}

} // namespace

TEST(Rounds, ANewGangWinsItsFirstRoundAndIsPaidForEachKill)
{
    BattleWorld world;
    ASSERT_EQ(ActionLayer::gameMode, battleMode::rounds);
    ASSERT_EQ(ActionLayer::vecActionGster[0].size(), UserDataManager::mapGangsterData.size());
    ASSERT_FALSE(ActionLayer::vecActionGster[1].empty());
    EXPECT_EQ(AObject::objects[0].size(), 3u) << "the first batch walks in at once";
    EXPECT_TRUE(AObject::objects[1].empty()) << "enemies wait for the front line";

    const Outcome outcome = playRound(world);
    ASSERT_EQ(outcome.result, 1) << "a new gang beats round 1";
    const auto kills = static_cast<std::int64_t>(outcome.rosters[1]);
    EXPECT_EQ(outcome.deaths[1], kills);
    // 250 a kill, give or take a tenth.
    EXPECT_GE(outcome.roundGold, 225 * kills);
    EXPECT_LE(outcome.roundGold, 275 * kills);

    world.run(ActionLayer::roundEndFade + BattleWorld::frame * 2);
    // The round that came with the world is not counted, so 1 stands for round 2 alone.
    EXPECT_EQ(world.host.roundsStarted, 1);
    EXPECT_EQ(UserDataManager::getInstance()->getRoundValue(), 2);
    EXPECT_EQ(world.battle->getRoundValue(), 20);
    // Coins still in the air when the round ended pay nothing; those that landed were credited by the host.
    EXPECT_EQ(world.gold(), world.host.goldShown);
    EXPECT_GT(world.gold(), 0);
    EXPECT_LE(world.gold(), outcome.roundGold);
    // The record takes the full gold of the round, including coins that were still in the air and
    // never reached the player's purse.
    EXPECT_EQ(world.battle->getBestRoundGold(), outcome.roundGold);
}

// A strip of frames to look at: the gang walks in, trades blows, and the first enemies fall. It ends before the round
// does, as the graphics driver's threads and a queued save do not leave the process well together.
TEST(Rounds, AStripOfTheFirstFight)
{
    BattleWorld world;
    world.run(0.5f);
    world.picture("battle-walk");
    ASSERT_TRUE(world.runUntil([] { return !AObject::objects[1].empty(); }, 30));
    for (const AObject::Ref& gangster : AObject::objects[0])
        EXPECT_GE(world.battle->getScreenPos(gangster).x, -100) << "the camera keeps the gang in view";
    ASSERT_TRUE(world.runUntil([&] { return world.battle->deathCount[1] > 0; }, 60));
    world.picture("battle-hit");
    // Waited for but not asserted: a second fall only makes a better picture.
    world.runUntil([&] { return world.battle->deathCount[1] > 1; }, 10);
    world.run(0.3f);
    world.picture("battle-fall");
    EXPECT_EQ(world.host.roundsCompleted, 0);
}

TEST(Rounds, OneSeedGivesOneOutcome)
{
    // Each fight runs in a game of its own, from a new player, and writes what it saw.
    const test::TemporaryFolder folder;
    const auto fight = [&](long seed, const std::string& name) {
        return runSession([&] {
            BattleWorld world(seed);
            const Outcome outcome = playRound(world);
            // The fight runs in a session of its own, so its outcome comes back through a file. A
            // stream that failed turns into exit code 1 and stops the test.
            std::ofstream out(folder.path() / name);
            out << outcome.frames << ' ' << outcome.result << ' ' << outcome.deaths[0] << ' ' << outcome.deaths[1]
                << ' ' << outcome.rosters[0] << ' ' << outcome.rosters[1] << ' ' << outcome.roundGold;
            return out ? 0 : 1;
        });
    };
    const auto read = [&](const std::string& name) {
        std::ifstream in(folder.path() / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_EQ(fight(11, "first"), 0);
    ASSERT_EQ(fight(11, "again"), 0);
    ASSERT_EQ(fight(12, "other"), 0);
    // A missing file reads as an empty string, and two of those would pass as equal outcomes in
    // the next check.
    EXPECT_FALSE(read("first").empty());
    EXPECT_EQ(read("again"), read("first"));
    EXPECT_NE(read("other"), read("first")) << "the seed decides the fight";
}

TEST(Rounds, AGangTooWeakForItsRoundLosesAndDropsBackOne)
{
    // The round is set on the player's data by the callback given to the world, and the fight is
    // then played at 3000.
    BattleWorld world(5, [](UserDataManager& user) { user.setRoundValue(3000); });
    const Outcome outcome = playRound(world, 240);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.deaths[0], static_cast<int>(outcome.rosters[0]));
    world.run(ActionLayer::roundEndFade + BattleWorld::frame * 2);
    EXPECT_EQ(UserDataManager::getInstance()->getRoundValue(), 2999);
    EXPECT_EQ(world.host.roundsStarted, 1);
}

TEST(Rounds, TheNextRoundFollowsTheResultTheSkipAndTheBuff)
{
    struct Case {
        std::int64_t round;
        bool won, skip, buff;
        std::int64_t next;
    };
    // A plain win adds 1. Skip or buff alone takes 30 to 40, and both together take 40 to 60, but
    // from 37 they only reach the next ten, 40. A plain loss goes back 1, a loss with the buff
    // goes from 5 to 1, and round 1 is the floor.
    for (const Case& c : {Case{30, true, false, false, 31},
                          {30, true, false, true, 40},
                          {30, true, true, false, 40},
                          {40, true, true, true, 60},
                          {37, true, true, true, 40},
                          {5, false, false, true, 1},
                          {1, false, true, false, 1},
                          {12, false, false, false, 11}})
        EXPECT_EQ(ActionLayer::nextRound(c.round, c.won, c.skip, c.buff), c.next)
            << c.round << (c.won ? " won" : " lost") << (c.skip ? " skip" : "") << (c.buff ? " buff" : "");
}

TEST(Rounds, KillGoldGrowsWithTheRoundAndItsMultiples)
{
    struct Case {
        int mode;
        std::int64_t round;
        double balance;
        int kills;
        std::int64_t gold;
    };
    // In rounds a kill is worth 250 x round: 7 gives 1750. Round 30 pays three times that, 7500 x
    // 3 = 22500, without using its balance of 2. Round 100 uses both, 25000 x 3 x 1.5 = 112500.
    // Versus stays at 250 even at round 900.
    for (const Case& c : {Case{battleMode::rounds, 1, 2.0, 0, 250},
                          {battleMode::rounds, 7, 2.0, 0, 1750},
                          {battleMode::rounds, 30, 2.0, 0, 22500},
                          {battleMode::rounds, 100, 1.5, 0, 112500},
                          {battleMode::defence, 50, 2.0, 4, 5000},
                          {battleMode::versus, 900, 2.0, 0, 250}})
        EXPECT_EQ(ActionLayer::killGoldBase(c.mode, c.round, c.balance, c.kills), c.gold)
            << "mode " << c.mode << " round " << c.round;
}

TEST(Loot, CoinsFlyToTheCounterAndPayOnArrivalOrAtOnceWithoutThem)
{
    BattleWorld world;
    // A coin 1000 points from the counter arrives in about two seconds at 500 a second, after its drop.
    ADropEntity* coin = ADropEntity::allocDropEntity(DropEntityType::KillGold);
    engine::Node* field = world.battle->getObjectLayer();
    field->addChild(coin);
    // The counter's position is not in the field's coordinates, so it is converted; the coin must
    // be a child of the field for the result to fit.
    coin->setPosition(field->convertToNodeSpace(world.host.goldCounterPosition() - engine::Vec2{1000, 0}));
    coin->drop(0);
    world.run(1.5f);
    EXPECT_TRUE(coin->isFlying());
    EXPECT_EQ(world.host.goldShown, 0);
    world.run(2);
    EXPECT_EQ(world.host.goldShown, 1) << "a drop of nothing carries one";
    EXPECT_TRUE(ADropEntity::dropEntitys.empty());

    // Without flying coins a kill pays at once, and the counter is redrawn on the next second.
    UserDataManager::getInstance()->setShowGoldDrop(0);
    // The coin above may already have added to the purse, so the kill is measured as a difference.
    // It can equal the round's gold only if no enemy fell before this point.
    const std::int64_t before = world.gold();
    ASSERT_TRUE(world.runUntil([&] { return world.battle->deathCount[1] > 0; }, 60));
    EXPECT_TRUE(ADropEntity::dropEntitys.empty());
    EXPECT_EQ(world.gold() - before, world.battle->getRoundGold());
    world.run(1);
    EXPECT_GT(world.host.goldRedraws, 0);
}

TEST(Chatter, FightersOnTheScreenSayTheirLinesInTurnInBubblesThatFade)
{
    BattleWorld world;
    const auto speakers = [] {
        std::vector<AObject*> talking;
        for (const auto& side : AObject::objects)
            for (const AObject::Ref& fighter : side)
                if (fighter->getTalkBoxTag() != 0)
                    talking.push_back(fighter.get());
        return talking;
    };
    ASSERT_TRUE(world.runUntil([&] { return !speakers().empty(); }, 60)) << "someone speaks once the fight is on";
    AObject* speaker = speakers().front();
    const float x = world.battle->getScreenPos(speaker).x;
    EXPECT_GT(x, 50);
    EXPECT_LT(x, 700);
    // The tag that marks the speaker also finds the bubble among its children, and inside the
    // bubble the text is the child with tag 1.
    auto* bubble = speaker->getChildByTag(speaker->getTalkBoxTag());
    ASSERT_NE(bubble, nullptr);
    const auto* line = dynamic_cast<const engine::Text*>(bubble->getChildByTag(1));
    ASSERT_NE(line, nullptr);
    const stGangster* row = speaker->getGangster();
    EXPECT_TRUE(line->getString() == row->dialog01 || line->getString() == row->dialog02) << line->getString();
    world.run(0.6f);
    world.picture("battle-talk");

    // The bubble fades after its three seconds; the next line comes from another gangster.
    world.runUntil([&] { return speaker->getTalkBoxTag() == 0; }, 5);
    EXPECT_EQ(speaker->getTalkBoxTag(), 0);
    ASSERT_TRUE(world.runUntil([&] { return !speakers().empty(); }, 30));
    // Compares table rows, not fighters, so another fighter built from the same row would count as
    // the same speaker.
    EXPECT_NE(speakers().front()->getGangster(), row) << "a speaker keeps quiet a while";
}
