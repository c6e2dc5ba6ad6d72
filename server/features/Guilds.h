#pragma once

#include "server/Members.h"
#include "server/Names.h"
#include "server/Requests.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server {

/// Grades within a guild: 1 is the master, and a smaller number is a higher grade.
namespace guildGrade {
inline constexpr int master = 1;
inline constexpr int second = 2;
inline constexpr int lowest = 5;
} // namespace guildGrade

/// Buildings that a guild raises; the first is the headquarters, which adds members.
inline constexpr int guildBuildingCount = 7;
/// Backgrounds and icons that an emblem is made of.
inline constexpr int guildMarkBacks = 4;
inline constexpr int guildMarkIcons = 45;

/// What a player brings into a guild: the name and country the server keeps, and what the game reports.
struct GuildProfile {
    std::string name;
    std::string country;
    double power = 0;
    std::int64_t mainGangster = 0;
    std::int64_t mainRarity = 0;
};

/// The session player's place in a guild.
struct Membership {
    std::int64_t guid = 0;
    int grade = 0;
};

/// Makes the built-in guilds of the request's world, once.
void ensureBuiltInGuilds(RequestContext& context);

/// The built-in guilds of the request's world take the strength of a player of that `power`: a member of strength 1
/// is as strong as the player, and never weaker than the configured least.
void followPlayerStrength(RequestContext& context, double power);

/// The guild the session's player belongs to, if any.
std::optional<Membership> membershipOf(RequestContext& context);

/// The members of a request that tell the player's profile: "power" (a number or its text), "maingster" and
/// "maingster_r".
extern const Members guildProfileMembers;

/// The profile of the session's player: name and country from the account, the rest from the `guildProfileMembers`.
GuildProfile profileFrom(RequestContext& context);

/// Members that the guild holds, by its headquarters' level.
int guildMaxCount(RequestContext& context, std::int64_t guid);
/// The same from the guild's stored building levels.
int maxCountOfBuildings(const ServerConfig::Guilds& settings, const std::string& buildings);

/// Takes the player into the guild at the lowest grade (or as `grade`): the requests the player has waiting go.
void admitToGuild(RequestContext& context, std::int64_t guid, std::int64_t uid, const GuildProfile& profile,
                  int grade = guildGrade::lowest);

/// Sums the members' power and count into the guild's row.
void refreshGuildFigures(Database& db, std::int64_t guid);

/// A guild as the lists and the lobby read it; `withBuildings` adds "building" and the headquarters' "maxCount".
Json guildInfo(RequestContext& context, std::int64_t guid, bool withBuildings);

/// The columns and joins that make a guild row of a list; `guildRow` reads one into its reply form.
extern const char* const guildRowSelect;
Json guildRow(const Query& row, int maxCount);

/// A name that a guild may take, by the players' name rule within `longestName` bytes: its kept form and its key.
std::optional<PlayerName> acceptableGuildName(RequestContext& context, const std::string& name);

/// Whether a guild of the world already has a name of that key; `except` is not counted.
bool guildNameTaken(RequestContext& context, const PlayerName& name, std::int64_t except = 0);

} // namespace server
