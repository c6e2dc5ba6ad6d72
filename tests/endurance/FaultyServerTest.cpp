#include "FaultyNetwork.h"
#include "Monkey.h"

#include "state/UserDataManager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using test::FaultyNetwork;
using test::GameDriver;
using test::Monkey;
using test::onlineStarts;
using test::Start;
using test::starts;

namespace {

/// Who the player is, as the save files tell it.
struct Identity {
    int uid = 0;
    std::string name;
    std::size_t gangsters = 0;
    std::size_t tools = 0;
    std::size_t areas = 0;

    static Identity now()
    {
        const UserDataManager& user = *UserDataManager::getInstance();
        return {user.getUid(), user.getNickName(), UserDataManager::mapGangsterData.size(),
                UserDataManager::mapToolData.size(), UserDataManager::mapAreaData.size()};
    }
    bool operator==(const Identity&) const = default;
};

void PrintTo(const Identity& identity, std::ostream* out)
{
    *out << fmt::format("uid {} \"{}\", {} gangsters, {} tools, {} areas", identity.uid, identity.name,
                        identity.gangsters, identity.tools, identity.areas);
}

/// One reply in this many is spoiled.
constexpr int spoiledOneIn = 3;

void playThroughFaults(const Start& start, int moves, std::uint64_t fallbackSeed)
{
    SCOPED_TRACE(fmt::format("the {} player", start.name));
    const std::uint64_t seed = test::runSeed(fallbackSeed);
    // The way to the start's screen goes through a healthy server; the replies are spoiled from there on.
    const std::unique_ptr<GameDriver> driven = test::startAt(start, seed);
    if (!driven)
        return;
    GameDriver& game = *driven;
    {
        FaultyNetwork faults(seed, spoiledOneIn);
        Monkey monkey(game, seed);
        EXPECT_TRUE(monkey.play(moves));
        EXPECT_GT(faults.spoiled(), 0) << "no reply was spoiled";
        test::reportScreens(monkey, start);
    }
    // A move may have loaded a cloud save or cleared the player, whose maps in memory stay empty until the game has
    // loaded again; the player to come back to is the one loaded.
    constexpr float loadLimit = 40;
    ASSERT_TRUE(game.advanceUntil([] { return UserDataManager::getInstance()->recordSavesAllowed(); }, loadLimit));
    // With the server healthy again, the player quits and comes back to the same gang.
    const Identity kept = Identity::now();
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(Identity::now(), kept) << "seed " << seed;
}

} // namespace

TEST(FaultyServer, AMonkeyPlaysThroughSpoiledRepliesAndTheGameStartsAgainWithTheSamePlayer)
{
    for (std::size_t index = 0; index < 2; ++index)
        playThroughFaults(starts[index], 1500, 11 + index);
}

TEST(FaultyServer, AMonkeyOnTheOnlineScreensPlaysThroughSpoiledRepliesAndKeepsThePlayer)
{
    for (std::size_t index = 0; index < std::size(onlineStarts); ++index)
        playThroughFaults(onlineStarts[index], 400, 31 + index);
}

class FaultyServerSoak : public test::FromEachStart {};

TEST_P(FaultyServerSoak, AHundredThousandMovesThroughSpoiledRepliesKeepThePlayer)
{
    playThroughFaults(GetParam(), 100'000, 0);
}

INSTANTIATE_TEST_SUITE_P(FromEachPlayer, FaultyServerSoak, testing::ValuesIn(starts), test::startName);
INSTANTIATE_TEST_SUITE_P(FromEachOnlineScreen, FaultyServerSoak, testing::ValuesIn(onlineStarts), test::startName);
