/*
 * Runs the live side of the PvP league: it shows players online rivals near them in power, starts
 * and ends their fights, and keeps a vital that drops with each loss and comes back with time.
 * Packets enter through onRealTimePacket, while realTimeJoined, realTimeTick and realTimeLeft
 * follow a client's stay; all four end in replies sent through the room. RealTimeRoom holds who is
 * entered, the order by power and the fights under way, all behind one mutex, and hands out copies
 * so that callers query and send after letting go of it. Standings and vitals live in the database
 * instead. A client must be added to the room before anything can be sent to it, and its fight
 * must be taken before it is removed.
 */
#include "server/Sockets.h"

#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/features/Leagues.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace server {

namespace {

namespace channel = wire::channel;
/// A player who has lost no fight since the vital was last full.
constexpr double fullVital = 100;
/// Built-in rivals have the uids up to this one.
constexpr std::int64_t lastBuiltIn = 1000;
// Upper bound for the opponent's uid in an attack, so in effect just the lower bound of 1
// restricts it.
constexpr std::int64_t mostUid = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t mostCount = 1'000'000'000;
/// The "type" of a fight whose attacker's client went away before its end.
constexpr std::int64_t droppedType = 2;

/// A player's vital now: what was kept, and a point back a minute since, up to full; the recovers of today.
struct Vital {
    // The defaults stand for a player with no row kept yet: full, and with no recover used.
    double value = fullVital;
    std::int64_t recovers = 0;
};

// Counts whole days from second 0, so 86399 is day 0 and 86400 is day 1. The daily limit on
// recovers turns over at that boundary, whatever the player's local time.
std::int64_t dayOf(std::int64_t now)
{
    return now / 86400;
}

/// Where a vital is kept: a player's under its own uid; a built-in rival's under the player who meets it, since each
/// player meets the rivals at a strength of its own.
std::pair<std::int64_t, std::string> vitalKey(std::int64_t uid, std::int64_t asker)
{
    // When player 5000 meets rival 12 the key is {5000, "vital:12"}, and for player 6000 it is
    // {6000, "vital:12"}, so one player's wins do not wear the rival down for another. A player's
    // own key is the same whoever asks.
    if (uid <= lastBuiltIn)
        return {asker, "vital:" + std::to_string(uid)};
    return {uid, "vital"};
}

/// The vital of `uid` as `asker` meets it.
Vital vitalOf(ChannelContext& context, std::int64_t uid, std::int64_t asker)
{
    Vital vital;
    const auto [owner, kind] = vitalKey(uid, asker);
    // The owner is a built-in uid only when the asker is one too. Nothing is kept for those, here
    // or in keepVital, so they read as full.
    if (owner <= lastBuiltIn)
        return vital;
    auto row = context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?", {owner, kind});
    if (!row->next())
        return vital;
    const Json kept = Json::tryParse(row->text(0)).value_or(Json());
    // Only whole minutes count, and a kept time later than now gives 0 rather than taking vital
    // away. Kept at 1000 and read at 1150, 150 / 60 gives 2 minutes.
    const std::int64_t minutes = std::max<std::int64_t>(0, (context.now - kept["at"].int64_value()) / 60);
    const double value = std::clamp(kept["vital"].number_value(), 0.0, fullVital);
    // The regain is worked out at each reading and nothing is written back. With 40 kept, 2
    // minutes passed and 1.5 a minute, the vital is 43; the cap holds however long the player was
    // away.
    vital.value = std::min(fullVital, value + static_cast<double>(minutes) * context.config.leagues.vitalPerMinute);
    // Recovers kept on another day read as 0, which resets the daily limit without any job to
    // clear the rows.
    vital.recovers = kept["day"].int64_value() == dayOf(context.now) ? kept["recovers"].int64_value() : 0;
    return vital;
}

// Stores the vital with the present time as its new starting point. The value must therefore
// already include the regain up to now, as one from vitalOf does; minutes before this write are
// not counted again.
void keepVital(ChannelContext& context, std::int64_t uid, std::int64_t asker, const Vital& vital)
{
    const auto [owner, kind] = vitalKey(uid, asker);
    if (owner <= lastBuiltIn)
        return;
    Json kept;
    kept["vital"] = vital.value;
    kept["at"] = context.now;
    kept["day"] = dayOf(context.now);
    kept["recovers"] = vital.recovers;
    // There is one row for each owner and kind, so a later write replaces the earlier body whole,
    // the count of recovers included.
    context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
                       {owner, kind, kept.dump()});
}

