/*
 * Answers the guild war requests of a player: the season summary, a region's holders and log, past
 * legends, the two rankings, and the two paid choices of home and league. `addGuildWarRequests`
 * ties each request code to a handler and the body fields it reads. A handler calls `war::settle`
 * before it looks at the tables, then builds its reply from SQL rows and the `war::` helpers.
 * State lives in the database, so handlers share nothing in memory. `setHome` and `moveLeague` run
 * their refusals first, then store the choice, and take the skulls last.
 */
#include "server/features/GuildWar.h"
#include "server/features/GuildWarArena.h"
#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

namespace war = guildwar;

// The codes here are a request number plus 35007, so 7700 becomes 42707. The handlers' comments
// name them by the number before the sum.
constexpr int homeRequest = 7700 + 35007;
constexpr int infoRequest = 7704 + 35007;
constexpr int holdersRequest = 7705 + 35007;
constexpr int historyRequest = 7706 + 35007;
constexpr int legendRequest = 7707 + 35007;
constexpr int playerRankRequest = 7708 + 35007;
constexpr int guildRankRequest = 7709 + 35007;
constexpr int leagueRequest = 7710 + 35007;
// A wide bound for the region and home fields, not a list of real regions. `setHome` still has to
// look the number up with `war::regionRule`.
constexpr std::int64_t lastRegion = 9999;
// Counts pages, not log lines: `history` multiplies it by the page length to get the row offset.
constexpr std::int64_t lastPage = 100000;
constexpr int arenaTop = 3;

/// Refusals of the home and league requests, as the game tells them.
namespace homeError {
constexpr int skulls = 1;
constexpr int noGuild = 2;
constexpr int conquering = 3;
constexpr int notAHome = 4;
} // namespace homeError
namespace leagueError {
// The same reason has another number here than in `homeError`: too few skulls is 2 here and 1
// there. A handler must therefore take its codes from its own namespace.
constexpr int tooSoon = 1;
constexpr int skulls = 2;
constexpr int noGuild = 3;
constexpr int conquering = 4;
constexpr int sameLeague = 5;
} // namespace leagueError

Json refused(int code)
{
    Json reply = declined();
    reply["err_code"] = code;
    return reply;
}

/// The league a request names: 1 or 3 as they stand, anything else the league of a guild without one.
int askedLeague(RequestContext& context)
{
    // The field is declared with the range 0 to `eliteLeague`, so 0 and 2 are the values that fall
    // back to `defaultLeague`.
    const std::int64_t league = context.body.integer("league");
    return league == 1 || league == war::eliteLeague ? static_cast<int>(league) : war::defaultLeague;
}

// Reads the balance from the database on each call, so it also sees an update made earlier in the
// same request. A player without a row counts as having 0.
std::int64_t skullsOf(RequestContext& context)
{
    return context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Takes skulls the player has; the balance after.
std::int64_t charge(RequestContext& context, std::int64_t price)
{
    // The statement itself doesn't compare the balance with the price. Callers must have checked
    // `skullsOf` against the same price before they come here. A price of 0 leaves the balance as
    // it is and still returns it for the reply.
    context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {price, context.player.uid});
    return skullsOf(context);
}

/// A fighter's place among the season's scores of the league, 0 while it has none.
std::int64_t playerRank(RequestContext& context, int league, std::int64_t uid, double& value)
{
    // `value` is an output: it receives the fighter's score, or 0 without a row, even when the
    // returned place is 0. The season is the one running at `context.now`, so a score from an
    // earlier season gives no place.
    const std::int64_t season = war::seasonAt(context.config, context.now).number;
    const std::int64_t world = context.player.world;
    auto row =
        context.db.query("SELECT value FROM war_scores WHERE world = ? AND season = ? AND league = ? AND uid = ?",
                         {world, season, std::int64_t{league}, uid});
    value = row->next() ? row->real(0) : 0;
    row.reset();
    if (value <= 0)
        return 0;
    // The place is one more than the number of fighters ahead, and on equal scores the lower uid
    // is ahead. With 80 for uid 9 and 50 for both uid 3 and uid 7, uid 7 has two ahead and is
    // third. `playerRanking` sorts by the same rule, so change both together or the player's place
    // will disagree with the list.
    return 1 + context.db
                   .integer("SELECT COUNT(*) FROM war_scores WHERE world = ? AND season = ? AND league = ? AND "
                            "(value > ? OR (value = ? AND uid < ?))",
                            {world, season, std::int64_t{league}, value, value, uid})
                   .value_or(0);
}

