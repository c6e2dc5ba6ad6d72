#pragma once

#include "tests/driver/GameDriver.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}
struct LeagueDescriptor;

namespace balance {

/// One look at the player's progress.
struct Sample {
    double minutes = 0;
    int run = 0;
    int round = 0;
    std::int64_t bestRound = 0;
    int gangsters = 0;
    int meanLevel = 0;
    /// Gold earned since the game began.
    std::int64_t earned = 0;
};

/// What coming back after a long time away paid.
struct Return {
    std::int64_t gold = 0;
    std::int64_t marks = 0;
    int rounds = 0;
    /// Gold the player earned over the ten minutes of play before leaving.
    std::int64_t goldOfTenMinutes = 0;
};

/// Whether the node's centre lies inside every list that holds it, where a finger can reach it.
bool withinLists(engine::Node* node);

/// The fights of the online half, in the order the player takes them.
enum class Mode { PvP, Elite, Group, Defence, Training, War, count };
inline constexpr std::size_t modeCount = static_cast<std::size_t>(Mode::count);

/// One fight of the online half.
struct Fight {
    Mode mode = Mode::PvP;
    double minute = 0;
    bool won = false;
    /// The defence's kills; 0 elsewhere.
    int kills = 0;
    /// The rival's place in its list, 0 the strongest, and the power the list showed.
    std::size_t place = 0;
    std::int64_t power = 0;
};

/// What the online half gave and took.
struct Online {
    /// The minute the player first stood in each mode's lobby.
    std::array<std::optional<double>, modeCount> opened{};
    std::optional<double> named;
    std::optional<double> joined;
    std::vector<Fight> fights;
    /// Hearts that fights took, and refills of five bought with gems.
    int heartsSpent = 0;
    int refills = 0;
    std::int64_t gemsOnHearts = 0;
    /// Gems the fights paid.
    std::int64_t gemsEarned = 0;
};

/// Plays a new player's game through taps alone, on the real game and the local server, as a sensible person would:
/// levels the gang, hires, puts gangsters to work at the business and on the turf, buys tools, claims posts and
/// missions and takes the rebirth once the rounds stop coming. It notes the round against the minutes of game time.
class SensiblePlayer {
public:
    struct Habits {
        std::int64_t seed = 1;
        /// A player who never levels his gang only watches it fight.
        bool levels = true;
        /// Takes the rebirth when the best round has not risen for this long, from the first round it is allowed.
        double rebirthAfterStallMinutes = 3;
        /// Past the first rebirth, names himself, joins a built-in guild and fights the leagues, the defence,
        /// guild training and the guild war whenever he has hearts.
        bool online = false;
        /// A prepared player to start from; a new one when none.
        std::optional<test::Player> start;
    };

    explicit SensiblePlayer(Habits habits);

    /// Plays on for `minutes` of game time.
    void play(double minutes);
    /// Plays until `done` holds or `minutes` more have gone; whether it holds.
    template <typename Done>
    bool playUntil(Done done, double minutes)
    {
        const double until = elapsed + minutes;
        while (!done() && elapsed < until)
            turn();
        return done();
    }
    /// Leaves the game in the background for `time` of the clock and comes back to it.
    Return stayAway(std::chrono::hours time);
    /// Fights a level (0 first) of a campaign (0 or 1) once, when a heart is left; whether it is won.
    bool fightCampaign(int campaign, int level);

    /// Minutes of game time played, the time away left out.
    double minutes() const { return elapsed; }
    int round() const;
    std::int64_t bestRound() const;
    int rebirths() const;
    const std::vector<Sample>& log() const { return samples; }
    /// The minute at which the gold first paid for something, when it has.
    std::optional<double> firstPurchase() const { return purchaseAt; }
    /// The first minute at which the round reached `round` in run `run` (0 before the first rebirth).
    std::optional<double> reached(int round, int run = 0) const;
    /// The minute the run began.
    double runStart(int run) const;
    /// The taps that something else took, each with its minute.
    const std::vector<std::string>& missedTaps() const { return missed; }
    const Online& online() const { return played; }

private:
    /// Seconds of game time between two looks at the screen.
    static constexpr float turnSeconds = 5;
    /// Game seconds that a reply, a tap's effect and an opening screen take at most.
    static constexpr float replyLimit = 20;
    static constexpr float settle = 0.3f;
    static constexpr float openSettle = 0.8f;

    static test::GameDriver startGame(const Habits& chosen);
    void turn();
    /// Brings the minutes played and the gold earned up to date.
    void keepTime();
    void note();
    /// Taps a widget if it is shown and takes the touch.
    bool press(engine::Node* node);
    bool press(std::string_view name);
    /// Presses a price button and says yes to the question; whether the button took the touch.
    bool buy(engine::Node* button);
    /// Closes a screen by its close button, when it is there.
    void close(engine::Node* screen);
    /// Answers whatever question or message stands in the way.
    void clearWay();
    void openTab(int tab);
    void openQuickEntry(std::string_view entry);
    void levelGang();
    void levelTurf();
    void enhanceGang();
    void hire();
    void staff();
    void buyTools();
    void claimMissions();
    void claimPosts();
    void considerRebirth();
    void waitForMainScene();

    // The online half, each visit a round of the modes that have hearts.
    void playOnline();
    void nameAndJoin();
    /// Opens the league tab and enters a mode's lobby by its card; whether the lobby stands.
    bool enterLeague(const LeagueDescriptor& league);
    void fightLeague(const LeagueDescriptor& league, Mode mode);
    void fightDefence();
    void fightTraining();
    /// Attacks a region of the war map that another guild holds.
    void fightWar();
    /// Opens the guild's lobby from the guild button; whether it stands.
    bool openGuildLobby();
    /// Whether a fight of that heart pool is worth a tap: a heart is left, or the gems pay a refill with plenty to
    /// spare.
    bool canFight(const LeagueDescriptor& league) const;
    /// Taps a fight button, buying the refill that a pool out of hearts asks for; whether the fight began.
    bool startFight(engine::Node* button, const LeagueDescriptor& league, const std::function<bool()>& fighting);
    /// Drags the lists that hold the node until it stands within them.
    void reach(engine::Node* node);
    /// Picks one of `count` choices, as a player who takes them as they come.
    std::size_t pick(std::size_t count);
    /// The place in a list of `count` rivals of the next one to fight: a player tries each place in turn, from one
    /// of his own.
    std::size_t nextRival(Mode mode, std::size_t count) const;
    void noteFight(Fight fight, int gemsBefore);
    void backToTheStreet();

    Habits habits;
    test::GameDriver game;
    double elapsed = 0;
    int turns = 0;
    std::vector<std::string> missed;
    std::optional<double> purchaseAt;
    std::int64_t bestSoFar = 0;
    double bestSince = 0;
    std::vector<double> runStarts{0};
    std::vector<Sample> samples;
    std::int64_t clockStart = 0;
    std::int64_t awayMilliseconds = 0;
    std::int64_t earned = 0;
    std::int64_t lastGold = 0;
    Online played;
    std::mt19937 luck;
};

} // namespace balance
