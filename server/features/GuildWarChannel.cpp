/*
 * Runs the live side of the guild war over a socket: players enter a region, send numbered packets
 * and get replies, while a periodic tick ends silent fights and lets built-in guilds attack. The
 * database keeps holders, captives, vital and fame; the room behind context.war keeps the viewers
 * and the running fights. A handler does its database work inside a transaction, collects news for
 * other clients there, and sends that news once the transaction has returned. A client must enter
 * or re-join before its packets are heeded. An attack opens a fight, which a later result or the
 * tick takes out of the room and settles.
 */
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "net/wire/ToolKeys.h"
#include "server/Allowance.h"
#include "server/Sockets.h"
#include "server/features/GuildWar.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace server {

namespace {

namespace channel = wire::channel;
namespace war = guildwar;

namespace packet = wire::channel::warPacket;

namespace recoverError {
// These codes travel as "err_code", and their meaning depends on the packet answered: 1 means no
// recoveries left in answer to a recovery, but another guild's region in answer to a join.
constexpr int usedUp = 1;
constexpr int skulls = 2;
constexpr int full = 3;
} // namespace recoverError
namespace joinError {
constexpr int otherGuild = 1;
constexpr int full = 2;
constexpr int holding = 3;
} // namespace joinError
namespace attackError {
constexpr int underAttack = 1;
constexpr int refused = 2;
} // namespace attackError
namespace conquestError {
// Unlike the sets above, these go out as "conqureErr" in an answer whose "ret" is 1: the fight was
// settled, yet the region was not taken. 0 there means no such obstacle.
constexpr int changedHands = 1;
constexpr int ownGuild = 2;
} // namespace conquestError

/// The fight's "type": fought to its end, given up, or lost with the attacker's connection.
constexpr std::int64_t foughtOut = 0;
constexpr std::int64_t givenUp = 1;
// Set by warTick alone. The result packet accepts a "type" of 0 or 1, so a client cannot report
// this one itself.
constexpr std::int64_t dropped = 2;

// Bounds the number a client may send. Whether such a region exists is decided separately, through
// war::regionRule.
constexpr std::int64_t lastRegion = 9999;
constexpr std::int64_t mostCount = 1'000'000'000;
// More waves may be reported than a fight has defenders; finishFight reads waves by defender
// index, so surplus ones have no effect.
constexpr std::size_t mostWaves = 10;
constexpr std::size_t longestList = 4096;
constexpr std::size_t longestCaptive = 1024;
// A longer captive key is dropped rather than refused: the fight still ends, but without a
// captive.
constexpr std::size_t longestKey = 64;
// A region may have more holders than this. The first ones that war::holdersOf lists meet a
// player's attack, and the others lose no vital by it; a built-in attack counts every holder
// instead.
constexpr std::size_t mostDefenders = 3;

/// A packet of the "packet" event, its body enciphered as the game reads it.
std::string packetText(int number, const Json& body)
{
    // The number stays readable outside the enciphered body, so the two must be set apart here and
    // not merged into one object.
    Json outer;
    outer["p"] = number;
    outer["eData"] = wire::encipher(body.dump());
    return outer.dump();
}

/// A packet for the war's clients once the transaction that made it has committed: to the whole league, or to the
/// viewers of a region and the owners of the captives it concerns.
struct Push {
    int number;
    Json body;
    int league;
    // Left empty for news of the whole league, such as the start of an attack; set for news of one
    // region, such as a captive taken there.
    std::optional<int> region;
    std::vector<std::int64_t> owners;
};

// Sends the pushes in the order they were collected, so the end of an attack goes out before the
// conquest that follows from it. Call it after the transaction, or clients could hear of changes
// that were rolled back. context.war must be set, which the callers have checked by then.
void deliver(ChannelContext& context, int world, const std::vector<Push>& pushes)
{
    for (const Push& push : pushes)
        context.war->broadcast(world, push.league, push.region, push.owners, channel::packetEvent,
                               packetText(push.number, push.body));
}

/// A context for the war's rules that speaks for `uid` of `world`.
RequestContext ruleContext(ChannelContext& context, std::int64_t uid, int world)
{
    // No request body stands behind these calls, so one empty body is built on first use and
    // shared. Being static, it outlives the context made from it. warTick passes uid 0, as no
    // player acts there.
    static const Members none;
    static const Body empty(Json(Json::object()), none);
    return RequestContext{context.db, context.config, context.now, world, empty, Player{uid, world}, {}};
}

// The reply bears the same packet number as the request it answers, which is how the handlers
// below call it.
void answer(SocketPeer& peer, int number, const Json& body)
{
    peer.emit(channel::packetEvent, packetText(number, body));
}

// Handlers return this from inside their transaction in place of the full answer, before they
// queue news for others.
Json refusal(int code)
{
    Json reply;
    reply["ret"] = 0;
    reply["err_code"] = code;
    return reply;
}

/// The stored war profile of a player, or an empty object.
Json warProfile(Database& db, std::int64_t uid)
{
    auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = 'war'", {uid});
    if (!row->next())
        return Json(Json::object());
    // Text that does not parse, or parses to something other than an object, counts as no profile.
    // Callers can therefore look members up without a check of their own.
    Json profile = Json::tryParse(row->text(0)).value_or(Json());
    return profile.is_object() ? profile : Json(Json::object());
}

// Returns a reference into the profile, so the profile must outlive the squad taken from it. The
// elite league has its own squad; the other leagues share one.
const Json& squadOf(const Json& profile, int league)
{
    return profile[league == war::eliteLeague ? "gsterE" : "gster"];
}

/// A region of the war map that a client may stand in, else the fallback.
int mapRegion(const ServerConfig& config, std::int64_t asked, int fallback)
{
    // Tries the region asked for, then the fallback, then the first configured one, and passes
    // over the arena in each case. A client that re-joins with region 0, for instance, lands in
    // its home region if 0 has no rule.
    const int key = static_cast<int>(asked);
    if (key != war::arena && war::regionRule(config, key))
        return key;
    if (fallback != war::arena && war::regionRule(config, fallback))
        return fallback;
    for (const WarRegionRule& rule : config.guildWar.regions)
        if (rule.key != war::arena)
            return rule.key;
    // Reached when the configuration lists no region besides the arena.
    return 0;
}

/// The fighter as a holder list shows it, with the gangster count it defends with.
Json defenderObject(RequestContext& context, std::int64_t uid, int league, const Json& attackerSquad,
                    std::int64_t& fighters)
{
    // Builds what the attacker's client needs to stage the fight against one holder, and reports
    // the size of the squad through `fighters`. The two branches differ in where the squad comes
    // from: a player's is read from its stored profile, a built-in member's is modelled on the
    // attacker's.
    const Json holder = war::holderObject(context, uid, league, false);
    Json defender;
    defender["uid"] = uid;
    defender["guid"] = holder["guid"];
    defender["name"] = holder["name"];
    defender["vital"] = holder["vital"];
    const std::optional<war::Place> place = war::memberOf(context.db, uid);
    defender["home"] = place ? place->home : 0;
    Json::array team;
    // Players have uids above zero. Built-in members have uids below zero, which is also how
    // builtInAttack selects them.
    if (uid > 0) {
        const Json profile = warProfile(context.db, uid);
        std::set<std::string> captive;
        // Selects by player alone, so a gangster held captive in another region is marked as well.
        auto rows = context.db.query("SELECT key FROM war_captives WHERE uid = ?", {uid});
        while (rows->next())
            captive.insert(rows->text(0));
        rows.reset();
        for (const Json& gangster : squadOf(profile, league).array_items()) {
            Json fighter;
            for (const char* key : {"id", "e", "r", "p", "pi", "pv", "bb"})
                fighter[key] = gangster[key].int64_value();
            fighter["slot"] = gangster["slot"].is_array() ? gangster["slot"] : Json(Json::array());
            // A captive gangster is marked but stays in the list, and so still counts towards
            // `fighters`.
            fighter["cap"] = captive.contains(gangster["key"].string_value()) ? 1 : 0;
            team.push_back(std::move(fighter));
        }
        for (const toolkeys::ToolKey& key : toolkeys::keys)
            if (profile[key.key].is_number())
                defender[key.key] = profile[key.key];
        // Both chances are written even if the profile lacks them, whereas the tools above are
        // left out when they are not numbers.
        Json extra{Json::object()};
        for (const std::string_view key : {toolkeys::critChanceKey, toolkeys::critDamageKey})
            extra[key] = profile[toolkeys::extraMember][key].number_value();
        defender[toolkeys::extraMember] = std::move(extra);
    } else {
        // A built-in member fields the attacker's own squad, stronger or weaker as its power stands to the
        // attacker's.
        const double mine = war::warPower(context, context.player.uid, league);
        const double theirs = war::warPower(context, uid, league);
        // Turns the power ratio into a shift of each gangster's "e". With a span of 10, a member
        // of power 150 against an attacker of 100 gives 1.5 and a shift of +5, so an "e" of 3
        // becomes 8. At power 40 the shift is -6, and 3 becomes 0, since the result is floored
        // there. The gain stops at the span, reached at double the power. An attacker without
        // power gives ratio 1 and no shift.
        const double ratio = mine > 0 ? theirs / mine : 1;
        const double span = context.config.guildWar.builtInEnhancePerShare;
        const auto shift = static_cast<std::int64_t>(std::lround(std::clamp((ratio - 1) * span, -3 * span, span)));
        for (const Json& gangster : attackerSquad.array_items()) {
            Json fighter;
            for (const char* key : {"id", "r", "p", "pi", "pv", "bb"})
                fighter[key] = gangster[key].int64_value();
            fighter["e"] = std::max<std::int64_t>(0, gangster["e"].int64_value() + shift);
            fighter["slot"] = gangster["slot"].is_array() ? gangster["slot"] : Json(Json::array());
            fighter["cap"] = 0;
            team.push_back(std::move(fighter));
        }
        Json extra{Json::object()};
        extra[toolkeys::critChanceKey] = 0;
        extra[toolkeys::critDamageKey] = 0;
        defender[toolkeys::extraMember] = std::move(extra);
    }
    // Counted before the next line moves the list away.
    fighters = static_cast<std::int64_t>(team.size());
    defender["gster"] = Json(std::move(team));
    return defender;
}

/// The region changes hands: its captives go free, its holders go, and the conqueror holds it alone (leaving any
/// region it held) with its vital whole again.
void conquer(RequestContext& context, int league, int region, std::int64_t uid, std::int64_t guid,
             std::vector<Push>& pushes)
{
    // Makes several writes that belong together, so it must run inside the caller's transaction.
    // It does not check the right to the region: the caller decides that first, and delivers the
    // pushes added here afterwards.
    const std::int64_t world = context.player.world;
    const auto [name, country] = war::fighterName(context.db, uid);
    const std::string gname = war::guildName(context.db, guid);
    Json::array freed;
    std::vector<std::int64_t> owners;
    auto rows = context.db.query("SELECT key, uid FROM war_captives WHERE world = ? AND league = ? AND region = ?",
                                 {world, std::int64_t{league}, std::int64_t{region}});
    while (rows->next()) {
        Json cap;
        cap["key"] = rows->text(0);
        cap["uid"] = rows->integer(1);
        // A player with two captives in this region appears twice in this list.
        owners.push_back(rows->integer(1));
        freed.push_back(std::move(cap));
    }
    // Drops the cursor over war_captives before rows are deleted from that same table.
    rows.reset();
    if (!freed.empty()) {
        context.db.execute("DELETE FROM war_captives WHERE world = ? AND league = ? AND region = ?",
                           {world, std::int64_t{league}, std::int64_t{region}});
        Json body;
        body["league"] = league;
        body["cap"] = Json(std::move(freed));
        // The log entry carries its packet number inside the body, while a push keeps it beside
        // the body. The copy has to be made before the body is moved into the push; the same
        // pattern returns wherever news is logged.
        Json logged = body;
        logged["p"] = packet::freed;
        war::logPacket(context, league, region, logged, name, gname);
        pushes.push_back({packet::freed, std::move(body), league, region, std::move(owners)});
    }
    // The second condition removes the conqueror's own row wherever it stands, which together with
    // the check in join keeps a fighter to one region at a time. Fellow holders of the region it
    // leaves stay there. The delete must precede the insert, or it would remove the new row too.
    context.db.execute("DELETE FROM war_holders WHERE (world = ? AND league = ? AND region = ?) OR uid = ?",
                       {world, std::int64_t{league}, std::int64_t{region}, uid});
    context.db.execute("INSERT INTO war_holders VALUES (?, ?, ?, ?, ?, ?)",
                       {world, std::int64_t{league}, std::int64_t{region}, uid, guid, context.now});
    // Reads the stored state first and replaces just the value, so the count of recoveries used
    // survives the conquest.
    war::Vital vital = war::vitalOf(context, uid);
    vital.value = war::fullVital;
    war::keepVital(context, uid, vital);
    Json body;
    body["league"] = league;
    body["region"] = region;
    body["uid"] = uid;
    body["guid"] = guid;
    body["name"] = name;
    body["gname"] = gname;
    body["power"] = war::warPower(context, uid, league);
    body["country"] = country;
    Json logged = body;
    logged["p"] = packet::conquered;
    war::logPacket(context, league, region, logged, name, gname);
    // The whole league hears of the conquest, while the freed captives above concern the region's
    // viewers and the captives' owners.
    pushes.push_back({packet::conquered, std::move(body), league, std::nullopt, {}});
}

/// A participant's line of "vitalList": the vital lost, in per cent to a tenth.
Json vitalLine(std::int64_t uid, const std::string& name, double lost)
{
    Json line;
    line["uidx"] = uid;
    // Scaling by ten, rounding and scaling back keeps one decimal: a loss of 12.34 is shown as
    // 12.3. The stored vital keeps its full precision.
    line["vitalD"] = std::round(lost * 10) / 10;
    line["name"] = name;
    return line;
}

/// Takes vital from a fighter; what it lost.
double loseVital(RequestContext& context, std::int64_t uid, double loss)
{
    war::Vital vital = war::vitalOf(context, uid);
    // Caps the loss at what is left, so vital does not fall below zero: a loss of 40 from a vital
    // of 30 leaves 0 and returns 30. The loss passed in must not be negative.
    const double lost = std::min(vital.value, loss);
    vital.value -= lost;
    war::keepVital(context, uid, vital);
    return lost;
}

/// What the attacker reported of a fight: its own fallen and fighters, each wave's fallen in order, and the
/// gangster it put at stake.
struct Report {
    // The attacker's own claim. finishFight accepts it as a win only when the fight was also
    // fought to its end.
    bool won = false;
    std::int64_t type = foughtOut;
    std::int64_t death = 0;
    // Starts at 1 because the share of the fallen is divided by it.
    std::int64_t total = 1;
    std::vector<std::int64_t> waveDeaths;
    // Empty when no gangster was at stake.
    std::string captiveKey;
};

/// Ends a fight: vital lost on both sides, fame for a fight fought out, the conquest of a won one and the captive of
/// a lost one; the league hears how it ended. The answer that the attacker reads.
Json finishFight(ChannelContext& context, const WarRoom::Fight& fight, const Report& report)
{
    // Expects a fight already taken out of the room, so that it is settled once. Both ways a fight
    // can end, the client's result and the tick's timeout, come through here.
    std::vector<Push> pushes;
    const Json reply = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, fight.attacker, fight.world);
        const std::optional<war::Place> place = war::memberOf(context.db, fight.attacker);
        // Membership is read again, as the attacker may have left its guild during the fight. With
        // 0 here, the fight brings no fame and no conquest, though vital is still lost.
        const std::int64_t guid = place ? place->guid : 0;
        const auto [name, country] = war::fighterName(context.db, fight.attacker);
        const std::string gname = war::guildName(context.db, guid);
        const ServerConfig::GuildWar& settings = context.config.guildWar;
        // A fight given up is not a win, even if the client reports one along with it.
        const bool won = report.won && report.type == foughtOut;
        Json::array vitals;
        // The part of the squad that fell scales the attacker's loss: with a full loss of 20,
        // three fallen of four cost 15. A dropped connection costs the full 20 whatever had
        // happened, and a win costs nothing.
        const double fallenShare = report.type == dropped
                                       ? 1.0
                                       : static_cast<double>(std::min(report.death, report.total)) /
                                             static_cast<double>(std::max<std::int64_t>(1, report.total));
        const double attackerLoss =
            won ? 0 : loseVital(rules, fight.attacker, settings.attackerVitalLoss * fallenShare);
        vitals.push_back(vitalLine(fight.attacker, name, attackerLoss));
        // Waves are matched to defenders by position, so the order in which attack() stored the
        // defenders has to be kept.
        for (std::size_t i = 0; i < fight.defenders.size(); ++i) {
            const WarRoom::Defender& defender = fight.defenders[i];
            const std::int64_t reported = i < report.waveDeaths.size() ? report.waveDeaths[i] : 0;
            // A report is held to the defender's real squad size: for a squad of 5, a reported 9
            // counts as 5, and a missing wave as 0. In a won fight the whole squad counts as
            // fallen, whatever the waves say.
            const std::int64_t fallen =
                won ? defender.fighters : std::clamp<std::int64_t>(reported, 0, defender.fighters);
            // With a squad of 5, two fallen give 0.4 of the full loss. A defender without fighters
            // would divide by zero, so it loses everything when beaten and nothing otherwise.
            const double share = defender.fighters > 0
                                     ? static_cast<double>(fallen) / static_cast<double>(defender.fighters)
                                     : (won ? 1.0 : 0.0);
            const double lost = loseVital(rules, defender.uid, settings.defenderVitalLoss * share);
            vitals.push_back(vitalLine(defender.uid, war::fighterName(context.db, defender.uid).first, lost));
        }
        const Json vitalList(std::move(vitals));
        // The allowance is asked last, so a fight given up, dropped, or fought without a guild
        // does not reach it. Won and lost fights count alike towards the day's limit.
        const bool famed = report.type == foughtOut && guid != 0 &&
                           allowOnce(context.db, accountSubject(fight.attacker), "warFame", context.now,
                                     settings.famedAttacksPerDay, secondsPerDay);
        const std::int64_t fame = famed ? settings.attackFame : 0;
        if (fame > 0) {
            war::addFame(context.db, guid, static_cast<double>(fame));
            war::addScore(rules, fight.league, fight.attacker, guid, static_cast<double>(fame));
        }
        Json ended;
        ended["league"] = fight.league;
        ended["region"] = fight.region;
        ended["conqure_region"] = fight.fromRegion;
        ended["uid"] = fight.attacker;
        ended["succ"] = won ? 1 : 0;
        ended["name"] = name;
        ended["type"] = report.type;
        ended["vitalList"] = vitalList;
        int conquest = 0;
        // This variable shares its name with the namespace of codes. Before "::" the compiler
        // ignores variables, so conquestError::ownGuild still finds the constant.
        int conquestError = 0;
        // Compares today's holder with the one noted when the fight began. If guild 7 held the
        // region then and guild 9 does now, the win no longer takes it. The attacker's own guild
        // is tested first, because it would also show up as a change of hands. A region that was
        // free and still is has 0 on both sides and can be taken.
        const std::int64_t heldNow = war::holdingGuild(context.db, fight.world, fight.league, fight.region);
        if (won && guid != 0 && heldNow == guid)
            conquestError = conquestError::ownGuild;
        else if (won && heldNow != fight.heldBy)
            conquestError = conquestError::changedHands;
        else if (won && guid != 0)
            conquest = 1;
        ended["conqure"] = conquest;
        Json logged = ended;
        logged["p"] = packet::attackEnded;
        war::logPacket(rules, fight.league, fight.region, logged, name, gname);
        pushes.push_back({packet::attackEnded, ended, fight.league, std::nullopt, {}});
        // Comes after the attack's end has been logged and queued, so the conquest follows it in
        // both places.
        if (conquest)
            conquer(rules, fight.league, fight.region, fight.attacker, guid, pushes);
        Json::array taken;
        // A gangster is lost only to a guild that held the region at the start and still does, so
        // a fight over a free region risks none. The squad must exceed the least size: with a
        // setting of 3, three fighters risk nothing and four do.
        const bool takesCaptive = !report.won && report.type == foughtOut &&
                                  report.total > settings.captiveLeastFighters && !report.captiveKey.empty() &&
                                  fight.heldBy != 0 && heldNow == fight.heldBy;
        if (takesCaptive) {
            const std::int64_t held =
                context.db
                    .integer("SELECT COUNT(*) FROM war_captives WHERE world = ? AND league = ? "
                             "AND region = ?",
                             {std::int64_t{fight.world}, std::int64_t{fight.league}, std::int64_t{fight.region}})
                    .value_or(0);
            // Looks across regions, as a gangster that is captive somewhere cannot be taken a
            // second time.
            const bool already = context.db
                                     .integer("SELECT 1 FROM war_captives WHERE uid = ? AND key = ?",
                                              {fight.attacker, report.captiveKey})
                                     .has_value();
            const Json profile = warProfile(context.db, fight.attacker);
            // Points into `profile`, which must stay alive as long as the pointer is used. The
            // gangster's "id" and "e" come from this stored profile and not from the report, and a
            // key that matches nothing takes no captive.
            const Json* staked = nullptr;
            for (const Json& gangster : squadOf(profile, fight.league).array_items())
                if (gangster["key"].string_value() == report.captiveKey)
                    staked = &gangster;
            if (staked && !already && held < settings.captivesPerRegion) {
                const std::int64_t id = (*staked)["id"].int64_value();
                const std::int64_t enhance = (*staked)["e"].int64_value();
                context.db.execute("INSERT INTO war_captives VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   {fight.attacker, report.captiveKey, std::int64_t{fight.world},
                                    std::int64_t{fight.league}, std::int64_t{fight.region}, guid, id, enhance,
                                    context.now});
                Json captured;
                captured["league"] = fight.league;
                captured["key"] = report.captiveKey;
                captured["uid"] = fight.attacker;
                captured["guid"] = guid;
                captured["id"] = id;
                captured["e"] = enhance;
                captured["name"] = name;
                captured["gname"] = gname;
                Json kept = captured;
                kept["p"] = packet::captured;
                war::logPacket(rules, fight.league, fight.region, kept, name, gname);
                // The owner is named besides the region, so it can be told even when it looks at
                // another one.
                pushes.push_back({packet::captured, std::move(captured), fight.league, fight.region, {fight.attacker}});
                Json cap;
                cap["key"] = report.captiveKey;
                taken.push_back(std::move(cap));
            }
        }
        Json answer;
        // Says that a fight was found and settled, not that it was won; "succ" tells that.
        answer["ret"] = 1;
        answer["succ"] = won ? 1 : 0;
        answer["conqure"] = conquest;
        answer["conqureErr"] = conquestError;
        answer["fameValue"] = fame;
        answer["vitalList"] = vitalList;
        answer["cap"] = Json(std::move(taken));
        answer["type"] = report.type;
        return answer;
    });
    deliver(context, fight.world, pushes);
    return reply;
}

