/*
 * Sends requests through the shared HTTP client to a test peer and checks when, where and how
 * often they complete. Callbacks made by record() append to one list, and they are expected to run
 * only while the test itself runs the game-thread queue, which the `passing` flag marks. A request
 * takes either the queue, with send(), or the path around it, with sendImmediate(). The client
 * outlives a single test, so the tests put back settings they change.
 */
#include "engine/net/HttpClient.h"
#include "engine/base/Tasks.h"

#include "NetPeer.h"

#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using namespace engine::net;

namespace {

/// Sends requests and keeps every completion, noting whether it came on a pass of the game-thread queue that the test
/// runs: on the test's own thread, and not inside a call into the client.
class HttpClientTest : public testing::Test {
protected:
    struct Completion {
        std::string name;
        HttpResponse response;
        bool onGameThreadPass;
    };

    // Callbacks left over from an earlier test would refer to a fixture that is gone, so they are
    // dropped first.
    void SetUp() override { gameThread::discardPosted(); }

    HttpCallback record(std::string name)
    {
        return [this, name = std::move(name)](const HttpResponse& response) {
            const bool onGameThread = std::this_thread::get_id() == testThread;
            // The thread is tested first, so on another thread `passing` is not read at all. The
            // response is copied, as the callback only gets a reference.
            completions.push_back({name, response, onGameThread && passing});
        };
    }

    HttpRequest post(std::string_view path, std::string body = {}) const
    {
        return {HttpRequest::Method::Post, peer.http(path), std::move(body), {}};
    }

    bool completed(std::string_view name) const
    {
        return std::any_of(completions.begin(), completions.end(), [&](auto& c) { return c.name == name; });
    }

    bool runUntilCompleted(std::size_t count)
    {
        // The flag is up only while the queue runs, so a callback made from inside send() or
        // waitForPending() would be recorded with onGameThreadPass false.
        passing = true;
        const bool done = test::runPassesUntil([&] { return completions.size() >= count; });
        passing = false;
        return done;
    }

    /// Once nothing is pending every reply has been handed over, so one pass delivers the rest.
    void runOnePass()
    {
        passing = true;
        gameThread::runPosted();
        passing = false;
    }

    test::NetPeer peer;
    std::vector<Completion> completions;
    // Set when the fixture is constructed, which happens on the thread that runs the test.
    const std::thread::id testThread = std::this_thread::get_id();
    /// Only read on the test's own thread.
    bool passing = false;
};

} // namespace

TEST_F(HttpClientTest, EveryRequestCompletesExactlyOnceOnTheGameThread)
{
    struct Case {
        std::string name;
        HttpRequest request;
        bool succeeded;
        long status;
        std::string body;
    };
    const std::string text = "{\"a\":\"김 \\\"quoted\\\"\"}";
    const test::ClosedPort closed;
    const Case cases[] = {
        {"echo", post("/echo", text), true, 200, text},
        {"empty", post("/echo"), true, 200, ""},
        {"get", {HttpRequest::Method::Get, peer.http("/plain"), {}, {}}, true, 200, "done /plain"},
        {"server error", post("/status/500"), false, 500, "done /status/500"},
        {"not found", post("/status/404"), false, 404, "done /status/404"},
        {"refused",
         {HttpRequest::Method::Post, "http://127.0.0.1:" + std::to_string(closed.number()) + "/", {}, {}},
         false,
         0,
         ""},
        {"not an address", {HttpRequest::Method::Post, "nonsense://", {}, {}}, false, 0, ""},
    };
    auto& client = HttpClient::getInstance();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Alternates between the two paths: even cases go through the queue, odd ones around it,
        // so each path sees successes and failures.
        if (i % 2)
            client.sendImmediate(cases[i].request, record(cases[i].name));
        else
            client.send(cases[i].request, record(cases[i].name));
    }
    client.send(post("/echo", "nobody listens"));

    ASSERT_TRUE(runUntilCompleted(std::size(cases)));
    // All expected completions are in by now. Waiting until nothing is pending and running one
    // more pass lets a surplus one arrive before the count is checked.
    ASSERT_TRUE(client.waitForPending(std::chrono::seconds(20)));
    runOnePass();
    ASSERT_EQ(completions.size(), std::size(cases)) << "one completion each, and none for the request without one";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found =
            std::find_if(completions.begin(), completions.end(), [&](auto& d) { return d.name == c.name; });
        ASSERT_NE(found, completions.end());
        EXPECT_TRUE(found->onGameThreadPass);
        EXPECT_EQ(found->response.succeeded, c.succeeded);
        EXPECT_EQ(found->response.status, c.status);
        EXPECT_EQ(found->response.body, c.body);
        // Status 0 means that no HTTP answer came, and only then is there an error text. A 404 or
        // 500 is an answer: it did not succeed, but its error stays empty.
        EXPECT_EQ(found->response.error.empty(), c.status != 0);
    }
}

