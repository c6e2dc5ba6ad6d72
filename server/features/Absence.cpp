/*
 * Stores the moment a player leaves and turns the time away into idle marks at the return. The
 * leave request writes the time, the round and a bounded business mark amount into the player's
 * row; the return request reads the time and amount back, clears the time and answers with the
 * marks earned. That row is the only link between the two requests.
 */
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

constexpr int leaveRequest = 39 + 35007;
constexpr int returnRequest = 40 + 35007;
constexpr std::int64_t secondsPerMinute = 60;
constexpr std::int64_t lastRound = 1'000'000'000;
constexpr double mostRate = 1e12;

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

Members leaveMembers()
{
    return {integer("r", 0, lastRound), optional(integer("bz_count", 0, lastRound)),
            optional(number("bz_rate", 0, mostRate)), optional(number("bz_mark", 0, mostMarkAmount))};
}

void recordLeave(RequestContext& context)
{
    const std::int64_t round = context.body.integer("r");
    // A report without businesses, or a server move, earns no business marks while away.
    const double businessMarks = boundedMarks(context.config, context.body.optionalNumber("bz_mark").value_or(0));
    // A repeated leave overwrites the earlier one, so time away counts from the latest report.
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
    // With the time cleared, a second return finds null and earns nothing.
    context.db.execute("UPDATE players SET leave_time = NULL WHERE uid = ?", {context.player.uid});

    Absence absence;
    absence.minutes = away / secondsPerMinute;
    // The cap limits the marks, not the reported minutes: 7200 seconds away with a cap of 3600, a
    // period of 60 and 2 business marks give 120 minutes and 2 * 3600 / 60 = 120 marks, before the
    // bounds.
    const auto paidSeconds = static_cast<double>(std::min(away, context.config.idleMarkCapSeconds));
    const double earned = businessMarks * paidSeconds / static_cast<double>(context.config.idleMarkPeriodSeconds);
    absence.marks = std::min(boundedMarks(context.config, earned), mostMarkAmount);
    return absence;
}

double boundedMarks(const ServerConfig& config, double marks)
{
    // Infinity and NaN become 0 here, as clamping alone would turn infinity into the maximum and
    // let NaN through.
    return std::isfinite(marks) ? std::clamp(marks, 0.0, config.limits.mostMarks) : 0.0;
}

void addAbsenceRequests(HandlerTable& table)
{
    table.add(leaveRequest, leave, leaveMembers());
    table.add(returnRequest, comeBack, {});
}

} // namespace server
