#include "Monkey.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using test::GameDriver;
using test::Monkey;
using test::Player;

namespace {

struct Start {
    const char* name;
    Player (*player)();
};

constexpr Start starts[] = {{"new", test::newPlayer}, {"middle", test::middlePlayer}, {"maxed", test::maxedPlayer}};

void playFromEachStart(int moves, std::uint64_t firstSeed)
{
    for (std::size_t index = 0; index < std::size(starts); ++index) {
        SCOPED_TRACE(fmt::format("the {} player", starts[index].name));
        const std::uint64_t seed = test::runSeed(firstSeed ? firstSeed + index : 0);
        GameDriver game(starts[index].player(), GameDriver::Network::LocalServer, static_cast<std::int64_t>(seed));
        Monkey monkey(game, seed);
        EXPECT_TRUE(monkey.play(moves));
    }
}

} // namespace

TEST(Monkey, AFewThousandRandomMovesFromANewAMiddleAndAMaxedPlayerBreakNothing)
{
    playFromEachStart(1500, 1);
}

TEST(MonkeySoak, AHundredThousandRandomMovesFromEachPlayerBreakNothing)
{
    playFromEachStart(100'000, 0);
}
