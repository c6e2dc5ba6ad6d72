#pragma once

#include "engine/base/Geometry.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace server {
struct ServerConfig;
}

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

    /// The screens the play stood on, by class, with the moves after which each stood: the tab's panels, the popups,
    /// questions and full screens over the main scene and inside each other, or a scene in the main one's place.
    const std::map<std::string, int>& screensSeen() const { return seen; }
    /// The same as one line, most seen first.
    std::string screensLine() const;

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
    void noteScreens();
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
    std::map<std::string, int> seen;
};

/// The seed of a long run: the one in CK_SEED when set, or a fresh one.
std::uint64_t runSeed(std::uint64_t fallback);

/// A player a long run starts from, by name, and the screen it begins on.
struct Start {
    const char* name;
    Player (*player)();
    /// Brings the game from its main scene to the screen the run begins on, through the taps a player makes; none
    /// begins on the main scene.
    void (*open)(GameDriver&) = nullptr;
    /// The class of what the opening leaves standing, which the run must have stood on.
    const char* screen = nullptr;
    /// The local server's settings, such as an event that runs; none runs the shipped ones.
    server::ServerConfig (*settings)() = nullptr;
};

inline constexpr Start starts[] = {{"new", newPlayer}, {"middle", middlePlayer}, {"maxed", maxedPlayer}};

/// The openings of the runs that begin on the online screens (tests/endurance/OnlineStarts.cpp).
void openGuildLobby(GameDriver& game);
void openWarLobby(GameDriver& game);
void openLeagueTab(GameDriver& game);
void openNotes(GameDriver& game);
void openEvent(GameDriver& game);
server::ServerConfig eventRunning();

/// A middle player standing on the guild lobby of a built-in guild he joined, on the war lobby of a guild he
/// founded, on the league tab, in the notes, and on the information of an event that runs.
inline constexpr Start onlineStarts[] = {
    {"guild", middlePlayer, openGuildLobby, "GuildLobbyPopup"},
    {"war", middlePlayer, openWarLobby, "GuildWarReadyPopup"},
    {"league", middlePlayer, openLeagueTab, "MainBottomPvPLayer"},
    {"notes", middlePlayer, openNotes, "FullNotePopup"},
    {"event", middlePlayer, openEvent, "FullEventOtherInfoPopup", eventRunning},
};

/// Starts the game as the start's player beside a local server, and brings it to the start's screen; null, with
/// the test failed, when the way there is barred.
std::unique_ptr<GameDriver> startAt(const Start& start, std::uint64_t seed);

/// Says which screens the run stood on, and fails the test when the start's own was not among them.
void reportScreens(const Monkey& monkey, const Start& start);

/// Long runs, one test a start, so that the starts play side by side.
class FromEachStart : public testing::TestWithParam<Start> {};

/// A run's test is named after its start, and a start prints as its name.
std::string startName(const testing::TestParamInfo<Start>& start);
void PrintTo(const Start& start, std::ostream* out);

} // namespace test
