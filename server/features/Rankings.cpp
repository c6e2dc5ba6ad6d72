#include "server/features/Leagues.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace server {

namespace {

constexpr int wireOffset = 35007;
constexpr int roundRequest = 3001 + wireOffset;
constexpr int markRequest = 3002 + wireOffset;
/// The marks of a ranking row travel in thousands: a tenth of the hundreds that a rebirth answers.
constexpr double markUnit = 1000;

/// A game-wide ranking over one figure of the players of the caller's world: the best round or the lifetime marks.
/// Players without the figure are not ranked; the caller always stands in the list around the caller.
struct Ranked {
    std::string_view column;
    std::string_view member;
};
constexpr Ranked byRound{"round", "mr"};
constexpr Ranked byMarks{"mark_total", "ms"};

/// The figure as a whole number; lifetime marks may pass what one holds even in thousands, and then stand at the most.
Json figureOf(const Ranked& ranked, double value)
{
    using Limits = std::numeric_limits<std::int64_t>;
    const double figure = ranked.column == byRound.column ? value : value / markUnit;
    if (std::isnan(figure))
        return Json(std::int64_t{0});
    if (figure >= static_cast<double>(Limits::max()))
        return Json(Limits::max());
    if (figure <= static_cast<double>(Limits::min()))
        return Json(Limits::min());
    return Json(static_cast<std::int64_t>(figure));
}

Json rankRow(std::int64_t uid, std::int64_t rank, const std::string& name, const Ranked& ranked, double value,
             const std::string& country)
{
    Json row;
    row["uid"] = uid;
    row["rank"] = rank;
    row["name"] = name;
    row[std::string(ranked.member)] = figureOf(ranked, value);
    row["country"] = country;
    return row;
}

/// 3001 and 3002: the top of the ranking ("top" 1), or the ranks around the caller; "min" to the season's end.
Json ranking(RequestContext& context, const Ranked& ranked)
{
    const std::int64_t top = context.body.integer("top");
    const std::string column(ranked.column);
    const std::int64_t world = context.player.world;
    const LeagueSettings& settings = context.config.leagues;
    auto me = context.db.query("SELECT name, country, " + column + " FROM players WHERE uid = ?", {context.player.uid});
    if (!me->next())
        throw Refusal(Refusal::unauthorised, "no such player");
    const std::string myName = me->text(0);
    const std::string myCountry = me->text(1);
    const double mine = me->real(2);
    me.reset();
    // Equal figures rank by the earlier player.
    const std::int64_t place =
        mine > 0 ? 1 + context.db
                           .integer("SELECT COUNT(*) FROM players WHERE world = ? AND " + column + " > 0 AND (" +
                                        column + " > ? OR (" + column + " = ? AND uid < ?))",
                                    {world, mine, mine, context.player.uid})
                           .value_or(0)
                 : 0;
    std::int64_t from = 1;
    std::int64_t count = settings.rankingRows;
    if (top != 1) {
        const std::int64_t centre =
            place > 0
                ? place
                : 1 + context.db.integer("SELECT COUNT(*) FROM players WHERE world = ? AND " + column + " > 0", {world})
                          .value_or(0);
        from = std::max<std::int64_t>(1, centre - settings.aroundRows);
        count = centre + settings.aroundRows - from + 1;
    }
    auto rows = context.db.query("SELECT uid, name, country, " + column + " FROM players WHERE world = ? AND " +
                                     column + " > 0 ORDER BY " + column + " DESC, uid LIMIT ? OFFSET ?",
                                 {world, count, from - 1});
    Json::array list;
    std::int64_t rank = from;
    while (rows->next())
        list.push_back(rankRow(rows->integer(0), rank++, rows->text(1), ranked, rows->real(3), rows->text(2)));
    rows.reset();
    if (top != 1 && place == 0)
        list.push_back(rankRow(context.player.uid, 0, myName, ranked, 0, myCountry));
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    const Season season = currentSeason(context, pvpLeague);
    reply["min"] = std::max<std::int64_t>(0, (season.ends - context.now + 59) / 60);
    return reply;
}

Json roundRanking(RequestContext& context)
{
    return ranking(context, byRound);
}

Json markRanking(RequestContext& context)
{
    return ranking(context, byMarks);
}

} // namespace

void addRankingRequests(HandlerTable& table)
{
    table.add(roundRequest, roundRanking, {integer("top", 0, 1)});
    table.add(markRequest, markRanking, {integer("top", 0, 1)});
}

} // namespace server
