#include "server/features/Leagues.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

constexpr int wireOffset = 35007;
constexpr int lobbyRequest = 6002 + wireOffset;
constexpr int legendsRequest = 6003 + wireOffset;
constexpr int rankingRequest = 6004 + wireOffset;
constexpr int resultRequest = 6007 + wireOffset;
constexpr int mineRequest = 6008 + wireOffset;
constexpr int runningRequest = 6009 + wireOffset;

/// The fight under way, as its running reports left it.
constexpr std::string_view runKind = "defence run";
/// A kill or fight count never comes near this.
constexpr std::int64_t mostKills = 1'000'000'000;

/// The defence keeps a season's best kills in the standing's win count, so that a closed season's results and
/// rewards carry them as every league's do; ranks follow the best kills, the earlier of equal scores first.
std::int64_t bestKills(const Standing& standing)
{
    return standing.win;
}

std::int64_t rankedDefenders(RequestContext& context)
{
    return context.db
        .integer("SELECT COUNT(*) FROM league_standings WHERE world = ? AND league = ? AND rank > 0",
                 {std::int64_t{context.player.world}, std::int64_t{defenceLeague}})
        .value_or(0);
}

/// A ranking row. "seq" orders equal kills by rank: the fraction is larger for the better rank of the same kills,
/// and 0 for an unranked row.
Json rankRow(std::int64_t uid, std::int64_t rank, std::string name, std::int64_t kill, std::string country,
             std::int64_t ranked)
{
    Json row;
    row["uid"] = uid;
    row["rank"] = rank;
    row["name"] = std::move(name);
    row["kill"] = kill;
    row["seq"] = static_cast<double>(kill) +
                 (rank > 0 ? static_cast<double>(ranked + 1 - rank) / static_cast<double>(ranked + 1) : 0.0);
    row["country"] = std::move(country);
    return row;
}

/// The caller's rank as its rankings show it, among the players and the built-in defenders.
std::int64_t shownRank(RequestContext& context, const Standing& mine)
{
    return defenceRank(defenderKills(context.db, context.config.leagues, context.player.uid), mine.rank,
                       bestKills(mine));
}

/// The top of the ranking, or the ranks around the caller with the caller always among them, in the order of "seq".
/// The caller's built-in defenders hold ranks among the players: a player of equal kills stands above one, since
/// the defender's score stood from the season's start.
Json rankingList(RequestContext& context, bool top)
{
    const LeagueSettings& settings = context.config.leagues;
    const Standing mine = standingOf(context.db, context.player.uid, defenceLeague);
    const std::vector<std::int64_t> defenders = defenderKills(context.db, settings, context.player.uid);
    const auto builtIn = static_cast<std::int64_t>(defenders.size());
    const std::int64_t ranked = rankedDefenders(context) + builtIn;
    std::int64_t from = 1;
    std::int64_t to = settings.rankingRows;
    if (!top) {
        const std::int64_t centre = mine.rank > 0 ? defenceRank(defenders, mine.rank, bestKills(mine)) : ranked + 1;
        from = std::max<std::int64_t>(1, centre - settings.aroundRows);
        to = centre + settings.aroundRows;
    }
    Json::array list;
    {
        // A player's rank rises by at most the defenders' count.
        auto rows = context.db.query("SELECT s.uid, s.rank, p.name, s.win, p.country FROM league_standings s "
                                     "JOIN players p ON p.uid = s.uid WHERE s.world = ? AND s.league = ? "
                                     "AND s.rank BETWEEN ? AND ? ORDER BY s.rank",
                                     {std::int64_t{context.player.world}, std::int64_t{defenceLeague},
                                      std::max<std::int64_t>(1, from - builtIn), to});
        while (rows->next()) {
            const std::int64_t rank = defenceRank(defenders, rows->integer(1), rows->integer(3));
            if (rank >= from && rank <= to)
                list.push_back(rankRow(rows->integer(0), rank, rows->text(2), rows->integer(3), rows->text(4), ranked));
        }
    }
    for (std::size_t i = 0; i < defenders.size(); ++i) {
        const std::int64_t kill = defenders[i];
        const std::int64_t playersAbove =
            context.db
                .integer("SELECT COUNT(*) FROM league_standings WHERE world = ? AND league = ? AND rank > 0 "
                         "AND win >= ?",
                         {std::int64_t{context.player.world}, std::int64_t{defenceLeague}, kill})
                .value_or(0);
        std::int64_t rank = playersAbove + 1;
        for (std::size_t j = 0; j < defenders.size(); ++j)
            if (defenders[j] > kill || (defenders[j] == kill && j < i))
                ++rank;
        if (rank >= from && rank <= to)
            list.push_back(rankRow(static_cast<std::int64_t>(i + 1), rank, settings.rivals[i].name, kill,
                                   settings.rivals[i].country, ranked));
    }
    if (!top && mine.rank == 0) {
        auto me = context.db.query("SELECT name, country FROM players WHERE uid = ?", {context.player.uid});
        if (me->next())
            list.push_back(rankRow(context.player.uid, 0, me->text(0), 0, me->text(1), ranked));
    }
    std::ranges::stable_sort(
        list, [](const Json& a, const Json& b) { return a["seq"].number_value() > b["seq"].number_value(); });
    return Json(std::move(list));
}

