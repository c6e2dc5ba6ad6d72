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

/// The index of the newest note still in the player's inbox, 0 when it is empty: the game lights its notes badge
/// while this is above the index it last showed.
std::int64_t newestNote(RequestContext& context);

/// The kind of timed event whose button the game shows now, 0 for none.
int shownEventKind(const ServerConfig& config, std::int64_t now);

/// Adds to the player's standing for today while the event runs and counts `counts` ("rounds", "marks",
/// "leagueWins"); anything else is left alone.
void addEventStanding(RequestContext& context, std::string_view counts, std::int64_t amount);

/// Once the event has ended, posts each place of the player's world its reward, once per world.
void payEventRewards(RequestContext& context);

/// What the login says of a gift that the settings set to `offered`: 200 once the player took it, as the
/// players' column `takenColumn` tells.
int giftState(RequestContext& context, int offered, const char* takenColumn);

/// Takes a gift of the players' column `takenColumn` once per account while the settings offer it (`offered` is
/// 100): "ret" 1 the first time, else 0.
Json takeGift(RequestContext& context, int offered, const char* takenColumn);

/// The weekly wanted list as the game reads it.
Json wantedList(const ServerConfig& config);

/// Keeps a profile of a kind ("league", "training") as given, and its powers for matching.
void storeProfile(RequestContext& context, std::string_view kind, const Json& profile);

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
