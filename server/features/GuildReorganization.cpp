#include "server/features/GuildLog.h"
#include "server/features/Guilds.h"

#include <limits>

namespace server {

namespace {

constexpr int wireOffset = 35007;
constexpr int memberRankingRequest = 7010 + wireOffset;
constexpr int reorganizationRequest = 7400 + wireOffset;
constexpr int refoundRequest = 7401 + wireOffset;

constexpr std::size_t wireTextLimit = 512;
constexpr std::size_t descriptionLimit = 4096;

/// The orders of the member ranking.
enum RankBy { byPower = 0, byDonation = 1 };

Json answer(bool done)
{
    Json reply;
    reply["ret"] = done ? 1 : 0;
    return reply;
}

/// How often the guild was re-founded.
std::int64_t reorganizationsOf(RequestContext& context, std::int64_t guid)
{
    return context.db.integer("SELECT reorganized FROM guilds WHERE guid = ?", {guid}).value_or(0);
}

std::int64_t skullsOf(RequestContext& context)
{
    return context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Request 7400: whether the player may re-found the guild, and how often it was re-founded of how often it may be.
/// Only the master may, while the guild has re-foundings left.
Json reorganization(RequestContext& context)
{
    const int allowed = context.config.guilds.reorganizations;
    const std::optional<Membership> member = membershipOf(context);
    const std::int64_t used = member ? reorganizationsOf(context, member->guid) : 0;
    Json reply = answer(member && member->grade == guildGrade::master && used < allowed);
    reply["reorg_cnt"] = used;
    reply["reorg_max_cnt"] = allowed;
    return reply;
}

/// Every table that names a guild by its "guid", the players' and the members' among them, whichever feature
/// keeps it.
std::vector<std::string> tablesNamingGuilds(Database& db)
{
    std::vector<std::string> tables;
    auto rows = db.query("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                         "WHERE m.type = 'table' AND m.name <> 'guilds' AND c.name = 'guid'",
                         {});
    while (rows->next())
        tables.push_back(rows->text(0));
    return tables;
}

/// Request 7401: the master re-founds the guild for skulls under a new name, description, emblem and join type.
/// The guild takes a new id, and everything that was the old one's (members, requests, bars, buildings, stock,
/// board, log and gifts) goes with it.
Json refound(RequestContext& context)
{
    const Body& body = context.body;
    const ServerConfig::Guilds& settings = context.config.guilds;
    const std::optional<Membership> member = membershipOf(context);
    if (!member || member->grade != guildGrade::master ||
        reorganizationsOf(context, member->guid) >= settings.reorganizations)
        return answer(false);
    const std::string& description = body.text("gdesc");
    if (description.size() > settings.longestDescription)
        return answer(false);
    const std::optional<PlayerName> name = acceptableGuildName(context, body.text("gname"));
    if (!name || guildNameTaken(context, *name, member->guid))
        return answer(false);
    const std::int64_t skulls = skullsOf(context);
    if (skulls < settings.reorganizationSkulls)
        return answer(false);
    const std::int64_t old = member->guid;
    // The old row gives up its name first, for the new one takes the same key when only the case changed.
    context.db.execute("UPDATE guilds SET name_key = name_key || '#' || guid WHERE guid = ?", {old});
    context.db.execute(
        "INSERT INTO guilds (world, gname, name_key, gdesc, join_type, mark_back, mark_icon, master_uid, notics, "
        "stock, building_level, buildings, country, created, built_in, tm_idx_max, power, members, reorganized) "
        "SELECT world, ?, ?, ?, ?, ?, ?, ?, notics, stock, building_level, buildings, country, ?, built_in, "
        "tm_idx_max, power, members, reorganized + 1 FROM guilds WHERE guid = ?",
        {name->kept, name->key, description, body.integer("joinType"), body.integer("markBack"),
         body.integer("markIcon"), context.player.uid, context.now, old});
    const std::int64_t guid = context.db.lastInsertId();
    for (const std::string& table : tablesNamingGuilds(context.db))
        context.db.execute("UPDATE \"" + table + "\" SET guid = ? WHERE guid = ?", {guid, old});
    context.db.execute("DELETE FROM guilds WHERE guid = ?", {old});
    context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?",
                       {settings.reorganizationSkulls, context.player.uid});
    logGuildEvent(
        context, guid,
        {GuildEvent::rename, context.player.uid, guildMemberName(context, context.player.uid), 0, name->kept});
    Json reply = answer(true);
    reply["guid"] = guid;
    reply["skull"] = skullsOf(context);
    return reply;
}

/// Request 7010: the members of the player's guild, the strongest or the most generous first.
Json memberRanking(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    const bool byGift = context.body.integer("type") == byDonation;
    Json reply = answer(true);
    Json::array list;
    // Only the player's own guild is ranked, whichever the game names.
    const std::optional<std::int64_t> asked = context.body.optionalInteger("guid");
    if (member && (!asked || *asked == member->guid)) {
        auto rows = context.db.query(std::string("SELECT uid, name, power, donate, grade, country FROM guild_members "
                                                 "WHERE guid = ? ORDER BY ") +
                                         (byGift ? "donate DESC" : "power DESC") + ", grade, uid",
                                     {member->guid});
        while (rows->next()) {
            Json one;
            one["uid"] = rows->integer(0);
            one["name"] = rows->text(1);
            if (byGift)
                one["donate"] = static_cast<std::int64_t>(rows->real(3));
            else
                one["power"] = rows->real(2);
            one["grade"] = rows->integer(4);
            one["country"] = rows->text(5);
            list.push_back(std::move(one));
        }
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

} // namespace

void addGuildReorganizationRequests(HandlerTable& table)
{
    table.add(reorganizationRequest, reorganization, Members{});
    table.add(refoundRequest, refound,
              {text("gname", wireTextLimit), text("gdesc", descriptionLimit, Letters::lines), integer("joinType", 0, 1),
               integer("markBack", 0, guildMarkBacks - 1), integer("markIcon", 0, guildMarkIcons - 1)});
    table.add(
        memberRankingRequest, memberRanking,
        {integer("type", byPower, byDonation), optional(integer("guid", 0, std::numeric_limits<std::int32_t>::max()))});
}

} // namespace server
