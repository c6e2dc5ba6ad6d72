/*
 * Follows HTTP requests from the client to a server and back to their callbacks, including the
 * cases where a callback hears a failure or nothing at all. Most tests log in first, since the
 * session stored then proves the later requests. Where a reply must be malformed, a canned server
 * takes the place of the real one after the login. Replies are handed over in passes of the
 * game-thread queue, so a test has to wait for them; the offline answer is the exception.
 */
#include "NetWorld.h"

#include "core/GameMaster.h"
#include "engine/base/Tasks.h"
#include "net/wire/Envelope.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

using test::Heard;
using test::NetTest;

namespace {

// The login's number as its callback hears it: request 1 moved up by the wire offset.
constexpr int loginWire = 1 + wire::requestOffset;
constexpr int timeRequest = 30;
constexpr int statusRequest = 6103;
constexpr int unknownRequest = 2007;

} // namespace

TEST_F(NetTest, TheLoginComesBackWithAnAccountAndEveryLaterRequestCarriesItsSession)
{
    const Json reply = login();
    EXPECT_GE(reply["uid"].int_value(), 1001);
    EXPECT_FALSE(reply["uuid"].string_value().empty());
    EXPECT_TRUE(net.isEnableNet());

    // Requests answer with their wire number; the session proves them.
    const Heard time = send(timeRequest);
    EXPECT_TRUE(time.ok);
    EXPECT_EQ(time.request, timeRequest + wire::requestOffset);
    EXPECT_FALSE(time.reply["tm"].string_value().empty());

    // The player state's port goes through the same envelope and hands back a property-list map.
    std::optional<engine::ValueMap> status;
    engine::ValueMap body{{"gem", 5}};
    world.user.getRequestPort()->postHttpRequest(
        statusRequest, body,
        [&](int, bool ok, const engine::ValueMap& r) {
            EXPECT_TRUE(ok);
            status = r;
        },
        false);
    // The wait must end the test when it fails, because the next line reads the optional.
    ASSERT_TRUE(test::runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(engine::valueAt(*status, "bz_value").asInt(), 10000);

    // A session the server does not know is refused: false and null.
    net.sessionKey = "forged";
    const Heard refused = send(timeRequest);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.reply.is_null());
}

TEST_F(NetTest, OfflineRequestsAnswerAtOnceWithTheirOwnNumberButTheLoginLeaves)
{
    // A user id of -1 marks the client as offline. A callback may then run before postHttpRequest
    // returns, so a caller must have its state ready before the call.
    net.userId = -1;
    std::optional<Heard> heard;
    net.postHttpRequest(unknownRequest, [&](int request, bool ok, const Json& reply) {
        heard = Heard{request, ok, reply};
    });
    ASSERT_TRUE(heard) << "the offline answer runs inside the call";
    EXPECT_EQ(heard->request, unknownRequest);
    EXPECT_FALSE(heard->ok);

    Json body;
    body["uid"] = 0;
    body["uuid"] = "";
    const Heard login = send(wire::loginRequest, body);
    EXPECT_TRUE(login.ok);
    EXPECT_EQ(login.request, loginWire);

    // No server chosen: nothing leaves and nobody hears back.
    world.user.serverIndex.set(4);
    bool called = false;
    // Not even a failure is reported here, unlike offline, so a caller must not wait for an
    // answer.
    net.postHttpRequest(wire::loginRequest, body, [&](int, bool, const Json&) { called = true; });
    EXPECT_FALSE(engine::gameThread::hasPosted());
    EXPECT_FALSE(called);
}

TEST_F(NetTest, IgnoredRepliesAndRepliesOfAnEarlierRunAreDropped)
{
    login();
    net.addIgnoreHttpResponse(timeRequest);
    net.addIgnoreHttpResponse(timeRequest);
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        net.postHttpRequest(timeRequest, [&](int, bool, const Json&) { ++answered; });
    // This is the fourth request of the same number. Two entries drop the first two replies, the
    // third is counted and the fourth returns here, which relies on replies arriving in the order
    // asked.
    Heard last = send(timeRequest);
    EXPECT_TRUE(last.ok);
    EXPECT_EQ(answered, 1) << "each entry drops one reply";
    EXPECT_TRUE(net.ignoredReplies.empty());

    // A restart from the title: what the old run asked for must not reach the new one.
    bool stale = false;
    net.postHttpRequest(timeRequest, [&](int, bool, const Json&) { stale = true; });
    GameMaster::getInstance()->resetGame();
    // This later request serves as a fence: once it is answered, the reply from before the restart
    // has had its turn.
    send(timeRequest);
    EXPECT_FALSE(stale);
}

TEST_F(NetTest, OnlyAReplyThatEndsInAnObjectCountsAsSuccess)
{
    login();
    test::CannedHttpServer canned;
    // The login needed the real server, so the address of world 5 changes only now.
    net.setServerUrl(5, fmt::format("http://127.0.0.1:{}/", canned.port()));
    Json inner;
    inner["ret"] = 1;
    inner["uid"] = 1234;
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool ok;
    };
    // Each failing case stops at a different stage. The 503 carries a perfectly good body, so the
    // status alone must fail it, and the array is valid JSON but no object.
    const Case cases[] = {
        {"a page of HTML", 200, "<html><body>Maintenance</body></html>", false},
        {"an error status", 503, inner.dump(), false},
        {"an array", 200, "[1,2]", false},
        {"eData that is not Base64", 200, R"({"eData":"**"})", false},
        {"eData that is not JSON", 200, Json(Json::object{{"eData", wire::encipher("uid=1")}}).dump(), false},
        {"an object in clear", 200, inner.dump(), true},
        {"an object in eData", 200, wire::replyText(inner, true), true},
    };
    for (const Case& c : cases) {
        canned.answer(c.status, c.body);
        const Heard heard = send(timeRequest);
        EXPECT_EQ(heard.ok, c.ok) << c.what;
        // Both successes must yield the same object, so a callback cannot tell whether the reply
        // was enciphered. A failure hands over null, not the raw body.
        EXPECT_EQ(heard.reply, c.ok ? inner : Json()) << c.what;
    }
}

TEST_F(NetTest, AFailedServerTimeTakesTheGameOffline)
{
    login();
    test::CannedHttpServer canned;
    net.setServerUrl(5, fmt::format("http://127.0.0.1:{}/", canned.port()));
    // The failed answer must do two things: set the user id to the offline mark and tell the
    // screens once.
    canned.answer(500, "");
    net.sendGetServerTime();
    ASSERT_TRUE(test::runUntil([&] { return net.userId == -1; }));
    EXPECT_EQ(screens.networkOff, 1);
}
