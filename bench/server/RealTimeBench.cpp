#include "engine/base/Tasks.h"
#include "engine/net/SocketIo.h"
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count, which its allocator keeps in place of the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int clients = 1000;
constexpr int world = 5;
constexpr int fights = 10;
constexpr int builtInRival = 1;
constexpr auto enterLimit = std::chrono::minutes(30);
constexpr auto answerLimit = std::chrono::seconds(60);

using Clock = std::chrono::steady_clock;

std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

/// One player in the real-time war: its account, its socket.io client, and when it last heard a rank change.
struct Entrant : engine::net::SocketIoDelegate {
    std::string session;
    engine::Ref<engine::net::SocketIoClient> client;
    bool entered = false;
    bool attackAnswered = false;
    bool resultAnswered = false;
    int resultReset = -1;
    Clock::time_point ranksHeard{};

    void enter(const std::string& address)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this](engine::net::SocketIoClient& c, const std::string&) {
            c.emit("handler", wire::fightPacket(wire::channel::realTimeEntry, session, Json()).dump());
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string&) { entered = true; });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            const int number = wire::openPacket(text).value_or(Json())["p"].int_value();
            if (number == wire::channel::realTimeRanks)
                ranksHeard = Clock::now();
            else if (number == wire::channel::realTimeAttack)
                attackAnswered = true;
            else if (number == wire::channel::realTimeResult) {
                resultAnswered = true;
                resultReset = wire::openPacket(text).value_or(Json())["reset"].int_value();
            }
        });
    }

    void send(int number, const Json& payload)
    {
        client->emit("packet", wire::fightPacket(number, "", payload).dump());
    }
};

/// Runs the clients' events until `done` or the limit; false on the limit.
template <class Done>
bool pumpUntil(Done done, Clock::duration limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        engine::gameThread::runPosted();
    }
    return true;
}

/// A world of a thousand players in the real-time war, each on its own connection.
struct CrowdedChannel {
    CrowdedChannel()
    {
        server::ServerOptions options;
        options.dataFolder = folder.path();
        options.anyFreePort = true;
        // Every account of the world comes from this one address.
        options.config.limits.accountsPerAddressPerHour = clients;
        gameServer = std::make_unique<server::GameServer>(std::move(options));
        gameServer->start();
        test::HttpPeer http(gameServer->port(server::Channel::http, world));
        Json squad = Json(Json::array{Json(Json::object{{"id", Json("100010001")}, {"r", Json(4)}})});
        entrants.resize(clients);
        for (int i = 0; i < clients; ++i) {
            Json login;
            login["uid"] = 0;
            login["uuid"] = "";
            entrants[i].session =
                wire::openReply(http.post(wire::requestEnvelope(wire::loginRequest, "", login).dump()).body)
                    .value_or(Json())["sskey"]
                    .string_value();
            Json profile;
            profile["gster"] = squad;
            profile["elite"] = squad;
            profile["power"] = 1000.0 + i;
            http.post(wire::requestEnvelope(1900, entrants[i].session, profile).dump());
        }
        const std::size_t before = heapInUse();
        const std::string address =
            "ws://127.0.0.1:" + std::to_string(gameServer->port(server::Channel::realTime, world)) + "/";
        for (Entrant& entrant : entrants)
            entrant.enter(address);
        ready = pumpUntil(
            [this] {
                return std::all_of(entrants.begin(), entrants.end(), [](const Entrant& e) { return e.entered; });
            },
            enterLimit);
        // Let the lists that the entries pushed settle before the heap is read.
        const Clock::time_point settle = Clock::now() + std::chrono::seconds(2);
        pumpUntil([settle] { return Clock::now() > settle; }, std::chrono::seconds(3));
        bytesPerClient = static_cast<double>(heapInUse() - std::min(heapInUse(), before)) / clients;
    }

    ~CrowdedChannel()
    {
        for (Entrant& entrant : entrants)
            if (entrant.client) {
                entrant.client->setDelegate(nullptr);
                entrant.client->disconnect();
            }
    }

    test::TemporaryFolder folder;
    std::unique_ptr<server::GameServer> gameServer;
    std::vector<Entrant> entrants;
    bool ready = false;
    double bytesPerClient = 0;
};

/// The time from a fight's result to the rank change (9207) reaching every client of the world: one fight of a new
/// attacker each time, so that every fight moves ranks. The figures are the median and slowest client's latency
/// over the fights, and the heap held per connected client (both ends, since the clients run in this process).
void RankChangeReachesTheWorld(benchmark::State& state)
{
    CrowdedChannel world;
    if (!world.ready) {
        state.SkipWithError("not every client entered the real-time war");
        return;
    }
    std::vector<double> medians;
    std::vector<double> slowest;
    int attacker = 0;
    for (auto _ : state) {
        for (int fight = 0; fight < fights; ++fight, ++attacker) {
            Entrant& attacking = world.entrants[static_cast<std::size_t>(attacker % clients)];
            Json attack;
            attack["uid2"] = builtInRival;
            attacking.attackAnswered = false;
            attacking.send(wire::channel::realTimeAttack, attack);
            if (!pumpUntil([&] { return attacking.attackAnswered; }, answerLimit)) {
                state.SkipWithError("an attack went unanswered");
                return;
            }
            for (Entrant& entrant : world.entrants)
                entrant.ranksHeard = {};
            Json result;
            result["ret"] = 1;
            result["death"] = 0;
            result["total"] = 1;
            result["death2"] = 1;
            result["total2"] = 1;
            result["type"] = 0;
            const Clock::time_point sent = Clock::now();
            attacking.send(wire::channel::realTimeResult, result);
            if (!pumpUntil(
                    [&] {
                        return std::all_of(world.entrants.begin(), world.entrants.end(),
                                           [](const Entrant& e) { return e.ranksHeard != Clock::time_point{}; });
                    },
                    answerLimit)) {
                const auto heard = std::count_if(world.entrants.begin(), world.entrants.end(),
                                                 [](const Entrant& e) { return e.ranksHeard != Clock::time_point{}; });
                const auto connected = std::count_if(world.entrants.begin(), world.entrants.end(),
                                                     [](const Entrant& e) { return e.client->isConnected(); });
                const std::string report = "a rank change reached " + std::to_string(heard) + " of " +
                                           std::to_string(clients) + " clients (" + std::to_string(connected) +
                                           " connected; the result's reset " + std::to_string(attacking.resultReset) +
                                           ")";
                state.SkipWithError(report.c_str());
                return;
            }
            std::vector<double> latencies;
            for (const Entrant& entrant : world.entrants)
                latencies.push_back(std::chrono::duration<double, std::milli>(entrant.ranksHeard - sent).count());
            std::sort(latencies.begin(), latencies.end());
            medians.push_back(latencies[latencies.size() / 2]);
            slowest.push_back(latencies.back());
        }
    }
    std::sort(medians.begin(), medians.end());
    std::sort(slowest.begin(), slowest.end());
    state.counters["clients"] = clients;
    state.counters["median_ms"] = medians[medians.size() / 2];
    state.counters["last_client_ms"] = slowest[slowest.size() / 2];
    state.counters["heap_bytes_per_client"] = world.bytesPerClient;
}

BENCHMARK(RankChangeReachesTheWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
