#include "server/Sockets.h"

#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/Secrets.h"
#include "server/features/Shared.h"

namespace server {

namespace {

namespace channel = wire::channel;
/// The people a guild's room holds: a guild's own size.
constexpr int guildRoomSize = 50;
constexpr std::size_t longestSession = 128;
constexpr std::int64_t mostCount = 1'000'000'000;

/// The session's player, when it belongs to a world that this port serves.
std::optional<Player> bindable(ChannelContext& context, const SocketPeer& peer, std::string_view session)
{
    std::optional<Player> player = findSession(context.db, session);
    if (!player)
        return std::nullopt;
    const bool anyWorld = peer.portWorld == worldNone || (context.config.unitedFights && peer.channel != Channel::main);
    if (!anyWorld && player->world != peer.portWorld)
        return std::nullopt;
    return player;
}

/// Presence on the main channel: binds the client and answers with the room's figures; a banned player hears so.
void presence(ChannelContext& context, SocketPeer& peer, const Json& packet)
{
    static const Members members{integer("p", channel::presence, channel::presence), text("s", longestSession)};
    const Body body(packet, members);
    Json reply;
    reply["p"] = channel::presence;
    std::optional<Player> player = context.db.transaction([&] { return bindable(context, peer, body.text("s")); });
    if (!player) {
        reply["ret"] = 0;
        peer.emit(channel::handlerEvent, reply.dump());
        return;
    }
    const auto [guild, ban] = context.db.transaction([&] {
        auto row = context.db.query("SELECT guid, ban FROM players WHERE uid = ?", {player->uid});
        row->next();
        return std::pair{row->integer(0), row->integer(1)};
    });
    if (ban == 1) {
        reply["ret"] = 0;
        reply["ban"] = 1;
        peer.emit(channel::handlerEvent, reply.dump());
        return;
    }
    peer.player = player;
    peer.sessionHash = secretHash(body.text("s"));
    context.presence.add(&peer, player->world, guild);
    reply["ret"] = 1;
    reply["count"] = context.presence.count(player->world);
    reply["max_count"] = context.config.chatCapacity;
    reply["g_count"] = guild > 0 ? context.presence.count(player->world, guild) : 0;
    // A player who joins a guild later talks in a room of the same size, without logging in again.
    reply["g_max_count"] = guildRoomSize;
    reply["guid"] = guild;
    reply["grade"] = 0;
    reply["arrTalk"] = guild > 0 ? context.presence.recent(player->world, guild) : Json(Json::array());
    reply["arrCountryTalk"] = context.presence.recent(player->world, 0);
    peer.emit(channel::handlerEvent, reply.dump());
    chatJoined(context, peer);
}

/// Keeps the members of a guild-war entry that the packet carries; absent squads and powers keep their last value.
/// Only the profile's own members are kept, so the stored profile never grows past them.
void keepWarProfile(ChannelContext& context, const Player& player, const Json& payload)
{
    const Json carried = keptProfile(Body(payload, profileMembers()));
    Json kept{Json::object()};
    auto row = context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = 'war'", {player.uid});
    if (row->next())
        kept = keptProfile(Body(Json::tryParse(row->text(0)).value_or(Json()), profileMembers()));
    row.reset();
    for (const auto& [key, value] : carried.object_items())
        kept[key] = value;
    context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, 'war', ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
                       {player.uid, kept.dump()});
}

/// The region key of the guild war's arena.
constexpr std::int64_t arenaRegion = 9999;

/// Entry on a fight channel: the packet's session binds the client; later packets carry none.
void fightEntry(ChannelContext& context, SocketPeer& peer, const wire::Request& request)
{
    const bool war = peer.channel == Channel::war;
    const bool expected = war ? request.number == channel::warEntry || request.number == channel::warSEntry
                              : request.number == channel::realTimeEntry;
    if (!expected)
        return;
    Json inner;
    std::optional<Player> player = context.db.transaction([&] {
        std::optional<Player> found = bindable(context, peer, request.session);
        if (found && isBanned(context.db, found->uid))
            return std::optional<Player>();
        if (found && war)
            keepWarProfile(context, *found, request.payload);
        if (found && !war)
            addRealTimeStanding(context, *found, inner);
        return found;
    });
    if (player) {
        peer.player = player;
        peer.sessionHash = secretHash(request.session);
    }
    inner["ret"] = player ? 1 : 0;
    if (player && war && request.number == channel::warEntry) {
        // Walking back from the arena to the map leaves the arena.
        arenaLeft(context, peer);
        warEntered(context, peer, request.payload, inner);
    }
    if (player && war && request.number == channel::warSEntry)
        arenaEntered(context, peer, inner);
    Json reply;
    reply["p"] = request.number;
    reply["eData"] = wire::encipher(inner.dump());
    peer.emit(channel::handlerEvent, reply.dump());
    if (player && !war)
        realTimeJoined(context, peer);
    if (player && war && request.number == channel::warSEntry)
        arenaJoined(context, peer);
}

/// Handles a packet of the event; a member out of its bounds throws `Refusal`, and the packet is dropped.
void onCheckedEvent(ChannelContext& context, SocketPeer& peer, std::string_view event, const Json& packet,
                    const std::string& text)
{
    if (event == channel::heartbeatEvent) {
        static const Members members{integer("p", channel::heartbeat, channel::heartbeat),
                                     optional(integer("deathcount", 0, mostCount))};
        const Body body(packet, members);
        if (peer.player) {
            peer.lastHeartbeat = context.now;
            peer.deathCount = body.optionalInteger("deathcount").value_or(0);
            if (peer.channel == Channel::war)
                warHeartbeat(context, peer);
        }
        return;
    }
    if (peer.channel == Channel::main && event == channel::packetEvent) {
        onChatPacket(context, peer, packet);
        return;
    }
    if (peer.channel == Channel::realTime && event == channel::packetEvent) {
        if (std::optional<wire::Request> request = wire::openRequest(text); request && request->enciphered)
            onRealTimePacket(context, peer, request->number, request->payload);
        return;
    }
    if (peer.channel == Channel::war && event == channel::packetEvent) {
        std::optional<wire::Request> request = wire::openRequest(text);
        if (!request || !request->enciphered)
            return;
        if (request->number == channel::warRejoin) {
            // The re-join binds by the session it carries, as the entry does; the socket is a new one.
            std::optional<Player> player = context.db.transaction([&] {
                std::optional<Player> found = bindable(context, peer, request->session);
                return found && !isBanned(context.db, found->uid) ? found : std::nullopt;
            });
            if (player) {
                peer.player = player;
                peer.sessionHash = secretHash(request->session);
            }
            // A player who was in the arena stands in it again.
            if (player && request->payload["region"].int64_value() == arenaRegion) {
                Json ignored;
                arenaEntered(context, peer, ignored);
                Json reply;
                reply["ret"] = 1;
                peer.emit(channel::packetEvent, Json(Json::object{{"p", Json(channel::warRejoin)},
                                                                  {"eData", Json(wire::encipher(reply.dump()))}})
                                                    .dump());
                return;
            }
            warRejoined(context, peer, request->payload);
            return;
        }
        if (!onArenaPacket(context, peer, request->number, request->payload))
            onWarPacket(context, peer, request->number, request->payload);
        return;
    }
    if (event != channel::handlerEvent)
        return;
    if (peer.channel == Channel::main) {
        if (packet["p"] == Json(channel::presence))
            presence(context, peer, packet);
        return;
    }
    if (std::optional<wire::Request> request = wire::openRequest(text); request && request->enciphered)
        fightEntry(context, peer, *request);
}

} // namespace

