#pragma once

#include "server/Requests.h"

#include <cstdint>
#include <string>

namespace server {

/// What a guild's log records of its members; the game names each by its number.
enum class GuildEvent {
    join = 0,
    leave = 1,
    rename = 2,
    gradeUp = 3,
    gradeDown = 4,
    removal = 5,
    /// A building went up a level: the second party is the building's kind.
    building = 6,
    bar = 7,
    barLifted = 8,
    /// The master handed the guild over.
    newMaster = 9,
};

/// One entry of a guild's log: who it is about, and the second party (a member, a name or a building's kind).
struct GuildLogEntry {
    GuildEvent event;
    std::int64_t uid = 0;
    std::string name;
    std::int64_t uid2 = 0;
    std::string name2;
};

/// Writes an entry into the guild's log at the request's time.
void logGuildEvent(RequestContext& context, std::int64_t guid, const GuildLogEntry& entry);

/// The name a member has in its guild, or empty.
std::string guildMemberName(RequestContext& context, std::int64_t uid);

/// Drops what the guild did together, when the guild ends.
void forgetGuildActivities(RequestContext& context, std::int64_t guid);

} // namespace server
