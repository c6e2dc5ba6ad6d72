/*
 * Runs the arena of the guild war, where players fight other players or built-in opponents for
 * points and a rank. A client comes in through `arenaEntered`, which makes its record and adds it
 * to the room, and then `arenaJoined`, which hands out the lists of opponents. One packet opens a
 * fight; a second packet, a missed heartbeat or leaving closes it, and all three endings that
 * count go through `finish`. Records and histories are JSON bodies in the profiles table, while
 * the fights under way live in `context.arena`. Ranks are not stored: they are worked out from the
 * whole ladder whenever they are needed.
 */
#include "server/features/GuildWarArena.h"
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/Sockets.h"
#include "server/features/GuildWar.h"
#include "server/features/Leagues.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace server {

namespace {

namespace channel = wire::channel;
namespace war = guildwar;

constexpr int rankingRequest = 7711 + 35007;
constexpr int historyRequest = 7712 + 35007;
constexpr int opponentsRequest = 7713 + 35007;

/// Built-in opponents have the uids up to this one.
constexpr std::int64_t lastBuiltIn = 1000;
constexpr std::int64_t mostUid = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t mostCount = 1'000'000'000;
// This also bounds "skip", which `ranking` multiplies by the page size, so the product stays far
// inside 64 bits for any ordinary page.
constexpr std::int64_t mostRank = 1'000'000'000;
constexpr double mostPower = 1e18;
/// The "type" of a fight whose attacker's client went away before its end.
constexpr std::int64_t droppedType = 2;
/// The "camp" of a history row: the player attacked, or was attacked.
constexpr int attacked = 1;
constexpr int defended = 2;

// The kinds under which bodies are kept in the profiles table. The arena writes the first two
// freely, fills the league one only when a player has none, and just reads the war one. Renaming a
// kind would cut players off from what is already kept under it.
constexpr std::string_view standingKind = "arena";
constexpr std::string_view historyKind = "arenaLog";
constexpr std::string_view leagueProfileKind = "league";
constexpr std::string_view warProfileKind = "war";

// A missing row and a body that does not parse both come back as a null Json, so callers test
// `is_object()` to learn whether there is a record. An unreadable body is therefore treated like
// none and replaced at the next store.
Json storedBody(Database& db, std::int64_t uid, std::string_view kind)
{
    auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?", {uid, std::string(kind)});
    if (!row->next())
        return Json();
    return Json::tryParse(row->text(0)).value_or(Json());
}

// Replaces the whole body rather than merging into it. A caller that changes one field must read,
// alter and store within one transaction, or it could overwrite a change made in between.
void storeBody(Database& db, std::int64_t uid, std::string_view kind, const Json& body)
{
    db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, ?, ?) "
               "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
               {uid, std::string(kind), body.dump()});
}

// One line of the ladder before ranks are given; the rank is simply the position after sorting.
struct Points {
    std::int64_t uid;
    std::int64_t points;
    bool builtIn = false;
};

/// A built-in opponent's record in the ranking. It follows from the settings alone, so it stands the same for every
/// player and never moves: the built-in wins the share of its fights that its strength wins against an equal one,
/// and its points count that record as a player's would count.
struct RivalStanding {
    std::int64_t uid;
    std::int64_t win;
    std::int64_t lose;
    std::int64_t points;
};

// Strength against an equal one of strength 1 gives the share of wins. With 100 fights, 1000
// starting points, 10 for a win and 5 for a loss, a strength of 3 has the share 3 / 4, so 75 wins
// and 25 losses, and 1000 + 750 - 125 = 1625 points.
std::vector<RivalStanding> rivalStandings(const ServerConfig& config)
{
    const ServerConfig::GuildWar& settings = config.guildWar;
    std::vector<RivalStanding> standings;
    // Without any fights set, the built-in opponents have no record and drop out of the ladder
    // altogether, though `opponents` still offers them.
    if (settings.arenaRivalFights <= 0)
        return standings;
    for (const OnlineRival& rival : onlineRivals(config.leagues)) {
        // Negative power counts as 0, which keeps the divisor below at 1 or more and the share
        // from 0 up to 1.
        const double strength = std::max(0.0, rival.power);
        const double share = strength / (strength + 1);
        const std::int64_t win = std::clamp<std::int64_t>(
            std::llround(static_cast<double>(settings.arenaRivalFights) * share), 0, settings.arenaRivalFights);
        const std::int64_t lose = settings.arenaRivalFights - win;
        // Points stop at 0 here just as they do for players in `finish`, so both kinds can be
        // compared in one ladder.
        const std::int64_t points = std::max<std::int64_t>(
            0, settings.arenaStartPoints + win * settings.arenaWinPoints - lose * settings.arenaLosePoints);
        standings.push_back({rival.uid, win, lose, points});
    }
    return standings;
}

