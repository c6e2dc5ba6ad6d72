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

/// Pays out the recorded absence once: the leave time is cleared, so the login and the return never both pay it.
Absence consumeAbsence(RequestContext& context);

/// The figures that the login and the status report both hand back: month package, events, notes, mail, business
/// value, wanted list and ban.
void addStatus(RequestContext& context, Json& reply);

/// The weekly wanted list as the game reads it.
Json wantedList(const ServerConfig& config);

/// Keeps a profile upload of a kind ("league", "training"): its squads, objects and figures, and its powers for
/// matching. A body without both squads is refused.
void storeProfile(RequestContext& context, std::string_view kind, const Json& profile);

/// Automatic saves that the player has on the server.
std::int64_t autoSaveCount(RequestContext& context);

} // namespace server
