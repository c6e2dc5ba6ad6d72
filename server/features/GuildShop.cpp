#include "server/features/Guilds.h"

namespace server {

namespace {

constexpr int buyRequest = 7027 + 35007;
constexpr std::int64_t lastToolId = 999999999;

/// Request 7027: a member buys a tool of the guild shop at its price in skulls, whatever the body says it costs.
Json buy(RequestContext& context)
{
    Json reply;
    reply["ret"] = 0;
    const auto& prices = context.config.guildActivities.shopSkulls;
    const auto price = prices.find(std::to_string(context.body.integer("id")));
    const std::int64_t skulls =
        context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    reply["skull"] = skulls;
    if (!membershipOf(context) || price == prices.end() || skulls < price->second)
        return reply;
    context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {price->second, context.player.uid});
    reply["ret"] = 1;
    reply["skull"] = skulls - price->second;
    return reply;
}

} // namespace

void addGuildShopRequests(HandlerTable& table)
{
    // The price the game shows rides along; the shop's own is charged.
    table.add(buyRequest, buy, {integer("id", 0, lastToolId), optional(decimal("useSkull", 0, 1e18))});
}

} // namespace server