/// The viewer of a bound client, after settling its world: nothing for a client that has not entered.
std::optional<WarRoom::Viewer> enteredViewer(ChannelContext& context, SocketPeer& peer)
{
    // Looks the peer up among the viewers that warEntered and warRejoined have put into the room.
    // The world is settled by the handlers that need it.
    if (!context.war || !peer.player)
        return std::nullopt;
    return context.war->viewerOf(&peer);
}

/// 9006: the client looks at another region of its league.
void changeRegion(ChannelContext& context, SocketPeer& peer, WarRoom::Viewer viewer, const Json& payload)
{
    // "league" is checked for range but not used: the league noted when the viewer entered
    // decides.
    static const Members members{integer("league", 0, war::eliteLeague), integer("region", 1, lastRegion)};
    const Body body(payload, members);
    // A region the client may not stand in leaves it where it was. The viewer is this function's
    // own copy, so the room learns of the move at the call of enter below.
    viewer.region = mapRegion(context.config, body.integer("region"), viewer.region);
    const Json data = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, viewer.uid, viewer.world);
        war::settle(rules);
        return war::regionData(rules, viewer.league, viewer.region);
    });
    // Registers the move once the region's data has been read, so a failed read leaves the viewer
    // in its old region.
    context.war->enter(viewer);
    answer(peer, packet::changeRegion, data);
}

