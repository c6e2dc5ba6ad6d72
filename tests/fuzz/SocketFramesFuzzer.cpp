// socket.io frames: any message as the game's client reads it from a server, and any run of events that one client
// sends as the server's channels take them.
#include "Fuzzer.h"

#include "engine/net/SocketIoFrame.h"
#include "server/Database.h"
#include "server/Secrets.h"
#include "server/Sockets.h"
#include "server/features/GuildWar.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr server::Channel channels[] = {server::Channel::main, server::Channel::war, server::Channel::realTime};

/// A client that hears nothing back.
class SilentPeer : public server::SocketPeer {
public:
    using SocketPeer::SocketPeer;
    void emit(std::string_view, const std::string&) override {}
};

/// The session key that binds a client to the fuzzer's player, as an entry packet carries it.
constexpr char session[] = "fuzz-session";
/// One input sends at most this many events.
constexpr std::size_t mostEvents = 16;

/// A league profile of one fighter as both squads, for the real-time war's fights.
constexpr char leagueProfile[] = R"({"gster":[{"id":"100010001","r":4}],"elite":[{"id":"100010001","r":4}],)"
                                 R"("power":10000})";

struct Channels {
    fuzz::ScratchFolder folder{"ck-fuzz-sockets"};
    std::unique_ptr<server::Database> db;
    server::ServerConfig config;
    server::Presence presence;
    server::RealTimeRoom realTime;
    server::WarRoom war;

    /// A player of world 5 in a guild of its own, for the clients that the input binds; the session binds it too.
    server::Player player{1001, 5};
    /// Another player of the world, standing in the real-time war, whom an attack may find online.
    SilentPeer rival{server::Channel::realTime, 5};

    Channels() : db(std::make_unique<server::Database>(folder.path() / "server.db"))
    {
        db->transaction([&] {
            for (const std::int64_t uid : {1001, 1002}) {
                db->execute("INSERT INTO players (uid, world, uuid_hash, created, last_seen, name) "
                            "VALUES (?, 5, ?, 0, 0, 'Fuzz')",
                            {uid, std::to_string(uid)});
                db->execute("INSERT INTO profiles (uid, kind, body) VALUES (?, 'league', ?)",
                            {uid, std::string(leagueProfile)});
            }
            db->execute("INSERT INTO sessions (key_hash, uid, created) VALUES (?, 1001, 0)",
                        {server::secretHash(session)});
            db->execute("INSERT INTO guilds (guid, world, gname, name_key, master_uid, created) "
                        "VALUES (1, 5, 'Fuzzers', 'fuzzers', 1001, 0)");
            db->execute("INSERT INTO guild_members (uid, guid, name, grade, joined, last_seen) "
                        "VALUES (1001, 1, 'Fuzz', 1, 0, 0)");
        });
        rival.player = server::Player{1002, 5};
        server::ChannelContext context = at(0);
        server::realTimeJoined(context, rival);
    }

    server::ChannelContext at(std::int64_t later)
    {
        return {*db, config, 1'798'761'600 + later, presence, &realTime, &war};
    }
};

/// The input's events, one a line.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < mostEvents) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Channels served;
    if (size < 1)
        return 0;
    // The first byte: its low four bits choose the channel; bit 4 sends from a client already bound to the player,
    // which on the war and real-time channels has entered them too; bit 5 has the clock pass the heartbeat's
    // silence before the last tick.
    SilentPeer peer(channels[(data[0] & 0x0f) % std::size(channels)], 5);
    server::ChannelContext context = served.at(0);
    std::vector<engine::net::SocketIoFrame> events;
    for (const std::string_view message : linesOf(fuzz::bytesOf(data + 1, size - 1))) {
        engine::net::SocketIoFrame frame = engine::net::readSocketIoFrame(message);
        if (frame.kind == engine::net::SocketIoFrame::Kind::open &&
            (frame.pingInterval.count() <= 0 || frame.pingTimeout.count() <= 0))
            fuzz::broken("a handshake set a wait that is not positive");
        if (frame.kind == engine::net::SocketIoFrame::Kind::event)
            events.push_back(std::move(frame));
    }
    if (events.empty())
        return 0;
    try {
        if ((data[0] & 0x10) != 0) {
            peer.player = served.player;
            Json entered;
            if (peer.channel == server::Channel::war)
                server::warEntered(context, peer, Json(), entered);
            if (peer.channel == server::Channel::realTime)
                server::realTimeJoined(context, peer);
        }
        for (const engine::net::SocketIoFrame& frame : events) {
            server::onSocketEvent(context, peer, frame.event, frame.text);
            server::onSocketTick(context, peer);
        }
        server::ChannelContext later =
            served.at((data[0] & 0x20) != 0 ? served.config.leagues.heartbeatSilenceSeconds + 1 : 0);
        server::onSocketTick(later, peer);
        server::warTick(later);
        server::onSocketClosed(later, peer);
    } catch (const std::logic_error&) {
        fuzz::broken("a channel read a member it did not declare");
    } catch (const std::exception&) {
        // The server drops an event whose handler throws, as its connections do.
    }
    return 0;
}
