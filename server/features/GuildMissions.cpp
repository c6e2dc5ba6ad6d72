/*
 * Serves the daily guild missions: one request lists them, the other claims one and books its
 * reward. Both build on missionsOf, which reads the member's stored row and treats yesterday's
 * claims as gone. A claim then changes that copy and writes it back with store, so one row per
 * player carries the whole state. Skulls and guild fame are booked here, while the other rewards
 * are only described in the reply.
 */
#include "server/features/GuildWar.h"
#include "server/features/Guilds.h"

#include <algorithm>

namespace server {

namespace {

constexpr int listRequest = 7025 + 35007;
constexpr int claimRequest = 7127 + 35007;
constexpr std::int64_t secondsPerDay = 86400;
constexpr std::int64_t lastRound = 100000000;

/// The daily missions by the ids the game knows them.
namespace mission {
constexpr int attend = 11;
constexpr int second = 2;
constexpr int third = 3;
constexpr int tools = 4;
constexpr int medal = 5;
constexpr int fame = 6;
constexpr int jump = 7;
} // namespace mission
// Sets the order of the rows in the list, and is also what claim accepts as an id.
constexpr int missionIds[] = {mission::attend, mission::second, mission::third, mission::tools,
                              mission::medal,  mission::fame,   mission::jump};

/// A member's missions today: which are claimed, and the attendances towards the tool mission.
struct Today {
    // One bit per mission id: attendance (11) and mission 2 claimed together give 2048 + 4 = 2052.
    std::int64_t claimed = 0;
    // Unlike the claims, this count runs on across days until the tool mission uses it up.
    std::int64_t attendances = 0;