/// 9008: buys the vital back to full for skulls, a few times a day; a holder's guild hears of it.
void recover(ChannelContext& context, SocketPeer& peer, const WarRoom::Viewer& viewer)
{
    std::vector<Push> pushes;
    const Json reply = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, viewer.uid, viewer.world);
        const ServerConfig::GuildWar& settings = context.config.guildWar;
        war::Vital vital = war::vitalOf(rules, viewer.uid);
        const std::int64_t skulls =
            context.db.integer("SELECT skull FROM players WHERE uid = ?", {viewer.uid}).value_or(0);
        // Full vital is tested first, so a player who needs no recovery is told that, even with no
        // recoveries or skulls left.
        if (vital.value >= war::fullVital)
            return refusal(recoverError::full);
        if (vital.recovers >= settings.recoversPerDay)
            return refusal(recoverError::usedUp);
        if (skulls < settings.recoverSkulls)
            return refusal(recoverError::skulls);
        // The balance was read and checked in this same transaction, which is why the answer can
        // give the remainder by subtraction instead of reading it again.
        context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {settings.recoverSkulls, viewer.uid});
        vital.value = war::fullVital;
        ++vital.recovers;
        war::keepVital(rules, viewer.uid, vital);
        const std::string name = war::fighterName(context.db, viewer.uid).first;
        Json answer;
        answer["ret"] = 1;
        answer["skull"] = skulls - settings.recoverSkulls;
        answer["vitalCount"] = vital.recovers;
        answer["name"] = name;
        // A fighter that holds no region restores its vital without news to others.
        if (const int held = war::heldRegion(context.db, viewer.uid); held != 0) {
            Json restored;
            restored["league"] = viewer.league;
            restored["region"] = held;
            restored["guid"] = viewer.guid;
            restored["uid"] = viewer.uid;
            restored["name"] = name;
            pushes.push_back({packet::restored, std::move(restored), viewer.league, std::nullopt, {}});
        }
        return answer;
    });
    answer(peer, packet::recover, reply);
    deliver(context, viewer.world, pushes);
}

