#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

/// The Node.js peer of the network tests (net-peer.js): plain HTTP routes and a real Socket.IO server on a free port.
/// It prints a line for everything it hears; the test can wait for them.
class NetPeer {
public:
    NetPeer();
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    int port() const { return listening; }
    std::string http(std::string_view path) const;
    std::string ws() const;

    /// Waits, within a generous limit, until the peer has printed `line` so many times.
    bool waitForLine(const std::string& line, long times = 1);
    std::vector<std::string> lines();

private:
    void readLines(int output);

    int pid = -1;
    int input = -1;
    int listening = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> heard;
    std::thread reader;
};

/// Runs passes of the game-thread queue, as frames would, until `done` holds or a generous limit passes.
bool runPassesUntil(const std::function<bool()>& done);

/// Runs passes of the game-thread queue for a while, so that anything due has the chance to arrive.
void runPassesFor(std::chrono::milliseconds duration);

/// A port on which nothing listens, held for the fixture's life: a socket bound to it but not listening refuses
/// every connection, and no other process can take the port meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int number() const { return port; }

private:
    int socket = -1;
    int port = 0;
};

} // namespace test
