#include "server/Requests.h"

#include <algorithm>

namespace server {

namespace {

constexpr int skullBoxRequest = 59 + 35007;
constexpr int fameBoxRequest = 93 + 35007;
/// The most that one strong box can add: a tripled box of the richest stage, with room to spare.
constexpr std::int64_t largestBoxGain = 1'000'000;
/// A touched box holds this many skulls plus the player's skull bonus, which cannot pass its limit, or this much fame.
constexpr std::int64_t boxSkullBase = 50;
constexpr std::int64_t boxSkullBonusLimit = 50;
constexpr std::int64_t boxFame = 50;
/// A round stands at most one box and lasts longer than this, walk, fight and closing fade together; a second box
/// touched sooner is a replay.
constexpr std::int64_t boxSeconds = 3;

/// Notes the touch of a box, refusing one that follows the last too closely to be another round's.
void touchBox(RequestContext& context)
{
    const std::int64_t last =
        context.db.integer("SELECT box_touched FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    if (last > 0 && context.now >= last && context.now - last < boxSeconds)
        throw Refusal(Refusal::refused, "one strong box a round");
    context.db.execute("UPDATE players SET box_touched = ? WHERE uid = ?", {context.now, context.player.uid});
}

/// One kind of strong-box gain: its payload key and the statements that add it and read the total back.
struct BoxGain {
    const char* key;
    const char* add;
    const char* total;
};

constexpr BoxGain skulls{"skull", "UPDATE players SET skull = skull + ? WHERE uid = ?",
                         "SELECT skull FROM players WHERE uid = ?"};
constexpr BoxGain fame{"fame", "UPDATE players SET fame = fame + ? WHERE uid = ?",
                       "SELECT CAST(fame AS INTEGER) FROM players WHERE uid = ?"};

/// Adds skulls or fame to the player's total, which only the server keeps, and answers the new total.
Json addGain(RequestContext& context, const BoxGain& kind, std::int64_t gain)
{
    context.db.execute(kind.add, {gain, context.player.uid});
    Json reply = accepted();
    reply[kind.key] = static_cast<double>(context.db.integer(kind.total, {context.player.uid}).value_or(0));
    return reply;
}

/// The gain that the doubling offer names, within what one box can give.
Json addBoxGain(RequestContext& context, const BoxGain& kind)
{
    const std::int64_t gain = requireInteger(context.payload, kind.key);
    if (gain < 1 || gain > largestBoxGain)
        throw Refusal(Refusal::malformed, std::string("a strong box cannot give that much ") + kind.key);
    return addGain(context, kind, gain);
}

/// A touched box gives what the server knows a box holds; the doubling offer's grant names its own gain.
Json skullBox(RequestContext& context)
{
    if (!context.payload.has("get"))
        return addBoxGain(context, skulls);
    touchBox(context);
    const std::int64_t bonus =
        std::clamp<std::int64_t>(optionalInteger(context.payload, "boxSkull").value_or(0), 0, boxSkullBonusLimit);
    return addGain(context, skulls, boxSkullBase + bonus);
}

Json fameBox(RequestContext& context)
{
    if (!context.payload.has("get"))
        return addBoxGain(context, fame);
    touchBox(context);
    return addGain(context, fame, boxFame);
}

} // namespace

void addStrongBoxRequests(HandlerTable& table)
{
    table.add(skullBoxRequest, skullBox);
    table.add(fameBoxRequest, fameBox);
}

} // namespace server
