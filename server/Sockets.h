#pragma once

#include "server/GameServer.h"
#include "server/Requests.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// One socket.io client as the channel handlers see it: the channel and world of its port, the player its entry
/// packet proved, and a way to send it an event with one text argument.
class SocketPeer {
public:
    SocketPeer(Channel channel, int portWorld) : channel(channel), portWorld(portWorld) {}
    virtual ~SocketPeer() = default;

    /// Sends an event; safe from any thread.
    virtual void emit(std::string_view event, const std::string& text) = 0;

    const Channel channel;
    const int portWorld;
    /// Set once a packet with a valid session has bound the client; only the socket's own thread touches it.
    std::optional<Player> player;
    /// The hash of the session that bound it: a login elsewhere ends that session, and the client with it.
    std::string sessionHash;
    /// Seconds since 1970 of the last heartbeat, and the death count it reported.
    std::int64_t lastHeartbeat = 0;
    std::int64_t deathCount = 0;
};

/// The clients bound on the main channel, by world and guild, for the presence counts and the chat rooms, with each
/// room's recent talk. A room is a world's public room (guild 0) or one guild's room in its world.
class Presence {
public:
    /// How many messages a room keeps for those who join it later.
    static constexpr std::size_t keptTalk = 50;

    void add(SocketPeer* peer, int world, std::int64_t guild = 0);
    void remove(const SocketPeer* peer);
    int count(int world) const;
    int count(int world, std::int64_t guild) const;
    /// Where a bound client talks, if it is bound.
    std::optional<std::pair<int, std::int64_t>> roomOf(const SocketPeer* peer) const;
    /// Sends an event to every client in the room.
    void broadcast(int world, std::int64_t guild, std::string_view event, const std::string& text) const;
    /// Moves every bound client of the world to the guild room its player belongs to now, as `guildOf` tells; the
    /// guilds whose rooms a client left or entered.
    std::set<std::int64_t> follow(int world, const std::function<std::int64_t(std::int64_t uid)>& guildOf);
    /// Keeps a message of the room, forgetting the oldest beyond `keptTalk`.
    void remember(int world, std::int64_t guild, Json message);
    /// The room's kept messages, oldest first.
    Json recent(int world, std::int64_t guild) const;

private:
    struct Member {
        int world;
        std::int64_t guild;
    };
    using Room = std::pair<int, std::int64_t>;
    mutable std::mutex mutex;
    std::map<const SocketPeer*, std::pair<SocketPeer*, Member>> members;
    std::map<Room, std::deque<Json>> talk;
};

/// The clients that entered the real-time war, by world: those a player sees online as opponents. Each world keeps
/// its players in order of power, so that those nearest to one are found without walking the whole world.
class RealTimeRoom {
public:
    /// A client in the room and the player it speaks for.
    struct Client {
        SocketPeer* peer;
        std::int64_t uid;
    };
    /// Lets a client in for its player. The row is the player's in the lists, as it stood at the entry, with the rank
    /// kept up to date; a player who enters on a second client is listed by the newer row.
    void add(SocketPeer* peer, int world, std::int64_t uid, Json row);
    bool contains(const SocketPeer* peer) const;
    /// A client of the room with its player's row.
    struct Entrant {
        SocketPeer* peer;
        std::int64_t uid;
        Json row;
    };
    /// Every client of a world with its player's row; the clients are reached only through `emit`, which knows
    /// whether they are still here.
    std::vector<Entrant> entrants(int world) const;
    /// Forgets the client: the world it was in, its player and the power it was listed with, if it was in one.
    struct Left {
        int world;
        std::int64_t uid;
        double power;
    };
    std::optional<Left> remove(const SocketPeer* peer);
    /// The rows of at most `most` other players of the world nearest in power to the player's (to 0 when it is not in).
    std::vector<Json> nearest(int world, std::int64_t uid, std::size_t most) const;
    /// The clients of the world, but the player's own, whose nearest `most` the player at `power` is among, or was
    /// among: those for whom fewer than `most` others are nearer than it.
    std::vector<Client> concerned(int world, std::int64_t uid, double power, std::size_t most) const;
    /// The entered clients of a player in the world.
    std::vector<SocketPeer*> clientsOf(int world, std::int64_t uid) const;
    /// Writes the ranks into the rows of the world's players, 0 for those absent; the ranks that changed.
    std::map<std::int64_t, std::int64_t> updateRanks(int world, const std::map<std::int64_t, std::int64_t>& ranks);
    /// Sends an event to the client while it is in the room; nothing once it has gone.
    void emit(const SocketPeer* peer, std::string_view event, const std::string& text) const;
    /// Sends an event to every client of the world.
    void broadcast(int world, std::string_view event, const std::string& text) const;

