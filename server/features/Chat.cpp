#include "server/Sockets.h"

#include "net/wire/Channels.h"

#include "server/Allowance.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

using namespace wire::channel;
/// Far beyond what the game's input line lets through, in bytes of UTF-8.
constexpr std::size_t longestMessage = 512;
constexpr std::size_t dateLength = 10;
constexpr std::size_t longestSession = 128;
constexpr std::int64_t mostId = 1'000'000'000;
constexpr double mostPower = 1e300;
constexpr std::int64_t lastLanguage = 1000;

/// What a chat packet carries: its number, the session, and a text that a room may show (not empty, not too long,
/// without control characters); the rest the room shows as it came.
const Members& messageMembers()
{
    static const Members members{
        integer("p", worldMessage, guildMessage),         text("s", longestSession),
        text("msg", longestMessage, Letters::line, 1),    optional(integer("id", -mostId, mostId)),
        optional(number("power", -mostPower, mostPower)), optional(integer("lang", 0, lastLanguage))};
    return members;
}

void tellCount(ChannelContext& context, int world, std::int64_t guild, int packetNumber)
{
    Json counts;
    counts["p"] = packetNumber;
    counts["count"] = context.presence.count(world, guild);
    context.presence.broadcast(world, guild, packetEvent, counts.dump());
}

/// The sender as the server knows it: its name from its account, whatever the packet claims.
std::string accountName(ChannelContext& context, std::int64_t uid)
{
    return context.db.transaction([&] {
        auto row = context.db.query("SELECT name FROM players WHERE uid = ?", {uid});
        return row->next() ? row->text(0) : std::string();
    });
}

} // namespace

void Presence::add(SocketPeer* peer, int world, std::int64_t guild)
{
    std::lock_guard lock(mutex);
    members[peer] = {peer, {world, guild}};
}

std::set<std::int64_t> Presence::follow(int world, const std::function<std::int64_t(std::int64_t uid)>& guildOf)
{
    std::lock_guard lock(mutex);
    std::set<std::int64_t> moved;
    for (auto& [key, entry] : members) {
        auto& [peer, member] = entry;
        if (member.world != world || !peer->player)
            continue;
        const std::int64_t now = guildOf(peer->player->uid);
        if (now != member.guild) {
            moved.insert(member.guild);
            moved.insert(now);
        }
        member.guild = now;
    }
    return moved;
}

void Presence::remove(const SocketPeer* peer)
{
    std::lock_guard lock(mutex);
    members.erase(peer);
}

int Presence::count(int world) const
{
    return count(world, 0);
}

int Presence::count(int world, std::int64_t guild) const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(std::ranges::count_if(members, [&](const auto& entry) {
        const Member& member = entry.second.second;
        return member.world == world && (guild == 0 || member.guild == guild);
    }));
}

std::optional<std::pair<int, std::int64_t>> Presence::roomOf(const SocketPeer* peer) const
{
    std::lock_guard lock(mutex);
    const auto found = members.find(peer);
    if (found == members.end())
        return std::nullopt;
    return std::pair{found->second.second.world, found->second.second.guild};
}

void Presence::broadcast(int world, std::int64_t guild, std::string_view event, const std::string& text) const
{
    // Sending only queues the frame, so holding the lock keeps every listed client alive without holding anyone up.
    std::lock_guard lock(mutex);
    for (const auto& [key, entry] : members) {
        const Member& member = entry.second;
        if (member.world == world && (guild == 0 || member.guild == guild))
            entry.first->emit(event, text);
    }
}

void Presence::remember(int world, std::int64_t guild, Json message)
{
    std::lock_guard lock(mutex);
    std::deque<Json>& room = talk[{world, guild}];
    room.push_back(std::move(message));
    while (room.size() > keptTalk)
        room.pop_front();
}

Json Presence::recent(int world, std::int64_t guild) const
{
    std::lock_guard lock(mutex);
    Json::array list;
    if (const auto found = talk.find({world, guild}); found != talk.end())
        list.assign(found->second.begin(), found->second.end());
    return Json(std::move(list));
}

void chatJoined(ChannelContext& context, SocketPeer& peer)
{
    const auto room = context.presence.roomOf(&peer);
    if (!room)
        return;
    tellCount(context, room->first, 0, worldJoined);
    if (room->second > 0)
        tellCount(context, room->first, room->second, guildJoined);
}

void chatLeft(ChannelContext& context, SocketPeer& peer)
{
    const auto room = context.presence.roomOf(&peer);
    if (!room)
        return;
    context.presence.remove(&peer);
    tellCount(context, room->first, 0, worldLeft);
    if (room->second > 0)
        tellCount(context, room->first, room->second, guildLeft);
}

/// A message for the world's room or the sender's guild room goes to everyone there, the sender included, and is
/// kept for those who join later. The sender's number, name and guild are the server's own, never the packet's; one
/// account says only so many lines a minute, so that nobody pushes the others out of the room's talk.
void onChatPacket(ChannelContext& context, SocketPeer& peer, const Json& packet)
{
    if (!peer.player)
        return;
    const Body body(packet, messageMembers());
    const std::int64_t number = body.integer("p");
    if (number != worldMessage && number != guildMessage)
        return;
    const auto bound = context.presence.roomOf(&peer);
    if (!bound)
        return;
    // Only the session that bound the client may speak through it.
    const std::optional<Player> sender = context.db.transaction([&]() -> std::optional<Player> {
        std::optional<Player> found = findSession(context.db, body.text("s"));
        if (!found || found->uid != peer.player->uid ||
            !allowOnce(context.db, accountSubject(found->uid), "chat", context.now,
                       context.config.limits.chatLinesPerMinute, secondsPerMinute))
            return std::nullopt;
        return found;
    });
    if (!sender)
        return;
    // Players join, found, leave and lose guilds over HTTP while their clients stay connected: each message puts
    // everyone of the world in the guild room of the guild they belong to now.
    const std::set<std::int64_t> moved = context.db.transaction([&] {
        return context.presence.follow(bound->first, [&](std::int64_t uid) {
            return context.db.integer("SELECT guid FROM players WHERE uid = ?", {uid}).value_or(0);
        });
    });
    // Whoever is in a guild room that gained or lost a client hears its new count.
    for (const std::int64_t guild : moved)
        if (guild > 0)
            tellCount(context, bound->first, guild, guildJoined);
    const auto room = context.presence.roomOf(&peer);
    if (!room)
        return;
    const std::int64_t guild = number == guildMessage ? room->second : 0;
    if (number == guildMessage && guild <= 0)
        return;

    Json message;
    message["p"] = number;
    message["uid"] = sender->uid;
    message["id"] = body.optionalInteger("id").value_or(0);
    message["msg"] = body.text("msg");
    message["name"] = accountName(context, sender->uid);
    const std::string now = utcText(context.now);
    message["tm"] = now;
    message["date"] = now.substr(0, dateLength);
    message["grade"] = 0;
    message["power"] = std::max(0.0, std::floor(body.optionalNumber("power").value_or(0)));
    message["lang"] = body.optionalInteger("lang").value_or(0);
    context.presence.remember(room->first, guild, message);
    context.presence.broadcast(room->first, guild, packetEvent, message.dump());
}

} // namespace server