/// Sends a packet of the "packet" event, its body enciphered as the game reads it, to a client still in the room.
void send(ChannelContext& context, const SocketPeer* peer, int number, const Json& body)
{
    // The body is serialised and enciphered first and then travels as a string inside a plain
    // outer object, so the packet number stays readable outside the cipher.
    Json packet;
    packet["p"] = number;
    packet["eData"] = wire::encipher(body.dump());
    context.realTime->emit(peer, channel::packetEvent, packet.dump());
}

/// The opponents a player sees online: the other entered players nearest to its league power, at most
/// `realTimeListRows` of them, and the built-in rivals, strongest first.
Json onlineList(ChannelContext& context, std::int64_t uid, int world)
{
    // The setting is held at 0 or more before the cast, since a negative number would turn into a
    // huge unsigned count and list the whole world.
    std::vector<Json> rows = context.realTime->nearest(
        world, uid, static_cast<std::size_t>(std::max(0, context.config.leagues.realTimeListRows)));
    for (Json& rival : context.db.transaction([&] { return builtInOnline(context.db, context.config.leagues, uid); }))
        rows.push_back(std::move(rival));
    // The room gives its rows nearest first, so the order by strength is made here. Being stable,
    // the sort keeps entered players ahead of built-in rivals of the same power.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return a["power"].number_value() > b["power"].number_value();
    });
    return Json(Json::array(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())));
}

// Works out the list afresh for this one player, since nearness and the built-in rivals both
// depend on who asks.
void sendList(ChannelContext& context, const SocketPeer* peer, std::int64_t uid, int world)
{
    Json body;
    body["list"] = onlineList(context, uid, world);
    send(context, peer, channel::realTimeList, body);
}

/// Someone came or went: the entered players whose list it changes hear their new list, those for whom the player
/// is (or was) among the nearest in power.
void tellWorld(ChannelContext& context, int world, std::int64_t moved, double power)
{
    // This must be the same limit that onlineList uses. With a smaller one here, some players
    // whose list did change would not be told.
    const auto most = static_cast<std::size_t>(std::max(0, context.config.leagues.realTimeListRows));
    for (const RealTimeRoom::Client& client : context.realTime->concerned(world, moved, power, most))
        sendList(context, client.peer, client.uid, world);
}

/// The entered clients of a player in the world.
std::vector<SocketPeer*> clientsOf(ChannelContext& context, int world, std::int64_t uid)
{
    return context.realTime->clientsOf(world, uid);
}

/// Sends every entered client of the world the packet, enciphered once for all of them.
void sendWorld(ChannelContext& context, int world, int number, const Json& body)
{
    // Building the text once matters because the same string goes to every client; calling send in
    // a loop would encipher the body again for each.
    Json packet;
    packet["p"] = number;
    packet["eData"] = wire::encipher(body.dump());
    context.realTime->broadcast(world, channel::packetEvent, packet.dump());
}

/// A request context for the league's rules, speaking for the client's player.
RequestContext leagueContext(ChannelContext& context, const SocketPeer& peer, const Body& body)
{
    // Dereferences the peer's player, so callers must have made sure there is one. The entry
    // points below check it before any fight is started or ended.
    return RequestContext{context.db, context.config, context.now, peer.portWorld, body, *peer.player, {}};
}