/// Every arena player of the world that has fought, and the built-in opponents, with their points, best first. On
/// equal points a player stands above a built-in opponent, whose record was there before it, and of two players the
/// earlier stands first.
std::vector<Points> ladder(Database& db, const ServerConfig& config, int world)
{
    std::vector<Points> rows;
    // The join picks the world, since a profile row itself does not name one.
    auto found = db.query("SELECT p.uid, p.body FROM profiles p JOIN players u ON u.uid = p.uid "
                          "WHERE p.kind = ? AND u.world = ?",
                          {std::string(standingKind), std::int64_t{world}});
    while (found->next()) {
        const Json body = Json::tryParse(found->text(1)).value_or(Json());
        // Entering the arena already stores a record with no fights, so the row's existence is not
        // enough: only a win or a loss puts a player on the ladder. An unreadable body counts as
        // no fights and is left out too.
        if (body["win"].int64_value() + body["lose"].int64_value() > 0)
            rows.push_back({found->integer(0), body["points"].int64_value()});
    }
    for (const RivalStanding& rival : rivalStandings(config))
        rows.push_back({rival.uid, rival.points, true});
    // The order leaves no ties, because the uid decides last. That matters to `finish`, which
    // compares two ladders: an order that varied among equals would report ranks as moved when
    // nothing had changed.
    std::sort(rows.begin(), rows.end(), [](const Points& a, const Points& b) {
        if (a.points != b.points)
            return a.points > b.points;
        // True when `a` is the player and `b` the built-in. With 1200 points each, player 5000
        // stands above built-in 7 despite the higher uid.
        if (a.builtIn != b.builtIn)
            return b.builtIn;
        return a.uid < b.uid;
    });
    return rows;
}

// Gives 0 for a uid without a player row.
int worldOf(Database& db, std::int64_t uid)
{
    return static_cast<int>(db.integer("SELECT world FROM players WHERE uid = ?", {uid}).value_or(0));
}

/// The standing's record of a player, starting points and no fights when it has none.
Json record(Database& db, const ServerConfig& config, std::int64_t uid)
{
    // The starting record is made in memory only; it is kept once a caller stores it, as
    // `arenaEntered` and `finish` do.
    Json kept = storedBody(db, uid, standingKind);
    if (!kept.is_object()) {
        kept = Json(Json::object());
        kept["points"] = config.guildWar.arenaStartPoints;
        kept["win"] = 0;
        kept["lose"] = 0;
    }
    return kept;
}

/// The ranks of the players that have fought and of the built-in opponents, by uid.
std::map<std::int64_t, std::int64_t> ranksOf(Database& db, const ServerConfig& config, int world)
{
    // Ranks run 1, 2, 3 without gaps, and equal points do not share one. Each call reads and sorts
    // the world's whole ladder, so callers fetch the map once and pass it on instead of asking for
    // each row.
    std::map<std::int64_t, std::int64_t> ranks;
    std::int64_t rank = 0;
    for (const Points& row : ladder(db, config, world))
        ranks[row.uid] = ++rank;
    return ranks;
}

// Rank 0 means unranked: the uid is not on the ladder, for instance because it has entered but not
// fought yet.
std::int64_t rankIn(const std::map<std::int64_t, std::int64_t>& ranks, std::int64_t uid)
{
    const auto found = ranks.find(uid);
    return found == ranks.end() ? 0 : found->second;
}

std::string guildOf(Database& db, std::int64_t uid)
{
    const std::optional<war::Place> place = war::memberOf(db, uid);
    return place ? place->gname : std::string();
}

/// A built-in opponent's guild: each fights for one of the settings' guilds in turn.
std::string builtInGuild(const ServerConfig& config, std::int64_t uid)
{
    const std::vector<std::string>& guilds = config.guildWar.arenaGuilds;
    // Uids count from 1 and the index from 0. With 3 guilds, uids 1, 2 and 3 get the first, second
    // and third, and uid 4 the first again. The settings must name at least one guild, as the
    // remainder is taken by their number.
    return guilds[static_cast<std::size_t>(uid - 1) % guilds.size()];
}

