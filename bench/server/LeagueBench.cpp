/*
 * Measures four league exchanges over HTTP in a world of 100,000 seeded players. Each benchmark
 * hands medianOf() a request to time, and FightEnd also hands it a step to run untimed before each
 * one. medianOf() takes the shared server from world5(), which makes it on first use, and collects
 * 200 times. The figure to read is the median_ms counter, since the library's own time covers a
 * whole pass, untimed steps included.
 */
#include "net/wire/Envelope.h"
#include "server/Database.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int players = 100'000;
constexpr int ranked = 50'000;
constexpr int world = 5;
constexpr int pvpLeague = 0;
constexpr int samples = 200;
constexpr int lobbyRequest = 2002;
constexpr int rankingRequest = 2004;
constexpr int historyRequest = 2005;
constexpr int fightRequest = 2006;
constexpr int resultRequest = 2007;

// Five fighters with ids 100010001 to 100010005, sent as strings. The seeded profiles and the
// logged-in player use the same squad.
Json squad()
{
    Json list{Json::array()};
    for (int i = 0; i < 5; ++i) {
        Json fighter;
        fighter["id"] = std::to_string(100010001 + i);
        fighter["e"] = 10;
        fighter["r"] = 3;
        fighter["slot"] = Json(Json::array());
        list.push_back(std::move(fighter));
    }
    return list;
}

/// A world of a hundred thousand players with league profiles, half of them ranked, written straight into the
/// server's database before the server opens it.
void seed(const std::filesystem::path& file)
{
    server::Database db(file);
    // The fixed seed gives the same powers on each run of one build, so runs can be compared.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> power(1000, 2'000'000);
    Json body;
    body["gster"] = squad();
    body["elite"] = squad();
    // Turned into text once, as all 100,000 profile rows store the same body.
    const std::string profile = body.dump();
    // One transaction covers 250,000 inserts: a player and a profile for each of the 100,000, and
    // a standing for half of them.
    db.transaction([&] {
        for (int i = 0; i < players; ++i) {
            db.execute("INSERT INTO players (world, uuid_hash, created, last_seen, name, country) "
                       "VALUES (?, ?, 0, 0, ?, 'us')",
                       {std::int64_t{world}, std::string(16, static_cast<char>(i)), "Player " + std::to_string(i)});
            // Read straight after the player's insert and before the others, because the profile
            // and the standing are tied to the player by this id.
            const std::int64_t uid = db.lastInsertId();
            const double figure = power(random);
            db.execute("INSERT INTO profiles (uid, kind, body, power, elite_power) VALUES (?, 'league', ?, ?, ?)",
                       {uid, profile, figure, figure});
            // Player 0 gets rank 1 and player 49,999 gets rank 50,000. The powers are random, so
            // rank says nothing about power.
            if (i < ranked)
                db.execute(
                    "INSERT INTO league_standings (uid, league, world, rank, win, lose) VALUES (?, ?, ?, ?, 3, 1)",
                    {uid, std::int64_t{pvpLeague}, std::int64_t{world}, std::int64_t{i + 1}});
        }
    });
}

/// The server and one logged-in player with a profile, made once for every benchmark of the run.
struct LeagueWorld {
    // Declared first so that it is destroyed last, after the connection and the server that uses
    // the folder.
    test::TemporaryFolder folder;
    std::unique_ptr<server::GameServer> gameServer;
    std::unique_ptr<test::HttpPeer> peer;
    std::string session;

    LeagueWorld()
    {
        {
            // The first start writes the schema; the players go in before the second.
            server::ServerOptions options;
            options.dataFolder = folder.path();
            options.anyFreePort = true;
            // An unnamed server that is never started: it is destroyed at the end of this
            // statement, before seed() opens the same file.
            server::GameServer(std::move(options));
        }
        seed(folder.path() / "server.sqlite");
        // The first options were moved from, so the second server gets a set of its own.
        server::ServerOptions options;
        options.dataFolder = folder.path();
        options.anyFreePort = true;
        gameServer = std::make_unique<server::GameServer>(std::move(options));
        gameServer->start();
        peer = std::make_unique<test::HttpPeer>(gameServer->port(server::Channel::http, world));
        Json login;
        login["uid"] = 0;
        login["uuid"] = "";
        // ask() puts the session member into its envelope. It is still empty for this call, and
        // the key from the reply serves the later ones.
        session = ask(wire::loginRequest, login)["sskey"].string_value();
        Json body;
        body["gster"] = squad();
        body["elite"] = squad();
        body["power"] = 50000.0;
        ask(1900, body);
    }

