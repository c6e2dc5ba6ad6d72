#include "server/Sockets.h"

#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/features/Leagues.h"
#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

namespace channel = wire::channel;
/// A player who has lost no fight since the vital was last full.
constexpr double fullVital = 100;

/// Sends a packet of the "packet" event, its body enciphered as the game reads it.
void send(SocketPeer& peer, int number, const Json& body)
{
    Json packet;
    packet["p"] = number;
    packet["eData"] = wire::encipher(body.dump());
    peer.emit(channel::packetEvent, packet.dump());
}

/// The opponents a player sees online: the other players of the world in the real-time war, then the built-in
/// rivals, strongest first.
Json onlineList(ChannelContext& context, std::int64_t uid, int world)
{
    std::vector<Json> rows;
    std::set<std::int64_t> listed{uid};
    for (const RealTimeRoom::Entrant& entrant : context.realTime->entrants(world)) {
        if (!listed.insert(entrant.uid).second)
            continue;
        if (Json row = leaguePlayerRow(context.db, entrant.uid); row.is_object())
            rows.push_back(std::move(row));
    }
    for (Json& rival : builtInOnline(context.db, context.config.leagues, uid))
        rows.push_back(std::move(rival));
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return a["power"].number_value() > b["power"].number_value();
    });
    return Json(Json::array(rows.begin(), rows.end()));
}

void sendList(ChannelContext& context, SocketPeer& peer, std::int64_t uid, int world)
{
    Json body;
    body["list"] = context.db.transaction([&] { return onlineList(context, uid, world); });
    send(peer, channel::realTimeList, body);
}

/// Everyone of the world but `except` hears the new list.
void tellWorld(ChannelContext& context, int world, const SocketPeer* except)
{
    for (const RealTimeRoom::Entrant& entrant : context.realTime->entrants(world))
        if (entrant.peer != except)
            sendList(context, *entrant.peer, entrant.uid, world);
}

} // namespace

void RealTimeRoom::add(SocketPeer* peer, int world, std::int64_t uid)
{
    const std::lock_guard lock(mutex);
    members[peer] = {world, Entrant{peer, uid}};
}

std::optional<int> RealTimeRoom::remove(const SocketPeer* peer)
{
    const std::lock_guard lock(mutex);
    const auto found = members.find(peer);
    if (found == members.end())
        return std::nullopt;
    const int world = found->second.first;
    members.erase(found);
    return world;
}

std::vector<RealTimeRoom::Entrant> RealTimeRoom::entrants(int world) const
{
    const std::lock_guard lock(mutex);
    std::vector<Entrant> found;
    for (const auto& [peer, member] : members)
        if (member.first == world)
            found.push_back(member.second);
    return found;
}

void addRealTimeStanding(ChannelContext& context, const Player& player, Json& reply)
{
    const Standing standing = standingOf(context.db, player.uid, pvpLeague);
    reply["rank"] = standing.rank;
    reply["win"] = standing.win;
    reply["lose"] = standing.lose;
    reply["vital"] = fullVital;
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
}

void realTimeJoined(ChannelContext& context, SocketPeer& peer)
{
    if (!context.realTime || !peer.player)
        return;
    context.realTime->add(&peer, peer.player->world, peer.player->uid);
    sendList(context, peer, peer.player->uid, peer.player->world);
    tellWorld(context, peer.player->world, &peer);
}

void onRealTimePacket(ChannelContext& context, SocketPeer& peer, int number, const Json&)
{
    if (!context.realTime || !peer.player)
        return;
    if (number == channel::realTimeList)
        sendList(context, peer, peer.player->uid, peer.player->world);
}

void realTimeLeft(ChannelContext& context, SocketPeer& peer)
{
    if (!context.realTime)
        return;
    if (const std::optional<int> world = context.realTime->remove(&peer))
        tellWorld(context, *world, &peer);
}

} // namespace server