TEST_F(HttpClientTest, RequestsLeaveWhileNoFramesRun)
{
    HttpClient::getInstance().send(post("/echo", "queued"), record("queued"));
    HttpClient::getInstance().sendImmediate(post("/echo", "immediate"), record("immediate"));
    // The peer sees both requests although the test has not run a pass since sending them.
    EXPECT_TRUE(peer.waitForLine("http POST /echo queued"));
    EXPECT_TRUE(peer.waitForLine("http POST /echo immediate"));
    ASSERT_TRUE(HttpClient::getInstance().waitForPending(std::chrono::seconds(20)));
    EXPECT_TRUE(completions.empty()) << "callbacks wait for the game thread";
    ASSERT_TRUE(runUntilCompleted(2));
}

TEST_F(HttpClientTest, TheImmediatePathOvertakesTheQueue)
{
    auto& client = HttpClient::getInstance();
    client.send(post("/hold"), record("held"));
    client.send(post("/echo", "behind"), record("behind"));
    // Wait until the peer has the held request, so that the queue is really occupied when the next
    // one is sent around it.
    ASSERT_TRUE(peer.waitForLine("http POST /hold "));
    client.sendImmediate(post("/echo", "overtaking"), record("overtaking"));
    ASSERT_TRUE(runUntilCompleted(1));
    EXPECT_EQ(completions[0].name, "overtaking");
    EXPECT_FALSE(completed("behind")) << "the queue waits for the held request";

    // The release has to take the immediate path: in the queue it would wait behind the very
    // request it is meant to free.
    client.sendImmediate(post("/release"), record("release"));
    ASSERT_TRUE(runUntilCompleted(4));
    const auto position = [&](std::string_view name) {
        return std::find_if(completions.begin(), completions.end(), [&](auto& c) { return c.name == name; });
    };
    // Iterators into the same vector compare by position, which here is the order of completion.
    EXPECT_LT(position("held"), position("behind"));
    EXPECT_EQ(position("held")->response.body, "released");
}

TEST_F(HttpClientTest, ASlowAnswerTimesOut)
{
    auto& client = HttpClient::getInstance();
    const int readTimeout = client.getTimeoutForRead();
    client.setTimeoutForRead(100);
    client.send(post("/hold"), record("held"));
    // Put back right after sending, as the client is shared. The test counts on the request
    // keeping the timeout that was set when it was sent.
    client.setTimeoutForRead(readTimeout);
    ASSERT_TRUE(runUntilCompleted(1));
    EXPECT_FALSE(completions[0].response.succeeded);
    EXPECT_EQ(completions[0].response.status, 0);
    EXPECT_FALSE(completions[0].response.error.empty());
    // Lets the peer finish the request it still holds, and leaves nothing pending when the fixture
    // goes away.
    client.sendImmediate(post("/release"));
    ASSERT_TRUE(client.waitForPending(std::chrono::seconds(20)));
}
