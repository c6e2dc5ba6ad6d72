#pragma once

#include "server/Config.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace server {

/// What a port serves.
enum class Channel { http, main, war, realTime, alternative };

/// One listening port: its channel, its world (0 where only the session tells) and its number before the offset.
struct Endpoint {
    Channel channel;
    int world;
    int port;
};

/// The eleven ports, as the game's address table has them.
extern const std::array<Endpoint, 11> endpoints;

/// How a server is started.
struct ServerOptions {
    /// Where the database lives; created when missing.
    std::filesystem::path dataFolder;
    std::string listenAddress = "127.0.0.1";
    /// Added to every port, so that several servers can run side by side.
    int portOffset = 0;
    /// Lets the system choose every port (tests); read them back with `GameServer::port`.
    bool anyFreePort = false;
    ServerConfig config;
    /// Seconds since 1970; empty for the system's clock.
    std::function<std::int64_t()> clock;
    /// Threads that serve connections; 0 for one per core, at most eight.
    int threads = 0;
    /// How often a socket client is pinged, and how long its answer may take, in milliseconds.
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    /// Hears the wire number and session of every HTTP request that opens, before it is answered; tests watch with it.
    std::function<void(int wireNumber, const std::string& session)> heard;
};

/// The local game server: HTTP requests and the three socket.io channels over the state in one database. A program
/// runs it until it is stopped; tests start it in-process with their own clock.
class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Binds every port and starts serving; throws when a port cannot be bound.
    void start();
    /// Stops serving and waits for the threads.
    void stop();
    /// Blocks until `stop` is called from elsewhere or a signal ends the process.
    void wait();

    /// The port that serves `channel` for `world` (any world for the main and alternative channels).
    int port(Channel channel, int world = 0) const;

    /// Answers one HTTP request body that arrived on a port of `world` from `address` (empty: from inside the
    /// process): the HTTP status and the reply text.
    struct Answer {
        int status;
        std::string body;
    };
    Answer answer(int world, std::string_view body, std::string_view address = {});

    class Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace server
