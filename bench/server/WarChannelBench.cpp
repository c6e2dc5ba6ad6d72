/*
 * Measures, over real loopback sockets, how fast a game server in the same process carries a
 * conquest to a whole league and answers a holder list. Players are registered over HTTP first,
 * then each session is connected to the war channel with blocking calls, and only then does one
 * reader thread take over the sockets. From there on reads and writes run on that thread, while
 * the benchmark thread posts sends and waits on a condition variable for what was heard.
 * Registration and entry lie outside the timed loop, and the latencies are reported as counters.
 */
#include "../support/PacketNumber.h"

#include "net/wire/Envelope.h"
#include "server/GameServer.h"
#include "tests/support/HttpPeer.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using bench::packetNumber;

namespace asio = boost::asio;
namespace beast = boost::beast;
using Clock = std::chrono::steady_clock;

// Also serves below as the server's account limit per address and as the guild size, so raising it
// keeps the setup consistent.
constexpr int players = 1000;
constexpr int leagues = 3;
constexpr int serverThreads = 4;
constexpr int world = 5;
constexpr int holdersAsked = 200;
/// Every region of the war map: each league's guild conquers each of them once.
constexpr int regions[] = {1, 2, 3, 4, 5, 6, 7, 8};
// Bounds each single wait, so a lost packet costs one timeout instead of hanging the run.
constexpr auto patience = std::chrono::seconds(20);

/// The members a request reads, with the game's wire numbers.
Json member(std::initializer_list<std::pair<const char*, Json>> members)
{
    Json body;
    for (const auto& [key, value] : members)
        body[key] = value;
    return body;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The index is the share of the count, rounded down and capped at the last element: 200 values at
// 0.99 give index 198, the second largest. The cap matters for a share of 1, which would point one
// past the end.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

/// The war clients of the run, all read on one thread: each one's packets are stamped with their arrival.
class Clients {
public:
    // One packet as the reader thread saw it. `client` is an index into `sockets`, and the
    // benchmark also uses it to look up the player's league, so clients must be added in the order
    // of the sessions.
    struct Heard {
        std::size_t client;
        int number;
        Clock::time_point at;
    };

    explicit Clients(int port) : port(port) {}

    // The context is stopped first because every read arms the next one, so `run` would not return
    // by itself. The join must come before the members go, since the handlers use them; it is
    // skipped when `listen` was never called.
    ~Clients()
    {
        io.stop();
        if (reader.joinable())
            reader.join();
    }

    /// Connects one client and enters the war with its session; answers whether the entry was accepted.
    bool add(const std::string& session)
    {
        // The socket belongs to this call until the entry is answered, so the early return below
        // also closes it.
        auto socket = std::make_unique<beast::websocket::stream<beast::tcp_stream>>(io);
        beast::get_lowest_layer(*socket).connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        socket->handshake("127.0.0.1", "/socket.io/?EIO=4&transport=websocket");
        socket->text(true);
        // The server speaks first in Engine.IO: its opening frame is read and dropped here.
        read(*socket);
        // An Engine.IO message (4) that holds a Socket.IO connect (0). The server confirms with
        // the same prefix, and events may only follow that confirmation.
        socket->write(asio::buffer(std::string_view("40")));
        while (!read(*socket).starts_with("40")) {
        }
        Json entry;
        entry["gster"] = Json(Json::array{member({{"key", "g1"}, {"id", 100010001}, {"e", 5}, {"r", 5}})});
        entry["power"] = 10000.0;
        entry["region"] = 2;
        emit(*socket, "handler", wire::fightPacket(9005, session, entry).dump());
        // Passes over pings and other events until the first `handler` event, whose `ret` of 1
        // means accepted. A failed read yields an empty frame, which ends the wait as a refusal.
        for (;;) {
            const std::string frame = read(*socket);
            if (frame.empty())
                return false;
            if (frame.starts_with("42")) {
                const Json items = Json::tryParse(frame.substr(2)).value_or(Json());
                if (items[0].string_value() != "handler")
                    continue;
                const bool entered = wire::openPacket(items[1].string_value()).value_or(Json())["ret"].int_value() == 1;
                // Kept even when the entry was refused, so that later clients still have the same
                // index as their sessions.
                sockets.push_back(std::move(socket));
                return entered;
            }
        }
    }

    /// Reads every client from now on, on a thread of its own.
    void listen()
    {
        // The reads are armed before the thread starts, because `run` returns at once when it has
        // no work. Call this after the last `add`: from here on the reader thread uses `sockets`
        // without a lock.
        for (std::size_t i = 0; i < sockets.size(); ++i)
            readNext(i);
        reader = std::thread([this] { io.run(); });
    }

    /// Sends a packet of the "packet" event from a client, on the reading thread.
    void send(std::size_t client, int number, const Json& body)
    {
        const std::string text =
            "42" + Json(Json::array{Json("packet"), Json(wire::fightPacket(number, "", body).dump())}).dump();
        // The write is posted because a websocket stream must not be used from two threads at
        // once, and the reads and pongs already run on this one. The handler owns its copy of the
        // text. A failed write is not reported here; the sender notices it as a wait that runs
        // out.
        asio::post(io, [this, client, text] {
            beast::error_code ignored;
            sockets[client]->write(asio::buffer(text), ignored);
        });
    }

    /// Waits until `done` holds over what was heard, or the patience runs out.
    bool waitUntil(const std::function<bool(const std::vector<Heard>&)>& done)
    {
        // `done` runs with the mutex held, so it must not call `take`. It sees everything heard
        // since the last `take`, and it is checked before sleeping, so a packet that came before
        // the wait still counts.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, patience, [&] { return done(heard); });
    }

    // Empties the list and hands over its contents under one lock, so no packet is lost or seen
    // twice between two rounds.
    std::vector<Heard> take()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(heard, {});
    }

    std::size_t size() const { return sockets.size(); }

private:
    static std::string read(beast::websocket::stream<beast::tcp_stream>& socket)
    {
        beast::flat_buffer buffer;
        beast::error_code error;
        socket.read(buffer, error);
        return error ? std::string() : beast::buffers_to_string(buffer.data());
    }

    // The packet is already JSON text and is wrapped as a string inside the event's array, so its
    // quotes arrive escaped on the wire.
    static void emit(beast::websocket::stream<beast::tcp_stream>& socket, std::string_view event,
                     const std::string& text)
    {
        socket.write(asio::buffer("42" + Json(Json::array{Json(event), Json(text)}).dump()));
    }

    // Keeps one read outstanding per client: the handler deals with a frame and then arms the next
    // read. The handler shares ownership of the buffer, which must live until the read completes.
    // An error ends the chain for that client alone.
    void readNext(std::size_t client)
    {
        auto buffer = std::make_shared<beast::flat_buffer>();
        sockets[client]->async_read(*buffer, [this, client, buffer](beast::error_code error, std::size_t) {
            if (error)
                return;
            // Stamped before the frame is copied or the lock is taken, so this packet's own
            // handling does not add to its latency.
            const Clock::time_point at = Clock::now();
            const std::string frame = beast::buffers_to_string(buffer->data());
            // An Engine.IO ping, answered with a pong (3). A server may close a client that leaves
            // its pings unanswered.
            if (frame == "2") {
                beast::error_code ignored;
                sockets[client]->write(asio::buffer(std::string_view("3")), ignored);
            } else if (frame.starts_with("42")) {
                // The packet's plain number stands outside its enciphered body: reading it costs the reader little.
                const int number = packetNumber(frame);
                {
                    const std::lock_guard lock(mutex);
                    heard.push_back({client, number, at});
                }
                changed.notify_all();
            }
            readNext(client);
        });
    }

    int port;
    // Declared before `sockets` and so destroyed after them: a stream must not outlive its
    // context.
    asio::io_context io;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by `mutex`; grows until `take` empties it.
    std::vector<Heard> heard;
    std::vector<std::unique_ptr<beast::websocket::stream<beast::tcp_stream>>> sockets;
};