/// 9010: the player attacks a built-in rival or a player online in the world; the attacked hears of it, and the
/// world sees who is under attack.
void attack(ChannelContext& context, SocketPeer& peer, const Json& payload)
{
    static const Members members{integer("uid2", 1, mostUid)};
    const Body body(payload, members);
    const std::int64_t opponent = body.integer("uid2");
    const Player& player = *peer.player;
    // Built-in rivals count as online at all times. Anyone else needs at least one entered client
    // in the attacker's own world.
    const bool online = opponent <= lastBuiltIn || !clientsOf(context, player.world, opponent).empty();
    Json reply;
    const auto season = context.db.transaction([&]() -> std::optional<std::int64_t> {
        RequestContext league = leagueContext(context, peer, body);
        const Season current = currentSeason(league, pvpLeague);
        // The online test comes first, so no team is looked up for an opponent who is away. The
        // empty result, from either cause, becomes the refusal below.
        if (!online || !addOpponentTeam(context.db, context.config.leagues, player, pvpLeague, opponent, reply))
            return std::nullopt;
        const Json row = opponent <= lastBuiltIn ? Json() : leaguePlayerRow(context.db, opponent);
        // A built-in rival has no league row, so its name comes from the settings and its rank is
        // 0. An opponent without a row is answered the same way.
        reply["name"] = row.is_object() ? row["name"] : Json(builtInName(context.config.leagues, opponent));
        reply["rank"] = row.is_object() ? row["rank"] : Json(0);
        return current.number;
    });
    if (!season) {
        Json refused;
        refused["ret"] = 0;
        send(context, &peer, channel::realTimeAttack, refused);
        return;
    }
    // The season is remembered with the fight, so that finishFight can tell whether it still
    // counts when it ends. The start time serves realTimeTick as the first sign of life.
    context.realTime->startFight(&peer, {opponent, *season, context.now});
    reply["ret"] = 1;
    reply["uid2"] = opponent;
    // Both vitals are read with the attacker as asker, which is what picks the attacker's own copy
    // of a built-in rival's vital.
    context.db.transaction([&] {
        reply["vital"] = vitalOf(context, player.uid, player.uid).value;
        reply["vital2"] = vitalOf(context, opponent, player.uid).value;
    });
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    send(context, &peer, channel::realTimeAttack, reply);
    // A built-in rival has no client to warn, and the world is not told of a fight against one.
    if (opponent <= lastBuiltIn)
        return;
    const Json me = context.db.transaction([&] { return leaguePlayerRow(context.db, player.uid); });
    Json attacked;
    attacked["uid"] = player.uid;
    attacked["name"] = me["name"];
    attacked["rank"] = me["rank"];
    // A player may be entered from several clients, and each of them gets the warning.
    for (SocketPeer* defender : clientsOf(context, player.world, opponent))
        send(context, defender, channel::realTimeAttacked, attacked);
    Json underAttack;
    underAttack["uid"] = opponent;
    sendWorld(context, player.world, channel::realTimeUnderAttack, underAttack);
}

/// 9008: buys the vital back to full for skulls, a few times a day: "err_code" 1 today's limit, 2 too few skulls, 3
/// already full.
void recover(ChannelContext& context, SocketPeer& peer)
{
    const std::int64_t uid = peer.player->uid;
    const LeagueSettings& settings = context.config.leagues;
    // The check, the payment and the refill share one transaction, so skulls are not spent without
    // the vital being filled, and the limit is tested against the same count that is then raised.
    const Json reply = context.db.transaction([&] {
        Vital vital = vitalOf(context, uid, uid);
        const std::int64_t skulls = context.db.integer("SELECT skull FROM players WHERE uid = ?", {uid}).value_or(0);
        // The first match wins: a player at full vital with no skulls gets 3, not 2, and one who
        // has used up today's recovers gets 1 even if skulls are short as well.
        const int refusal = vital.value >= fullVital                         ? 3
                            : vital.recovers >= settings.vitalRecoversPerDay ? 1
                            : skulls < settings.vitalRecoverSkulls           ? 2
                                                                             : 0;
        Json answer;
        answer["ret"] = refusal == 0 ? 1 : 0;
        // A refusal returns before any write, so it costs neither skulls nor one of today's
        // recovers.
        if (refusal != 0) {
            answer["err_code"] = refusal;
            return answer;
        }
        context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {settings.vitalRecoverSkulls, uid});
        vital.value = fullVital;
        // vitalOf has already set the count to 0 if the last recover was on an earlier day, so the
        // first of a new day is stored as 1.
        ++vital.recovers;
        keepVital(context, uid, uid, vital);
        answer["skull"] = skulls - settings.vitalRecoverSkulls;
        return answer;
    });
    send(context, &peer, channel::realTimeRecover, reply);
}

/// The PvP ranks of the world's players, in one reading.
std::map<std::int64_t, std::int64_t> worldRanks(ChannelContext& context, int world)
{
    // Players without a standing are simply absent from the map; updateRanks reads that as rank 0.
    std::map<std::int64_t, std::int64_t> ranks;
    auto row = context.db.query("SELECT uid, rank FROM league_standings WHERE world = ? AND league = ?",
                                {std::int64_t{world}, std::int64_t{pvpLeague}});
    while (row->next())
        ranks[row->integer(0)] = row->integer(1);
    return ranks;
}

