#include "net/wire/GuildAnswers.h"
#include "server/features/GuildWar.h"
#include "server/features/Guilds.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <limits>

namespace server {

namespace {

using namespace wire::guild;

constexpr int wireOffset = 35007;
constexpr int entryRequest = 7001 + wireOffset;
constexpr int createRequest = 7002 + wireOffset;
constexpr int listRequest = 7003 + wireOffset;
constexpr int joinRequest = 7006 + wireOffset;
constexpr int nameFreeRequest = 7015 + wireOffset;
constexpr int searchRequest = 7019 + wireOffset;
constexpr int refreshRequest = 7023 + wireOffset;

/// The list orders of request 7003: the guild list's, then the rankings'.
enum ListType { byPower = 0, newest = 2, rankByPower = 10, rankByStock = 11, rankByBuildings = 12 };

/// Each ranking's order and the column it ranks by.
struct Ranking {
    const char* order;
    const char* column;
};

Ranking rankingOf(std::int64_t type)
{
    switch (type) {
    case rankByStock: return {"g.stock DESC, g.guid", "stock"};
    case rankByBuildings: return {"g.building_level DESC, g.guid", "building_level"};
    default: return {"g.power DESC, g.guid", "power"};
    }
}

/// The widest values the game sends: a text that a player types, a count of gangsters or tools, the gems, a page.
constexpr std::size_t wireTextLimit = 512;
constexpr std::int64_t countLimit = 1000000;
constexpr std::int64_t gemLimit = 1000000000000;
constexpr std::int64_t lastSkip = 10000000;

Json answer(int ret)
{
    Json reply;
    reply["ret"] = ret;
    return reply;
}

/// Cuts a text to at most `bytes`, never inside a character.
std::string cutText(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

/// A built-in guild that asks for requests takes a player whose request has waited long enough, while it has room
/// and does not bar the player.
void acceptWaitingRequest(RequestContext& context, const GuildProfile& profile)
{
    auto waiting = context.db.query(
        "SELECT r.guid, r.power, r.main_gangster, r.main_rarity FROM guild_requests r JOIN guilds g ON g.guid = r.guid "
        "WHERE r.uid = ? AND g.built_in = 1 AND r.created <= ? "
        "AND NOT EXISTS (SELECT 1 FROM guild_bans b WHERE b.guid = r.guid AND b.uid = r.uid) ORDER BY r.created",
        {context.player.uid, context.now - context.config.guilds.builtInAcceptSeconds});
    std::vector<std::pair<std::int64_t, GuildProfile>> candidates;
    while (waiting->next()) {
        GuildProfile asked = profile;
        asked.power = std::max(profile.power, waiting->real(1));
        asked.mainGangster = profile.mainGangster ? profile.mainGangster : waiting->integer(2);
        asked.mainRarity = profile.mainRarity ? profile.mainRarity : waiting->integer(3);
        candidates.emplace_back(waiting->integer(0), asked);
    }
    waiting.reset();
    for (const auto& [guid, asked] : candidates) {
        const std::int64_t count = context.db.integer("SELECT members FROM guilds WHERE guid = ?", {guid}).value_or(0);
        if (count < guildMaxCount(context, guid)) {
            admitToGuild(context, guid, context.player.uid, asked);
            return;
        }
    }
}

/// The values that both the entry and the refresh hand back, whatever the player's guild.
void addStanding(RequestContext& context, Json& reply)
{
    auto player = context.db.query("SELECT skull, fame, league FROM players WHERE uid = ?", {context.player.uid});
    if (!player->next())
        throw Refusal(Refusal::unauthorised, "no such player");
    reply["skull"] = player->integer(0);
    reply["fame"] = player->real(1);
    reply["league"] = player->integer(2);
    player.reset();
    reply["enableLeague"] = 0;
    // The war's fame and league belong to the guild; the payouts due are made first.
    if (const std::optional<Membership> member = membershipOf(context)) {
        guildwar::settle(context);
        auto war = context.db.query("SELECT fame, league FROM war_guilds WHERE guid = ?", {member->guid});
        const bool kept = war->next();
        reply["fame"] = kept ? war->real(0) : 0.0;
        reply["league"] = kept ? war->integer(1) : 0;
        war.reset();
        reply["enableLeague"] = guildwar::mayMoveLeague(context, member->guid) ? 1 : 0;
    }
}

/// The player's own values in the guild, and the guild itself.
void addMember(RequestContext& context, const Membership& member, Json& reply, bool entry)
{
    auto row = context.db.query("SELECT workpoint, gift, intro FROM guild_members WHERE uid = ?", {context.player.uid});
    row->next();
    reply["grade"] = member.grade;
    reply["workpoint"] = row->integer(0);
    reply["gift"] = row->integer(1);
    reply["intro"] = row->text(2);
    row.reset();
    reply["info"] = guildInfo(context, member.guid, entry);
    // The newest post that stands: after the newest is deleted, the badge must not wait for one nobody can read.
    if (entry)
        reply["tmIdxMax"] =
            context.db.integer("SELECT COALESCE(MAX(tm_idx), 0) FROM guild_posts WHERE guid = ?", {member.guid})
                .value_or(0);
}

/// Keeps what the player reports and the time of this visit on the member's row.
void refreshMember(RequestContext& context, const Membership& member, const GuildProfile& profile, bool reported)
{
    if (reported)
        context.db.execute("UPDATE guild_members SET name = ?, country = ?, power = ?, main_gangster = ?, "
                           "main_rarity = ?, last_seen = ? WHERE uid = ?",
                           {profile.name, profile.country, profile.power, profile.mainGangster, profile.mainRarity,
                            context.now, context.player.uid});
    else
        context.db.execute("UPDATE guild_members SET last_seen = ? WHERE uid = ?", {context.now, context.player.uid});
    refreshGuildFigures(context.db, member.guid);
}

/// An optional integer member, or SQL null to keep the stored value.
SqlValue integerOrKeep(const Body& body, std::string_view key)
{
    const std::optional<std::int64_t> value = body.optionalInteger(key);
    return value ? SqlValue(*value) : SqlValue(nullptr);
}

/// Request 7001: the guild button. Refreshes the player's row and answers the guild, or the requests that wait.
Json entry(RequestContext& context)
{
    ensureBuiltInGuilds(context);
    const Body& body = context.body;
    if (context.db.integer("SELECT ban FROM players WHERE uid = ?", {context.player.uid}).value_or(0) != 0) {
        Json reply = accepted();
        reply["ban"] = 1;
        return reply;
    }
    context.db.execute("UPDATE players SET gster = COALESCE(?, gster), tool = COALESCE(?, tool), "
                       "gem = COALESCE(?, gem), last_seen = ? WHERE uid = ?",
                       {integerOrKeep(body, "gster"), integerOrKeep(body, "tool"), integerOrKeep(body, "gem"),
                        context.now, context.player.uid});
    const GuildProfile profile = profileFrom(context);
    if (body.has("power"))
        followPlayerStrength(context, profile.power);
    std::optional<Membership> member = membershipOf(context);
    if (!member) {
        acceptWaitingRequest(context, profile);
        member = membershipOf(context);
    } else {
        refreshMember(context, *member, profile, body.has("power"));
    }
    Json reply = accepted();
    reply["close"] = 0;
    reply["version_c"] = 0;
    reply["ban"] = 0;
    reply["guid"] = member ? member->guid : 0;
    addStanding(context, reply);
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    if (member) {
        addMember(context, *member, reply, true);
    } else {
        Json::array asked;
        auto requests =
            context.db.query("SELECT guid FROM guild_requests WHERE uid = ? ORDER BY created", {context.player.uid});
        while (requests->next())
            asked.emplace_back(requests->integer(0));
        reply["reqlist"] = Json(std::move(asked));
    }
    return reply;
}

/// Request 7023: the lobby's refresh after a guild screen changed something.
Json refresh(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    Json reply = accepted();
    reply["guid"] = member ? member->guid : 0;
    addStanding(context, reply);
    if (member) {
        context.db.execute("UPDATE guild_members SET last_seen = ? WHERE uid = ?", {context.now, context.player.uid});
        addMember(context, *member, reply, false);
    }
    return reply;
}

Json guildList(RequestContext& context, std::string_view where, const std::vector<SqlValue>& values,
               std::string_view order, std::int64_t limit, std::int64_t skip)
{
    std::vector<SqlValue> bound = values;
    bound.emplace_back(limit);
    bound.emplace_back(skip);
    // The page is found on the guilds' own index first, so that the rows it skips join nothing.
    const std::string sql = std::string(guildRowSelect) + "JOIN (SELECT g.guid FROM guilds g " + std::string(where) +
                            " ORDER BY " + std::string(order) + " LIMIT ? OFFSET ?) page ON page.guid = g.guid " +
                            "ORDER BY " + std::string(order);
    auto rows = context.db.query(sql, bound);
    Json::array list;
    while (rows->next())
        list.push_back(guildRow(*rows, maxCountOfBuildings(context.config.guilds, rows->text(14))));
    return Json(std::move(list));
}

/// Request 7003 as a ranking: from the top, or around the player's guild (the top without one); each guild has
/// its place.
Json ranking(RequestContext& context, std::int64_t type, bool top)
{
    const Ranking rank = rankingOf(type);
    const ServerConfig::Guilds& settings = context.config.guilds;
    const std::int64_t world = context.player.world;
    std::int64_t first = 0;
    std::int64_t count = settings.rankingSize;
    const std::optional<Membership> member = membershipOf(context);
    if (!top && member) {
        // The place of the player's guild: those ranked above it, by the column and then the older guild.
        const std::string above =
            std::string("SELECT COUNT(*) FROM guilds o, guilds g WHERE g.guid = ? AND o.world = ? "
                        "AND (o.") +
            rank.column + " > g." + rank.column + " OR (o." + rank.column + " = g." + rank.column +
            " AND o.guid < g.guid))";
        const std::int64_t place = context.db.integer(above, {member->guid, world}).value_or(0);
        first = std::max<std::int64_t>(0, place - settings.rankingAround);
        count = place - first + 1 + settings.rankingAround;
    }
    Json list = guildList(context, "WHERE g.world = ?", {world}, rank.order, count, first);
    Json::array ranked;
    std::int64_t place = first;
    for (const Json& guild : list.array_items()) {
        Json row = guild;
        row["rank"] = ++place;
        ranked.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(ranked));
    return reply;
}

/// Request 7003: a page of the world's guilds, strongest or newest first.
Json browse(RequestContext& context)
{
    ensureBuiltInGuilds(context);
    const std::int64_t type = context.body.optionalInteger("type").value_or(byPower);
    const std::int64_t skip = context.body.optionalInteger("skip").value_or(0);
    if (type >= rankByPower)
        return ranking(context, type, context.body.optionalInteger("top").value_or(1) == 1);
    if (type != byPower && type != newest)
        throw Refusal(Refusal::malformed, "no such guild list");
    const std::int64_t world = context.player.world;
    Json reply = accepted();
    reply["count"] = context.db.integer("SELECT COUNT(*) FROM guilds WHERE world = ?", {world}).value_or(0);
    reply["list"] =
        guildList(context, "WHERE g.world = ?", {world}, type == byPower ? "g.power DESC, g.guid" : "g.guid DESC",
                  context.config.guilds.pageSize, skip);
    return reply;
}

/// Request 7019: guilds whose name holds the keyword, as it is typed: its wildcards match only themselves.
Json search(RequestContext& context)
{
    ensureBuiltInGuilds(context);
    Json reply = accepted();
    // The keyword is compared in the names' own comparison form, so that case and width do not matter.
    const std::optional<PlayerName> keyword =
        playerName(context.body.text("keyword"), context.config.guilds.longestName);
    if (!keyword) {
        reply["list"] = Json(Json::array());
        return reply;
    }
    std::string pattern = "%";
    for (const char c : keyword->key) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    reply["list"] = guildList(context, "WHERE g.world = ? AND g.name_key LIKE ? ESCAPE '\\'",
                              {std::int64_t{context.player.world}, pattern}, "g.power DESC, g.guid",
                              context.config.guilds.searchResults, 0);
    return reply;
}

/// Request 7015: whether a guild could take the name.
Json nameFree(RequestContext& context)
{
    ensureBuiltInGuilds(context);
    const std::optional<PlayerName> name = acceptableGuildName(context, context.body.text("gname"));
    return answer(name && !guildNameTaken(context, *name) ? 1 : 0);
}

/// Request 7002: founds a guild with the player as its master.
Json create(RequestContext& context)
{
    ensureBuiltInGuilds(context);
    const Body& body = context.body;
    const std::string& requestedName = body.text("gname");
    const std::string description = cutText(body.text("gdesc"), context.config.guilds.longestDescription);
    const std::int64_t joinType = body.integer("joinType");
    const std::int64_t markBack = body.integer("markBack");
    const std::int64_t markIcon = body.integer("markIcon");
    if (membershipOf(context))
        return answer(alreadyMember);
    const std::optional<PlayerName> name = acceptableGuildName(context, requestedName);
    if (!name || guildNameTaken(context, *name))
        return answer(nameRefused);
    const GuildProfile profile = profileFrom(context);
    context.db.execute("INSERT INTO guilds (world, gname, name_key, gdesc, join_type, mark_back, mark_icon, "
                       "master_uid, country, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {std::int64_t{context.player.world}, name->kept, name->key, description, joinType, markBack,
                        markIcon, context.player.uid, profile.country, context.now});
    const std::int64_t guid = context.db.lastInsertId();
    admitToGuild(context, guid, context.player.uid, profile, guildGrade::master);
    Json reply = answer(created);
    reply["guid"] = guid;
    return reply;
}

/// Request 7006: joins an open guild at once, or asks one that takes requests.
Json join(RequestContext& context)
{
    ensureBuiltInGuilds(context);
    const std::int64_t guid = context.body.integer("guid");
    if (membershipOf(context))
        return answer(inAGuild);
    auto guild = context.db.query("SELECT join_type, members FROM guilds WHERE guid = ? AND world = ?",
                                  {guid, std::int64_t{context.player.world}});
    if (!guild->next())
        return answer(noSuchGuild);
    const std::int64_t joinType = guild->integer(0);
    const std::int64_t count = guild->integer(1);
    guild.reset();
    const ServerConfig::Guilds& settings = context.config.guilds;
    if (context.db.integer("SELECT 1 FROM guild_bans WHERE guid = ? AND uid = ?", {guid, context.player.uid}))
        return answer(barred);
    const std::int64_t left =
        context.db.integer("SELECT guild_left FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    if (left > 0 && context.now < left + settings.rejoinBarSeconds)
        return answer(leftRecently);
    if (count >= guildMaxCount(context, guid))
        return answer(guildFull);
    const GuildProfile profile = profileFrom(context);
    if (joinType == 0) {
        admitToGuild(context, guid, context.player.uid, profile);
        return answer(joinedNow);
    }
    if (context.db.integer("SELECT 1 FROM guild_requests WHERE guid = ? AND uid = ?", {guid, context.player.uid}))
        return answer(askedBefore);
    const std::int64_t waitingForGuild =
        context.db.integer("SELECT COUNT(*) FROM guild_requests WHERE guid = ?", {guid}).value_or(0);
    const std::int64_t waitingFromPlayer =
        context.db.integer("SELECT COUNT(*) FROM guild_requests WHERE uid = ?", {context.player.uid}).value_or(0);
    if (waitingForGuild >= settings.guildRequestCap || waitingFromPlayer >= settings.playerRequestCap)
        return answer(tooManyRequests);
    context.db.execute(
        "INSERT INTO guild_requests (guid, uid, created, power, main_gangster, main_rarity) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {guid, context.player.uid, context.now, profile.power, profile.mainGangster, profile.mainRarity});
    return answer(requestFiled);
}

} // namespace

void addGuildEntryRequests(HandlerTable& table)
{
    Members entryMembers = guildProfileMembers;
    for (const char* key : {"gster", "tool"})
        entryMembers.push_back(optional(integer(key, 0, countLimit)));
    entryMembers.push_back(optional(integer("gem", 0, gemLimit)));
    Members createMembers = guildProfileMembers;
    createMembers.insert(createMembers.end(),
                         {text("gname", wireTextLimit), text("gdesc", wireTextLimit * 8, Letters::lines),
                          integer("joinType", 0, 1), integer("markBack", 0, guildMarkBacks - 1),
                          integer("markIcon", 0, guildMarkIcons - 1)});
    Members joinMembers = guildProfileMembers;
    joinMembers.push_back(integer("guid", 1, std::numeric_limits<std::int32_t>::max()));
    table.add(entryRequest, entry, entryMembers);
    table.add(createRequest, create, createMembers);
    table.add(listRequest, browse,
              {optional(integer("type", 0, rankByBuildings)), optional(integer("skip", 0, lastSkip)),
               optional(integer("top", 0, 1))});
    table.add(joinRequest, join, joinMembers);
    table.add(nameFreeRequest, nameFree, {text("gname", wireTextLimit)});
    table.add(searchRequest, search, {text("keyword", wireTextLimit)});
    table.add(refreshRequest, refresh, Members{});
}

} // namespace server