/// A player as the arena's lists show it: the league's row with the arena rank and the guild.
Json arenaRow(Database& db, std::int64_t uid, const std::map<std::int64_t, std::int64_t>& ranks)
{
    // When the league has no row for the player, its non-object answer is passed on unchanged;
    // callers check for that and leave the player out.
    Json row = leaguePlayerRow(db, uid);
    if (!row.is_object())
        return row;
    row["rank"] = rankIn(ranks, uid);
    row["gname"] = guildOf(db, uid);
    return row;
}

/// The built-in opponents as the arena's lists show them to `asker`: their power follows the asker's, their ranks
/// the ranking's.
std::vector<Json> builtInRows(Database& db, const ServerConfig& config, std::int64_t asker,
                              const std::map<std::int64_t, std::int64_t>& ranks)
{
    std::vector<Json> rows = builtInOnline(db, config.leagues, asker);
    for (Json& rival : rows) {
        const std::int64_t uid = rival["uid"].int64_value();
        rival["rank"] = rankIn(ranks, uid);
        rival["gname"] = builtInGuild(config, uid);
    }
    return rows;
}

/// Whom a player meets in the arena: the players of other guilds nearest its power (those that entered it once),
/// and the built-in opponents of other guilds, whose power follows the player's; strongest first.
Json opponents(Database& db, const ServerConfig& config, std::int64_t uid)
{
    const int world = worldOf(db, uid);
    const std::map<std::int64_t, std::int64_t> ranks = ranksOf(db, config, world);
    const std::optional<war::Place> mine = war::memberOf(db, uid);
    const Json me = leaguePlayerRow(db, uid);
    // An asker without a league row counts as power 0, so the players nearest to 0 are chosen for
    // it.
    const double power = me.is_object() ? me["power"].number_value() : 0;
    std::vector<Json> players;
    auto found = db.query("SELECT p.uid FROM profiles p JOIN players u ON u.uid = p.uid "
                          "WHERE p.kind = ? AND u.world = ? AND p.uid <> ?",
                          {std::string(standingKind), std::int64_t{world}, uid});
    // The uids are collected first because the loop below runs further queries for each of them;
    // the cursor is closed before that begins.
    std::vector<std::int64_t> uids;
    while (found->next())
        uids.push_back(found->integer(0));
    found.reset();
    for (const std::int64_t other : uids) {
        const std::optional<war::Place> theirs = war::memberOf(db, other);
        // Only two members of the same guild are kept apart. When either side has no guild, the
        // pair may meet.
        if (mine && theirs && mine->guid != 0 && theirs->guid == mine->guid)
            continue;
        if (Json row = arenaRow(db, other, ranks); row.is_object())
            players.push_back(std::move(row));
    }
    const auto most = static_cast<std::size_t>(config.guildWar.arenaPlayerRows);
    // The cut goes by distance in power and has to come before the sort by strength, which would
    // otherwise leave just the strongest. For an asker of power 100, a limit of 2 and players of
    // 90, 150 and 105, the distances are 10, 50 and 5: 90 and 105 stay, and are later shown as
    // 105, 90. `nth_element` only parts near from far, which is enough here.
    if (players.size() > most) {
        std::nth_element(players.begin(), players.begin() + static_cast<std::ptrdiff_t>(most), players.end(),
                         [power](const Json& a, const Json& b) {
                             return std::abs(a["power"].number_value() - power) <
                                    std::abs(b["power"].number_value() - power);
                         });
        players.resize(most);
    }
    // Added after the cut, so built-in opponents do not use up the places meant for players.
    for (Json& rival : builtInRows(db, config, uid, ranks))
        players.push_back(std::move(rival));
    // The stable sort keeps players ahead of built-in opponents of the same power, since they were
    // put in first.
    std::stable_sort(players.begin(), players.end(), [](const Json& a, const Json& b) {
        return a["power"].number_value() > b["power"].number_value();
    });
    return Json(Json::array(players.begin(), players.end()));
}

// The body travels as enciphered text inside a plain envelope that carries the packet number, so
// the number can be read without deciphering "eData".
void send(ChannelContext& context, const SocketPeer* peer, int number, const Json& body)
{
    Json packet;
    packet["p"] = number;
    packet["eData"] = wire::encipher(body.dump());
    context.arena->emit(peer, channel::packetEvent, packet.dump());
}