// Declared ahead because result calls it. The fight passed in must already be taken out of the
// room, so that it cannot be counted a second time.
void finishFight(ChannelContext& context, SocketPeer& peer, const std::optional<RealTimeRoom::Fight>& fight, bool won,
                 std::int64_t type, bool answered);

/// 9011: the end of the player's fight under way. It counts in the PvP league and its history; the attacked player
/// hears the result, and the world the ranks that changed. A fight of an ended season, or none, is reset.
void result(ChannelContext& context, SocketPeer& peer, const Json& payload)
{
    // The range of "type" stops at 1, so a client cannot report the 2 that marks a dropped fight.
    // The four counts are optional, and result does not use them.
    static const Members members{integer("ret", 0, 1),
                                 integer("type", 0, 1),
                                 optional(integer("death", 0, mostCount)),
                                 optional(integer("total", 0, mostCount)),
                                 optional(integer("death2", 0, mostCount)),
                                 optional(integer("total2", 0, mostCount))};
    const Body body(payload, members);
    // Taking the fight removes it, so a repeated result finds none and is answered with a reset
    // instead of counting twice.
    finishFight(context, peer, context.realTime->takeFight(&peer), body.integer("ret") == 1, body.integer("type"),
                true);
}

/// Counts a fight that ended: lost with "type" 2 when the attacker's client went away, and then answered to nobody.
void finishFight(ChannelContext& context, SocketPeer& peer, const std::optional<RealTimeRoom::Fight>& fight, bool won,
                 std::int64_t type, bool answered)
{
    // The league's rules expect a request body, but the end of a fight may come from no packet at
    // all, so an empty one stands in.
    static const Members none;
    const Body body(Json(Json::object()), none);
    const Player& player = *peer.player;
    Json reply;
    std::map<std::int64_t, std::int64_t> moved;
    // With no fight the transaction is not even begun. Past the check on counted below, the fight
    // is therefore known to be present and may be dereferenced.
    const bool counted = fight && context.db.transaction([&] {
        RequestContext league = leagueContext(context, peer, body);
        if (currentSeason(league, pvpLeague).number != fight->season)
            return false;
        recordFight(league, pvpLeague, fight->opponent, won);
        // Only the loser's vital drops. With 60 left and a loss of 25 it goes to 35, with 20 left
        // it stops at 0; a beaten built-in rival loses it only as this player meets it.
        const std::int64_t loser = won ? fight->opponent : player.uid;
        Vital lost = vitalOf(context, loser, player.uid);
        lost.value = std::max(0.0, lost.value - context.config.leagues.vitalLoss);
        keepVital(context, loser, player.uid, lost);
        // Last in the transaction, so that the rows of two fights ending at once take their ranks in the order the
        // database did.
        moved = context.realTime->updateRanks(player.world, worldRanks(context, player.world));
        return true;
    });
    // Nothing was recorded in this case, so neither the opponent nor the world is told; just the
    // player's own client learns that its fight is void.
    if (!counted) {
        Json reset;
        reset["reset"] = 1;
        if (answered)
            send(context, &peer, channel::realTimeResult, reset);
        return;
    }
    // These readings come after the fight was committed, so the ranks, wins, losses and vitals
    // sent below already include it.
    const auto [me, them] = context.db.transaction([&] {
        return std::pair{leaguePlayerRow(context.db, player.uid),
                         fight->opponent <= lastBuiltIn ? Json() : leaguePlayerRow(context.db, fight->opponent)};
    });
    const Standing mine = context.db.transaction([&] { return standingOf(context.db, player.uid, pvpLeague); });
    const auto [myVital, theirVital] = context.db.transaction([&] {
        return std::pair{vitalOf(context, player.uid, player.uid).value,
                         vitalOf(context, fight->opponent, player.uid).value};
    });
    const std::string theirName =
        them.is_object() ? them["name"].string_value() : builtInName(context.config.leagues, fight->opponent);
    Json::array vitals;
    // The attacker always stands first and the opponent second. The same list goes to both sides,
    // so a receiver must match its own entry by uid.
    for (const auto& [uid, name, value] : {std::tuple{player.uid, me["name"].string_value(), myVital},
                                           std::tuple{fight->opponent, theirName, theirVital}}) {
        Json row;
        row["vitalD"] = value;
        row["uid"] = uid;
        row["name"] = name;
        vitals.push_back(std::move(row));
    }
    const Json vitalList(std::move(vitals));
    reply["reset"] = 0;
    reply["ret"] = won ? 1 : 0;
    reply["type"] = type;
    reply["rank"] = mine.rank;
    reply["win"] = mine.win;
    reply["lose"] = mine.lose;
    reply["vital"] = myVital;
    reply["vitalList"] = vitalList;
    reply["uid"] = fight->opponent;
    reply["name"] = theirName;
    if (answered)
        send(context, &peer, channel::realTimeResult, reply);
    // An attacked player hears the result even when the attacker's client is gone, since that does
    // not depend on answered.
    if (fight->opponent > lastBuiltIn) {
        const Standing theirs =
            context.db.transaction([&] { return standingOf(context.db, fight->opponent, pvpLeague); });
        Json ended;
        // Here "attack_uid" carries the attacked player and "uid" the attacker. "ret" is still the
        // attacker's result, 1 meaning the receiver lost, while rank, win and lose are the
        // receiver's own.
        ended["attack_uid"] = fight->opponent;
        ended["ret"] = won ? 1 : 0;
        ended["uid"] = player.uid;
        ended["name"] = me["name"];
        ended["rank"] = theirs.rank;
        ended["win"] = theirs.win;
        ended["lose"] = theirs.lose;
        ended["vital"] = theirVital;
        ended["type"] = type;
        ended["vitalList"] = vitalList;
        for (SocketPeer* defender : clientsOf(context, player.world, fight->opponent))
            send(context, defender, channel::realTimeAttackEnded, ended);
    }
    Json::array changed;
    for (const auto& [uid, rank] : moved) {
        Json row;
        row["uid"] = uid;
        row["rank"] = rank;
        changed.push_back(std::move(row));
    }
    // One fight can shift the ranks of players who took no part in it, so the whole world gets the
    // changes; if none moved, no packet is sent.
    if (!changed.empty()) {
        Json ranks;
        ranks["list"] = Json(std::move(changed));
        sendWorld(context, player.world, channel::realTimeRanks, ranks);
    }
}

} // namespace

