/*
 * Runs a Socket.IO client against a local peer and compares what the client reports, in order,
 * with what is expected. The fixture is itself the delegate: its callbacks and the event handlers
 * set in open() append to one list. Reports arrive while the game thread's passes run, so a test
 * emits, lets hears() run passes until an entry appears, and then looks at the whole list.
 */
#include "engine/net/SocketIo.h"
#include "engine/base/Tasks.h"

#include "NetPeer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::net;

namespace {

/// Connects to the peer's Socket.IO server and writes down, in order, everything that the client reports.
class SocketIoTest : public testing::Test, public SocketIoDelegate {
protected:
    // Drops tasks left by an earlier test, which could still refer to a fixture that is gone.
    void SetUp() override { gameThread::discardPosted(); }

    void onConnect(SocketIoClient&) override { heard.push_back("onConnect"); }
    void onClose(SocketIoClient&) override { heard.push_back("onClose"); }
    void onError(SocketIoClient&, const std::string&) override { heard.push_back("onError"); }

    Ref<SocketIoClient> open(const std::string& address)
    {
        auto client = SocketIoClient::connect(address, this);
        // The handlers are set after connect() has returned. None can come too late, since nothing
        // is reported before the next pass. The captured event is a pointer to a literal and stays
        // valid.
        for (const char* event : {"connect", "disconnect", "welcome", "echo", "sequence", "object"})
            client->on(event, [this, event](SocketIoClient&, const std::string& text) {
                heard.push_back(std::string(event) + " " + text);
            });
        return client;
    }

    // Looks through the whole list, old entries included. A test that waits for the same entry
    // again has to clear the list first, or the wait ends at once.
    bool hears(const std::string& entry)
    {
        return test::runPassesUntil([&] { return std::find(heard.begin(), heard.end(), entry) != heard.end(); });
    }

    test::NetPeer peer;
    std::vector<std::string> heard;
};

} // namespace

TEST_F(SocketIoTest, ConnectsAndKeepsTheOrderOfEvents)
{
    auto client = open(peer.ws());
    // Emitted too early to be sent, so the client has to keep it and send it once connected. It
    // comes back after the welcome.
    client->emit("echo", "sent before the connection stood");
    EXPECT_TRUE(heard.empty()) << "nothing is reported inside connect";
    EXPECT_FALSE(client->isConnected());

    ASSERT_TRUE(hears("echo sent before the connection stood"));
    EXPECT_EQ(heard, (std::vector<std::string>{"onConnect", "connect ", "welcome hello",
                                               "echo sent before the connection stood"}));
    EXPECT_TRUE(client->isConnected());

    heard.clear();
    // Text with non-ASCII letters, quotes, a backslash, a line break and braces, which must return
    // unchanged from being packed as JSON.
    const std::string awkward = "김철수 \"quoted\" \\ back\nslash {\"p\":1}";
    client->emit("echo", awkward);
    client->emit("burst", "300");
    client->emit("object", "");
    ASSERT_TRUE(hears("object {\"list\":[1,2],\"ret\":1}"));
    // One echo, 300 sequence entries and one object. The object was asked for last, so once it is
    // here the others must be too. The check also guards the indexing below, where the echo shifts
    // the sequence by one.
    ASSERT_EQ(heard.size(), 302u);
    EXPECT_EQ(heard[0], "echo " + awkward);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(heard[i + 1], "sequence " + std::to_string(i));
}

TEST_F(SocketIoTest, StaysOpenAcrossTheServersPings)
{
    auto client = open(peer.ws());
    ASSERT_TRUE(hears("welcome hello"));
    // The peer pings every 200 ms and waits 1.5 s for each answer. So many answers span more than the client's own
    // patience with a silent server, which therefore has to start anew on every ping.
    constexpr long answers = 12;
    // Twelve pings at 200 ms take about 2.4 s.
    ASSERT_TRUE(peer.waitForLine("socket pong", answers));
    client->emit("echo", "still here");
    ASSERT_TRUE(hears("echo still here"));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "onClose"), 0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "onError"), 0);
}

TEST_F(SocketIoTest, TheServerClosingRaisesDisconnectAndCloseOnce)
{
    auto client = open(peer.ws());
    ASSERT_TRUE(hears("welcome hello"));
    heard.clear();
    client->emit("bye", "");
    ASSERT_TRUE(hears("onClose"));
    // Keeps running passes after the close, so that a second report would still land in the list.
    test::runPassesFor(std::chrono::milliseconds(100));
    EXPECT_EQ(heard, (std::vector<std::string>{"disconnect ", "onClose"}));
    EXPECT_FALSE(client->isConnected());
    // Calls on a closed client must simply return; no expectation follows them.
    client->emit("echo", "into the void");
    client->disconnect();
}

TEST_F(SocketIoTest, AFailedConnectRaisesAnErrorAndNothingElse)
{
    const test::ClosedPort closed;
    // The list needs one element type to be deduced, hence the explicit std::string around the
    // literal.
    for (const std::string& address : {"ws://127.0.0.1:" + std::to_string(closed.number()) + "/",
                                       std::string("http://127.0.0.1/"), peer.http("/plain")}) {
        SCOPED_TRACE(address);
        heard.clear();
        auto client = open(address);
        EXPECT_TRUE(heard.empty());
        ASSERT_TRUE(hears("onError"));
        test::runPassesFor(std::chrono::milliseconds(50));
        EXPECT_EQ(heard, std::vector<std::string>{"onError"});
        EXPECT_FALSE(client->isConnected());
    }
}

TEST_F(SocketIoTest, AfterDisconnectNothingMoreIsReported)
{
    auto client = open(peer.ws());
    ASSERT_TRUE(hears("welcome hello"));
    heard.clear();
    // Leaves events on their way while the client disconnects. Neither these nor the close itself
    // may be reported afterwards.
    client->emit("burst", "50");
    ASSERT_TRUE(peer.waitForLine("socket connected"));
    client->disconnect();
    EXPECT_TRUE(peer.waitForLine("socket disconnected client namespace disconnect"));
    test::runPassesFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(client->isConnected());

    // A client let go without a word also leaves the server.
    auto second = open(peer.ws());
    ASSERT_TRUE(hears("welcome hello"));
    second = nullptr;
    // The peer's log already holds this line from the first client, so the second one is waited
    // for.
    EXPECT_TRUE(peer.waitForLine("socket disconnected client namespace disconnect", 2));
}