/// 9009: the player joins the holders of the region it looks at, which its guild holds.
void join(ChannelContext& context, SocketPeer& peer, const WarRoom::Viewer& viewer)
{
    std::vector<Push> pushes;
    const Json reply = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, viewer.uid, viewer.world);
        war::settle(rules);
        // Membership is read afresh, since the guild in `viewer` dates from when the client
        // entered.
        const std::optional<war::Place> place = war::memberOf(context.db, viewer.uid);
        const WarRegionRule* rule = war::regionRule(context.config, viewer.region);
        const std::int64_t holding = war::holdingGuild(context.db, viewer.world, viewer.league, viewer.region);
        // A free region has 0 for a holder and cannot be joined; it has to be won by an attack.
        if (!place || !rule || holding == 0 || holding != place->guid)
            return refusal(joinError::otherGuild);
        if (war::heldRegion(context.db, viewer.uid) != 0)
            return refusal(joinError::holding);
        // Refuses as soon as the places are used up: with five places, a region of four holders
        // takes one more and a region of five takes none. The check and the insert share a
        // transaction, so the count still holds when the row is written.
        if (static_cast<int>(war::holdersOf(context.db, viewer.world, viewer.league, viewer.region).size()) >=
            war::holderPlaces(*rule, viewer.league))
            return refusal(joinError::full);
        context.db.execute("INSERT INTO war_holders VALUES (?, ?, ?, ?, ?, ?)",
                           {std::int64_t{viewer.world}, std::int64_t{viewer.league}, std::int64_t{viewer.region},
                            viewer.uid, place->guid, context.now});
        Json joined = war::holderObject(rules, viewer.uid, viewer.league, false);
        joined["league"] = viewer.league;
        Json logged = joined;
        logged["p"] = packet::joined;
        // Takes the name out of `joined` before the next line moves that object into the push.
        war::logPacket(rules, viewer.league, viewer.region, logged, joined["name"].string_value(), place->gname);
        pushes.push_back({packet::joined, std::move(joined), viewer.league, viewer.region, {}});
        Json accepted;
        accepted["ret"] = 1;
        return accepted;
    });
    answer(peer, packet::join, reply);
    deliver(context, viewer.world, pushes);
}