// Enters a client for a player, or moves it there from its former place. A player is one entry
// however many clients it has, and the newest row replaces the earlier one for all of them.
void RealTimeRoom::add(SocketPeer* peer, int world, std::int64_t uid, Json row)
{
    const std::lock_guard lock(mutex);
    // A client that enters again, perhaps for another player, leaves its place first.
    if (const auto found = members.find(peer); found != members.end())
        leave(found->second);
    members[peer] = {peer, world, uid};
    World& into = worlds[world];
    Player& player = into.players[uid];
    // The old place must go before the power is overwritten below, because unlist finds it by the
    // old power. In the other order a stale place would stay behind in byPower.
    unlist(into, uid);
    player.clients.push_back(peer);
    player.power = row["power"].number_value();
    player.row = std::move(row);
    // A player without a league row is in the room and gets broadcasts, but has no place in the
    // order and so appears in nobody's list.
    if (player.row.is_object()) {
        // Places sort by power and then by uid. Inserting at the lower bound keeps that order, on
        // which every binary search in this class relies.
        const Place place{player.power, uid};
        into.byPower.insert(std::lower_bound(into.byPower.begin(), into.byPower.end(), place), place);
    }
}

// Takes a player's place out of the order by power, if it has one. The caller holds the mutex, and
// the player's entry must still carry the power it was listed with.
void RealTimeRoom::unlist(World& world, std::int64_t uid)
{
    const auto found = world.players.find(uid);
    if (found == world.players.end())
        return;
    const Place place{found->second.power, uid};
    if (const auto at = std::lower_bound(world.byPower.begin(), world.byPower.end(), place);
        at != world.byPower.end() && *at == place)
        world.byPower.erase(at);
}

