#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

constexpr int leaveRequest = 39 + 35007;
constexpr int returnRequest = 40 + 35007;
constexpr std::int64_t secondsPerMinute = 60;

Json leave(RequestContext& context)
{
    recordLeave(context);
    return accepted();
}

Json comeBack(RequestContext& context)
{
    const Absence absence = consumeAbsence(context);
    Json reply = accepted();
    reply["idle_min"] = absence.minutes;
    reply["idle_r"] = absence.round;
    reply["idle_mark"] = absence.marks;
    return reply;
}

} // namespace

void recordLeave(RequestContext& context)
{
    const std::int64_t round = requireInteger(context.payload, "r");
    optionalInteger(context.payload, "bz_count");
    optionalNumber(context.payload, "bz_rate");
    // A report without businesses, or a server move, earns no business marks while away.
    const double businessMarks = std::max(0.0, optionalNumber(context.payload, "bz_mark").value_or(0));
    context.db.execute("UPDATE players SET leave_time = ?, round = ?, bz_mark = ?, last_seen = ? WHERE uid = ?",
                       {context.now, round, businessMarks, context.now, context.player.uid});
}

Absence consumeAbsence(RequestContext& context)
{
    auto query = context.db.query("SELECT leave_time, bz_mark FROM players WHERE uid = ?", {context.player.uid});
    if (!query->next() || query->isNull(0))
        return {};
    const std::int64_t away = std::max<std::int64_t>(0, context.now - query->integer(0));
    const double businessMarks = query->real(1);
    query.reset();
    context.db.execute("UPDATE players SET leave_time = NULL WHERE uid = ?", {context.player.uid});

    Absence absence;
    absence.minutes = away / secondsPerMinute;
    const auto paidSeconds = static_cast<double>(std::min(away, context.config.idleMarkCapSeconds));
    absence.marks = businessMarks * paidSeconds / static_cast<double>(context.config.idleMarkPeriodSeconds);
    return absence;
}

void addAbsenceRequests(HandlerTable& table)
{
    table.add(leaveRequest, leave);
    table.add(returnRequest, comeBack);
}

} // namespace server
