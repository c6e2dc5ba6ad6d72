/*
 * Times four guild requests over HTTP against a server in the same process. The first benchmark to
 * run makes the shared world through crowded(): it fills the database, starts the server on it,
 * logs one player in and has that player join a guild. The later ones reuse that world, so the
 * seeding is paid for once. Each benchmark builds a body and passes it to answer(), which posts
 * one prepared envelope per iteration.
 */
#include "net/wire/Envelope.h"
#include "server/Database.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int guilds = 10000;
constexpr int membersPerGuild = 20;
constexpr int world = 5;
constexpr int listRequest = 7003;
constexpr int membersRequest = 7004;
constexpr int joinRequest = 7006;
constexpr int searchRequest = 7019;

/// A world of ten thousand guilds with two hundred thousand members, and one player who belongs to one of them.
struct CrowdedWorld {
    CrowdedWorld()
    {
        {
            // The database handle lives in this inner block, so it is gone before the server below
            // opens the same file.
            server::Database db(folder.path() / "server.sqlite");
            // One transaction holds all 210,000 inserts; SQLite would otherwise commit each
            // statement by itself.
            db.transaction([&] {
                // Creation follows g but power does not: guild 1 gets 7919 and guild 13 gets
                // 102947 % 100000 = 2947. An order by power therefore differs from the order of
                // insertion.
                for (int g = 1; g <= guilds; ++g) {
                    db.execute(
                        "INSERT INTO guilds (world, gname, name_key, gdesc, master_uid, created, power, members) "
                        "VALUES (?, ?, ?, 'A crew', ?, ?, ?, ?)",
                        {std::int64_t{world}, "Crew " + std::to_string(g), "crew " + std::to_string(g),
                         -std::int64_t{g} * 1000, std::int64_t{g}, static_cast<double>((g * 7919) % 100000),
                         std::int64_t{membersPerGuild}});
                    // The members' uids come from this id: guild 3 has -3000 down to -3019. With
                    // 20 members and steps of 1000, two guilds cannot share a uid.
                    const std::int64_t guid = db.lastInsertId();
                    for (int m = 0; m < membersPerGuild; ++m)
                        db.execute(
                            "INSERT INTO guild_members (uid, guid, name, grade, power, joined, last_seen) "
                            "VALUES (?, ?, ?, ?, 1000, 0, 0)",
                            {-guid * 1000 - m, guid, "Member " + std::to_string(m), std::int64_t{m == 0 ? 1 : 5}});
                }
            });
        }
        server::ServerOptions options;
        options.dataFolder = folder.path();
        options.anyFreePort = true;
        options.threads = 2;
        gameServer = std::make_unique<server::GameServer>(std::move(options));
        gameServer->start();
        // The port is picked at start, so the connection can be made only after it.
        peer = std::make_unique<test::HttpPeer>(gameServer->port(server::Channel::http, world));
        Json login;
        login["uid"] = 0;
        login["uuid"] = "";
        session = open(peer->post(wire::requestEnvelope(wire::loginRequest, "", login).dump()))["sskey"].string_value();
        Json join;
        join["guid"] = guilds / 2;
        join["power"] = 5000.0;
        open(peer->post(wire::requestEnvelope(joinRequest, session, join).dump()));
    }

    static Json open(const test::HttpPeer::Reply& reply) { return wire::openReply(reply.body).value_or(Json()); }

    // Members are destroyed in reverse order: the connection first, then the server, and last the
    // folder that holds its database.
    test::TemporaryFolder folder;
    std::unique_ptr<server::GameServer> gameServer;
    std::unique_ptr<test::HttpPeer> peer;
    std::string session;
};

CrowdedWorld& crowded()
{
    static CrowdedWorld world;
    return world;
}

/// One request after another on one kept-alive connection; the time of each is the figure.
void answer(benchmark::State& state, int number, const Json& body)
{
    CrowdedWorld& world = crowded();
    // Built once, before the loop, so the times leave out making the envelope.
    const std::string request = wire::requestEnvelope(number, world.session, body).dump();
    for (auto _ : state) {
        const test::HttpPeer::Reply reply = world.peer->post(request);
        if (reply.status != 200) {
            state.SkipWithError("a request was refused");
            break;
        }
    }
}

void StrongestGuilds(benchmark::State& state)
{
    Json body;
    body["type"] = 0;
    // NewestGuilds sends the same skip, so the two list benchmarks differ in type alone.
    body["skip"] = 4000;
    answer(state, listRequest, body);
}

void NewestGuilds(benchmark::State& state)
{
    Json body;
    body["type"] = 2;
    body["skip"] = 4000;
    answer(state, listRequest, body);
}

void GuildSearch(benchmark::State& state)
{
    Json body;
    // A piece from inside the name: as a substring it fits 111 of the seeded name keys, which are
    // crew 99, crew 990 to 999 and crew 9900 to 9999.
    body["keyword"] = "rew 99";
    answer(state, searchRequest, body);
}

void GuildMembers(benchmark::State& state)
{
    answer(state, membersRequest, Json());
}

// Real time is used because the server works on threads of its own, whose processor time the
// benchmark thread's clock does not count.
BENCHMARK(StrongestGuilds)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NewestGuilds)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GuildSearch)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GuildMembers)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
