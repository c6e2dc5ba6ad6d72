/*
 * Plays the fight channel against a real socket.io server in a child process. The peer takes its
 * packets as arguments, prints its port as the first line and runs until its input is closed. The
 * client connects to that port, and the test then checks what was queued, announced and done to
 * the waiting indicator.
 */
#include "NetWorld.h"

#include "engine/scene/NotificationCenter.h"
#include "net/wire/Envelope.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fmt/core.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// The fight-channel peer: a standard socket.io server that answers the entry with the packets it was given.
class FightPeer {
public:
    // Returns once the peer has printed its port or its output has ended. The port stays 0 on
    // failure, which the test checks before connecting.
    explicit FightPeer(const std::vector<std::string>& packets)
    {
        const std::string script = (test::sourceFolder() / "tests" / "net" / "fight-peer.js").string();
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The child must not keep the writing end of its own input, or closing ours would never
        // bring it the end of the input.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addchdir_np(&actions, test::sourceFolder().c_str());
        std::vector<const char*> argv{"node", script.c_str()};
        for (const std::string& packet : packets)
            argv.push_back(packet.c_str());
        // posix_spawnp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        if (posix_spawnp(&child, "node", &actions, nullptr, const_cast<char* const*>(argv.data()), environ) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Once our copy is closed, a child that dies before printing ends the read below. With the
        // copy open, the read would wait for ever.
        close(out[1]);
        close(in[0]);
        input = in[1];
        std::string line;
        char c = 0;
        while (child > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        port = line.empty() ? 0 : std::stoi(line);
    }

    ~FightPeer()
    {
        // The input is closed first, as waitpid blocks until the child is gone and the end of its
        // input is the only signal it gets from here.
        if (input >= 0)
            close(input);
        if (child > 0) {
            int status = 0;
            waitpid(child, &status, 0);
        }
    }

    int port = 0;

private:
    pid_t child = -1;
    int input = -1;
};

} // namespace

using test::NetTest;

TEST_F(NetTest, FightPacketsAreQueuedWithTheirNumberInTheirOwnOrder)
{
    // The one number in this test that leaves the waiting indicator up, so three packets remove it
    // only twice.
    constexpr int keepsLoading = 9010;
    Json hit;
    hit["hp"] = 5;
    const std::vector<std::string> packets{
        Json(Json::object{{"p", 9101}, {"eData", wire::encipher(hit.dump())}}).dump(),
        Json(Json::object{{"p", keepsLoading}, {"eData", ""}, {"ret", 1}}).dump(),
        "not a packet",
    };
    FightPeer peer(packets);
    ASSERT_NE(peer.port, 0) << "the peer did not start";
    net.setServerUrl(ANetManager::realTimeAddresses + 5, fmt::format("ws://127.0.0.1:{}/", peer.port));

    int announced = 0;
    // Registered before the connection so that no packet is missed. It is removed before the
    // checks, because the callback refers to a local counter.
    engine::NotificationCenter::getInstance()->addObserver(this, "onWarPacket", [&](const std::any&) { ++announced; });
    login();
    net.connectRealSocketIO();
    ASSERT_TRUE(test::runUntil([&] { return net.warPackets.size() == packets.size(); }));
    engine::NotificationCenter::getInstance()->removeAllObservers(this);

    EXPECT_EQ(announced, 3);
    // The enciphered part holds only hp, and p is taken from the packet around it.
    EXPECT_EQ(net.warPackets[0], Json(Json::object{{"hp", 5}, {"p", 9101}})) << "the outer number is restored";
    EXPECT_EQ(net.warPackets[1]["ret"].int_value(), 1);
    EXPECT_EQ(net.warPackets[2]["p"].int_value(), 0) << "text that is no packet is queued without members";
    EXPECT_EQ(screens.loadingRemoved, 2) << "all but the packet that keeps the waiting indicator";
}