/// A guild's place among the season's sums of the league, 0 while it has none.
std::int64_t guildRank(RequestContext& context, int league, std::int64_t guid, double& value)
{
    // Sums by the guid stored in the score rows, not by who is in the guild now. `value` receives
    // that sum, which `guildRanking` uses without the place.
    const std::int64_t season = war::seasonAt(context.config, context.now).number;
    const std::int64_t world = context.player.world;
    auto row = context.db.query("SELECT SUM(value) FROM war_scores WHERE world = ? AND season = ? AND league = ? AND "
                                "guid = ?",
                                {world, season, std::int64_t{league}, guid});
    // SUM without GROUP BY yields one row even when nothing matches, and its value is then NULL.
    // That is why the null test is needed besides `next()`.
    value = row->next() && !row->isNull(0) ? row->real(0) : 0;
    row.reset();
    if (value <= 0)
        return 0;
    // The inner query makes one sum per guild and the outer one counts the guilds ahead. Equal
    // sums go to the lower guid, as in the ORDER BY of `guildRanking`.
    return 1 + context.db
                   .integer("SELECT COUNT(*) FROM (SELECT guid, SUM(value) AS sum FROM war_scores WHERE world = ? AND "
                            "season = ? AND league = ? GROUP BY guid) WHERE sum > ? OR (sum = ? AND guid < ?)",
                            {world, season, std::int64_t{league}, value, value, guid})
                   .value_or(0);
}

/// Request 7704: the season, the ranks, the held region, the powers last stored, the vital, the home and the
/// player's gangsters held captive with the region holding each.
Json info(RequestContext& context)
{
    war::settle(context);
    Json reply = accepted();
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    const war::Season season = war::seasonAt(context.config, context.now);
    const std::optional<war::Place> member = war::memberOf(context.db, context.player.uid);
    // A guild member is shown the league of the guild whatever the request names. The body's
    // league matters only to a player without a guild.
    const int league = member ? member->league : askedLeague(context);
    // Needed only as the output argument of the two rank functions. This reply carries the places
    // and not the scores.
    double value = 0;
    const ArenaStanding arena = arenaStanding(context.db, context.config, context.player.uid);
    reply["rank"] = arena.rank;
    reply["win"] = arena.win;
    reply["lose"] = arena.lose;
    reply["userRank"] = playerRank(context, league, context.player.uid, value);
    reply["guildRank"] = member ? guildRank(context, league, member->guid, value) : 0;
    reply["leagueNo"] = season.number;
    // Whole minutes, rounded down and never negative: 150 seconds before the end gives 2, and 59
    // seconds gives 0.
    reply["remain"] = std::max<std::int64_t>(0, (season.ends - context.now) / 60);
    reply["region"] = war::heldRegion(context.db, context.player.uid);
    auto powers = context.db.query("SELECT power, power_e FROM war_fighters WHERE uid = ?", {context.player.uid});
    // A row whose first power is 0 counts as nothing stored. Both powers are then sent as 0 and
    // `uploadPower` becomes 1.
    const bool stored = powers->next() && powers->real(0) > 0;
    reply["power"] = stored ? powers->real(0) : 0.0;
    reply["powerE"] = stored ? powers->real(1) : 0.0;
    powers.reset();
    reply["uploadPower"] = stored ? 0 : 1;
    const war::Vital vital = war::vitalOf(context, context.player.uid);
    reply["vital"] = vital.value;
    reply["vitalCount"] = vital.recovers;
    reply["home"] = member ? member->home : 0;
    Json::array captives;
    // Ordered by capture time, with the key deciding between equal times, so the list keeps the
    // same order from one request to the next.
    auto rows = context.db.query("SELECT key, region FROM war_captives WHERE uid = ? ORDER BY created, key",
                                 {context.player.uid});
    while (rows->next()) {
        Json captive;
        captive["key"] = rows->text(0);
        captive["region"] = rows->integer(1);
        captives.push_back(std::move(captive));
    }
    reply["captive"] = Json(std::move(captives));
    return reply;
}

