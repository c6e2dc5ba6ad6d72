#pragma once

#include "engine/scene/Director.h"
#include "server/Config.h"
#include "state/StatePorts.h"
#include "tests/driver/Player.h"
#include "tests/support/TestPaths.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AppDelegate;

namespace server {
class GameServer;
struct ServerConfig;
} // namespace server

namespace test {

/// Runs the real game without a window: a temporary writable folder, a fixed frame step, a clock and a random seed
/// that it sets. It presses widgets by name through the real touch dispatch at their place on screen, so a covered,
/// hidden or disabled widget fails the test, as does a missing widget, picture or text key.
class GameDriver {
public:
    static constexpr float frameSeconds = 1.0f / 60;
    /// 2026-12-28 12:00 UTC, in milliseconds.
    static constexpr std::int64_t defaultClock = 1'798'459'200'000;

    /// The languages a test may play in: the screens' own, the one they are laid out in, and the one that runs longest.
    enum class Speaks { English = 0, Korean = 8, Russian = 7 };

    /// Whether the game finds a server: none, or the local server running in this process on free ports.
    enum class Network { Down, LocalServer };

    explicit GameDriver(engine::Size frame = {750, 1334}, Speaks language = Speaks::English,
                        Network network = Network::Down, std::int64_t seed = 1);
    /// The game beside a local server run with `settings`, such as an event or a gift on offer.
    GameDriver(engine::Size frame, Speaks language, server::ServerConfig settings);
    /// Starts the game on the save files of a described player, on its main scene.
    explicit GameDriver(const Player& player, Network network = Network::Down, std::int64_t seed = 1);
    /// The same beside a local server run with `settings`.
    GameDriver(const Player& player, server::ServerConfig settings, std::int64_t seed = 1);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    /// Steps the game by whole frames, moving the clock with it.
    void advance(float seconds);
    /// The same in frames of `frame` seconds each, up to the longest frame the game takes.
    void advance(float seconds, float frame);
    /// The device's clock jumps by that many milliseconds, forwards or back, between two frames.
    void jumpClock(std::int64_t milliseconds);
    /// The game clock, in milliseconds.
    std::int64_t now() const { return clock->load(); }
    /// Steps until `done` holds; false when it still fails after `limit` seconds of game time.
    bool advanceUntil(const std::function<bool()>& done, float limit);

    /// The shown node of that name, searched through the running scene, or null. "holder/name" looks inside the
    /// shown holder only.
    engine::Node* find(std::string_view name) const;
    /// The same, within one node.
    engine::Node* find(std::string_view name, engine::Node* within) const;
    /// Presses and releases the widget at its centre on screen; fails the test when something else takes the touch.
    void tap(std::string_view name);
    /// The same for a widget in hand, such as one row of many alike.
    void tap(engine::Node* node);
    /// Presses and releases the widget as `tap` does; false, without failing the test, when something else took the
    /// touch. For a player who taps what he sees and looks again when it did nothing.
    bool press(engine::Node* node);
    void back();
    /// Puts a finger on the widget's centre, moves it by `offset` over `seconds` of frames, and lifts it.
    void drag(std::string_view name, engine::Vec2 offset, float seconds = 0.25f);
    /// The same for a widget in hand.
    void drag(engine::Node* node, engine::Vec2 offset, float seconds = 0.25f);
    /// Types into whoever has the keyboard, as an input method hands over finished text.
    void type(std::string_view text);
    /// The window is minimised, or comes back.
    void background();
    void foreground();
    /// Moves the clock on without running a frame, as time passes while the game is closed or minimised.
    void passTime(std::chrono::seconds time);
    /// The string of the shown text of that name; fails the test when there is none.
    std::string text(std::string_view name) const;
    /// The same, within one node.
    std::string text(std::string_view name, engine::Node* within) const;
    /// Draws the frame into build/screens/<name>.png.
    void savePicture(std::string_view name);

    const std::filesystem::path& folder() const { return writable.path(); }

    /// Steps until the main scene runs; false when it does not within the start's time-outs.
    bool waitForMainScene();
    /// Quits the game as a player would and starts it again on the same folder, clock and server.
    void restart();
    /// Ends the local server, as an outage would; the game carries on without it.
    void stopServer();
    /// The HTTP port of the local server's world that the game plays in, for a second player of that world.
    int httpPort() const;
    /// What the local server was sent, in order: each request's wire number and session, of the latest 10,000 or
    /// more.
    std::vector<std::pair<int, std::string>> requestsHeard() const;

    /// Bytes the process holds on its heap: a run that leaks grows it restart after restart.
    static std::size_t memoryInUse();

private:
    static constexpr std::chrono::seconds workerLimit{120};

    GameDriver(engine::Size frame, Speaks language, Network network, std::int64_t seed, server::ServerConfig settings);
    /// Writes the described player through the game's own setters and starts again on those files.
    void startAs(const Player& player);

    /// Waits, in real time, for the work of the game's own threads that the next frame needs.
    void waitForWorkers();

    /// A server that is down: every request fails.
    class NoServer : public RequestPort {
    public:
        bool isEnableNet() const override;
        void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool atOnce) override;
        void goOffline() override {}
    };

    /// Starts the local server and points the server client at its ports.
    void startLocalServer();
    /// Ends the running game and clears what the battle keeps between games.
    void stopGame();
    void launchGame();

    /// What the local server runs with.
    server::ServerConfig serverSettings;
    NoServer noServer;
    TemporaryFolder writable;
    std::unique_ptr<server::GameServer> localServer;
    /// Whether the game was pointed at a local server, which may have been stopped since.
    bool networked = false;
    struct RequestLog {
        /// At most this many requests are kept, the latest.
        static constexpr std::size_t kept = 20'000;
        mutable std::mutex mutex;
        std::vector<std::pair<int, std::string>> requests;
    };
    std::shared_ptr<RequestLog> requestLog = std::make_shared<RequestLog>();
    std::unique_ptr<AppDelegate> application;
    std::shared_ptr<std::atomic<std::int64_t>> clock;
};

} // namespace test
