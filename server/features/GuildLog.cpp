/*
 * Keeps the guild log: other features append entries through logGuildEvent, and the log request
 * reads the newest ones back for the asking player's own guild. A player without a guild gets an
 * empty list, not a refusal. Each row stores the names as they were at the time, so later renames
 * leave old entries alone.
 */
#include "server/features/GuildLog.h"

#include "server/features/Guilds.h"

#include <algorithm>

namespace server {

namespace {

constexpr int logRequest = 7202 + 35007;

/// Request 7202: the guild's log, newest first.
Json log(RequestContext& context)
{
    Json reply = accepted();
    Json::array list;
    if (const std::optional<Membership> member = membershipOf(context)) {
        // Sorting by id rather than time keeps entries of the same second in the order they were
        // written.
        auto rows = context.db.query("SELECT type, uid, name, uid2, name2, created FROM guild_log WHERE guid = ? "
                                     "ORDER BY id DESC LIMIT ?",
                                     {member->guid, std::int64_t{context.config.guildActivities.logEntries}});
        while (rows->next()) {
            Json one;
            one["type"] = rows->integer(0);
            one["uid"] = rows->integer(1);
            one["name"] = rows->text(2);
            one["uid2"] = rows->integer(3);
            one["name2"] = rows->text(4);
            one["day"] = utcText(rows->integer(5)).substr(0, 10);
            // Whole minutes rounded down: 119 seconds give 1.
            one["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(5)) / 60);
            list.push_back(std::move(one));
        }
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

} // namespace

void logGuildEvent(RequestContext& context, std::int64_t guid, const GuildLogEntry& entry)
{
    context.db.execute(
        "INSERT INTO guild_log (guid, type, uid, name, uid2, name2, created) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {guid, static_cast<std::int64_t>(entry.event), entry.uid, entry.name, entry.uid2, entry.name2, context.now});
}

std::string guildMemberName(RequestContext& context, std::int64_t uid)
{
    // The name lives in the member's row, so callers must read it before that row is deleted.
    auto row = context.db.query("SELECT name FROM guild_members WHERE uid = ?", {uid});
    return row->next() ? row->text(0) : std::string();
}

void forgetGuildActivities(RequestContext& context, std::int64_t guid)
{
    // Likes name only their post, so they have to go while the posts still tell which guild they
    // belong to.
    context.db.execute("DELETE FROM guild_post_likes WHERE fuid IN (SELECT fuid FROM guild_posts WHERE guid = ?)",
                       {guid});
    context.db.execute("DELETE FROM guild_posts WHERE guid = ?", {guid});
    context.db.execute("DELETE FROM guild_log WHERE guid = ?", {guid});
}

void addGuildLogRequests(HandlerTable& table)
{
    table.add(logRequest, log, Members{});
}

} // namespace server