/// 9010: the player attacks a region of another guild, or a free one: the region is locked while the fight lasts,
/// the attacker gets the defenders with their vital, tools and captive marks, and the league hears of the attack.
void attack(ChannelContext& context, SocketPeer& peer, const WarRoom::Viewer& viewer, const Json& payload)
{
    static const Members members{integer("league", 0, war::eliteLeague), integer("region", 1, lastRegion)};
    const Body body(payload, members);
    const int region = static_cast<int>(body.integer("region"));
    std::vector<Push> pushes;
    WarRoom::Fight fight;
    const Json reply = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, viewer.uid, viewer.world);
        war::settle(rules);
        const std::optional<war::Place> place = war::memberOf(context.db, viewer.uid);
        const std::int64_t holding = war::holdingGuild(context.db, viewer.world, viewer.league, region);
        // A free region gives 0 for `holding`, which differs from the player's guild, so it may be
        // attacked. The arena is refused even though it may have a rule.
        if (!place || region == war::arena || !war::regionRule(context.config, region) || holding == place->guid)
            return refusal(attackError::refused);
        // Notes the situation at the start, for finishFight to compare against: the region the
        // attacker holds, 0 for none, and the guild that holds the target. The defenders are added
        // below.
        fight = {viewer.uid, viewer.world, viewer.league, region, war::heldRegion(context.db, viewer.uid),
                 holding,    {},           context.now};
        const Json profile = warProfile(context.db, viewer.uid);
        const Json& squad = squadOf(profile, viewer.league);
        Json::array defenders;
        for (const std::int64_t uid : war::holdersOf(context.db, viewer.world, viewer.league, region)) {
            if (defenders.size() >= mostDefenders)
                break;
            std::int64_t fighters = 0;
            defenders.push_back(defenderObject(rules, uid, viewer.league, squad, fighters));
            // Keeps the squad's size on the server, where finishFight later limits the reported
            // fallen by it.
            fight.defenders.push_back({uid, holding, fighters});
        }
        // Locks the region, and so comes after the defenders are gathered, as the fight carries
        // them. It is the last step that can refuse; a refusal placed after it would leave the
        // region locked by a fight the client was never granted.
        if (!context.war->start(fight))
            return refusal(attackError::underAttack);
        const std::string name = war::fighterName(context.db, viewer.uid).first;
        Json started;
        started["league"] = viewer.league;
        started["region"] = region;
        started["conqure_region"] = fight.fromRegion;
        started["uid"] = viewer.uid;
        started["name"] = name;
        Json logged = started;
        logged["p"] = packet::attackStarted;
        war::logPacket(rules, viewer.league, region, logged, name, place->gname);
        pushes.push_back({packet::attackStarted, std::move(started), viewer.league, std::nullopt, {}});
        Json granted;
        granted["ret"] = 1;
        granted["sube_list"] = wantedList(context.config);
        granted["sube_week"] = context.config.wanted.week;
        granted["guid"] = holding;
        granted["gname"] = war::guildName(context.db, holding);
        granted["vital"] = war::vitalOf(rules, viewer.uid).value;
        granted["home"] = place->home;
        // Empty when the region is free, in which case the attacker meets no defender.
        granted["conqure"] = Json(std::move(defenders));
        return granted;
    });
    answer(peer, packet::attack, reply);
    deliver(context, viewer.world, pushes);
}

