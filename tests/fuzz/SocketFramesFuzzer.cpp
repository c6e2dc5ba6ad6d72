// socket.io frames: any message as the game's client reads it from a server, and any event a client sends as the
// server's channels take it.
#include "Fuzzer.h"

#include "engine/net/SocketIoFrame.h"
#include "server/Database.h"
#include "server/Sockets.h"
#include "server/features/GuildWar.h"

#include <memory>
#include <stdexcept>

namespace {

constexpr server::Channel channels[] = {server::Channel::main, server::Channel::war, server::Channel::realTime};

/// A client that hears nothing back.
class SilentPeer : public server::SocketPeer {
public:
    using SocketPeer::SocketPeer;
    void emit(std::string_view, const std::string&) override {}
};

struct Channels {
    fuzz::ScratchFolder folder{"ck-fuzz-sockets"};
    std::unique_ptr<server::Database> db;
    server::ServerConfig config;
    server::Presence presence;
    server::WarRoom war;

    /// A player of world 5 in a guild of its own, for the clients that the input binds.
    server::Player player{1001, 5};

    Channels() : db(std::make_unique<server::Database>(folder.path() / "server.db"))
    {
        db->transaction([&] {
            db->execute("INSERT INTO players (uid, world, uuid_hash, created, last_seen, name) "
                        "VALUES (1001, 5, x'00', 0, 0, 'Fuzz')");
            db->execute("INSERT INTO guilds (guid, world, gname, name_key, master_uid, created) "
                        "VALUES (1, 5, 'Fuzzers', 'fuzzers', 1001, 0)");
            db->execute("INSERT INTO guild_members (uid, guid, name, grade, joined, last_seen) "
                        "VALUES (1001, 1, 'Fuzz', 1, 0, 0)");
        });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Channels served;
    if (size < 1)
        return 0;
    const std::string_view message = fuzz::bytesOf(data + 1, size - 1);
    const engine::net::SocketIoFrame frame = engine::net::readSocketIoFrame(message);
    if (frame.kind == engine::net::SocketIoFrame::Kind::open &&
        (frame.pingInterval.count() <= 0 || frame.pingTimeout.count() <= 0))
        fuzz::broken("a handshake set a wait that is not positive");
    if (frame.kind != engine::net::SocketIoFrame::Kind::event)
        return 0;
    // The same event, sent the other way, on each channel as its packets arrive; a set bit 4 of the first byte
    // sends it from a client already bound to a player, on the war channel one that has entered the war.
    SilentPeer peer(channels[data[0] % std::size(channels)], 5);
    server::ChannelContext context{*served.db, served.config, 1'798'761'600, served.presence, nullptr, &served.war};
    try {
        if ((data[0] & 0x10) != 0) {
            peer.player = served.player;
            Json entered;
            if (peer.channel == server::Channel::war)
                server::warEntered(context, peer, Json(), entered);
        }
        server::onSocketEvent(context, peer, frame.event, frame.text);
        server::warTick(context);
        server::onSocketClosed(context, peer);
    } catch (const std::logic_error&) {
        fuzz::broken("a channel read a member it did not declare");
    } catch (const std::exception&) {
        // The server drops an event whose handler throws, as its connections do.
    }
    return 0;
}
