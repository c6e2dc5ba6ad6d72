#include "../support/PacketNumber.h"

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
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count, which its allocator keeps in place of the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using bench::packetNumber;

constexpr int world = 5;
constexpr int fights = 10;
constexpr int builtInRival = 1;
/// Players enter a batch at a time, so that each batch's entries are timed against the number already in.
constexpr int batch = 100;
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

double milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

/// How many clients have entered, and have heard the last rank change.
struct Tally {
    int entered = 0;
    int heard = 0;
};

/// One player in the real-time war: its account, its socket.io client, and when it last heard a rank change.
struct Entrant : engine::net::SocketIoDelegate {
    std::string session;
    engine::Ref<engine::net::SocketIoClient> client;
    Tally* tally = nullptr;
    bool attackAnswered = false;
    int resultReset = -1;
    Clock::time_point ranksHeard{};
    /// Why the connection ended, when it did.
    std::string ended;

    void onClose(engine::net::SocketIoClient&) override { ended = "closed"; }
    void onError(engine::net::SocketIoClient&, const std::string& message) override { ended = message; }

    void enter(const std::string& address)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this](engine::net::SocketIoClient& c, const std::string&) {
            c.emit("handler", wire::fightPacket(wire::channel::realTimeEntry, session, Json()).dump());
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string&) { ++tally->entered; });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            const int number = packetNumber(text);
            if (number == wire::channel::realTimeRanks) {
                if (ranksHeard == Clock::time_point{})
                    ++tally->heard;
                ranksHeard = Clock::now();
            } else if (number == wire::channel::realTimeAttack) {
                attackAnswered = true;
            } else if (number == wire::channel::realTimeResult) {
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

/// A world of players in the real-time war, each on its own connection.
struct CrowdedChannel {
    explicit CrowdedChannel(int clients)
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
        entrants.resize(static_cast<std::size_t>(clients));
        for (int i = 0; i < clients; ++i) {
            Entrant& entrant = entrants[static_cast<std::size_t>(i)];
            entrant.tally = &tally;
            Json login;
            login["uid"] = 0;
            login["uuid"] = "";
            entrant.session =
                wire::openReply(http.post(wire::requestEnvelope(wire::loginRequest, "", login).dump()).body)
                    .value_or(Json())["sskey"]
                    .string_value();
            Json profile;
            profile["gster"] = squad;
            profile["elite"] = squad;
            profile["power"] = 1000.0 + i;
            http.post(wire::requestEnvelope(1900, entrant.session, profile).dump());
        }
        const std::size_t before = heapInUse();
        const std::string address =
            "ws://127.0.0.1:" + std::to_string(gameServer->port(server::Channel::realTime, world)) + "/";
        for (int first = 0; first < clients; first += batch) {
            const int last = std::min(clients, first + batch);
            const Clock::time_point begun = Clock::now();
            for (int i = first; i < last; ++i)
                entrants[static_cast<std::size_t>(i)].enter(address);
            if (!pumpUntil([this, last] { return tally.entered >= last; }, enterLimit))
                return;
            batchTimes.push_back(milliseconds(Clock::now() - begun));
        }
        ready = true;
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

    /// Why the first client that went away did so, if one did.
    std::string lost() const
    {
        for (const Entrant& entrant : entrants)
            if (!entrant.ended.empty())
                return entrant.ended;
        return {};
    }

    test::TemporaryFolder folder;
    std::unique_ptr<server::GameServer> gameServer;
    std::vector<Entrant> entrants;
    Tally tally;
    /// How long each batch took to enter, in milliseconds.
    std::vector<double> batchTimes;
    bool ready = false;
    double bytesPerClient = 0;
};

/// The time from a fight's result to the rank change (9207) reaching every client of the world: one fight of a new
/// attacker each time, so that every fight moves ranks. The figures are the median and slowest client's latency
/// over the fights, the heap held per connected client (both ends, since the clients run in this process), and how
/// long the first and the last hundred players took to enter.
void RankChangeReachesTheWorld(benchmark::State& state)
{
    const auto clients = static_cast<int>(state.range(0));
    CrowdedChannel world(clients);
    if (!world.ready) {
        const std::string report = "not every client entered the real-time war (" +
                                   std::to_string(world.tally.entered) + " of " + std::to_string(clients) + ")";
        state.SkipWithError(report.c_str());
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
            world.tally.heard = 0;
            Json result;
            result["ret"] = 1;
            result["death"] = 0;
            result["total"] = 1;
            result["death2"] = 1;
            result["total2"] = 1;
            result["type"] = 0;
            const Clock::time_point sent = Clock::now();
            attacking.send(wire::channel::realTimeResult, result);
            if (!pumpUntil([&] { return world.tally.heard >= clients; }, answerLimit)) {
                const auto connected = std::count_if(world.entrants.begin(), world.entrants.end(),
                                                     [](const Entrant& e) { return e.client->isConnected(); });
                const std::string lost = world.lost();
                const std::string report = "a rank change reached " + std::to_string(world.tally.heard) + " of " +
                                           std::to_string(clients) + " clients (" + std::to_string(connected) +
                                           " connected; the result's reset " + std::to_string(attacking.resultReset) +
                                           (lost.empty() ? "" : "; a client went away: " + lost) + ")";
                state.SkipWithError(report.c_str());
                return;
            }
            std::vector<double> latencies;
            for (const Entrant& entrant : world.entrants)
                latencies.push_back(milliseconds(entrant.ranksHeard - sent));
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
    state.counters["first_100_enter_ms"] = world.batchTimes.front();
    state.counters["last_100_enter_ms"] = world.batchTimes.back();
}

BENCHMARK(RankChangeReachesTheWorld)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