// A player may have more than one client in the arena, and each of them is told. The result is
// empty when the player is not there, in which case nothing is sent.
std::vector<SocketPeer*> clientsOf(ChannelContext& context, int world, std::int64_t uid)
{
    std::vector<SocketPeer*> found;
    for (const RealTimeRoom::Entrant& entrant : context.arena->entrants(world))
        if (entrant.uid == uid)
            found.push_back(entrant.peer);
    return found;
}

void sendList(ChannelContext& context, const SocketPeer* peer, std::int64_t uid)
{
    Json body;
    // The transaction covers the reading alone; the packet goes out after it has ended.
    body["list"] = context.db.transaction([&] { return opponents(context.db, context.config, uid); });
    send(context, peer, channel::warSList, body);
}

/// Adds a row to the front of a player's history, keeping the newest rows of the settings.
void addHistory(Database& db, const ServerConfig& config, std::int64_t uid, Json row)
{
    Json kept = storedBody(db, uid, historyKind);
    Json::array rows;
    // The counter is kept beside the rows, so numbers go on rising after old rows are dropped.
    // With a limit of 3 and rows 5, 4, 3 kept, the new row becomes 6 and the list 6, 5, 4. A
    // player without a history starts at 1.
    const std::int64_t index = kept["next"].int64_value() + 1;
    row["index2"] = index;
    // The new row goes in before the limit is looked at, so it is kept even if the settings allow
    // no rows.
    rows.push_back(std::move(row));
    for (const Json& old : kept["list"].array_items())
        if (rows.size() < static_cast<std::size_t>(config.guildWar.arenaHistoryRows))
            rows.push_back(old);
    Json body;
    body["next"] = index;
    body["list"] = Json(std::move(rows));
    storeBody(db, uid, historyKind, body);
}

/// The fight against an attacker is revenged: its newest defence not yet revenged is marked.
void markRevenged(Database& db, std::int64_t uid, std::int64_t attacker)
{
    Json kept = storedBody(db, uid, historyKind);
    if (!kept.is_object())
        return;
    Json::array rows = kept["list"].array_items();
    // Rows stand newest first, so the first match is the latest attack, and stopping there makes
    // one revenge settle one attack. The camp must be `defended`: the player's own attacks on the
    // same opponent are in this list as well.
    for (Json& row : rows)
        if (row["uid2"].int64_value() == attacker && row["camp"].int64_value() == defended &&
            row["rev"].int64_value() != 1) {
            row["rev"] = 1;
            break;
        }
    kept["list"] = Json(std::move(rows));
    storeBody(db, uid, historyKind, kept);
}

/// A history row of a fight against `other`.
Json historyRow(Database& db, const ServerConfig& config, std::int64_t other, std::int64_t now, bool won, int camp)
{
    // The row is written from its owner's side: `other` is the one it fought, and `won` and `camp`
    // are the owner's. The names, guild and flag are copied in, so an old row goes on showing them
    // as they were at the time of the fight.
    Json row;
    row["uid2"] = other;
    if (other <= lastBuiltIn) {
        row["guid2"] = 0;
        row["gname"] = builtInGuild(config, other);
        row["name"] = builtInName(config.leagues, other);
        row["country"] = builtInCountry(config.leagues, other);
    } else {
        const std::optional<war::Place> place = war::memberOf(db, other);
        row["guid2"] = place ? place->guid : 0;
        row["gname"] = place ? place->gname : std::string();
        const auto [name, country] = war::fighterName(db, other);
        row["name"] = name;
        row["country"] = country;
    }
    row["at"] = now;
    row["ret"] = won ? 1 : 0;
    row["camp"] = camp;
    row["rev"] = 0;
    return row;
}

