/*
 * Points the one process-wide network client at a game server running in the same process, and
 * undoes that after each test. The test's own thread plays the game thread: replies wait in the
 * posted queue until runUntil runs a pass. send wraps that wait around one request, and login adds
 * storing the uid and session that later requests use.
 */
#include "NetWorld.h"

#include "engine/base/Tasks.h"

#include <fmt/format.h>

namespace test {

namespace {

constexpr int world5 = 5;
constexpr auto passLimit = std::chrono::seconds(10);
constexpr auto passPause = std::chrono::milliseconds(2);

} // namespace

bool runUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + passLimit;
    while (!done()) {
        // The condition is asked before the clock, so one that already holds succeeds without a
        // pass.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        engine::gameThread::runPosted();
        std::this_thread::sleep_for(passPause);
    }
    return true;
}

NetTest::NetTest()
{
    // Tasks left by an earlier test may refer to its dead locals, so they go before this test runs
    // the queue.
    engine::gameThread::discardPosted();
    EXPECT_TRUE(world.start(world5));
    world.user.setRequestPort(&net);
    // The client is one per process; each test starts it as the game does.
    net.userId = 0;
    net.sessionKey.clear();
    net.ignoredReplies.clear();
    net.unitedServer = 0;
    net.mainPackets.clear();
    net.warPackets.clear();
    net.setListener(&screens);
    net.setWarListener(&screens);
    const auto address = [](const char* scheme, int port) { return fmt::format("{}://127.0.0.1:{}/", scheme, port); };
    net.setServerUrl(ANetManager::httpAddresses + world5,
                     address("http", gameServer->port(server::Channel::http, world5)));
    net.setServerUrl(ANetManager::mainAddresses + world5, address("ws", gameServer->port(server::Channel::main)));
    net.setServerUrl(ANetManager::warAddresses + world5, address("ws", gameServer->port(server::Channel::war, world5)));
    net.setServerUrl(ANetManager::realTimeAddresses + world5,
                     address("ws", gameServer->port(server::Channel::realTime, world5)));
}

NetTest::~NetTest()
{
    // The sockets close while the listeners still stand. Only then does the client, which outlives
    // this fixture, lose its pointers to screens.
    net.sioClose();
    net.sioWarClose();
    net.setListener(nullptr);
    net.setWarListener(nullptr);
    world.user.setRequestPort(&world.port);
}

Heard NetTest::send(int number, Json payload)
{
    std::optional<Heard> heard;
    net.postHttpRequest(number, payload, [&](int request, bool ok, const Json& reply) {
        heard = Heard{request, ok, reply};
    });
    EXPECT_TRUE(runUntil([&] { return heard.has_value(); })) << "request " << number << " never came back";
    // After a timeout the test goes on with ok false and a null reply.
    return heard.value_or(Heard{});
}

Json NetTest::login()
{
    Json body;
    body["uid"] = world.user.getUid();
    body["uuid"] = world.user.getUuid();
    body["gem"] = world.user.getGem();
    body["r"] = world.user.getRoundValue();
    const Heard heard = send(wire::loginRequest, body);
    EXPECT_TRUE(heard.ok);
    net.userId = heard.reply["uid"].int_value();
    net.sessionKey = heard.reply["sskey"].string_value();
    return heard.reply;
}

} // namespace test
