/*
 * Plays the monkey from every listed start: two short tests go through their starts one after
 * another with fixed seeds, and a long one makes a separate test of each start.
 */
#include "Monkey.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using test::GameDriver;
using test::Monkey;
using test::onlineStarts;
using test::Start;
using test::starts;

namespace {

void playFrom(const Start& start, int moves, std::uint64_t fallbackSeed)
{
    SCOPED_TRACE(fmt::format("the {} start", start.name));
    const std::uint64_t seed = test::runSeed(fallbackSeed);
    const std::unique_ptr<GameDriver> game = test::startAt(start, seed);
    if (!game)
        return;
    // Declared after the driver it refers to, so it is destroyed first.
    Monkey monkey(*game, seed);
    EXPECT_TRUE(monkey.play(moves));
    test::reportScreens(monkey, start);
}

} // namespace

TEST(Monkey, AFewThousandRandomMovesFromANewAMiddleAndAMaxedPlayerBreakNothing)
{
    // Seeds 1 to 3, one a start, so a failure repeats unless CK_SEED overrides them.
    for (std::size_t index = 0; index < std::size(starts); ++index)
        playFrom(starts[index], 1500, 1 + index);
}

TEST(Monkey, RandomMovesFromTheGuildWarLeagueNotesAndEventScreensBreakNothing)
{
    for (std::size_t index = 0; index < std::size(onlineStarts); ++index)
        playFrom(onlineStarts[index], 400, 21 + index);
}

class MonkeySoak : public test::FromEachStart {};

TEST_P(MonkeySoak, AHundredThousandRandomMovesBreakNothing)
{
    // A fallback of 0 makes runSeed() draw a fresh seed.
    playFrom(GetParam(), 100'000, 0);
}

INSTANTIATE_TEST_SUITE_P(FromEachPlayer, MonkeySoak, testing::ValuesIn(starts), test::startName);
INSTANTIATE_TEST_SUITE_P(FromEachOnlineScreen, MonkeySoak, testing::ValuesIn(onlineStarts), test::startName);
