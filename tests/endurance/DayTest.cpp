#include "battle/ABullet.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

using test::GameDriver;

namespace {

/// The longest frame the game takes: a run without a window goes as fast as the game allows.
constexpr float longestFrame = 0.1f;

/// Plays `spans` spans of `span` seconds of game time from a middle player without a touch, and prints the heap
/// and the real time that each span took. Returns the heap after each span.
std::vector<std::size_t> playUntouched(int spans, float span)
{
    GameDriver game(test::middlePlayer());
    const int startRound = UserDataManager::getInstance()->getRoundValue();
    std::vector<std::size_t> heap;
    std::printf("%8s %12s %10s %7s\n", "game s", "heap bytes", "real s", "round");
    for (int index = 1; index <= spans; ++index) {
        const auto begun = std::chrono::steady_clock::now();
        game.advance(span, longestFrame);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
        heap.push_back(GameDriver::memoryInUse());
        std::printf("%8.0f %12zu %10.1f %7d\n", span * static_cast<float>(index), heap.back(), took.count(),
                    UserDataManager::getInstance()->getRoundValue());
        std::fflush(stdout);
        const UserDataManager& user = *UserDataManager::getInstance();
        EXPECT_GE(user.getGem(), 0);
        EXPECT_GE(user.getMarkValue(), 0);
        // A street fight of two gangs has a few dozen shots in the air, not thousands.
        EXPECT_LT(ABullet::bullets.size(), 200u) << "after " << index << " spans";
    }
    EXPECT_NE(UserDataManager::getInstance()->getRoundValue(), startRound) << "the gang never fought";
    return heap;
}

/// Whether the heap after the first span stays within a margin of where it stood then.
void expectFlat(const std::vector<std::size_t>& heap)
{
    ASSERT_GE(heap.size(), 2u);
    const std::size_t settled = heap.front();
    // Caches fill and lists grow a little as rounds pass; a leak grows without end. Shots that never landed once
    // added 4 MB to 8.6 in a day, and the margin was 8 MB.
    const std::size_t margin = settled / 10 + (1u << 20);
    for (std::size_t index = 1; index < heap.size(); ++index)
        EXPECT_LE(heap[index], settled + margin) << "the heap grew by span " << index + 1;
}

} // namespace

TEST(UntouchedGame, TwentyMinutesWithoutAWindowKeepTheHeapFlat)
{
    expectFlat(playUntouched(4, 300));
}

TEST(UntouchedGameSoak, TwentyFourHoursWithoutAWindowKeepTheHeapFlatAfterTheFirstHour)
{
    expectFlat(playUntouched(24, 3600));
}
