#include "server/Requests.h"

namespace server {

namespace {

constexpr int skullBoxRequest = 59 + 35007;
constexpr int fameBoxRequest = 93 + 35007;
/// The most that one strong box can add: a tripled box of the richest stage, with room to spare.
constexpr std::int64_t largestBoxGain = 1'000'000;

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

/// Adds a strong box's skulls or fame to the player's total, which only the server keeps, and answers the new total.
Json addBoxGain(RequestContext& context, const BoxGain& kind)
{
    const std::int64_t gain = requireInteger(context.payload, kind.key);
    if (gain < 1 || gain > largestBoxGain)
        throw Refusal(Refusal::malformed, std::string("a strong box cannot give that much ") + kind.key);
    context.db.execute(kind.add, {gain, context.player.uid});
    Json reply = accepted();
    reply[kind.key] = static_cast<double>(context.db.integer(kind.total, {context.player.uid}).value_or(0));
    return reply;
}

Json skullBox(RequestContext& context)
{
    return addBoxGain(context, skulls);
}

Json fameBox(RequestContext& context)
{
    return addBoxGain(context, fame);
}

} // namespace

void addStrongBoxRequests(HandlerTable& table)
{
    table.add(skullBoxRequest, skullBox);
    table.add(fameBoxRequest, fameBox);
}

} // namespace server
