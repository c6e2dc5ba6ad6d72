#pragma once

#include "net/wire/Envelope.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace test {

/// A logged-in account as the game keeps it.
struct Account {
    std::int64_t uid = 0;
    std::string uuid;
    std::string session;
    int world = 0;
};

/// What came back: the HTTP status and, for a 200, the opened reply.
struct Answer {
    int status = 0;
    Json reply;
};

/// An auto save of the described player's counts under save counter `counter`; the save's data names `marker`.
inline Json autoSaveBody(std::int64_t counter, const std::string& marker = "")
{
    Json body;
    body["data"] = marker.empty() ? R"({"v2":33})" : R"({"v2":33,"marker":")" + marker + R"("})";
    body["value"] = "server5";
    body["gster"] = 9;
    body["tool"] = 3;
    body["gem"] = 1234;
    body["gsterSlot"] = 20;
    body["toolSlot"] = 20;
    body["power"] = 5500.0;
    body["saveUser"] = counter;
    body["saveGang"] = counter;
    body["saveTool"] = counter;
    return body;
}

/// A game server running in this process on free ports, over a fresh data folder, with a clock the test moves.
class ServerTest : public ::testing::Test {
public:
    /// 2027-01-01 00:00:00 UTC.
    static constexpr std::int64_t startTime = 1798761600;

    ServerTest() { start(); }

    /// Starts (again) over the same data folder; `pingIntervalMs` as the server's option.
    void start(server::ServerConfig config = {}, int pingIntervalMs = server::ServerOptions().pingIntervalMs)
    {
        peers.clear();
        gameServer.reset();
        server::ServerOptions options;
        options.dataFolder = folder.path() / "server";
        options.anyFreePort = true;
        options.config = std::move(config);
        options.clock = [this] { return clock.load(); };
        options.threads = 2;
        options.pingIntervalMs = pingIntervalMs;
        gameServer = std::make_unique<server::GameServer>(std::move(options));
        gameServer->start();
    }

    int httpPort(int world) const { return gameServer->port(server::Channel::http, world); }

    HttpPeer& peer(int world)
    {
        auto& found = peers[world];
        if (!found)
            found = std::make_unique<HttpPeer>(httpPort(world));
        return *found;
    }

    /// Posts a raw body to a world's HTTP port.
    HttpPeer::Reply postRaw(std::string_view body, int world = 5) { return peer(world).post(body); }

    /// Sends a request in its envelope and opens the reply.
    Answer request(int number, const std::string& session, const Json& payload, int world = 5)
    {
        const HttpPeer::Reply raw = postRaw(wire::requestEnvelope(number, session, payload).dump(), world);
        Answer answer{raw.status, Json()};
        if (raw.status == 200) {
            std::optional<Json> reply = wire::openReply(raw.body);
            EXPECT_TRUE(reply) << "reply is not an object";
            if (reply)
                answer.reply = std::move(*reply);
        }
        return answer;
    }

    Answer request(int number, const Account& account, const Json& payload = {})
    {
        return request(number, account.session, payload, account.world);
    }

    /// Logs in with what the device holds; uid 0 and an empty uuid make a new account.
    Account login(int world = 5, std::int64_t uid = 0, const std::string& uuid = "")
    {
        Json body;
        body["uid"] = uid;
        body["uuid"] = uuid;
        body["gem"] = 10;
        body["r"] = 1;
        const Answer answer = request(wire::loginRequest, "", body, world);
        EXPECT_EQ(answer.status, 200);
        return {answer.reply["uid"].int64_value(), answer.reply["uuid"].string_value(),
                answer.reply["sskey"].string_value(), world};
    }

    Account relogin(const Account& account) { return login(account.world, account.uid, account.uuid); }

    /// Founds a guild of the account's own, which the guild war asks of those who enter it.
    void foundGuild(const Account& account, const std::string& name)
    {
        Json body;
        body["gname"] = name;
        body["gdesc"] = "";
        body["joinType"] = 0;
        body["markBack"] = 0;
        body["markIcon"] = 0;
        body["power"] = 1000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 5;
        EXPECT_EQ(request(guildCreateRequest, account, body).reply["ret"].int_value(), 1);
    }

    static constexpr int guildCreateRequest = 7002;

    TemporaryFolder folder;
    std::atomic<std::int64_t> clock{startTime};
    std::unique_ptr<server::GameServer> gameServer;
    std::map<int, std::unique_ptr<HttpPeer>> peers;
};

} // namespace test