/// 9011: the end of the player's fight; "ret" 0 when there is none.
void result(ChannelContext& context, SocketPeer& peer, const WarRoom::Viewer& viewer, const Json& payload)
{
    static const Members members{
        integer("ret", 0, 1),           optional(list("list", mostWaves, longestList)), integer("death", 0, mostCount),
        integer("total", 0, mostCount), optional(object("captive", longestCaptive)),    integer("type", 0, 1),
        optional(integer("v2", 0, 1))};
    const Body body(payload, members);
    // Takes the fight out of the room, so a repeated result finds none and cannot earn fame or a
    // region twice. The same answer goes to a player whose fight the tick has already ended.
    const std::optional<WarRoom::Fight> fight = context.war->take(viewer.uid);
    if (!fight) {
        Json none;
        none["ret"] = 0;
        answer(peer, packet::result, none);
        return;
    }
    Report report;
    report.won = body.integer("ret") == 1;
    report.type = body.integer("type");
    // A reported total of 0 is raised to 1, and the fallen are limited to the total: 5 fallen of 3
    // become 3 of 3, a share of 1.
    report.total = std::max<std::int64_t>(1, body.integer("total"));
    report.death = std::min(body.integer("death"), report.total);
    // Without a list, each defender counts as having lost nobody, unless the fight was won.
    if (body.has("list"))
        for (const Json& wave : body.json("list").array_items())
            report.waveDeaths.push_back(std::clamp<std::int64_t>(wave["death"].int64_value(), 0, mostCount));
    if (body.has("captive")) {
        const Json& key = body.json("captive")["key"];
        if (key.is_string() && key.string_value().size() <= longestKey)
            report.captiveKey = key.string_value();
    }
    // finishFight sends the league its news before it returns, so here the news precedes the
    // answer; the other handlers answer first.
    answer(peer, packet::result, finishFight(context, *fight, report));
}

/// 9012: the holders of the region looked at, and the player's recoveries.
void holders(ChannelContext& context, SocketPeer& peer, const WarRoom::Viewer& viewer)
{
    const Json reply = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, viewer.uid, viewer.world);
        // Brings the world up to date before the holders are read from it.
        war::settle(rules);
        Json::array list;
        for (const std::int64_t uid : war::holdersOf(context.db, viewer.world, viewer.league, viewer.region))
            list.push_back(war::holderObject(rules, uid, viewer.league, false));
        Json answer;
        answer["conqure"] = Json(std::move(list));
        answer["vitalCount"] = war::vitalOf(rules, viewer.uid).recovers;
        return answer;
    });
    answer(peer, packet::holders, reply);
}

/// 9013: the player's vital, a point back each minute.
void vital(ChannelContext& context, SocketPeer& peer, const WarRoom::Viewer& viewer)
{
    const Json reply = context.db.transaction([&] {
        RequestContext rules = ruleContext(context, viewer.uid, viewer.world);
        // Reads the player's own vital and nothing of the map, so the world is not settled first.
        const war::Vital now = war::vitalOf(rules, viewer.uid);
        Json answer;
        answer["vital"] = now.value;
        answer["vitalCount"] = now.recovers;
        return answer;
    });
    answer(peer, packet::vital, reply);
}

