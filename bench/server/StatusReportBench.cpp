/*
 * Measures how many status reports per second a server with four threads answers. One connection
 * first logs in 1000 players and prepares a report for each, outside the timing. Four client
 * threads then send 20 rounds of them, which makes 20,000 requests an iteration, and count the
 * replies that fail.
 */
#include "net/wire/Envelope.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

constexpr int players = 1000;
constexpr int clientThreads = 4;
constexpr int serverThreads = 4;
constexpr int reportsPerPlayer = 20;
constexpr int statusRequest = 6103;
constexpr int world = 5;

/// A thousand logged-in players send status reports over loopback, each client thread on one kept-alive connection.
void StatusReports(benchmark::State& state)
{
    test::TemporaryFolder folder;
    server::ServerOptions options;
    options.dataFolder = folder.path();
    options.anyFreePort = true;
    options.threads = serverThreads;
    // Every player of the run signs up from this one address.
    options.config.limits.accountsPerAddressPerHour = players;
    server::GameServer gameServer(std::move(options));
    gameServer.start();
    const int port = gameServer.port(server::Channel::http, world);

    // Entry i is the finished envelope of player i, session included. The client threads only read
    // the list, so they share it without a lock.
    std::vector<std::string> reports;
    {
        test::HttpPeer peer(port);
        for (int i = 0; i < players; ++i) {
            Json login;
            login["uid"] = 0;
            login["uuid"] = "";
            const test::HttpPeer::Reply reply = peer.post(wire::requestEnvelope(wire::loginRequest, "", login).dump());
            const std::string session = wire::openReply(reply.body).value_or(Json())["sskey"].string_value();
            Json report;
            report["gem"] = 100 + i;
            report["mark"] = 3.5;
            report["bz_count"] = 4;
            report["bz_rate"] = 1.3;
            report["bz_mark"] = 52000.0;
            reports.push_back(wire::requestEnvelope(statusRequest, session, report).dump());
        }
    }

    // Atomic because the client threads add to it at the same time.
    std::atomic<int> errors = 0;
    std::int64_t sent = 0;
    for (auto _ : state) {
        std::vector<std::thread> clients;
        clients.reserve(clientThreads);
        for (int t = 0; t < clientThreads; ++t)
            clients.emplace_back([&, t] {
                test::HttpPeer peer(port);
                // Thread 1 sends for players 1, 5, 9 and so on up to 997, so no two threads report
                // for the same player, and each sends 250 reports a round.
                for (int round = 0; round < reportsPerPlayer; ++round)
                    for (int i = t; i < players; i += clientThreads) {
                        const test::HttpPeer::Reply reply = peer.post(reports[static_cast<std::size_t>(i)]);
                        if (reply.status != 200 || wire::openReply(reply.body).value_or(Json())["ret"].int_value() != 1)
                            ++errors;
                    }
            });
        // The join ends the measured work, and it must come before the vector goes: destroying a
        // thread that is still joinable ends the program.
        for (std::thread& client : clients)
            client.join();
        sent += std::int64_t{players} * reportsPerPlayer;
    }
    if (errors > 0)
        state.SkipWithError("a report was refused");
    // The rate is the count divided by the elapsed time: 20,000 requests in 4 s show as 5000.
    state.counters["requests"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
    state.counters["errors"] = errors.load();
}

// Wall time is what counts here, as the benchmark thread spends the run waiting in join.
BENCHMARK(StatusReports)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
