#include "server/features/Shared.h"

namespace server {

namespace {

constexpr int wantedRequest = 90 + 35007;

/// This week's wanted gangsters, as the settings name them.
Json wanted(RequestContext& context)
{
    Json reply = accepted();
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    return reply;
}

} // namespace

void addWantedRequests(HandlerTable& table)
{
    table.add(wantedRequest, wanted, {});
}

} // namespace server