/// A built-in guild of the league attacks a region that players hold; the fight is settled by the sides' powers
/// and vital, and the league hears it begin and end as it hears the players' own.
void builtInAttack(ChannelContext& context, RequestContext& rules, int league, std::mt19937_64& random,
                   std::vector<Push>& pushes)
{
    // Follows the same course as a player's attack, from start to conquest, but in one go: no
    // fight is opened in the room, and the caller's transaction covers all of it. It returns
    // without a trace when there is no target or no attacker.
    const std::int64_t world = rules.player.world;
    std::vector<std::pair<int, std::int64_t>> held;
    auto rows = context.db.query("SELECT DISTINCT h.region, h.guid FROM war_holders h JOIN guilds g ON g.guid = "
                                 "h.guid WHERE h.world = ? AND h.league = ? AND g.built_in = 0 ORDER BY h.region",
                                 {world, std::int64_t{league}});
    while (rows->next())
        held.emplace_back(static_cast<int>(rows->integer(0)), rows->integer(1));
    rows.reset();
    if (held.empty())
        return;
    // The query's fixed order makes this pick depend on the random numbers and the state of the
    // map alone.
    const int region = held[random() % held.size()].first;
    // Leaves a region alone while a player fights over it. No other region is tried, so the league
    // sees no built-in attack this time.
    if (context.war && context.war->underAttack(rules.player.world, league, region))
        return;
    auto attacker = context.db.query("SELECT m.uid, m.guid FROM guild_members m JOIN guilds g ON g.guid = m.guid "
                                     "JOIN war_guilds w ON w.guid = g.guid WHERE g.world = ? AND g.built_in = 1 AND "
                                     "w.league = ? AND m.uid < 0 ORDER BY m.power DESC, m.uid",
                                     {world, std::int64_t{league}});
    std::vector<std::pair<std::int64_t, std::int64_t>> candidates;
    while (attacker->next())
        candidates.emplace_back(attacker->integer(0), attacker->integer(1));
    attacker.reset();
    if (candidates.empty())
        return;
    // Draws from the whole list, so the strongest member, though listed first, is not preferred.
    const auto [uid, guid] = candidates[random() % candidates.size()];
    const auto [name, country] = war::fighterName(context.db, uid);
    const std::string gname = war::guildName(context.db, guid);
    const std::vector<std::int64_t> defenders = war::holdersOf(context.db, rules.player.world, league, region);
    double defence = 0;
    // Each holder adds its power scaled by the vital it has left, so a worn-down garrison is
    // easier to take.
    for (const std::int64_t defender : defenders)
        defence += war::warPower(rules, defender, league) * war::vitalOf(rules, defender).value / war::fullVital;
    const double strength = war::warPower(rules, uid, league) * war::vitalOf(rules, uid).value / war::fullVital;
    // An attacker of power 1000 with half its vital has a strength of 500. Against two fresh
    // defenders of 500 each the odds are 500 / 1500, one in three. If neither side has strength,
    // the guard against dividing by zero makes it an even chance.
    const double odds = strength + defence > 0 ? strength / (strength + defence) : 0.5;
    const bool won = std::uniform_real_distribution<double>(0, 1)(random) < odds;
    Json started;
    started["league"] = league;
    started["region"] = region;
    started["conqure_region"] = war::heldRegion(context.db, uid);
    started["uid"] = uid;
    started["name"] = name;
    Json logged = started;
    logged["p"] = packet::attackStarted;
    war::logPacket(rules, league, region, logged, name, gname);
    pushes.push_back({packet::attackStarted, started, league, std::nullopt, {}});
    const ServerConfig::GuildWar& settings = context.config.guildWar;
    Json::array vitals;
    vitals.push_back(vitalLine(uid, name, won ? 0 : loseVital(rules, uid, settings.attackerVitalLoss)));
    // Defenders who hold out lose in proportion to how hard pressed they were: with a full loss of
    // 30 and odds of one in three, 10 each. If beaten, each loses up to the full 30.
    for (const std::int64_t defender : defenders)
        vitals.push_back(vitalLine(defender, war::fighterName(context.db, defender).first,
                                   loseVital(rules, defender, settings.defenderVitalLoss * (won ? 1.0 : odds))));
    // Copies the start's members, so "conqure_region" still names the region held before a
    // conquest changes it.
    Json ended = started;
    ended["succ"] = won ? 1 : 0;
    ended["conqure"] = won ? 1 : 0;
    ended["type"] = foughtOut;
    ended["vitalList"] = Json(std::move(vitals));
    Json endedLog = ended;
    endedLog["p"] = packet::attackEnded;
    war::logPacket(rules, league, region, endedLog, name, gname);
    pushes.push_back({packet::attackEnded, std::move(ended), league, std::nullopt, {}});
    // Given for a lost attack as well, and without the daily limit that finishFight applies to
    // players.
    war::addFame(context.db, guid, static_cast<double>(settings.attackFame));
    war::addScore(rules, league, uid, guid, static_cast<double>(settings.attackFame));
    // Comes last, so the log tells of the attack's end first, and the vital restored to a
    // conqueror is not reduced again.
    if (won)
        conquer(rules, league, region, uid, guid, pushes);
}

} // namespace

// Admits a player to the war: settles its world, takes its power from the stored profile, gathers
// the region's data and registers it as a viewer. It fills `reply` for the caller to send, and
// leaves it untouched when there is no war or no player bound to the peer.
void warEntered(ChannelContext& context, SocketPeer& peer, const Json& payload, Json& reply)
{
    if (!context.war || !peer.player)
        return;
    const Player player = *peer.player;
    std::vector<Push> pushes;
    std::optional<WarRoom::Viewer> viewer;
    context.db.transaction([&] {
        RequestContext rules = ruleContext(context, player.uid, player.world);
        war::settle(rules);
        // A player outside a guild looks on at the league of a guild without one, and can neither attack nor join.
        const std::optional<war::Place> place =
            war::memberOf(context.db, player.uid).value_or(war::Place{player.uid, player.world});
        const int region = mapRegion(context.config, payload["region"].int64_value(), place->home);
        const Json profile = warProfile(context.db, player.uid);
        const double power = profile["power"].number_value();
        const double elite = profile["powerE"].number_value();
        // Read before the new power is stored, so it can be compared with the value afterwards.
        const double before = war::warPower(rules, player.uid, place->league);
        // For a fighter already known, power and world are replaced but vital_at is left out of
        // the update, so entering again does not disturb its vital. The time given here serves new
        // rows alone. Negative powers are stored as 0.
        context.db.execute(
            "INSERT INTO war_fighters (uid, world, vital_at, power, power_e) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (uid) DO UPDATE SET power = excluded.power, power_e = excluded.power_e, "
            "world = excluded.world",
            {player.uid, std::int64_t{player.world}, context.now, std::max(0.0, power), std::max(0.0, elite)});
        const double after = war::warPower(rules, player.uid, place->league);
        // Others are told only if the power really changed and the player holds a region.
        if (after != before && war::heldRegion(context.db, player.uid) != 0) {
            Json changed;
            changed["league"] = place->league;
            changed["uidx"] = player.uid;
            changed["power"] = after;
            pushes.push_back({packet::power, std::move(changed), place->league, std::nullopt, {}});
        }
        // Replaces the whole reply, so the members below have to be set after it.
        reply = war::regionData(rules, place->league, region);
        reply["sube_list"] = wantedList(context.config);
        reply["sube_week"] = context.config.wanted.week;
        // The region the player holds, which may differ from the one it looks at; the latter goes
        // into the viewer.
        reply["region"] = war::heldRegion(context.db, player.uid);
        const war::Vital vital = war::vitalOf(rules, player.uid);
        reply["vital"] = vital.value;
        reply["vitalCount"] = vital.recovers;
        viewer = WarRoom::Viewer{&peer, player.uid, place->guid, player.world, place->league, region};
    });
    if (!viewer) {
        reply["ret"] = 0;
        return;
    }
    // Registered after the transaction and before the pushes go out, so the room already knows
    // this viewer when they do.
    context.war->enter(*viewer);
    reply["ret"] = 1;
    deliver(context, player.world, pushes);
}