    bool has(int id) const { return (claimed >> id & 1) != 0; }
};

std::int64_t today(const RequestContext& context)
{
    // Days are counted from the epoch, so they change at midnight UTC for everyone.
    return context.now / secondsPerDay;
}

/// The member's missions, started again when the day changed.
Today missionsOf(RequestContext& context)
{
    auto row =
        context.db.query("SELECT day, claimed, attend_sum FROM guild_missions WHERE uid = ?", {context.player.uid});
    if (!row->next())
        return {};
    // A row from another day yields no claims but keeps its attendances. Nothing is written here;
    // the old bits stay in the table until the next claim.
    return {row->integer(0) == today(context) ? row->integer(1) : 0, row->integer(2)};
}

void store(RequestContext& context, const Today& missions)
{
    // Stamps the row with today, so the claims passed in must come from missionsOf in the same
    // request, or old ones would count again.
    context.db.execute("INSERT INTO guild_missions (uid, day, claimed, attend_sum) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (uid) DO UPDATE SET day = excluded.day, claimed = excluded.claimed, "
                       "attend_sum = excluded.attend_sum",
                       {context.player.uid, today(context), missions.claimed, missions.attendances});
}

/// Members of the guild who attended today.
std::int64_t attendedToday(RequestContext& context, std::int64_t guid)
{
    // The day has to be compared because rows keep their old bits until the next claim. Joining
    // the current members means that a player who attended and then left no longer counts, while
    // one who joined afterwards does.
    return context.db
        .integer("SELECT COUNT(*) FROM guild_missions g JOIN guild_members m ON m.uid = g.uid WHERE m.guid = ? "
                 "AND g.day = ? AND (g.claimed >> ?) & 1 = 1",
                 {guid, today(context), std::int64_t{mission::attend}})
        .value_or(0);
}

std::int64_t jumpOffer(RequestContext& context, std::int64_t attended)
{
    const ServerConfig::GuildActivities& settings = context.config.guildActivities;
    // If the base were 10, the step 5 and the cap 30, three attendances would offer 25 and five
    // would offer 30, not 35.
    return std::min(settings.jumpBase + settings.jumpX * attended, settings.jumpMost);
}

/// Whether the mission may be claimed now, apart from having been claimed today.
bool open(const RequestContext& context, const Today& missions, int id)
{
    if (id == mission::tools)
        return missions.attendances >= context.config.guildActivities.toolAttendances;
    return true;
}

/// Request 7025: today's missions, which are open and which done, with the attendances and the jump on offer.
Json list(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    Json reply = accepted();
    Json::array rows;
    if (!member) {
        reply["list"] = Json(std::move(rows));
        return reply;
    }
    const Today missions = missionsOf(context);
    const ServerConfig::GuildActivities& settings = context.config.guildActivities;
    for (const int id : missionIds) {
        Json row;
        row["id"] = id;
        row["complete"] = missions.has(id) ? 1 : 0;
        // A tool mission still short of attendances shows 0 for both "complete" and "enable".
        row["enable"] = !missions.has(id) && open(context, missions, id) ? 1 : 0;
        if (id == mission::tools)
            row["guild_attend_sum"] = missions.attendances;
        if (id == mission::fame)
            row["value"] = settings.missionFame;
        if (id == mission::jump) {
            const std::int64_t attended = attendedToday(context, member->guid);
            row["guild_jump_sum"] = attended;
            row["jumpBase"] = settings.jumpBase;
            row["jumpX"] = settings.jumpX;
            row["jumpR"] = jumpOffer(context, attended);
        }
        rows.push_back(std::move(row));
    }
    reply["list"] = Json(std::move(rows));
    return reply;
}

std::int64_t addSkulls(RequestContext& context, std::int64_t skulls)
{
    // Added inside the statement and then read back, so the reply carries the stored balance; an
    // amount of 0 simply returns it.
    context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?", {skulls, context.player.uid});
    return context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Request 7127: claims one of today's missions once; the game applies what the reply describes. The jump
/// mission's "jumpR" must be the offer, the offer cut down to the player's best round, or the fallback.
Json claim(RequestContext& context)
{
    const int id = static_cast<int>(context.body.integer("id"));
    Json reply;
    reply["ret"] = 0;
    const std::optional<Membership> member = membershipOf(context);
    // Must come before has(): the request lets ids up to 99 through, and shifting a 64-bit value
    // that far is undefined.
    const bool known = std::find(std::begin(missionIds), std::end(missionIds), id) != std::end(missionIds);
    if (!member || !known)
        return reply;
    Today missions = missionsOf(context);
    if (missions.has(id) || !open(context, missions, id))
        return reply;
    const ServerConfig::GuildActivities& settings = context.config.guildActivities;
    std::int64_t gems = 0;
    std::int64_t skulls = 0;
    switch (id) {
    case mission::attend:
        gems = settings.attendGems;
        skulls = settings.attendSkulls;
        ++missions.attendances;
        reply["guild_attend_sum"] = missions.attendances;
        break;
    case mission::second:
        gems = settings.secondGems;
        skulls = settings.secondSkulls;
        break;
    case mission::third:
        gems = settings.thirdGems;
        skulls = settings.thirdSkulls;
        break;
    // Starts again from 0 rather than subtracting the threshold, so surplus attendances are not
    // carried over.
    case mission::tools: missions.attendances = 0; break;
    case mission::fame: {
        // Fame is the guild's, as the war earns it and the war shop spends it.
        guildwar::addFame(context.db, member->guid, static_cast<double>(settings.missionFame));
        // Fame is stored as a fraction, and the cast drops the part after the point for the reply.
        reply["fame"] =
            context.db.integer("SELECT CAST(fame AS INTEGER) FROM war_guilds WHERE guid = ?", {member->guid})
                .value_or(0);
        reply["fameValue"] = settings.missionFame;
        break;
    }
    case mission::jump: {
        const std::optional<std::int64_t> asked = context.body.optionalInteger("jumpR");
        const std::int64_t offer = jumpOffer(context, attendedToday(context, member->guid));
        // With an offer of 30, 12 passes and 31 does not, unless it equals the fallback, which may
        // lie outside the range. Returning here skips the store below, so the mission stays open
        // for another try today.
        if (!asked || !context.body.has("r") || !((*asked >= 1 && *asked <= offer) || *asked == settings.jumpFallback))
            return reply;
        reply["jumpR"] = *asked;
        break;
    }
    default: break;
    }
    // The constant is widened first so that the shift happens in 64 bits, matching the type of the
    // mask.
    missions.claimed |= std::int64_t{1} << id;
    store(context, missions);
    reply["ret"] = 1;
    reply["gem"] = gems;
    // "skull" is the new balance, whereas "gem" is only the amount gained.
    reply["skull"] = addSkulls(context, skulls);
    return reply;
}

} // namespace

void addGuildMissionRequests(HandlerTable& table)
{
    table.add(listRequest, list, Members{});
    table.add(claimRequest, claim,
              {integer("id", 0, 99), optional(integer("r", 0, lastRound)),
               optional(integer("jumpR", -lastRound, lastRound))});
}

} // namespace server