/// A thousand players of one world on its war channel, in three guilds of three leagues. Each league's guild takes
/// every region of the map in turn: the time from the result (9011) to the conquest (9106) reaching each member of
/// the league, its median and 99th percentile; and a holder list (9012) asked and answered.
void WarChannelBroadcast(benchmark::State& state)
{
    // Declared before the server, so it is destroyed after it and the data folder outlasts the
    // server's use of it.
    test::TemporaryFolder folder;
    server::ServerOptions options;
    options.dataFolder = folder.path();
    options.anyFreePort = true;
    options.threads = serverThreads;
    // All accounts are made from one address within the hour, and each guild takes about a third
    // of them, so both limits are raised to the number of players.
    options.config.limits.accountsPerAddressPerHour = players;
    options.config.guilds.baseMaxCount = players;
    server::GameServer gameServer(std::move(options));
    gameServer.start();
    test::HttpPeer http(gameServer.port(server::Channel::http, world));
    // An unreadable reply becomes an empty value instead of stopping the setup.
    const auto ask = [&](int number, const std::string& session, const Json& body) {
        return wire::openReply(http.post(wire::requestEnvelope(number, session, body).dump()).body).value_or(Json());
    };

    // `sessions` and `leagueOf` run in parallel, indexed by player; `guilds` is indexed by league
    // minus one.
    std::vector<std::string> sessions;
    std::vector<int> leagueOf;
    std::vector<std::int64_t> guilds;
    for (int i = 0; i < players; ++i) {
        const Json login = ask(wire::loginRequest, "", member({{"uid", 0}, {"uuid", ""}}));
        const std::string session = login["sskey"].string_value();
        const Json profile = member({{"power", 1000.0}, {"maingster", 100010001}, {"maingster_r", 5}});
        // Players 0, 1 and 2 go to leagues 1, 2 and 3, player 3 to league 1 again. A thousand
        // players give league 1 334 members and the others 333.
        const int league = i % leagues + 1;
        // The first player of each league founds its guild, so the guild exists before anyone
        // joins it. The same player is the league's attacker below.
        if (i < leagues) {
            Json create = profile;
            create["gname"] = "War Crew " + std::to_string(league);
            create["gdesc"] = "";
            create["joinType"] = 0;
            create["markBack"] = 0;
            create["markIcon"] = 0;
            ask(7002, session, create);
            guilds.push_back(ask(7001, session, profile)["guid"].int64_value());
            ask(7710, session, member({{"league", league}}));
            ask(7700, session, member({{"home", 2}}));
        } else {
            Json join = profile;
            join["guid"] = guilds[static_cast<std::size_t>(league - 1)];
            ask(7006, session, join);
        }
        sessions.push_back(session);
        leagueOf.push_back(league);
    }

    Clients clients(gameServer.port(server::Channel::war, world));
    int refused = 0;
    for (const std::string& session : sessions)
        if (!clients.add(session))
            ++refused;
    clients.listen();

    // One median per conquest, 24 in all, beside every member's single latency. The reported
    // median is thus a median of medians, while the 99th percentile is taken over all members of
    // all conquests.
    std::vector<double> conquestMedians;
    std::vector<double> conquestAll;
    std::vector<double> holderTimes;
    int missed = 0;
    for (auto _ : state) {
        for (const int region : regions)
            for (int league = 1; league <= leagues; ++league) {
                const auto attacker = static_cast<std::size_t>(league - 1);
                // The attack is opened and its echo awaited before the clock starts, so only the
                // result's way to the league is measured.
                clients.send(attacker, 9010, member({{"league", league}, {"region", region}}));
                clients.waitUntil([&](const std::vector<Clients::Heard>& heard) {
                    return std::any_of(heard.begin(), heard.end(), [&](const Clients::Heard& h) {
                        return h.client == attacker && h.number == 9010;
                    });
                });
                // Drops what was heard so far, so that packets of earlier rounds are not counted
                // in this one.
                clients.take();
                // Taken before the packet is built and posted, so the latency includes the
                // hand-over to the reader thread.
                const Clock::time_point sent = Clock::now();
                clients.send(attacker, 9011, member({{"ret", 1}, {"death", 0}, {"total", 1}, {"type", 0}, {"v2", 1}}));
                const auto members = static_cast<std::size_t>(std::count(leagueOf.begin(), leagueOf.end(), league));
                const auto reached = [&](const std::vector<Clients::Heard>& heard) {
                    return static_cast<std::size_t>(std::count_if(
                               heard.begin(), heard.end(), [](const Clients::Heard& h) { return h.number == 9106; })) >=
                           members;
                };
                if (!clients.waitUntil(reached))
                    ++missed;
                std::vector<double> latencies;
                for (const Clients::Heard& heard : clients.take())
                    if (heard.number == 9106 && leagueOf[heard.client] == league)
                        latencies.push_back(std::chrono::duration<double, std::milli>(heard.at - sent).count());
                conquestMedians.push_back(median(latencies));
                conquestAll.insert(conquestAll.end(), latencies.begin(), latencies.end());
            }
        for (int i = 0; i < holdersAsked; ++i) {
            // Skips the three attackers: request 0 comes from client 3 and request 199 from client
            // 202. The remainder would wrap back to client 3 after the last player.
            const auto asker = static_cast<std::size_t>(leagues + i % (players - leagues));
            const Clock::time_point sent = Clock::now();
            clients.send(asker, 9012, Json(Json::object()));
            Clock::time_point answered = sent;
            clients.waitUntil([&](const std::vector<Clients::Heard>& heard) {
                for (const Clients::Heard& h : heard)
                    if (h.client == asker && h.number == 9012) {
                        // Uses the reader's stamp, so the time this thread needs to wake up is not
                        // measured.
                        answered = h.at;
                        return true;
                    }
                return false;
            });
            // Clears the answer, so a later request from the same client could not be matched by
            // it.
            clients.take();
            holderTimes.push_back(std::chrono::duration<double, std::milli>(answered - sent).count());
        }
    }
    if (refused > 0 || missed > 0)
        state.SkipWithError("an entry was refused or a conquest did not reach its whole league");
    state.counters["clients"] = static_cast<double>(clients.size());
    state.counters["conquest_median_ms"] = median(conquestMedians);
    state.counters["conquest_p99_ms"] = percentile(conquestAll, 0.99);
    state.counters["holders_median_ms"] = median(holderTimes);
    state.counters["holders_p99_ms"] = percentile(holderTimes, 0.99);
    state.counters["missed"] = missed;
}

// One iteration, because each region is to be conquered once per league on a fresh server. Real
// time is used because the work happens on other threads, which this thread's processor time would
// not show.
BENCHMARK(WarChannelBroadcast)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