/// Request 7700: the guild's home, free the first time and then for `homeSkulls`.
Json setHome(RequestContext& context)
{
    war::settle(context);
    const int home = static_cast<int>(context.body.integer("home"));
    // Covers two cases with one refusal: a number that has no rule, and a region whose rule
    // doesn't allow a home.
    const WarRegionRule* rule = war::regionRule(context.config, home);
    if (!rule || !rule->enableHome)
        return refused(homeError::notAHome);
    const std::optional<war::Place> member = war::memberOf(context.db, context.player.uid);
    if (!member)
        return refused(homeError::noGuild);
    // Tested before the price, so a guild that holds a region gets this code even when the player
    // also lacks the skulls.
    if (war::guildHolds(context.db, member->guid))
        return refused(homeError::conquering);
    war::ensureWarGuild(context.db, member->guid);
    // `homes_set` counts the homes chosen so far, and 0 makes this one free. The update below
    // raises it by one, so the next choice costs `homeSkulls`.
    const bool first =
        context.db.integer("SELECT homes_set FROM war_guilds WHERE guid = ?", {member->guid}).value_or(0) == 0;
    const std::int64_t price = first ? 0 : context.config.guildWar.homeSkulls;
    if (skullsOf(context) < price)
        return refused(homeError::skulls);
    context.db.execute("UPDATE war_guilds SET home = ?, homes_set = homes_set + 1 WHERE guid = ?",
                       {std::int64_t{home}, member->guid});
    Json reply = accepted();
    // Also called for the free first home, with a price of 0, so that the reply carries the
    // balance in either case.
    reply["skull"] = charge(context, price);
    return reply;
}

/// Request 7710: moves the guild to another league, free from no league, else for skulls and not again within
/// `leagueMoveDays`.
Json moveLeague(RequestContext& context)
{
    war::settle(context);
    const int target = static_cast<int>(context.body.integer("league"));
    const std::optional<war::Place> member = war::memberOf(context.db, context.player.uid);
    if (!member)
        return refused(leagueError::noGuild);
    if (war::guildHolds(context.db, member->guid))
        return refused(leagueError::conquering);
    // `guildLeague` is 0 for a guild in no league, while the target is declared as 1 or more. A
    // first choice therefore never matches here.
    if (target == member->guildLeague)
        return refused(leagueError::sameLeague);
    // A guild in no league skips both the waiting time and the price. The order of the tests
    // decides the code: a guild that moved recently hears `tooSoon` even if the player couldn't
    // pay.
    const bool free = member->guildLeague == 0;
    if (!free && !guildwar::mayMoveLeague(context, member->guid))
        return refused(leagueError::tooSoon);
    const std::int64_t price = free ? 0 : context.config.guildWar.leagueMoveSkulls;
    if (skullsOf(context) < price)
        return refused(leagueError::skulls);
    war::ensureWarGuild(context.db, member->guid);
    // `league_moved` is stamped on the free first choice too, so the waiting time that
    // `mayMoveLeague` measures starts there and not at the first paid move.
    context.db.execute("UPDATE war_guilds SET league = ?, league_moved = ? WHERE guid = ?",
                       {std::int64_t{target}, context.now, member->guid});
    Json reply = accepted();
    reply["league"] = target;
    reply["skull"] = charge(context, price);
    return reply;
}

