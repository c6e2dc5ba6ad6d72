#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

constexpr int statusRequest = 6103 + 35007;
/// The game reads these values as "on".
constexpr int fameEventOn = 100;
constexpr std::int64_t mostCount = 1'000'000'000;
constexpr double mostRate = 1e12;

/// Keeps the reported gems and marks within what the game can hold, and answers the shared figures; a banned
/// player learns of the ban here and changes nothing.
Json report(RequestContext& context)
{
    const Body& body = context.body;
    const std::int64_t gems = std::min(body.integer("gem"), context.config.limits.mostGems);
    const double marks = body.optionalNumber("mark").value_or(0);
    const std::optional<double> businessMarks = body.optionalNumber("bz_mark");
    if (!isBanned(context.db, context.player.uid))
        context.db.execute("UPDATE players SET gem = ?, mark_total = MIN(mark_total + ?, ?), "
                           "bz_mark = COALESCE(?, bz_mark), last_seen = ? WHERE uid = ?",
                           {gems, marks, context.config.limits.mostMarks,
                            businessMarks ? SqlValue(*businessMarks) : SqlValue(nullptr), context.now,
                            context.player.uid});
    Json reply = accepted();
    addStatus(context, reply);
    return reply;
}

} // namespace

Json wantedList(const ServerConfig& config)
{
    Json::array ids;
    for (const std::int64_t id : config.wanted.gangsters)
        ids.emplace_back(id);
    return Json(std::move(ids));
}

void addStatus(RequestContext& context, Json& reply)
{
    auto player = context.db.query("SELECT month_package_until, note_tm_idx, ban FROM players WHERE uid = ?",
                                   {context.player.uid});
    if (!player->next())
        throw Refusal(Refusal::unauthorised, "no such player");
    // Leaving the month package out ends it on the device, so it is sent only while it runs.
    const std::int64_t packageLeft = player->integer(0) - context.now;
    if (packageLeft > 0)
        reply["monthPackage"] = packageLeft;
    reply["noteTmIdx"] = player->integer(1);
    reply["ban"] = player->integer(2);
    player.reset();

    reply["mail"] = context.db.integer("SELECT COUNT(*) FROM posts WHERE uid = ? AND claimed = 0", {context.player.uid})
                        .value_or(0);
    reply["eventToken2X"] = context.config.events.doubleRewards ? 1 : 0;
    reply["isEventFame"] = context.config.events.fameEvent ? fameEventOn : 0;
    reply["bz_value"] = context.config.businessValue;
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
}

void addStatusRequests(HandlerTable& table)
{
    table.add(statusRequest, report,
              {integer("gem", 0, mostCount), optional(number("mark", 0, mostMarkAmount)),
               optional(integer("bz_count", 0, mostCount)), optional(number("bz_rate", 0, mostRate)),
               optional(number("bz_mark", 0, mostMarkAmount))},
              HandlerTable::Access::evenBanned);
}

} // namespace server
