#include "server/Allowance.h"
#include "server/Requests.h"

#include <algorithm>
#include <string>

namespace server {

namespace {

constexpr int toolExchangeRequest = 75 + 35007;
constexpr int medalDropRequest = 6202 + 35007;
constexpr int medalHistoryRequest = 6203 + 35007;
/// Drops a history page holds.
constexpr std::int64_t historyPage = 20;
/// Pages past this are empty; it keeps the offset small.
constexpr std::int64_t lastHistoryPage = 1000;
/// Drop places run from the two raids to the free draw; grades from 1 to 5; raid levels from 0 to 2.
constexpr std::int64_t lastPlace = 6;
constexpr std::int64_t lastGrade = 5;
constexpr std::int64_t lastLevel = 2;
constexpr std::int64_t mostCount = 1'000'000'000;
/// Medal ids of the table stay below this; a value, a grade's base plus its roll, far below the other.
constexpr std::int64_t lastMedal = 999;
constexpr std::int64_t mostMedalValue = 10'000'000;
constexpr std::size_t longestPlace = 64;

std::int64_t exchangesOf(RequestContext& context)
{
    return context.db.integer("SELECT change_gem_tool FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Spends exchange counts, one a piece; a count the player does not hold is refused and changes nothing.
Json exchangeTools(RequestContext& context)
{
    const std::int64_t count = context.body.integer("count");
    const std::int64_t held = exchangesOf(context);
    Json reply;
    if (count < 1 || count > held) {
        reply["ret"] = 0;
        reply["changeGemTool"] = held;
        return reply;
    }
    context.db.execute("UPDATE players SET change_gem_tool = change_gem_tool - ? WHERE uid = ?",
                       {count, context.player.uid});
    reply["ret"] = 1;
    reply["changeGemTool"] = held - count;
    return reply;
}

/// Records a medal that the player won, for everyone's drop history; one account reports only so many an hour.
Json reportMedalDrop(RequestContext& context)
{
    const std::int64_t place = context.body.integer("where");
    const std::int64_t medal = context.body.integer("id");
    const std::int64_t grade = context.body.integer("r");
    const std::int64_t value = context.body.integer("value");
    const std::int64_t level = context.body.optionalInteger("level").value_or(0);
    if (!allowOnce(context.db, accountSubject(context.player.uid), "medalDrop", context.now,
                   context.config.limits.medalDropsPerHour, secondsPerHour))
        throw Refusal(Refusal::refused, "too many medal drops");
    context.db.execute("INSERT INTO medal_drops (uid, world, created, place, medal, grade, value, level) "
                       "SELECT uid, world, ?, ?, ?, ?, ?, ? FROM players WHERE uid = ?",
                       {context.now, place, medal, grade, value, level, context.player.uid});
    return accepted();
}

/// One page of the drops of the player's world, newest first, for one place or grade when asked.
Json medalHistory(RequestContext& context)
{
    const std::int64_t page = std::min(context.body.integer("skip"), lastHistoryPage);
    const std::optional<std::int64_t> grade = context.body.optionalInteger("rarity");
    const std::optional<std::int64_t> place = context.body.optionalInteger("where");
    const std::int64_t world =
        context.db.integer("SELECT world FROM players WHERE uid = ?", {context.player.uid}).value_or(worldNone);
    auto rows = context.db.query(
        "SELECT d.created, d.uid, p.name, d.place, d.medal, d.grade, d.value, d.level FROM medal_drops d "
        "JOIN players p ON p.uid = d.uid WHERE d.world = ? AND (? IS NULL OR d.grade = ?) AND "
        "(? IS NULL OR d.place = ?) ORDER BY d.id DESC LIMIT ? OFFSET ?",
        {world, grade ? SqlValue(*grade) : SqlValue(nullptr), grade ? SqlValue(*grade) : SqlValue(nullptr),
         place ? SqlValue(*place) : SqlValue(nullptr), place ? SqlValue(*place) : SqlValue(nullptr), historyPage,
         page * historyPage});
    Json::array list;
    while (rows->next()) {
        Json drop;
        drop["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(0)) / secondsPerMinute);
        drop["uid"] = rows->integer(1);
        drop["name"] = rows->text(2);
        drop["where"] = rows->integer(3);
        drop["id"] = rows->integer(4);
        drop["rarity"] = rows->integer(5);
        drop["value"] = rows->integer(6);
        drop["level"] = rows->integer(7);
        list.push_back(std::move(drop));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

} // namespace

void addItemRequests(HandlerTable& table)
{
    table.add(toolExchangeRequest, exchangeTools, {integer("count", -mostCount, mostCount)});
    table.add(medalDropRequest, reportMedalDrop,
              {integer("where", 0, lastPlace), integer("id", 1, lastMedal), integer("r", 1, lastGrade),
               integer("value", 0, mostMedalValue), optional(integer("level", 0, lastLevel)),
               text("whereStr", longestPlace), optional(text("text", longestPlace))});
    table.add(medalHistoryRequest, medalHistory,
              {integer("skip", 0, mostCount), optional(integer("rarity", 0, lastGrade)),
               optional(integer("where", 0, lastPlace))});
}

} // namespace server
