/*
 * Runs the network peer as a child process and lets tests wait for what it prints. The constructor
 * joins the child's standard input and output to pipes, starts a thread that reads the output and
 * waits until a line announces the port. The thread stores each line under a mutex and wakes
 * whoever waits. Further helpers run the game-thread queue until a condition holds or a time is
 * over, and hold a port that refuses connections.
 */
#include "NetPeer.h"

#include "engine/base/Tasks.h"
#include "tests/support/TestPaths.h"

#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

namespace {

/// Long enough for a loaded machine; reaching it means that something never came.
constexpr auto patience = std::chrono::seconds(20);
constexpr std::string_view portLine = "port ";

} // namespace

NetPeer::NetPeer()
{
    int toPeer[2];
    int fromPeer[2];
    if (pipe(toPeer) != 0 || pipe(fromPeer) != 0)
        throw std::runtime_error("no pipes for the network peer");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
    // The actions run in order, so the copies onto standard input and output are made first. A
    // child that kept the write end of its own input would never see that input end.
    for (const int end : {toPeer[0], toPeer[1], fromPeer[0], fromPeer[1]})
        posix_spawn_file_actions_addclose(&actions, end);
    const std::string script = (sourceFolder() / "tests/engine/net-peer.js").string();
    char node[] = "node";
    char* arguments[] = {node, const_cast<char*>(script.c_str()), nullptr};
    const int failed = posix_spawnp(&pid, "node", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The reader sees the end of the output only once no process holds the write end, so a copy
    // kept open here would leave it blocked in read.
    close(toPeer[0]);
    close(fromPeer[1]);
    input = toPeer[1];
    if (failed != 0) {
        close(fromPeer[0]);
        throw std::runtime_error("node could not be started");
    }
    reader = std::thread([this, output = fromPeer[0]] { readLines(output); });

    std::unique_lock lock(mutex);
    const bool started = changed.wait_for(lock, patience, [this] { return listening != 0; });
    if (!started)
        throw std::runtime_error("the network peer did not start");
}

NetPeer::~NetPeer()
{
    // The child has to end before the join: its exit closes its end of the pipe, read returns 0
    // and the thread leaves its loop. waitpid also reaps the process.
    close(input);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    reader.join();
}

std::string NetPeer::http(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(listening) + std::string(path);
}

std::string NetPeer::ws() const
{
    return "ws://127.0.0.1:" + std::to_string(listening) + "/";
}

void NetPeer::readLines(int output)
{
    std::string pending;
    char buffer[4096];
    ssize_t count;
    while ((count = read(output, buffer, sizeof buffer)) > 0) {
        // A read may stop in the middle of a line: "port 80" waits here until the next read brings
        // "80" and a line break, and only then is port 8080 taken.
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const std::scoped_lock lock(mutex);
            if (line.starts_with(portLine))
                listening = std::stoi(line.substr(portLine.size()));
            heard.push_back(std::move(line));
            changed.notify_all();
        }
    }
    close(output);
}

bool NetPeer::waitForLine(const std::string& line, long times)
{
    std::unique_lock lock(mutex);
    // Counts all lines heard since the start, and a wait uses none of them up: to wait for a
    // second copy of a line, pass 2.
    return changed.wait_for(lock, patience, [&] { return std::count(heard.begin(), heard.end(), line) >= times; });
}

std::vector<std::string> NetPeer::lines()
{
    const std::scoped_lock lock(mutex);
    return heard;
}

bool runPassesUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        engine::gameThread::runPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void runPassesFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        engine::gameThread::runPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Picks up what was posted during the last sleep.
    engine::gameThread::runPosted();
}

ClosedPort::ClosedPort() : socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    // The port stays zero, so bind chooses a free one and getsockname tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no port to hold closed");
    port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort()
{
    close(socket);
}

} // namespace test