    // A reply that cannot be opened comes back as an empty Json and the HTTP status is not looked
    // at, so callers judge success by the fields they read.
    Json ask(int number, const Json& body)
    {
        const test::HttpPeer::Reply reply = peer->post(wire::requestEnvelope(number, session, body).dump());
        return wire::openReply(reply.body).value_or(Json());
    }
};

LeagueWorld& world5()
{
    static LeagueWorld made;
    return made;
}

/// Times `samples` requests of one kind, each after its untimed `prepare`, and reports their median in milliseconds.
template <class Prepare, class Ask>
void medianOf(benchmark::State& state, Prepare prepare, Ask ask)
{
    // Fetched before the loop, so that the seeding on first use stays out of the measured pass.
    LeagueWorld& league = world5();
    std::vector<double> times;
    for (auto _ : state) {
        // Each pass starts afresh, so the median comes from the last pass and the list holds
        // exactly 200 times when it is read.
        times.clear();
        for (int i = 0; i < samples; ++i) {
            if (!prepare(league)) {
                state.SkipWithError("a league request was refused");
                return;
            }
            // The clock spans the whole ask: building the envelope, the round trip and opening the
            // reply.
            const auto start = std::chrono::steady_clock::now();
            if (!ask(league)) {
                state.SkipWithError("a league request was refused");
                return;
            }
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    // Puts at index 100 the value a full sort would put there, without sorting the rest. Of 200
    // times this is the upper of the two middle ones.
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    state.counters["median_ms"] = times[samples / 2];
}

// For requests that need no preparation: the step passed on does nothing and reports success.
template <class Ask>
void medianOf(benchmark::State& state, Ask ask)
{
    medianOf(
        state, [](LeagueWorld&) { return true; }, ask);
}

void Opponents(benchmark::State& state)
{
    medianOf(state, [](LeagueWorld& league) { return league.ask(lobbyRequest, Json())["list"].size() == 5; });
}

void RanksAroundThePlayer(benchmark::State& state)
{
    Json body;
    body["top"] = 0;
    medianOf(state, [&body](LeagueWorld& league) { return league.ask(rankingRequest, body)["ret"].int_value() == 1; });
}

void History(benchmark::State& state)
{
    medianOf(state, [](LeagueWorld& league) { return league.ask(historyRequest, Json())["ret"].int_value() == 1; });
}

/// A fight's end against a ranked player: ranks move across the world. Only the report is timed.
void FightEnd(benchmark::State& state)
{
    // Both variables outlive the single samples: the untimed step leaves the opponent for the
    // report, and the count rises by one with each report, from 1 to 200.
    int counting = 0;
    std::int64_t opponent = 0;
    medianOf(
        state,
        [&opponent](LeagueWorld& league) {
            // The list is asked for anew before each fight, since the result before it may have
            // moved the ranks.
            opponent = league.ask(lobbyRequest, Json())["list"][0]["uid"].int64_value();
            Json fight;
            fight["uid2"] = opponent;
            fight["rev"] = 0;
            return league.ask(fightRequest, fight)["ret"].int_value() == 1;
        },
        [&counting, &opponent](LeagueWorld& league) {
            Json result;
            result["ret"] = 1;
            result["uid2"] = opponent;
            result["pvpCounting"] = ++counting;
            return league.ask(resultRequest, result)["ret"].int_value() == 1;
        });
}

// One iteration already holds 200 samples. Without the fixed count the library could repeat the
// whole pass to fill its minimum time.
BENCHMARK(Opponents)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RanksAroundThePlayer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(History)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FightEnd)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