// Counts places strictly between the two powers. With 10, 20, 20 and 30, between(10, 30) is 2;
// between(20, 20) has its ends cross, giving -2, which is raised to 0.
std::ptrdiff_t RealTimeRoom::World::between(double low, double high) const
{
    const auto first = std::upper_bound(byPower.begin(), byPower.end(), low,
                                        [](double power, const Place& place) { return power < place.first; });
    const auto last = std::lower_bound(byPower.begin(), byPower.end(), high,
                                       [](const Place& place, double power) { return place.first < power; });
    return std::max<std::ptrdiff_t>(0, last - first);
}

// Takes a client out and tells where it was, or nothing if it had not entered. Any fight still
// noted is dropped uncounted, so a caller who wants it counted takes it first.
std::optional<RealTimeRoom::Left> RealTimeRoom::remove(const SocketPeer* peer)
{
    const std::lock_guard lock(mutex);
    fights.erase(peer);
    const auto found = members.find(peer);
    if (found == members.end())
        return std::nullopt;
    const Member member = found->second;
    members.erase(found);
    // Read before leave, which erases the player along with its power when this was the last
    // client. The caller needs the figure to find whose lists are affected.
    const double power = worlds[member.world].players[member.uid].power;
    leave(member);
    return Left{member.world, member.uid, power};
}

// Detaches one client from its player; the caller holds the mutex and looks after the members
// entry. The player stays listed as long as another client of it remains.
void RealTimeRoom::leave(const Member& member)
{
    World& world = worlds[member.world];
    Player& player = world.players[member.uid];
    std::erase(player.clients, member.peer);
    if (player.clients.empty()) {
        // The place goes first, because unlist looks up the player's power in the entry that the
        // next line erases.
        unlist(world, member.uid);
        world.players.erase(member.uid);
    }
}

bool RealTimeRoom::contains(const SocketPeer* peer) const
{
    const std::lock_guard lock(mutex);
    return members.contains(peer);
}

// Gives one entry for each client, so a player entered twice appears twice, with the same row.
std::vector<RealTimeRoom::Entrant> RealTimeRoom::entrants(int worldNumber) const
{
    const std::lock_guard lock(mutex);
    std::vector<Entrant> found;
    const auto world = worlds.find(worldNumber);
    if (world == worlds.end())
        return found;
    for (const auto& [uid, player] : world->second.players)
        for (SocketPeer* client : player.clients)
            found.push_back({client, uid, player.row});
    return found;
}

// Collects up to `most` rows of other players, nearest in power first. For a player at 20 among
// 10, 28 and 50 with `most` 2, it takes 28 at distance 8, then 10 at distance 10.
std::vector<Json> RealTimeRoom::nearest(int worldNumber, std::int64_t uid, std::size_t most) const
{
    const std::lock_guard lock(mutex);
    const auto world = worlds.find(worldNumber);
    if (world == worlds.end())
        return {};
    const std::vector<Place>& order = world->second.byPower;
    const auto player = world->second.players.find(uid);
    // A player who is not entered, or has no row, is measured from power 0, so the weakest players
    // come first if powers are not negative.
    const double power =
        player != world->second.players.end() && player->second.row.is_object() ? player->second.power : 0;
    // Walks outwards from the player's place, taking the nearer neighbour each time.
    auto above = std::lower_bound(order.begin(), order.end(), Place{power, uid});
    // A reverse iterator points to the element before its base, so the two walks start on either
    // side of the same gap and no place is taken twice.
    auto below = std::make_reverse_iterator(above);
    std::vector<Json> rows;
    while (rows.size() < most) {
        // The player's own place is stepped over on both sides, so it neither shows up in its own
        // list nor uses up a row.
        while (above != order.end() && above->second == uid)
            ++above;
        while (below != order.rend() && below->second == uid)
            ++below;
        const bool up = above != order.end();
        const bool down = below != order.rend();
        if (!up && !down)
            break;
        // At equal distance the stronger neighbour wins. The tests of up and down come first, so
        // neither iterator is read past its end.
        const bool takeAbove = up && (!down || above->first - power <= power - below->first);
        const std::int64_t taken = takeAbove ? (above++)->second : (below++)->second;
        rows.push_back(world->second.players.at(taken).row);
    }
    return rows;
}

