#pragma once

#include "engine/base/Geometry.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

class UserDataManager;

namespace test {

/// Plays the real game at random, as a child would: taps on what is shown and touchable, drags, the back key,
/// typing, minimising and coming back, and the device clock jumping either way. It checks after every move that the
/// currencies stay at zero or above and that no popup stands open for long with nothing a touch can change, and it
/// stops at the first fault, which it reports with its seed and the last moves.
class Monkey {
public:
    /// Moves in a row that change nothing on screen, while a popup is open, that make the screen stuck.
    static constexpr int stuckMoves = 400;

    Monkey(GameDriver& game, std::uint64_t seed);

    /// Makes up to `moves` moves; false, with the fault reported, at the first fault.
    bool play(int moves);

    /// The widgets a finger could press now: shown, enabled with every ancestor, touchable, centred on the screen.
    static std::vector<engine::Node*> touchable();

private:
    void move();
    void tapSomething();
    void dragSomething();
    void typeSomething();
    void leaveAndComeBack();
    void jumpTheClock();
    /// A press at a point, through the real touch dispatch, held for a frame.
    void press(engine::Vec2 at);
    /// Checks the player's state and the screen after a move; false at a fault.
    bool holds(int made);
    void note(std::string move);
    std::string lastMoves() const;

    GameDriver& game;
    std::uint64_t seed;
    std::mt19937_64 random;
    std::deque<std::string> moves;
    std::size_t lastScreen = 0;
    int sameScreenMoves = 0;
    /// The test's failures and successes reported when the play began.
    int failuresBefore = 0;
};

/// The seed of a long run: the one in CK_SEED when set, or a fresh one.
std::uint64_t runSeed(std::uint64_t fallback);

/// A player a long run starts from, by name.
struct Start {
    const char* name;
    Player (*player)();
};

inline constexpr Start starts[] = {{"new", newPlayer}, {"middle", middlePlayer}, {"maxed", maxedPlayer}};

/// Long runs, one test a start, so that the starts play side by side.
class FromEachStart : public testing::TestWithParam<Start> {};

/// A run's test is named after its start, and a start prints as its name.
std::string startName(const testing::TestParamInfo<Start>& start);
void PrintTo(const Start& start, std::ostream* out);

} // namespace test