    /// The fight a client's player has under way: whom it attacks, in which season, since when.
    struct Fight {
        std::int64_t opponent;
        std::int64_t season;
        std::int64_t started;
        /// The arena's fight taken as revenge on a player who attacked.
        bool revenge = false;
    };
    void startFight(const SocketPeer* peer, Fight fight);
    /// The client's fight under way, left running.
    std::optional<Fight> fightOf(const SocketPeer* peer) const;
    /// Ends the client's fight under way and tells which it was.
    std::optional<Fight> takeFight(const SocketPeer* peer);

private:
    struct Player {
        Json row;
        double power = 0;
        std::vector<SocketPeer*> clients;
    };
    /// A listed player's place in the order of power.
    using Place = std::pair<double, std::int64_t>;
    struct World {
        std::map<std::int64_t, Player> players;
        /// The players whose rows are objects, by power and then uid.
        std::vector<Place> byPower;
        /// How many listed players have a power in the open interval.
        std::ptrdiff_t between(double low, double high) const;
    };
    struct Member {
        SocketPeer* peer;
        int world;
        std::int64_t uid;
    };
    void unlist(World& world, std::int64_t uid);
    /// Takes the client out of its player's clients, and the player out of the world with its last client.
    void leave(const Member& member);
    mutable std::mutex mutex;
    std::map<const SocketPeer*, Member> members;
    std::map<int, World> worlds;
    std::map<const SocketPeer*, Fight> fights;
};

class WarRoom;

/// What the channel handlers work with.
struct ChannelContext {
    Database& db;
    const ServerConfig& config;
    std::int64_t now;
    Presence& presence;
    RealTimeRoom* realTime = nullptr;
    WarRoom* war = nullptr;
    /// The guild war's arena, a room of the war channel apart from the map's viewers.
    RealTimeRoom* arena = nullptr;
};

/// Handles one event that a client sent; malformed or unbound packets are dropped.
void onSocketEvent(ChannelContext& context, SocketPeer& peer, std::string_view event, const std::string& text);

/// A client joined the main channel: everyone in its rooms hears the new counts.
void chatJoined(ChannelContext& context, SocketPeer& peer);
/// A chat message or another packet of the main channel's "packet" event.
void onChatPacket(ChannelContext& context, SocketPeer& peer, const Json& packet);
/// A client of the main channel went away: it leaves its rooms, and those left hear the counts.
void chatLeft(ChannelContext& context, SocketPeer& peer);

/// What the real-time war's entry answers a player beside "ret": the standing, the vital and the wanted list.
void addRealTimeStanding(ChannelContext& context, const Player& player, Json& reply);
/// A bound client entered the real-time war: it and everyone of its world hear who is online.
void realTimeJoined(ChannelContext& context, SocketPeer& peer);
/// A packet of the real-time war's "packet" event from an entered client.
void onRealTimePacket(ChannelContext& context, SocketPeer& peer, int number, const Json& payload);
/// A client of the real-time war went away: those left hear who is still online.
void realTimeLeft(ChannelContext& context, SocketPeer& peer);
/// A real-time client whose fight has sent no heartbeat for the silence setting loses it, as one that went away.
void realTimeTick(ChannelContext& context, SocketPeer& peer);

/// A bound client entered the guild war (9005, also again to come back from the arena): `reply` gets the region
/// data of where it stands, its vital and the region it holds.
void warEntered(ChannelContext& context, SocketPeer& peer, const Json& payload, Json& reply);
/// A client whose session the packet proved re-joins the guild war after its connection dropped (9307), carrying on
/// with its fight under way.
void warRejoined(ChannelContext& context, SocketPeer& peer, const Json& payload);
/// A packet of the guild war's "packet" event from an entered client.
void onWarPacket(ChannelContext& context, SocketPeer& peer, int number, const Json& payload);
/// A heartbeat of a client of the guild war keeps its fight under way alive.
void warHeartbeat(ChannelContext& context, SocketPeer& peer);
/// A client of the guild war went away; its fight waits for the heartbeat's time-out.
void warLeft(ChannelContext& context, SocketPeer& peer);
/// Runs what the clock brings: fights silent past the heartbeat's time-out are lost, and the built-in guilds
/// attack when their time has come.
void warTick(ChannelContext& context);

/// A bound client entered the arena of the guild war (9301): `reply` gets its arena standing, the wanted list and its
/// home; it leaves the map's viewers, and it and the arena's others hear their opponents.
void arenaEntered(ChannelContext& context, SocketPeer& peer, Json& reply);
/// A packet of the arena from a client that entered it; false when the packet is not the arena's.
bool onArenaPacket(ChannelContext& context, SocketPeer& peer, int number, const Json& payload);
/// An arena fight whose heartbeat fell silent past the time-out is lost to the dropped connection.
void arenaTick(ChannelContext& context, SocketPeer& peer);
/// A client of the arena went away: its fight under way is lost, and it leaves the room.
void arenaLeft(ChannelContext& context, SocketPeer& peer);
/// After the entry's answer: the client hears its opponents, and the arena's others their new lists.
void arenaJoined(ChannelContext& context, SocketPeer& peer);

/// A client is still there: its channel's checks of time run, on the client's own thread.
void onSocketTick(ChannelContext& context, SocketPeer& peer);
/// Forgets a client that went away.
void onSocketClosed(ChannelContext& context, SocketPeer& peer);

} // namespace server