/// Request 7705: every holder of the league's regions, the arena's best three, and each held region's vital as a
/// fraction.
Json holders(RequestContext& context)
{
    war::settle(context);
    const int league = askedLeague(context);
    const std::int64_t world = context.player.world;
    Json::array list;
    struct Held {
        int region;
        std::int64_t uid;
        std::int64_t guid;
    };
    // The rows are copied out and the query is released before the loop below, which runs further
    // lookups for each holder.
    std::vector<Held> held;
    auto rows = context.db.query("SELECT region, uid, guid FROM war_holders WHERE world = ? AND league = ? "
                                 "ORDER BY region, since, uid",
                                 {world, std::int64_t{league}});
    while (rows->next())
        held.push_back({static_cast<int>(rows->integer(0)), rows->integer(1), rows->integer(2)});
    rows.reset();
    // For each region, the sum of its holders' vitals and their number. A new entry starts at 0
    // and 0, and the map later gives the regions in ascending order.
    std::map<int, std::pair<double, int>> vitals;
    // Holders and the arena's best share this row shape and the one `list`, so the holders must be
    // added first to stay in front.
    const auto addRow = [&](int region, std::int64_t uid, std::int64_t guid) {
        const auto [name, country] = war::fighterName(context.db, uid);
        Json row;
        row["region"] = region;
        row["guid"] = guid;
        row["gname"] = war::guildName(context.db, guid);
        row["uid"] = uid;
        row["name"] = name;
        row["country"] = country;
        list.push_back(std::move(row));
    };
    for (const Held& holder : held) {
        addRow(holder.region, holder.uid, holder.guid);
        auto& [sum, count] = vitals[holder.region];
        sum += war::vitalOf(context, holder.uid).value;
        ++count;
    }
    // The arena's own standings are not kept here: its three stand in for the league's three best fighters.
    std::vector<std::pair<std::int64_t, std::int64_t>> best;
    // Players with no score above 0 are left out, so early in a season there may be fewer than
    // three rows, or none.
    auto top = context.db.query(
        "SELECT uid, guid FROM war_scores WHERE world = ? AND season = ? AND league = ? AND "
        "value > 0 ORDER BY value DESC, uid LIMIT ?",
        {world, war::seasonAt(context.config, context.now).number, std::int64_t{league}, std::int64_t{arenaTop}});
    while (top->next())
        best.emplace_back(top->integer(0), top->integer(1));
    top.reset();
    for (const auto& [uid, guid] : best)
        addRow(war::arena, uid, guid);
    Json::array vitalList;
    for (const auto& [region, figures] : vitals) {
        Json row;
        row["region"] = region;
        // The average vital of the region's holders as a part of `fullVital`: one holder at full
        // and one at half give 0.75. The count can't be 0, since an entry is made only when a
        // holder is added to it. Regions without holders don't appear.
        row["vitalRegion"] = figures.first / figures.second / war::fullVital;
        vitalList.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    reply["vitalRegionList"] = Json(std::move(vitalList));
    return reply;
}

/// Request 7706: a region's holders and one page of its log, newest first, with the minutes since each line.
Json history(RequestContext& context)
{
    war::settle(context);
    const int league = askedLeague(context);
    const int region = static_cast<int>(context.body.integer("region"));
    const std::int64_t page = context.config.guildWar.historyPage;
    Json::array holders;
    for (const std::int64_t uid : war::holdersOf(context.db, context.player.world, league, region)) {
        const Json holder = war::holderObject(context, uid, league, false);
        Json row;
        row["region"] = region;
        row["guid"] = holder["guid"];
        row["gname"] = holder["gname"];
        row["uid"] = uid;
        row["name"] = holder["name"];
        holders.push_back(std::move(row));
    }
    Json::array lines;
    // `skip` counts pages: with 20 lines to a page, a skip of 2 starts after 40 lines. Sorting by
    // descending id puts the newest first, and a page past the end comes back empty.
    auto rows = context.db.query("SELECT packet, name, gname, created FROM war_log WHERE world = ? AND league = ? AND "
                                 "region = ? ORDER BY id DESC LIMIT ? OFFSET ?",
                                 {std::int64_t{context.player.world}, std::int64_t{league}, std::int64_t{region}, page,
                                  context.body.integer("skip") * page});
    while (rows->next()) {
        // A stored packet that doesn't parse is replaced by an empty value, so its line still goes
        // out with the names and the minutes.
        const Json packet = Json::tryParse(rows->text(0)).value_or(Json());
        Json line;
        line["p"] = packet["p"];
        line["name"] = rows->text(1);
        line["gname"] = rows->text(2);
        line["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(3)) / 60);
        // These keys are copied only when the packet has them, so a line lacks a key instead of
        // carrying an empty one.
        for (const char* key : {"succ", "type", "id", "e"})
            if (packet.has(key))
                line[key] = packet[key];
        lines.push_back(std::move(line));
    }
    Json reply = accepted();
    reply["conqure"] = Json(std::move(holders));
    reply["list"] = Json(std::move(lines));
    return reply;
}

/// Request 7707: the best player (type 0) or guild (type 1) of each past season of the league, newest first.
Json legends(RequestContext& context)
{
    war::settle(context);
    const int league = askedLeague(context);
    Json::array list;
    // The request's `type` is matched directly against the `kind` column, and `legendRows` limits
    // how many seasons come back.
    auto rows = context.db.query("SELECT season, guid, gname, uid, name, value, country FROM war_legends WHERE "
                                 "world = ? AND league = ? AND kind = ? ORDER BY season DESC LIMIT ?",
                                 {std::int64_t{context.player.world}, std::int64_t{league},
                                  context.body.integer("type"), std::int64_t{context.config.guildWar.legendRows}});
    while (rows->next()) {
        Json row;
        row["leaqueNo"] = rows->integer(0);
        row["guid"] = rows->integer(1);
        row["gname"] = rows->text(2);
        row["uid"] = rows->integer(3);
        row["name"] = rows->text(4);
        row["value"] = static_cast<std::int64_t>(rows->real(5));
        row["country"] = rows->text(6);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Request 7708: the season's best fighters of the league and the player's own place.
Json playerRanking(RequestContext& context)
{
    war::settle(context);
    const int league = askedLeague(context);
    double value = 0;
    Json reply = accepted();
    reply["userRank"] = playerRank(context, league, context.player.uid, value);
    // Scores are kept as real numbers and sent as whole ones with the fraction cut off, so 12.9
    // goes out as 12. Ranking uses the full value, so two rows that show the same number may still
    // differ in the table.
    reply["userValue"] = static_cast<std::int64_t>(value);
    struct Scored {
        std::int64_t uid;
        std::int64_t guid;
        double value;
    };
    std::vector<Scored> scored;
    auto rows = context.db.query("SELECT uid, guid, value FROM war_scores WHERE world = ? AND season = ? AND "
                                 "league = ? AND value > 0 ORDER BY value DESC, uid LIMIT ?",
                                 {std::int64_t{context.player.world}, war::seasonAt(context.config, context.now).number,
                                  std::int64_t{league}, std::int64_t{context.config.guildWar.rankingRows}});
    while (rows->next())
        scored.push_back({rows->integer(0), rows->integer(1), rows->real(2)});
    rows.reset();
    Json::array list;
    std::int64_t rank = 0;
    // `rank` is simply the position in the sorted list. Equal scores get successive places and not
    // a shared one.
    for (const Scored& each : scored) {
        const auto [name, country] = war::fighterName(context.db, each.uid);
        Json row;
        row["rank"] = ++rank;
        row["guid"] = each.guid;
        row["gname"] = war::guildName(context.db, each.guid);
        row["uid"] = each.uid;
        row["name"] = name;
        row["value"] = static_cast<std::int64_t>(each.value);
        row["country"] = country;
        list.push_back(std::move(row));
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Request 7709: the season's best guilds of the league by their members' sums, and the player's guild's sum.
Json guildRanking(RequestContext& context)
{
    war::settle(context);
    const int league = askedLeague(context);
    const std::optional<war::Place> member = war::memberOf(context.db, context.player.uid);
    double value = 0;
    // Called for the sum it writes to `value`; the place it returns is not part of this reply.
    // Without a guild `value` stays 0.
    if (member)
        guildRank(context, league, member->guid, value);
    Json reply = accepted();
    reply["guildValue"] = static_cast<std::int64_t>(value);
    std::vector<std::pair<std::int64_t, double>> sums;
    auto rows = context.db.query("SELECT guid, SUM(value) AS sum FROM war_scores WHERE world = ? AND season = ? AND "
                                 "league = ? GROUP BY guid HAVING sum > 0 ORDER BY sum DESC, guid LIMIT ?",
                                 {std::int64_t{context.player.world}, war::seasonAt(context.config, context.now).number,
                                  std::int64_t{league}, std::int64_t{context.config.guildWar.rankingRows}});
    while (rows->next())
        sums.emplace_back(rows->integer(0), rows->real(1));
    rows.reset();
    Json::array list;
    std::int64_t rank = 0;
    for (const auto& [guid, sum] : sums) {
        auto guild = context.db.query("SELECT gname, country FROM guilds WHERE guid = ?", {guid});
        // A guild with scores but no row in `guilds` is passed over before `rank` is raised. If
        // the second of three is missing, the other two are sent as 1 and 2, and the list is one
        // shorter than the limit allows.
        if (!guild->next())
            continue;
        Json id;
        id["guid"] = guid;
        id["gname"] = guild->text(0);
        id["country_g"] = guild->text(1);
        Json row;
        row["rank"] = ++rank;
        row["_id"] = std::move(id);
        row["sumValue"] = static_cast<std::int64_t>(sum);
        list.push_back(std::move(row));
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

} // namespace

// True for a guild with no war row, with no league, or with no move on record. `moveLeague` asks
// this only for a guild that already has a league.
bool guildwar::mayMoveLeague(RequestContext& context, std::int64_t guid)
{
    auto row = context.db.query("SELECT league, league_moved FROM war_guilds WHERE guid = ?", {guid});
    if (!row->next() || row->integer(0) == 0 || row->integer(1) == 0)
        return true;
    // Times are in seconds, so a wait of 7 days is 604800. The move is allowed from the exact
    // moment the wait is over.
    return context.now - row->integer(1) >= context.config.guildWar.leagueMoveDays * 86400;
}

// The bounds declared here are the ranges the handlers count on when they narrow `home`, `region`
// and `league` to int. Widen one only after checking the handler that reads it.
void addGuildWarRequests(HandlerTable& table)
{
    const Member league = integer("league", 0, war::eliteLeague);
    const Member type = integer("type", 0, 1);
    table.add(homeRequest, setHome, {integer("home", 1, lastRegion)});
    table.add(infoRequest, info, {league});
    table.add(holdersRequest, holders,
              {league, optional(integer("silmido", 0, 1)), optional(integer("vitalRegion", 0, 1))});
    table.add(historyRequest, history, {league, integer("skip", 0, lastPage), integer("region", 1, lastRegion)});
    table.add(legendRequest, legends, {type, league});
    table.add(playerRankRequest, playerRanking, {type, league});
    table.add(guildRankRequest, guildRanking, {type, league});
    // Starts at 1, unlike the shared `league` member, which also takes 0. A guild can thus change
    // its league but not ask for none.
    table.add(leagueRequest, moveLeague, {integer("league", 1, war::eliteLeague)});
}

} // namespace server
