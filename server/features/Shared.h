#pragma once

#include "server/Requests.h"

namespace server {

/// What the player earned while away, from the leave time that requests 38 and 39 record.
struct Absence {
    std::int64_t minutes = 0;
    /// The round the absence brings the player to; 0 credits no rounds.
    std::int64_t round = 0;
    double marks = 0;
};

/// Records that the player leaves now, at round `r`, with the business report of the payload.
void recordLeave(RequestContext& context);
/// The members that `recordLeave` reads.
Members leaveMembers();

/// Pays out the recorded absence once: the leave time is cleared, so the login and the return never both pay it.
Absence consumeAbsence(RequestContext& context);

/// The figures that the login and the status report both hand back: month package, events, notes, mail, business
/// value, wanted list and ban.
void addStatus(RequestContext& context, Json& reply);

/// The weekly wanted list as the game reads it.
Json wantedList(const ServerConfig& config);

/// Automatic saves that the player has on the server.
std::int64_t autoSaveCount(RequestContext& context);

/// The members of a fighting profile that the server keeps (the league, training and war profiles): the squads,
/// the leader and extra rates, and the figures: powers, totals, counts and every tool rate.
const Members& profileMembers();
/// The members of `profileMembers` that the body carries, as they came.
Json keptProfile(const Body& body);

/// Two lower-case letters, as the flags are named.
bool isCountryCode(std::string_view code);

/// The most marks that the game holds at once, or that one report or payout carries: the game counts them in 64
/// bits.
inline constexpr double mostMarkAmount = 9.2e18;

/// A mark total as the server keeps and answers it: not below 0 and not past the settings' largest.
double boundedMarks(const ServerConfig& config, double marks);

} // namespace server
