#pragma once

#include "engine/net/SocketIo.h"
#include "net/wire/Envelope.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

/// Another player of the world: an account of its own over HTTP, and a plain socket.io client on the main channel
/// that binds itself with its session and keeps every packet it hears. Its events arrive on the game thread.
class ChatPeer : public engine::net::SocketIoDelegate {
public:
    /// Logs in on the HTTP port of a world and names the account.
    ChatPeer(int httpPort, const std::string& name)
    {
        HttpPeer http(httpPort);
        Json body;
        body["uid"] = 0;
        body["uuid"] = "";
        const std::optional<Json> login =
            wire::openReply(http.post(wire::requestEnvelope(wire::loginRequest, "", body).dump()).body);
        EXPECT_TRUE(login) << "the second player could not log in";
        if (!login)
            return;
        uid = (*login)["uid"].int_value();
        session = (*login)["sskey"].string_value();
        Json naming;
        naming["name"] = name;
        http.post(wire::requestEnvelope(setNameRequest, session, naming).dump());
    }

    ~ChatPeer() override
    {
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
        }
    }

    /// Connects to the main channel and sends its presence.
    void join(const std::string& address, int leaderId = 100010001)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this, leaderId](engine::net::SocketIoClient& c, const std::string&) {
            Json presence;
            presence["p"] = 8101;
            presence["name"] = "";
            presence["id"] = leaderId;
            presence["power"] = 1000.0;
            presence["s"] = session;
            c.emit("handler", presence.dump());
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            entry = Json::tryParse(text).value_or(Json());
        });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            heard.push_back(Json::tryParse(text).value_or(Json()));
        });
    }

    /// Says something in the world's room (8102) or the guild's (8103), as the game sends it.
    void say(const std::string& text, int packet = 8102, const std::string& withSession = {})
    {
        Json message;
        message["p"] = packet;
        message["msg"] = text;
        message["name"] = "someone else";
        message["id"] = 100010001;
        message["power"] = 1234.0;
        message["lang"] = 8;
        message["uid"] = 1;
        message["s"] = withSession.empty() ? session : withSession;
        client->emit("packet", message.dump());
    }

    /// The chat messages heard, oldest first.
    std::vector<Json> messages() const
    {
        std::vector<Json> found;
        for (const Json& packet : heard)
            if (packet["p"].int_value() == 8102 || packet["p"].int_value() == 8103)
                found.push_back(packet);
        return found;
    }

    static constexpr int setNameRequest = 4002;
    int uid = 0;
    std::string session;
    Json entry;
    std::vector<Json> heard;
    engine::Ref<engine::net::SocketIoClient> client;
};

} // namespace test