void onSocketEvent(ChannelContext& context, SocketPeer& peer, std::string_view event, const std::string& text)
{
    const std::optional<Json> packet = Json::tryParse(text);
    if (!packet || !packet->is_object())
        return;
    // A ban holds from the next packet on: the client leaves its rooms and speaks for nobody. So does a client whose
    // session a login elsewhere has ended; its packet may bind it again with the new session.
    if (peer.player) {
        const std::optional<std::int64_t> ban = context.db.transaction([&] {
            return context.db.integer("SELECT players.ban FROM sessions JOIN players USING (uid) "
                                      "WHERE sessions.key_hash = ? AND sessions.uid = ?",
                                      {peer.sessionHash, peer.player->uid});
        });
        if (!ban || *ban == 1) {
            onSocketClosed(context, peer);
            peer.player.reset();
            peer.sessionHash.clear();
            if (ban)
                return;
        }
    }
    try {
        onCheckedEvent(context, peer, event, *packet, text);
    } catch (const Refusal&) {
        // A packet out of its members' bounds is dropped, as a malformed one is.
    }
}

void onSocketTick(ChannelContext& context, SocketPeer& peer)
{
    if (peer.channel == Channel::realTime)
        realTimeTick(context, peer);
    if (peer.channel == Channel::war)
        arenaTick(context, peer);
}

void onSocketClosed(ChannelContext& context, SocketPeer& peer)
{
    if (peer.channel == Channel::main)
        chatLeft(context, peer);
    if (peer.channel == Channel::realTime)
        realTimeLeft(context, peer);
    if (peer.channel == Channel::war) {
        arenaLeft(context, peer);
        warLeft(context, peer);
    }
    context.presence.remove(&peer);
}

} // namespace server
