/*
 * Answers one request with the server's clock: the request's own time, written as UTC text under
 * "tm".
 */
#include "server/features/Shared.h"

namespace server {

namespace {

constexpr int timeRequest = 30 + 35007;

Json serverTime(RequestContext& context)
{
    Json reply = accepted();
    reply["tm"] = utcText(context.now);
    return reply;
}

} // namespace

void addTimeRequests(HandlerTable& table)
{
    table.add(timeRequest, serverTime, {});
}

} // namespace server