/// 9302: a fight with a listed opponent, or revenge on a player who attacked. The opponent hears of it, and the
/// arena sees who is under attack.
void fight(ChannelContext& context, SocketPeer& peer, const Json& payload)
{
    static const Members members{integer("uid2", 1, mostUid), optional(integer("guid2", 0, mostUid)),
                                 optional(integer("rev", 0, 1))};
    const Body body(payload, members);
    const std::int64_t opponent = body.integer("uid2");
    const bool revenge = body.optionalInteger("rev").value_or(0) == 1;
    const Player& player = *peer.player;
    Json reply;
    // All checks and the reply's contents are worked out in one transaction; the room and the
    // clients are touched only after it has granted the fight.
    const bool granted = context.db.transaction([&] {
        if (opponent == player.uid)
            return false;
        if (opponent > lastBuiltIn) {
            // Only a player who entered the arena stands in it, and never one of the attacker's own guild.
            if (!storedBody(context.db, opponent, standingKind).is_object())
                return false;
            const std::optional<war::Place> mine = war::memberOf(context.db, player.uid);
            const std::optional<war::Place> theirs = war::memberOf(context.db, opponent);
            if (mine && theirs && mine->guid != 0 && mine->guid == theirs->guid)
                return false;
        }
        // This fills `reply` with the opponent's team, and its refusal refuses the fight too.
        if (!addOpponentTeam(context.db, context.config.leagues, player, pvpLeague, opponent, reply))
            return false;
        const std::map<std::int64_t, std::int64_t> ranks = ranksOf(context.db, context.config, player.world);
        if (opponent <= lastBuiltIn) {
            reply["name"] = builtInName(context.config.leagues, opponent);
            reply["rank"] = rankIn(ranks, opponent);
            // A built-in opponent has no home region, so the arena's own key stands in for one.
            reply["home"] = war::arena;
        } else {
            const Json row = arenaRow(context.db, opponent, ranks);
            reply["name"] = row["name"];
            reply["rank"] = row["rank"];
            const std::optional<war::Place> theirs = war::memberOf(context.db, opponent);
            reply["home"] = theirs ? theirs->home : 0;
        }
        return true;
    });
    if (!granted) {
        // The refusal is a fresh object, so nothing already put into `reply` reaches the client.
        Json refused;
        refused["ret"] = 0;
        send(context, &peer, channel::warSFight, refused);
        return;
    }
    // The start time is kept with the fight because `arenaTick` counts the silence from it, and
    // the revenge flag because `finish` needs it when the result comes in.
    RealTimeRoom::Fight started{opponent, 0, context.now, revenge};
    context.arena->startFight(&peer, started);
    reply["ret"] = 1;
    reply["uid2"] = opponent;
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    send(context, &peer, channel::warSFight, reply);
    // A built-in opponent has no client to warn, and the arena is not told of an attack on it
    // either.
    if (opponent <= lastBuiltIn)
        return;
    // Here the rank is the attacker's own, for the defender to see; it is 0 if the attacker has
    // not finished a fight yet.
    const auto [name, rank] = context.db.transaction([&] {
        return std::pair{war::fighterName(context.db, player.uid).first,
                         rankIn(ranksOf(context.db, context.config, player.world), player.uid)};
    });
    Json told;
    told["uid"] = player.uid;
    told["name"] = name;
    told["rank"] = rank;
    for (SocketPeer* defender : clientsOf(context, player.world, opponent))
        send(context, defender, channel::warSAttacked, told);
    Json underAttack;
    underAttack["uid"] = opponent;
    // Goes to every client in the arena of this world, the attacker's and the defender's included.
    for (const RealTimeRoom::Entrant& entrant : context.arena->entrants(player.world))
        send(context, entrant.peer, channel::warSUnderAttack, underAttack);
}