// Answers the reverse of nearest: not whom this player sees, but who sees it. It also works after
// the player has left, since it needs only the power it had.
std::vector<RealTimeRoom::Client> RealTimeRoom::concerned(int worldNumber, std::int64_t uid, double power,
                                                          std::size_t most) const
{
    const std::lock_guard lock(mutex);
    const auto world = worlds.find(worldNumber);
    if (world == worlds.end())
        return {};
    const World& players = world->second;
    const std::vector<Place>& order = players.byPower;
    const auto limit = static_cast<std::ptrdiff_t>(most);
    std::vector<Client> found;
    // Another player hears of this one while fewer than `most` others are nearer to it: those strictly between the
    // two in power always are, so the walk outwards in each direction ends once there are that many.
    const auto consider = [&](const Place& place) {
        // The player itself may still be listed; it is passed over without ending the walk.
        if (place.second == uid)
            return true;
        const double distance = std::abs(place.first - power);
        // At equal power nobody can be strictly nearer, so such a player is concerned without any
        // counting.
        if (distance > 0) {
            const std::ptrdiff_t beyond =
                place.first > power ? players.between(power, place.first) : players.between(place.first, power);
            // With a limit of 2, a move at 10 and others at 12, 15 and 19, the walk stops at 19,
            // which has two in between. 15 has only one, but 12 and 19 are both nearer to it, so
            // it is skipped and the walk goes on; 12 is told.
            if (beyond >= limit)
                return false;
            // Those nearer to it than this player, leaving out itself.
            if (players.between(place.first - distance, place.first + distance) - 1 >= limit)
                return true;
        }
        for (SocketPeer* peer : players.players.at(place.second).clients)
            found.push_back({peer, place.second});
        return true;
    };
    // Finds the first place not below the power, so those of equal power belong to the upward walk
    // and are not met again downwards.
    const auto middle = std::lower_bound(order.begin(), order.end(), power,
                                         [](const Place& place, double value) { return place.first < value; });
    // The loops have empty bodies because consider does the work in the condition, and its false
    // ends that direction alone.
    for (auto above = middle; above != order.end() && consider(*above); ++above) {
    }
    for (auto below = std::make_reverse_iterator(middle); below != order.rend() && consider(*below); ++below) {
    }
    return found;
}

std::vector<SocketPeer*> RealTimeRoom::clientsOf(int worldNumber, std::int64_t uid) const
{
    const std::lock_guard lock(mutex);
    const auto world = worlds.find(worldNumber);
    if (world == worlds.end())
        return {};
    const auto player = world->second.players.find(uid);
    return player == world->second.players.end() ? std::vector<SocketPeer*>() : player->second.clients;
}

// Brings the rows held here in line with the ranks given and returns those that differed. Power is
// left alone, so the order in byPower stays valid.
std::map<std::int64_t, std::int64_t> RealTimeRoom::updateRanks(int worldNumber,
                                                               const std::map<std::int64_t, std::int64_t>& ranks)
{
    const std::lock_guard lock(mutex);
    std::map<std::int64_t, std::int64_t> moved;
    const auto world = worlds.find(worldNumber);
    if (world == worlds.end())
        return moved;
    for (auto& [uid, player] : world->second.players) {
        const auto found = ranks.find(uid);
        // A player with no standing counts as rank 0, the same value given to built-in rivals.
        const std::int64_t rank = found == ranks.end() ? 0 : found->second;
        if (std::as_const(player.row)["rank"].int64_value() == rank)
            continue;
        moved[uid] = rank;
        if (player.row.is_object())
            player.row["rank"] = rank;
    }
    return moved;
}

// Looks the client up under the lock before using it, so one that left after the caller copied its
// pointer is passed over in silence.
void RealTimeRoom::emit(const SocketPeer* peer, std::string_view event, const std::string& text) const
{
    const std::lock_guard lock(mutex);
    if (const auto found = members.find(peer); found != members.end())
        found->second.peer->emit(event, text);
}

// Keeps the lock for the whole round, so no client can leave the room between being found and
// being sent to.
void RealTimeRoom::broadcast(int worldNumber, std::string_view event, const std::string& text) const
{
    const std::lock_guard lock(mutex);
    const auto world = worlds.find(worldNumber);
    if (world == worlds.end())
        return;
    for (const auto& [uid, player] : world->second.players)
        for (SocketPeer* peer : player.clients)
            peer->emit(event, text);
}

void RealTimeRoom::startFight(const SocketPeer* peer, Fight fight)
{
    const std::lock_guard lock(mutex);
    // A client holds at most one fight, the latest. For one that is not entered nothing is noted,
    // so its later result is answered with a reset.
    if (members.contains(peer))
        fights[peer] = fight;
}

