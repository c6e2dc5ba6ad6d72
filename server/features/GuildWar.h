#pragma once

#include "server/Requests.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace server {

class SocketPeer;

/// The guild war's rules and records that the war's requests and its channel share. Each world runs its own war:
/// guilds fight in league 1, 2 or 3 (a guild in none fights in 2), hold regions of the league's map, take each
/// other's gangsters captive there and earn fame for their guild at the payout hours; a season lasts a week.
namespace guildwar {

/// The arena's region key; every other key of the settings is a region of the war map.
inline constexpr int arena = 9999;
/// The league a guild without one fights in.
inline constexpr int defaultLeague = 2;
inline constexpr int eliteLeague = 3;
inline constexpr double fullVital = 100;

/// A player's place in the war: the guild and its league and home, with the names the lists show.
struct Place {
    std::int64_t uid = 0;
    int world = 0;
    std::int64_t guid = 0;
    std::string gname;
    /// 1 to 3; a guild in no league yet fights in `defaultLeague`.
    int league = defaultLeague;
    /// The guild's own league, 0 while it has none.
    int guildLeague = 0;
    int home = 0;
};

/// The war's season: a week, numbered from 1.
struct Season {
    std::int64_t number = 1;
    std::int64_t starts = 0;
    std::int64_t ends = 0;
};
Season seasonAt(const ServerConfig& config, std::int64_t now);

/// The region rule of a key, or null for a key the settings do not name.
const WarRegionRule* regionRule(const ServerConfig& config, int key);
/// Holder places of a region in a league.
int holderPlaces(const WarRegionRule& rule, int league);

/// The guild member's place in the war, or nothing outside a guild.
std::optional<Place> memberOf(Database& db, std::int64_t uid);

/// A fighter's vital in per cent (a point back a minute since it was kept) and the recovers bought today.
struct Vital {
    double value = fullVital;
    std::int64_t recovers = 0;
};
Vital vitalOf(RequestContext& context, std::int64_t uid);
void keepVital(RequestContext& context, std::int64_t uid, const Vital& vital);

/// Brings the world's war up to the clock: the payouts due are made, an ended season is closed (its legends kept,
/// holders and captives gone) and the next one begins with the built-in guilds in their regions. Runs inside the
/// caller's transaction; the context's player names the world.
void settle(RequestContext& context);

/// The region that the player holds in the league, 0 for none.
int heldRegion(Database& db, std::int64_t uid);
/// Whether the guild holds any region.
bool guildHolds(Database& db, std::int64_t guid);

/// A fighter as the holder lists show one: "uid", "guid", "name", "gname", "power", "vital", "country" and, with
/// `withMain`, the leading gangster "main".
Json holderObject(RequestContext& context, std::int64_t uid, int league, bool withMain);
/// The uids holding a region, the first holder first.
std::vector<std::int64_t> holdersOf(Database& db, int world, int league, int region);
/// The guild that holds a region, 0 for none.
std::int64_t holdingGuild(Database& db, int world, int league, int region);
/// A guild's name, "" for none.
std::string guildName(Database& db, std::int64_t guid);
/// A fighter's name and flag: the account's for a player, the built-in member's own otherwise.
std::pair<std::string, std::string> fighterName(Database& db, std::int64_t uid);
/// The war power the fighter stands with in the league.
double warPower(RequestContext& context, std::int64_t uid, int league);

/// What a client entering or moving to a region is handed: the holding guild, its holders ("conqure"), the minutes
/// they have held it, its captives and its log's latest packets to replay ("message").
Json regionData(RequestContext& context, int league, int region);

/// Keeps a packet in a region's log, for those who enter it later and for its history.
void logPacket(RequestContext& context, int league, int region, const Json& packet, const std::string& name,
               const std::string& gname);

/// Adds to a fighter's score in the league, of the season that runs at time `at` (now, unless given).
void addScore(RequestContext& context, int league, std::int64_t uid, std::int64_t guid, double value,
              std::optional<std::int64_t> at = std::nullopt);
/// Adds fame to a guild.
void addFame(Database& db, std::int64_t guid, double fame);

/// The war record of a guild, made on first use.
void ensureWarGuild(Database& db, std::int64_t guid);

/// Whether the guild may move to another league now: it has none yet, or its last move is `leagueMoveDays` old.
bool mayMoveLeague(RequestContext& context, std::int64_t guid);

} // namespace guildwar

/// The clients on the war channels: which region of which league each one looks at, and the fights under way. A
/// fight belongs to its attacker, not to a socket, so that a client that reconnects carries on with it.
class WarRoom {
public:
    struct Viewer {
        SocketPeer* peer = nullptr;
        std::int64_t uid = 0;
        std::int64_t guid = 0;
        int world = 0;
        int league = 0;
        int region = 0;
    };
    /// Adds the client, or moves it to another region.
    void enter(const Viewer& viewer);
    void forget(const SocketPeer* peer);
    std::optional<Viewer> viewerOf(const SocketPeer* peer) const;
    /// Sends a text to every client of the league; with `region` set, only to those looking at it and to the
    /// clients of `owners`.
    void broadcast(int world, int league, std::optional<int> region, const std::vector<std::int64_t>& owners,
                   std::string_view event, const std::string& text) const;
    /// Sends a text to the client while it is here.
    void emit(const SocketPeer* peer, std::string_view event, const std::string& text) const;
    std::size_t viewerCount() const;

    /// One defender of a fight: who, and how many fighters it brought.
    struct Defender {
        std::int64_t uid = 0;
        std::int64_t guid = 0;
        std::int64_t fighters = 0;
    };
    struct Fight {
        std::int64_t attacker = 0;
        int world = 0;
        int league = 0;
        int region = 0;
        /// The region the attacker held when it began.
        int fromRegion = 0;
        /// The guild that held the region when it began, 0 for none.
        std::int64_t heldBy = 0;
        std::vector<Defender> defenders;
        /// Seconds since 1970 of the start or of the last heartbeat.
        std::int64_t beat = 0;
    };
    /// Starts a fight unless the region is under attack or the attacker fights already.
    bool start(const Fight& fight);
    /// Ends the attacker's fight and tells which it was.
    std::optional<Fight> take(std::int64_t attacker);
    void heartbeat(std::int64_t attacker, std::int64_t now);
    /// Ends every fight whose last heartbeat is older than `timeout` seconds.
    std::vector<Fight> takeSilent(std::int64_t now, std::int64_t timeout);
    bool underAttack(int world, int league, int region) const;

private:
    using RegionKey = std::tuple<int, int, int>;
    mutable std::mutex mutex;
    std::map<const SocketPeer*, Viewer> viewers;
    std::map<std::int64_t, Fight> fights;
    std::map<RegionKey, std::int64_t> locks;
};

} // namespace server