/// Counts a fight that ended, in the standings and both histories; the attacked player hears the result and the
/// arena the ranks that moved. Answered to the attacker unless its client went away.
void finish(ChannelContext& context, SocketPeer& peer, const RealTimeRoom::Fight& fight, bool won, std::int64_t type,
            bool answered)
{
    const Player& player = *peer.player;
    const ServerConfig::GuildWar& settings = context.config.guildWar;
    std::map<std::int64_t, std::int64_t> before;
    std::map<std::int64_t, std::int64_t> after;
    Json theirs;
    std::string myName;
    // Both standings, both histories and the two ladders belong to one transaction, so a failure
    // cannot count the fight for one side only. `before` has to be read ahead of the first store
    // and `after` behind the last, or the moved ranks would come out wrong.
    const Json mine = context.db.transaction([&] {
        Database& db = context.db;
        before = ranksOf(db, context.config, player.world);
        Json me = record(db, context.config, player.uid);
        me[won ? "win" : "lose"] = me[won ? "win" : "lose"].int64_value() + 1;
        // A loss cannot take the points below 0: with 5 points and 10 lost, the player stands at
        // 0.
        me["points"] = std::max<std::int64_t>(0, me["points"].int64_value() +
                                                     (won ? settings.arenaWinPoints : -settings.arenaLosePoints));
        storeBody(db, player.uid, standingKind, me);
        addHistory(db, context.config, player.uid,
                   historyRow(db, context.config, fight.opponent, context.now, won, attacked));
        // The row just added for this fight is an attack, so it cannot be mistaken for the defence
        // that is being revenged.
        if (fight.revenge)
            markRevenged(db, player.uid, fight.opponent);
        // Only players have a record to change; a built-in's follows from the settings. For a
        // built-in, `theirs` stays null, which also skips the packet to the defender below.
        if (fight.opponent > lastBuiltIn) {
            Json other = record(db, context.config, fight.opponent);
            other[won ? "lose" : "win"] = other[won ? "lose" : "win"].int64_value() + 1;
            other["points"] = std::max<std::int64_t>(
                0, other["points"].int64_value() + (won ? -settings.arenaLosePoints : settings.arenaWinPoints));
            storeBody(db, fight.opponent, standingKind, other);
            // The result is turned round, as this row belongs to the defender: the attacker's win
            // is its loss.
            addHistory(db, context.config, fight.opponent,
                       historyRow(db, context.config, player.uid, context.now, !won, defended));
            theirs = other;
        }
        after = ranksOf(db, context.config, player.world);
        myName = war::fighterName(db, player.uid).first;
        return me;
    });
    if (answered) {
        Json reply;
        reply["reset"] = 0;
        reply["ret"] = won ? 1 : 0;
        reply["rank"] = rankIn(after, player.uid);
        reply["win"] = mine["win"];
        reply["lose"] = mine["lose"];
        send(context, &peer, channel::warSResult, reply);
    }
    if (theirs.is_object()) {
        Json ended;
        ended["attack_uid"] = fight.opponent;
        // "ret" tells whether the attacker won, while the rank and the counts of wins and losses
        // that follow are the defender's own.
        ended["ret"] = won ? 1 : 0;
        ended["uid"] = player.uid;
        ended["name"] = myName;
        ended["rank"] = rankIn(after, fight.opponent);
        ended["win"] = theirs["win"];
        ended["lose"] = theirs["lose"];
        // 0 or 1 as the attacker's client reported it, or `droppedType` when the fight was ended
        // without a report.
        ended["type"] = type;
        for (SocketPeer* defender : clientsOf(context, player.world, fight.opponent))
            send(context, defender, channel::warSAttackEnded, ended);
    }
    Json::array moved;
    // A uid missing from `before` reads as 0 there, so a player's first fight counts as a move. If
    // it comes in at rank 4, those who stood 4th and 5th are now 5th and 6th, and all three are in
    // the list.
    for (const auto& [uid, rank] : after)
        if (before[uid] != rank) {
            Json row;
            row["uid"] = uid;
            row["rank"] = rank;
            moved.push_back(std::move(row));
        }
    if (moved.empty())
        return;
    Json ranks;
    ranks["list"] = Json(std::move(moved));
    for (const RealTimeRoom::Entrant& entrant : context.arena->entrants(player.world))
        send(context, entrant.peer, channel::warSRanks, ranks);
}

/// 9303: the end of the player's fight under way; "reset" 1 when it has none.
void result(ChannelContext& context, SocketPeer& peer, const Json& payload)
{
    // The counts of deaths and totals are checked for their range, but only "ret" and "type" go
    // into the result.
    static const Members members{integer("ret", 0, 1),
                                 integer("type", 0, 1),
                                 optional(integer("death", 0, mostCount)),
                                 optional(integer("total", 0, mostCount)),
                                 optional(integer("death2", 0, mostCount)),
                                 optional(integer("total2", 0, mostCount))};
    const Body body(payload, members);
    // Taking the fight out of the room is what makes it count once: a second result for it finds
    // nothing and is answered with "reset".
    const std::optional<RealTimeRoom::Fight> fight = context.arena->takeFight(&peer);
    if (!fight) {
        Json reset;
        reset["reset"] = 1;
        send(context, &peer, channel::warSResult, reset);
        return;
    }
    finish(context, peer, *fight, body.integer("ret") == 1, body.integer("type"), true);
}

