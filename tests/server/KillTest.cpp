/*
 * Checks that a save the server has acknowledged can still be loaded after its process is killed
 * with no chance to shut down. The server first runs in a forked child on a temporary folder,
 * where the test logs in and saves over HTTP. After the kill, a second server starts in the test's
 * own process on the same folder, and the account and key from the earlier replies are used to
 * read the save back.
 */
#include "ServerFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace test {
namespace {

constexpr int autoSaveRequest = 33;
constexpr int loadByKeyRequest = 35;

server::ServerOptions optionsFor(const std::filesystem::path& data)
{
    server::ServerOptions options;
    options.dataFolder = data;
    options.anyFreePort = true;
    options.threads = 2;
    return options;
}

/// Runs a server in a child process and tells its HTTP port of server 5 through a pipe; the child never returns.
pid_t startChild(const std::filesystem::path& data, int& port)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        try {
            server::GameServer gameServer(optionsFor(data));
            gameServer.start();
            const int bound = gameServer.port(server::Channel::http, 5);
            if (write(pipeEnds[1], &bound, sizeof bound) != sizeof bound)
                _exit(1);
            for (;;)
                pause();
        } catch (...) {
            // _exit skips the exit handlers and unflushed output that the child copied from the
            // test runner.
            _exit(1);
        }
    }
    // If the parent kept its write end open, read would block forever when the child exits before
    // writing. With it closed, read meets end of file and the function returns -1.
    close(pipeEnds[1]);
    port = 0;
    const bool told = read(pipeEnds[0], &port, sizeof port) == sizeof port;
    close(pipeEnds[0]);
    return told ? child : -1;
}

Answer send(HttpPeer& peer, int number, const std::string& session, const Json& payload)
{
    const HttpPeer::Reply raw = peer.post(wire::requestEnvelope(number, session, payload).dump());
    return {raw.status, raw.status == 200 ? wire::openReply(raw.body).value_or(Json()) : Json()};
}

TEST(ServerKill, WhatWasAcknowledgedSurvivesKillNine)
{
    TemporaryFolder folder;
    const auto data = folder.path() / "server";
    int port = 0;
    const pid_t child = startChild(data, port);
    // This must stop the test on -1, because kill(-1, SIGKILL) would signal every process the user
    // may signal.
    ASSERT_GT(child, 0);

    Json login;
    login["uid"] = 0;
    login["uuid"] = "";
    Json save;
    save["data"] = R"({"v2":33,"valueUserInfo":"00"})";
    save["value"] = "server5";
    for (const char* key : {"gster", "tool", "gem", "gsterSlot", "toolSlot", "saveUser", "saveGang", "saveTool"})
        save[key] = 3;
    save["power"] = 1000.0;
    Json account;
    std::string key;
    {
        HttpPeer peer(port);
        account = send(peer, wire::loginRequest, "", login).reply;
        const Answer stored = send(peer, autoSaveRequest, account["sskey"].string_value(), save);
        ASSERT_EQ(stored.status, 200);
        key = stored.reply["key"].string_value();
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and ensures it is gone before the second server opens the same
    // folder.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    server::GameServer restarted(optionsFor(data));
    restarted.start();
    HttpPeer peer(restarted.port(server::Channel::http, 5));
    login["uid"] = account["uid"];
    login["uuid"] = account["uuid"];
    const Json again = send(peer, wire::loginRequest, "", login).reply;
    EXPECT_EQ(again["uid"], account["uid"]);
    Json load;
    load["key"] = key;
    const Json loaded = send(peer, loadByKeyRequest, again["sskey"].string_value(), load).reply;
    EXPECT_EQ(loaded["data"].string_value(), save["data"].string_value());
}

} // namespace
} // namespace test
