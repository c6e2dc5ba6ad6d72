#include "server/Sockets.h"

#include "net/wire/Channels.h"

#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

using namespace wire::channel;
/// Far beyond what the game's input line lets through, in bytes of UTF-8.
constexpr std::size_t longestMessage = 512;
constexpr std::size_t dateLength = 10;

/// Text that a room may show: not empty, not too long, without control characters.
bool acceptableMessage(const std::string& text)
{
    if (text.empty() || text.size() > longestMessage)
        return false;
    return std::ranges::none_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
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

void Presence::follow(int world, const std::function<std::int64_t(std::int64_t uid)>& guildOf)
{
    std::lock_guard lock(mutex);
    for (auto& [key, entry] : members) {
        auto& [peer, member] = entry;
        if (member.world == world && peer->player)
            member.guild = guildOf(peer->player->uid);
    }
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
/// kept for those who join later. The sender's number, name and guild are the server's own, never the packet's.
void onChatPacket(ChannelContext& context, SocketPeer& peer, const Json& packet)
{
    const int number = packet["p"].int_value();
    if (!peer.player || (number != worldMessage && number != guildMessage))
        return;
    const auto bound = context.presence.roomOf(&peer);
    if (!bound)
        return;
    // Only the session that bound the client may speak through it.
    const std::optional<Player> sender =
        context.db.transaction([&] { return findSession(context.db, packet["s"].string_value()); });
    if (!sender || sender->uid != peer.player->uid)
        return;
    // Players join, found, leave and lose guilds over HTTP while their clients stay connected: each message puts
    // everyone of the world in the guild room of the guild they belong to now.
    context.db.transaction([&] {
        context.presence.follow(bound->first, [&](std::int64_t uid) {
            return context.db.integer("SELECT guid FROM players WHERE uid = ?", {uid}).value_or(0);
        });
    });
    const auto room = context.presence.roomOf(&peer);
    if (!room)
        return;
    const std::int64_t guild = number == guildMessage ? room->second : 0;
    if (number == guildMessage && guild <= 0)
        return;
    const Json& text = packet["msg"];
    if (!text.is_string() || !acceptableMessage(text.string_value()))
        return;

    Json message;
    message["p"] = number;
    message["uid"] = sender->uid;
    message["id"] = packet["id"].is_number() ? packet["id"].int_value() : 0;
    message["msg"] = text.string_value();
    message["name"] = accountName(context, sender->uid);
    const std::string now = utcText(context.now);
    message["tm"] = now;
    message["date"] = now.substr(0, dateLength);
    message["grade"] = 0;
    message["power"] = packet["power"].is_number() ? std::max(0.0, std::floor(packet["power"].number_value())) : 0.0;
    message["lang"] = packet["lang"].is_number() ? packet["lang"].int_value() : 0;
    context.presence.remember(room->first, guild, message);
    context.presence.broadcast(room->first, guild, packetEvent, message.dump());
}

} // namespace server