// Puts a returning client back into the room without resending the region's data or refreshing its
// power. Unlike warEntered, it refuses a player outside a guild. An answer goes out in either
// case, with "ret" 0 for a refusal.
void warRejoined(ChannelContext& context, SocketPeer& peer, const Json& payload)
{
    static const Members members{
        integer("league", 0, war::eliteLeague), integer("region", 0, lastRegion),
        optional(integer("uid", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()))};
    const Body body(payload, members);
    Json reply;
    reply["ret"] = 0;
    // The session proved who re-joins; a "uid" that names someone else is refused.
    if (context.war && peer.player && (!body.has("uid") || body.integer("uid") == peer.player->uid)) {
        const Player player = *peer.player;
        const std::optional<war::Place> place =
            context.db.transaction([&] { return war::memberOf(context.db, player.uid); });
        if (place) {
            const int region = mapRegion(context.config, body.integer("region"), place->home);
            context.war->enter({&peer, player.uid, place->guid, player.world, place->league, region});
            // Counts as a sign of life, so a fight still open is not ended for the silence before
            // the client came back.
            context.war->heartbeat(player.uid, context.now);
            reply["ret"] = 1;
        }
    }
    answer(peer, packet::rejoin, reply);
}

// Packets from a client that has not entered, and numbers not listed here, are passed over without
// an answer. Each handler works from the viewer as it stood when the packet came, so a change of
// region shows from the next packet on.
void onWarPacket(ChannelContext& context, SocketPeer& peer, int number, const Json& payload)
{
    const std::optional<WarRoom::Viewer> viewer = enteredViewer(context, peer);
    if (!viewer)
        return;
    switch (number) {
    case packet::changeRegion: changeRegion(context, peer, *viewer, payload); break;
    case packet::recover: recover(context, peer, *viewer); break;
    case packet::join: join(context, peer, *viewer); break;
    case packet::attack: attack(context, peer, *viewer, payload); break;
    case packet::result: result(context, peer, *viewer, payload); break;
    case packet::holders: holders(context, peer, *viewer); break;
    case packet::vital: vital(context, peer, *viewer); break;
    default: break;
    }
}

// Marks the player as present, which is what keeps its running fight from being taken by the tick
// as silent.
void warHeartbeat(ChannelContext& context, SocketPeer& peer)
{
    if (context.war && peer.player)
        context.war->heartbeat(peer.player->uid, context.now);
}

// Settles no fight here. One whose attacker stays away is ended by warTick once the heartbeat
// timeout has passed, which leaves time to re-join.
void warLeft(ChannelContext& context, SocketPeer& peer)
{
    if (context.war)
        context.war->forget(&peer);
}

// Must be called regularly, as it is what ends abandoned fights and starts built-in attacks. It
// first clears silent fights, then lists the worlds, then handles each world in a transaction of
// its own.
void warTick(ChannelContext& context)
{
    if (!context.war)
        return;
    // Runs before the built-in attacks, so a region freed from an abandoned fight can be their
    // target in the same tick.
    for (const WarRoom::Fight& fight :
         context.war->takeSilent(context.now, context.config.guildWar.heartbeatTimeoutSeconds)) {
        // The other members keep their defaults: with no waves reported and no win, the defenders
        // lose nothing, while the attacker takes its full loss.
        Report lost;
        lost.type = dropped;
        finishFight(context, fight, lost);
    }
    std::vector<std::pair<int, bool>> worlds;
    // The latest time of a last attack that makes a new one due. With an interval of 30 minutes
    // and the time at 10,000 seconds this is 8,200: a world attacked at 8,000 is due, one attacked
    // at 8,300 is not.
    const std::int64_t due = context.now - context.config.guildWar.builtInAttackMinutes * 60;
    context.db.transaction([&] {
        auto rows = context.db.query("SELECT world, attacked <= ? FROM war_worlds", {due});
        // Collects the list first, so the reading is over before the loop below writes to the same
        // table.
        while (rows->next())
            worlds.emplace_back(static_cast<int>(rows->integer(0)), rows->integer(1) != 0);
    });
    for (const auto& [listed, attackDue] : worlds) {
        // Copies, for the lambda below: every compiler captures a variable, not every one a binding.
        const int world = listed;
        const bool attacks = attackDue;
        std::vector<Push> pushes;
        context.db.transaction([&] {
            RequestContext rules = ruleContext(context, 0, world);
            // Done on each tick for each world, including those where no attack is due.
            war::settle(rules);
            if (!attacks)
                return;
            // The seed joins time and world, so two worlds handled in the same tick get different
            // sequences. One generator serves the leagues in turn, so the draws for one league
            // shift those of the next.
            std::mt19937_64 random(static_cast<std::uint64_t>(context.now) * 31 + static_cast<std::uint64_t>(world));
            for (int league = 1; league <= war::eliteLeague; ++league)
                builtInAttack(context, rules, league, random, pushes);
            // Recorded even if no league had a target or an attacker, so the next attempt waits
            // for the full interval again.
            context.db.execute("UPDATE war_worlds SET attacked = ? WHERE world = ?",
                               {context.now, std::int64_t{world}});
        });
        deliver(context, world, pushes);
    }
}

} // namespace server
