/*
 * Compares the time of a login on a fresh server with the time after a burst of odd requests. Each
 * run starts its own server, makes an account with a first login, floods the server if the
 * argument is 1, and then times 200 logins of that account. The flood and the logins share one
 * connection.
 */
#include "net/wire/Envelope.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int world = 5;
constexpr int logins = 200;
constexpr int writeRequest = 7507;
constexpr int pageRequest = 7506;

std::string loginBody(std::int64_t uid, const std::string& uuid)
{
    Json login;
    login["uid"] = uid;
    login["uuid"] = uuid;
    return wire::requestEnvelope(wire::loginRequest, "", login).dump();
}

/// What a hostile client sends before the players log in: overlong comments, pages of the board, bodies that are no
/// envelope and envelopes that are no payload.
void flood(test::HttpPeer& peer, const std::string& session)
{
    Json comment;
    comment["gsterid"] = 100010001;
    comment["name"] = "x";
    comment["text"] = "flood";
    comment["maingster"] = 100010001;
    comment["maingster_r"] = 3;
    comment["grade"] = 0;
    // Ten comments with a million characters here send about 10 MB in all.
    comment["langCode"] = std::string(1'000'000, 'x');
    for (int i = 0; i < 10; ++i)
        peer.post(wire::requestEnvelope(writeRequest, session, comment).dump());
    Json page;
    page["gsterid"] = 100010001;
    page["skip"] = 0;
    page["langCode"] = "en";
    for (int i = 0; i < 100; ++i)
        peer.post(wire::requestEnvelope(pageRequest, session, page).dump());
    // The payload runs from 0 to 49 percent signs, so each length is sent 20 times.
    for (int i = 0; i < 1000; ++i)
        peer.post("{\"p\":35037,\"s\":\"" + session + "\",\"eData\":\"" + std::string(i % 50, '%') + "\"}");
}

/// Logins of one known account, on a fresh server (argument 0) and after a flood (1): the two times should be alike.
void LoginAfterFlood(benchmark::State& state)
{
    test::TemporaryFolder folder;
    server::ServerOptions options;
    options.dataFolder = folder.path();
    options.anyFreePort = true;
    // A server and folder for this run alone, so a flood in one run leaves nothing behind for
    // another.
    server::GameServer gameServer(std::move(options));
    gameServer.start();
    test::HttpPeer peer(gameServer.port(server::Channel::http, world));
    const Json first = wire::openReply(peer.post(loginBody(0, "")).body).value_or(Json());
    const std::int64_t uid = first["uid"].int64_value();
    const std::string uuid = first["uuid"].string_value();
    if (state.range(0) == 1)
        flood(peer, first["sskey"].string_value());
    // Refusals are counted and reported after the loop, so one of them does not cut the timing
    // short.
    int refused = 0;
    for (auto _ : state)
        for (int i = 0; i < logins; ++i)
            refused += peer.post(loginBody(uid, uuid)).status == 200 ? 0 : 1;
    if (refused > 0)
        state.SkipWithError("a login was refused");
    // The two flags together turn the count into seconds per login: 200 logins in 0.5 s give
    // 0.0025.
    state.counters["login"] = benchmark::Counter(static_cast<double>(state.iterations() * logins),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(LoginAfterFlood)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
