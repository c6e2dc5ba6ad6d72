#include "ServerFixture.h"
#include "server/Database.h"

#include <array>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test {
namespace {

/// Runs the standard socket.io client once: connect, send one event, print the first "handler" reply.
std::string askWithStandardClient(int port, const std::string& event, const std::string& text, int waitMs = 0)
{
    const std::string wait = std::to_string(waitMs);
    const std::string script = (sourceFolder() / "tests" / "server" / "socketio-peer.js").string();
    const std::string url = "ws://127.0.0.1:" + std::to_string(port);
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, sourceFolder().c_str());
    std::array<const char*, 7> argv{"node",       script.c_str(), url.c_str(), event.c_str(),
                                    text.c_str(), wait.c_str(),   nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "node", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char chunk[4096];
    for (ssize_t got; spawned == 0 && (got = read(out[0], chunk, sizeof chunk)) > 0;)
        printed.append(chunk, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    EXPECT_TRUE(spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client failed";
    while (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    return printed;
}

TEST_F(ServerTest, TheStandardClientBindsASessionOnEveryChannel)
{
    const Account account = login(5);
    Json presence;
    presence["p"] = 8101;
    presence["name"] = "Boss";
    presence["id"] = 100010001;
    presence["power"] = 5500.0;
    presence["s"] = account.session;
    const Json main =
        Json::tryParse(askWithStandardClient(gameServer->port(server::Channel::main), "handler", presence.dump()))
            .value_or(Json());
    EXPECT_EQ(main["p"].int_value(), 8101);
    EXPECT_EQ(main["ret"].int_value(), 1);
    EXPECT_TRUE(main["arrTalk"].is_array());

    Json warEntry;
    warEntry["gem"] = 5;
    warEntry["region"] = 1;
    warEntry["league"] = 2;
    struct Case {
        server::Channel channel;
        int packet;
        Json payload;
    };
    const Case cases[] = {
        {server::Channel::war, 9005, warEntry},
        {server::Channel::war, 9301, warEntry},
        {server::Channel::realTime, 9205, Json()},
    };
    for (const Case& c : cases) {
        const std::string text = wire::fightPacket(c.packet, account.session, c.payload).dump();
        const std::optional<Json> reply =
            wire::openReply(askWithStandardClient(gameServer->port(c.channel, 5), "handler", text));
        ASSERT_TRUE(reply) << c.packet;
        EXPECT_EQ((*reply)["ret"].int_value(), 1) << c.packet;
    }
}

TEST_F(ServerTest, ChannelsRefuseSessionsTheyDoNotServe)
{
    const Account elsewhere = login(3);
    Json presence;
    presence["p"] = 8101;
    presence["s"] = "forged";
    const Json main =
        Json::tryParse(askWithStandardClient(gameServer->port(server::Channel::main), "handler", presence.dump()))
            .value_or(Json());
    EXPECT_EQ(main["ret"].int_value(), 0);

    const std::string text = wire::fightPacket(9005, elsewhere.session, Json()).dump();
    const std::string raw = askWithStandardClient(gameServer->port(server::Channel::war, 5), "handler", text);
    EXPECT_EQ(Json::tryParse(raw).value_or(Json())["p"].int_value(), 9005);
    EXPECT_EQ(wire::openReply(raw).value_or(Json())["ret"].int_value(), 0) << "a world 3 session on world 5's port";
}

TEST_F(ServerTest, AWarEntryWithoutSquadsKeepsTheLastOnes)
{
    const Account account = login(5);
    Json full;
    full["gster"] = Json(Json::array{Json(Json::object{{"id", Json(100010001)}})});
    full["power"] = 5500.0;
    full["gem"] = 1;
    Json bare;
    bare["gem"] = 2;
    for (const Json& entry : {full, bare}) {
        const std::string text = wire::fightPacket(9005, account.session, entry).dump();
        askWithStandardClient(gameServer->port(server::Channel::war, 5), "handler", text);
    }
    server::Database db(folder.path() / "server" / "server.sqlite");
    const Json kept = db.transaction([&] {
        auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = 'war'", {account.uid});
        return row->next() ? Json::tryParse(row->text(0)).value_or(Json()) : Json();
    });
    EXPECT_EQ(kept["gster"], full["gster"]);
    EXPECT_EQ(kept["power"].number_value(), 5500.0);
    EXPECT_EQ(kept["gem"].int_value(), 2);
}

TEST_F(ServerTest, UnitedFightsRunOnTheFirstServersPorts)
{
    server::ServerConfig config;
    config.unitedFights = true;
    start(config);
    const Account account = login(5);
    const std::string text = wire::fightPacket(9005, account.session, Json()).dump();
    const std::string raw = askWithStandardClient(gameServer->port(server::Channel::war, 2), "handler", text);
    EXPECT_EQ(wire::openReply(raw).value_or(Json())["ret"].int_value(), 1);
}

TEST_F(ServerTest, PingsKeepTheStandardClientConnected)
{
    // The client drops a server whose pings stop, so a connection that outlives many intervals shows they flow.
    peers.clear();
    gameServer.reset();
    server::ServerOptions options;
    options.dataFolder = folder.path() / "server";
    options.anyFreePort = true;
    options.pingIntervalMs = 300;
    options.pingTimeoutMs = 3000;
    gameServer = std::make_unique<server::GameServer>(std::move(options));
    gameServer->start();
    const Account account = login(5);
    const std::string text = wire::fightPacket(9205, account.session, Json()).dump();
    const std::string raw =
        askWithStandardClient(gameServer->port(server::Channel::realTime, 5), "handler", text, 5000);
    EXPECT_EQ(wire::openReply(raw).value_or(Json())["ret"].int_value(), 1);
}

} // namespace
} // namespace test
