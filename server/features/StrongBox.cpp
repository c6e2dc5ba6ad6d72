#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

constexpr int boxSkullRequest = 59 + 35007;
constexpr int boxFameRequest = 93 + 35007;
/// Every box of skulls holds this many, plus the player's skull bonus.
constexpr std::int64_t boxSkullBase = 50;
constexpr std::int64_t boxSkullBonusLimit = 50;
constexpr double boxFame = 50;

/// Skulls from a strong box: the base and the bonus the device names, which cannot exceed its limit.
Json boxSkulls(RequestContext& context)
{
    const std::int64_t bonus =
        std::clamp<std::int64_t>(optionalInteger(context.payload, "boxSkull").value_or(0), 0, boxSkullBonusLimit);
    context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?",
                       {boxSkullBase + bonus, context.player.uid});
    Json reply = accepted();
    reply["skull"] = context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    return reply;
}

/// Fame from a strong box.
Json boxFameReward(RequestContext& context)
{
    context.db.execute("UPDATE players SET fame = fame + ? WHERE uid = ?", {boxFame, context.player.uid});
    Json reply = accepted();
    auto row = context.db.query("SELECT fame FROM players WHERE uid = ?", {context.player.uid});
    reply["fame"] = row->next() ? row->real(0) : 0.0;
    return reply;
}

} // namespace

void addStrongBoxRequests(HandlerTable& table)
{
    table.add(boxSkullRequest, boxSkulls);
    table.add(boxFameRequest, boxFameReward);
}

} // namespace server