// Returns a copy and leaves the fight under way; whoever means to end it must use takeFight.
std::optional<RealTimeRoom::Fight> RealTimeRoom::fightOf(const SocketPeer* peer) const
{
    const std::lock_guard lock(mutex);
    const auto found = fights.find(peer);
    if (found == fights.end())
        return std::nullopt;
    return found->second;
}

// Finds and erases under one lock. Of a result, a silent heart and a departure that meet, only one
// gets the fight, and so it is counted once.
std::optional<RealTimeRoom::Fight> RealTimeRoom::takeFight(const SocketPeer* peer)
{
    const std::lock_guard lock(mutex);
    const auto found = fights.find(peer);
    if (found == fights.end())
        return std::nullopt;
    const Fight fight = found->second;
    fights.erase(found);
    return fight;
}

// Adds the player's standing and vital to a reply under the same keys that the result of a fight
// uses.
void addRealTimeStanding(ChannelContext& context, const Player& player, Json& reply)
{
    const Standing standing = standingOf(context.db, player.uid, pvpLeague);
    reply["rank"] = standing.rank;
    reply["win"] = standing.win;
    reply["lose"] = standing.lose;
    reply["vital"] = vitalOf(context, player.uid, player.uid).value;
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
}

void realTimeJoined(ChannelContext& context, SocketPeer& peer)
{
    if (!context.realTime || !peer.player)
        return;
    const Json row = context.db.transaction([&] { return leaguePlayerRow(context.db, peer.player->uid); });
    // Adding comes before both sends: emit reaches entered clients only, and the lists of the
    // others must already find the newcomer.
    context.realTime->add(&peer, peer.player->world, peer.player->uid, row);
    // The newcomer gets its own list here because tellWorld leaves out the player that moved.
    sendList(context, &peer, peer.player->uid, peer.player->world);
    tellWorld(context, peer.player->world, peer.player->uid, row["power"].number_value());
}

// Hands a packet to its handler. Without a room or a player it does nothing, which lets the
// handlers dereference both, and a number not named here is ignored.
void onRealTimePacket(ChannelContext& context, SocketPeer& peer, int number, const Json& payload)
{
    if (!context.realTime || !peer.player)
        return;
    if (number == channel::realTimeList)
        sendList(context, &peer, peer.player->uid, peer.player->world);
    else if (number == channel::realTimeAttack)
        attack(context, peer, payload);
    else if (number == channel::realTimeResult)
        result(context, peer, payload);
    else if (number == channel::realTimeRecover)
        recover(context, peer);
}

// Ends a fight as lost once its client has been silent too long, while the client itself stays in
// the room.
void realTimeTick(ChannelContext& context, SocketPeer& peer)
{
    if (!context.realTime || !peer.player)
        return;
    const std::optional<RealTimeRoom::Fight> fight = context.realTime->fightOf(&peer);
    if (!fight)
        return;
    // The heart beats from the fight's start; the first beat may come after the fade into it.
    const std::int64_t lastSign = std::max(fight->started, peer.lastHeartbeat);
    // With a fight started at 1000, a last beat at 990 and 30 seconds allowed, silence counts from
    // 1000: at 1030 the fight goes on, at 1031 it is over.
    if (context.now - lastSign <= context.config.leagues.heartbeatSilenceSeconds)
        return;
    // Taken anew rather than using the copy above, since a result may have ended the fight in the
    // meantime; then there is nothing left to count.
    if (std::optional<RealTimeRoom::Fight> ended = context.realTime->takeFight(&peer))
        finishFight(context, peer, ended, false, droppedType, false);
}

void realTimeLeft(ChannelContext& context, SocketPeer& peer)
{
    if (!context.realTime)
        return;
    // This must come before remove, which would drop the fight uncounted. The player is checked
    // because finishFight dereferences it.
    if (std::optional<RealTimeRoom::Fight> fight = context.realTime->takeFight(&peer); fight && peer.player)
        finishFight(context, peer, fight, false, droppedType, false);
    // The lists are sent after the removal, so they no longer show the player unless another of
    // its clients is still entered.
    if (const std::optional<RealTimeRoom::Left> left = context.realTime->remove(&peer))
        tellWorld(context, left->world, left->uid, left->power);
}

} // namespace server
