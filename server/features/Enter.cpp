/*
 * Answers the main screen's opening request with the player's guild, skulls, league, fame and
 * wanted list, and takes in new roster counts later on. Both handlers work on the session player's
 * row.
 */
#include "server/features/Fame.h"
#include "server/features/Shared.h"

namespace server {

namespace {

constexpr int enterRequest = 7100 + 35007;
constexpr int countsRequest = 71 + 35007;
/// Guild buildings whose levels the main screen shows.
constexpr int guildBuildings = 7;
constexpr std::int64_t mostCount = 1'000'000'000;

Json enter(RequestContext& context)
{
    auto player =
        context.db.query("SELECT guid, gibu_index, skull, league FROM players WHERE uid = ?", {context.player.uid});
    if (!player->next())
        throw Refusal(Refusal::unauthorised, "no such player");
    Json reply = accepted();
    // All columns go into the reply before the query is released, as the row cannot be read
    // afterwards.
    reply["guid"] = player->integer(0);
    reply["gibuIndex"] = player->integer(1);
    reply["skull"] = player->integer(2);
    reply["league"] = player->integer(3);
    player.reset();
    reply["fame"] = fameTotal(context);
    reply["enableLeague"] = 0;
    // Seven zeros, whatever guild the player is in.
    reply["building"] = Json(Json::array(guildBuildings, Json(0)));
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    return reply;
}

/// The roster's size after a rebirth donation; "cnt" tells the game whether it has an automatic save here yet.
Json counts(RequestContext& context)
{
    const std::int64_t gangsters = context.body.integer("gster");
    const std::int64_t tools = context.body.integer("tool");
    // Overwrites the stored counts with the sent totals instead of adding to them, so repeating
    // the request does no harm.
    context.db.execute("UPDATE players SET gster = ?, tool = ?, last_seen = ? WHERE uid = ?",
                       {gangsters, tools, context.now, context.player.uid});
    Json reply = accepted();
    // Exit saves count here too, so "cnt" can be above 0 without any automatic one.
    reply["cnt"] = autoSaveCount(context);
    return reply;
}

} // namespace

void addEnterRequests(HandlerTable& table)
{
    table.add(enterRequest, enter, {});
    table.add(countsRequest, counts, {integer("gster", 0, mostCount), integer("tool", 0, mostCount)});
}

} // namespace server