/// Request 7711: the arena's players of the world and its built-in opponents by rank: a page from the top ("top" 1,
/// "skip" the page), or those around the asker ("top" 0); without "top", the first page. "myRank" is the asker's
/// rank either way.
Json ranking(RequestContext& context)
{
    const int world = worldOf(context.db, context.player.uid);
    const std::vector<Points> rows = ladder(context.db, context.config, world);
    const auto size = static_cast<std::int64_t>(rows.size());
    const std::int64_t pageRows = std::max<std::int64_t>(1, context.config.guildWar.rankingRows);
    // Stays 0 when the asker has not fought, since the ladder leaves such players out.
    std::int64_t myRank = 0;
    for (std::int64_t i = 0; i < size; ++i)
        if (rows[static_cast<std::size_t>(i)].uid == context.player.uid)
            myRank = i + 1;
    std::int64_t first = 0;
    if (context.body.optionalInteger("top").value_or(1) == 1) {
        // With 45 rows and pages of 20, "skip" 2 starts at row 40 and shows the last 5. "skip" 3
        // would start at 60, is held to 45 and gives an empty list.
        first = std::min(size, context.body.optionalInteger("skip").value_or(0) * pageRows);
    } else if (myRank > 0) {
        // Puts the asker in the middle and shifts the page at either end to keep it full. With 45
        // rows and pages of 20, rank 30 starts at 19 and shows ranks 20 to 39; rank 44 would start
        // at 33, is held to 25 and shows 26 to 45; rank 3 starts at 0. An unranked asker gets the
        // first page.
        first = std::clamp<std::int64_t>(myRank - 1 - pageRows / 2, 0, std::max<std::int64_t>(0, size - pageRows));
    }
    const std::int64_t last = std::min(size, first + pageRows);
    // An empty map will do for the row builders, because the rank is set from the position further
    // down.
    const std::map<std::int64_t, std::int64_t> none;
    std::map<std::int64_t, Json> builtIns;
    for (Json& rival : builtInRows(context.db, context.config, context.player.uid, none))
        builtIns[rival["uid"].int64_value()] = std::move(rival);
    std::map<std::int64_t, RivalStanding> builtInRecords;
    for (const RivalStanding& rival : rivalStandings(context.config))
        builtInRecords.emplace(rival.uid, rival);
    Json::array list;
    for (std::int64_t i = first; i < last; ++i) {
        const Points& row = rows[static_cast<std::size_t>(i)];
        Json shown;
        if (row.builtIn) {
            shown = builtIns[row.uid];
            // This lookup finds its record because the ladder took its built-in rows from the same
            // settings.
            const RivalStanding& kept = builtInRecords.at(row.uid);
            shown["win"] = kept.win;
            shown["lose"] = kept.lose;
        } else {
            shown = arenaRow(context.db, row.uid, none);
            // A player without a league row is skipped, but its place still counts: the ranks
            // after it stay true and the page is one row shorter.
            if (!shown.is_object())
                continue;
            const Json kept = record(context.db, context.config, row.uid);
            shown["win"] = kept["win"];
            shown["lose"] = kept["lose"];
        }
        shown["rank"] = i + 1;
        shown["point"] = row.points;
        list.push_back(std::move(shown));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    reply["myRank"] = myRank;
    return reply;
}

/// Request 7712: the asker's recent fights, newest first, with the minutes since each.
Json history(RequestContext& context)
{
    const Json kept = storedBody(context.db, context.player.uid, historyKind);
    Json::array list;
    // Each row is a copy, so "min" is in the answer only and is never stored. A fight at 1000 seen
    // at 1150 is 150 / 60 = 2 minutes old, and a time ahead of the clock shows 0.
    for (Json row : kept["list"].array_items()) {
        row["min"] = std::max<std::int64_t>(0, (context.now - row["at"].int64_value()) / 60);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Request 7713: a new list of opponents.
Json opponentList(RequestContext& context)
{
    // The same list that `sendList` pushes over the channel, here given as the answer to a
    // request.
    Json reply = accepted();
    reply["list"] = opponents(context.db, context.config, context.player.uid);
    return reply;
}

} // namespace

// Only reads: a player that never entered gets rank 0 and no fights, and no record is made for it.
ArenaStanding arenaStanding(Database& db, const ServerConfig& config, std::int64_t uid)
{
    const Json kept = record(db, config, uid);
    return {rankIn(ranksOf(db, config, worldOf(db, uid)), uid), kept["win"].int64_value(), kept["lose"].int64_value()};
}

// Fills `reply` for the entering client and puts it into the room. Without an arena or a player on
// the socket, both are left as they were.
void arenaEntered(ChannelContext& context, SocketPeer& peer, Json& reply)
{
    if (!context.arena || !peer.player)
        return;
    const Player player = *peer.player;
    // A client looks at the war map or the arena, not both, so it leaves the war's viewers first
    // and gets no more of their broadcasts.
    if (context.war)
        context.war->forget(&peer);
    const Json row = context.db.transaction([&] {
        Database& db = context.db;
        // A player new to the leagues fights with the squad its war entry carried.
        if (!storedBody(db, player.uid, leagueProfileKind).is_object())
            if (const Json squad = storedBody(db, player.uid, warProfileKind); squad.is_object())
                storeBody(db, player.uid, leagueProfileKind, squad);
        // Entering once puts the player in the arena's lists, unranked until its first fight.
        if (!storedBody(db, player.uid, standingKind).is_object())
            storeBody(db, player.uid, standingKind, record(db, context.config, player.uid));
        const ArenaStanding standing = arenaStanding(db, context.config, player.uid);
        reply["rank"] = standing.rank;
        reply["win"] = standing.win;
        reply["lose"] = standing.lose;
        reply["sube_list"] = wantedList(context.config);
        reply["sube_week"] = context.config.wanted.week;
        reply["enable"] = 1;
        const std::optional<war::Place> place = war::memberOf(db, player.uid);
        reply["home"] = place ? place->home : 0;
        return leaguePlayerRow(db, player.uid);
    });
    // Added only after the transaction has gone through, so a client in the room has its standing
    // stored.
    context.arena->add(&peer, player.world, player.uid, row);
}

// Has to come after `arenaEntered`, as a client not yet in the room is ignored. The others get new
// lists because the newcomer may now be among their opponents; the player's own other clients are
// passed over, since nobody is listed to itself.
void arenaJoined(ChannelContext& context, SocketPeer& peer)
{
    if (!context.arena || !peer.player || !context.arena->contains(&peer))
        return;
    sendList(context, &peer, peer.player->uid);
    for (const RealTimeRoom::Entrant& entrant : context.arena->entrants(peer.player->world))
        if (entrant.peer != &peer && entrant.uid != peer.player->uid)
            sendList(context, entrant.peer, entrant.uid);
}

// The answer tells whether the number is one of the arena's, not whether the packet had an effect:
// one from a client outside the arena is dropped and still gives true.
bool onArenaPacket(ChannelContext& context, SocketPeer& peer, int number, const Json& payload)
{
    if (number != channel::warSFight && number != channel::warSResult)
        return false;
    if (!context.arena || !peer.player || !context.arena->contains(&peer))
        return true;
    if (number == channel::warSFight)
        fight(context, peer, payload);
    else
        result(context, peer, payload);
    return true;
}

void arenaTick(ChannelContext& context, SocketPeer& peer)
{
    if (!context.arena || !peer.player)
        return;
    const std::optional<RealTimeRoom::Fight> under = context.arena->fightOf(&peer);
    if (!under)
        return;
    // The heart beats from the fight's start; the first beat may come after the fade into it.
    const std::int64_t lastSign = std::max(under->started, peer.lastHeartbeat);
    if (context.now - lastSign <= context.config.guildWar.heartbeatTimeoutSeconds)
        return;
    // Silence costs the attacker the fight: it is counted as a loss, and no result is sent to the
    // silent client.
    if (std::optional<RealTimeRoom::Fight> ended = context.arena->takeFight(&peer))
        finish(context, peer, *ended, false, droppedType, false);
}

// Leaving in the middle of a fight is a loss, as a missed heartbeat is. The fight is taken and
// counted before the client is removed from the room; on a socket without a player it is taken but
// not counted.
void arenaLeft(ChannelContext& context, SocketPeer& peer)
{
    if (!context.arena)
        return;
    if (std::optional<RealTimeRoom::Fight> fight = context.arena->takeFight(&peer); fight && peer.player)
        finish(context, peer, *fight, false, droppedType, false);
    context.arena->remove(&peer);
}

void addGuildWarArenaRequests(HandlerTable& table)
{
    table.add(rankingRequest, ranking,
              {optional(integer("myRank", 0, mostRank)), optional(integer("top", 0, 1)),
               optional(integer("skip", 0, mostRank))});
    table.add(historyRequest, history, {});
    // The rank and power a client sends are checked for their range but not used; `opponents`
    // works both out from the stored data.
    table.add(opponentsRequest, opponentList,
              {optional(integer("myRank", 0, mostRank)), optional(number("myPower", 0, mostPower))});
}

} // namespace server