/// The caller's rank and best kills, and the top of the ranking.
Json lobbyReply(RequestContext& context)
{
    const Standing mine = standingOf(context.db, context.player.uid, defenceLeague);
    Json reply = accepted();
    reply["rank"] = shownRank(context, mine);
    reply["kill"] = bestKills(mine);
    reply["list"] = rankingList(context, true);
    return reply;
}

/// 6002: the lobby.
Json lobby(RequestContext& context)
{
    currentSeason(context, defenceLeague);
    return lobbyReply(context);
}

/// 6004: the top of the ranking ("top" 1) or the ranks around the caller, with the caller's rank.
Json ranking(RequestContext& context)
{
    const bool top = context.body.integer("top") == 1;
    currentSeason(context, defenceLeague);
    Json reply = accepted();
    reply["list"] = rankingList(context, top);
    if (!top)
        reply["rank"] = shownRank(context, standingOf(context.db, context.player.uid, defenceLeague));
    return reply;
}

/// 6003: the champions of the finished seasons, newest first.
Json legends(RequestContext& context)
{
    currentSeason(context, defenceLeague);
    // Ranks count the built-in defenders, so a season's champion is its best-ranked player, whatever the rank.
    auto rows = context.db.query("SELECT season, name, win, country FROM (SELECT season, name, win, country, "
                                 "ROW_NUMBER() OVER (PARTITION BY season ORDER BY rank, win DESC) AS place "
                                 "FROM league_results WHERE world = ? AND league = ?) "
                                 "WHERE place = 1 ORDER BY season DESC LIMIT ?",
                                 {std::int64_t{context.player.world}, std::int64_t{defenceLeague},
                                  std::int64_t{context.config.leagues.legendRows}});
    Json::array list;
    while (rows->next()) {
        Json row;
        row["no"] = rows->integer(0);
        row["name"] = rows->text(1);
        row["kill"] = rows->integer(2);
        row["country"] = rows->text(3);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// 6008: the caller's own finished seasons, newest first.
Json myLegends(RequestContext& context)
{
    currentSeason(context, defenceLeague);
    auto rows = context.db.query(
        "SELECT season, rank, win FROM league_results WHERE uid = ? AND league = ? "
        "ORDER BY season DESC LIMIT ?",
        {context.player.uid, std::int64_t{defenceLeague}, std::int64_t{context.config.leagues.legendRows}});
    Json::array list;
    while (rows->next()) {
        Json row;
        row["leaqueNo"] = rows->integer(0);
        row["rank"] = rows->integer(1);
        row["kill"] = rows->integer(2);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// The kills that the running reports of the fight under way reached in `season`; 0 for none.
std::int64_t runningKills(RequestContext& context, const Season& season)
{
    auto row = context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?",
                                {context.player.uid, std::string(runKind)});
    if (!row->next())
        return 0;
    const std::optional<Json> run = Json::tryParse(row->text(0));
    if (!run || (*run)["season"].int64_value() != season.number)
        return 0;
    return std::clamp<std::int64_t>((*run)["kill"].int64_value(), 0, mostKills);
}

void endRun(RequestContext& context)
{
    context.db.execute("DELETE FROM profiles WHERE uid = ? AND kind = ?", {context.player.uid, std::string(runKind)});
}

/// Takes a new best of the season: the caller moves up past every score below it and stays behind the equal ones,
/// which came first.
void recordBest(RequestContext& context, const Standing& mine, std::int64_t kill)
{
    const std::int64_t world = context.player.world;
    const std::int64_t league = defenceLeague;
    const std::int64_t above = context.db
                                   .integer("SELECT COUNT(*) FROM league_standings WHERE world = ? AND league = ? "
                                            "AND rank > 0 AND win >= ? AND uid <> ?",
                                            {world, league, kill, context.player.uid})
                                   .value_or(0);
    const std::int64_t oldRank = mine.rank > 0 ? mine.rank : rankedDefenders(context) + 1;
    const std::int64_t newRank = above + 1;
    context.db.execute("UPDATE league_standings SET rank = rank + 1 WHERE world = ? AND league = ? "
                       "AND rank >= ? AND rank < ?",
                       {world, league, newRank, oldRank});
    context.db.execute("UPDATE league_standings SET rank = ?, win = ? WHERE uid = ? AND league = ?",
                       {newRank, kill, context.player.uid, league});
}

/// 6007: a finished fight. The season's best takes the larger of its kills and the last running report's, so that
/// a result never counts less than the fight was seen to reach; the fight count follows the reported one. Answers
/// as the lobby.
Json result(RequestContext& context)
{
    const Season season = currentSeason(context, defenceLeague);
    const std::int64_t kill = std::max(context.body.integer("kill"), runningKills(context, season));
    const std::int64_t counting = context.body.integer("defCounting");
    endRun(context);
    context.db.execute("INSERT INTO league_standings (uid, league, world) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, league) DO NOTHING",
                       {context.player.uid, std::int64_t{defenceLeague}, std::int64_t{context.player.world}});
    const Standing mine = standingOf(context.db, context.player.uid, defenceLeague);
    if (kill > bestKills(mine))
        recordBest(context, mine, kill);
    context.db.execute("UPDATE league_standings SET counting = ? WHERE uid = ? AND league = ?",
                       {counting, context.player.uid, std::int64_t{defenceLeague}});
    return lobbyReply(context);
}

/// 6009: the running score of the fight under way, which replaces the last; 0 gives the fight up, and it then
/// counts nothing. A score of an ended season counts in none.
Json running(RequestContext& context)
{
    const std::int64_t kill = static_cast<std::int64_t>(context.body.number("killDef"));
    const Season season = currentSeason(context, defenceLeague);
    if (kill <= 0) {
        endRun(context);
        return accepted();
    }
    Json run;
    run["kill"] = kill;
    run["season"] = season.number;
    storeProfile(context, runKind, run);
    return accepted();
}

} // namespace

std::vector<std::int64_t> defenderKills(Database& db, const LeagueSettings& settings, std::int64_t uid)
{
    const std::int64_t base =
        db.integer("SELECT win FROM league_results WHERE uid = ? AND league = ? AND win > 0 ORDER BY season DESC "
                   "LIMIT 1",
                   {uid, std::int64_t{defenceLeague}})
            .value_or(settings.defenceRivalKills);
    std::vector<std::int64_t> kills;
    for (std::size_t i = 0; i < settings.defenceRivals.size() && i < settings.rivals.size(); ++i)
        kills.push_back(std::min(
            static_cast<std::int64_t>(std::llround(static_cast<double>(base) * settings.defenceRivals[i])), mostKills));
    return kills;
}

std::int64_t defenceRank(const std::vector<std::int64_t>& defenders, std::int64_t rank, std::int64_t kill)
{
    if (rank <= 0)
        return 0;
    return rank + std::ranges::count_if(defenders, [kill](std::int64_t theirs) { return theirs > kill; });
}

void addLeagueDefenceRequests(HandlerTable& table)
{
    table.add(lobbyRequest, lobby, {});
    table.add(legendsRequest, legends, {});
    table.add(rankingRequest, ranking, {integer("top", 0, 1)});
    table.add(resultRequest, result, {integer("kill", 0, mostKills), integer("defCounting", 0, mostKills)});
    table.add(mineRequest, myLegends, {});
    table.add(runningRequest, running, {number("killDef", 0, static_cast<double>(mostKills))});
}

} // namespace server
