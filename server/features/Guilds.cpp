/*
 * Creates each world's built-in guilds on first need and holds the guild operations that read and
 * write the guilds and guild_members tables. Seeding draws every member from a number stream fed
 * by world, guild position and member index, then stores the member's strength so that
 * followPlayerStrength can rescale power later. Each guild row keeps its own power sum and member
 * count, which refreshGuildFigures recomputes after members are inserted here. Replies are built
 * from guildRowSelect, whose column order guildRow relies on. Member limits come from the
 * headquarters level, the first entry of the stored building list.
 */
#include "server/features/Guilds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "server/features/GuildLog.h"

namespace server {

namespace {

/// Built-in members' uids lie below 0, each guild's in a block of its own.
constexpr std::int64_t builtInUidBlock = 1000;

// Entries are picked by remainder of the array size, so adding, removing or reordering any changes
// the names of worlds seeded afterwards.
constexpr std::array<std::string_view, 24> namePrefixes{
    "Slick", "Big",   "Lucky", "Fat",   "Little", "Smokey", "Dapper", "Mad",   "Sharp", "Quiet", "Iron",  "Velvet",
    "Cold",  "Sunny", "Dusty", "Rusty", "Silver", "Sly",    "Jolly",  "Crazy", "Tiny",  "Old",   "Young", "Swift"};
constexpr std::array<std::string_view, 24> nameSuffixes{
    "Tony", "Sal",   "Vinnie", "Rita",  "Mo",  "Frankie", "Lou",   "Nico", "Bea", "Gus",  "Dot", "Eddie",
    "Mona", "Rocco", "Lola",   "Marty", "Ivy", "Otto",    "Jimmy", "Fay",  "Cal", "Nell", "Kit", "Boris"};
constexpr std::array<std::string_view, 6> intros{
    "", "Here every day.", "Rebirth grinder.", "Ask me anything.", "Guild war regular.", "Slow and steady."};
/// Main gangsters that built-in members show, with their rarity.
constexpr std::array<std::pair<std::int64_t, int>, 8> mainGangsters{{{100010001, 1},
                                                                     {100010005, 2},
                                                                     {100010012, 2},
                                                                     {100010016, 3},
                                                                     {100010031, 4},
                                                                     {100010033, 4},
                                                                     {100010032, 5},
                                                                     {100010035, 6}}};

/// A fixed stream of numbers, so that a world's built-in guilds are the same on every server.
std::uint64_t mix(std::uint64_t value)
{
    // Unsigned arithmetic wraps around, which the mixing relies on. Each step can be undone, so
    // two different inputs never give the same output.
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

/// The grade of the built-in member at `index` (0 the master): one second, a few thirds and fourths, the rest fifths.
int builtInGrade(int index)
{
    if (index == 0)
        return guildGrade::master;
    if (index == 1)
        return guildGrade::second;
    // Indexes 2 to 4 get grade 3 and 5 to 9 get grade 4, so a guild of 12 has two members at the
    // lowest grade.
    if (index < 5)
        return 3;
    if (index < 10)
        return 4;
    return guildGrade::lowest;
}

void seedGuild(RequestContext& context, const BuiltInGuild& guild, int number)
{
    const std::int64_t world = context.player.world;
    // Guilds earlier in the configured list are older: number 0 was founded 400 days before now,
    // number 1 380 days.
    const std::int64_t founded = context.now - 86400 * (400 - 20 * static_cast<std::int64_t>(number));
    const std::optional<PlayerName> name = playerName(guild.name, context.config.guilds.longestName);
    if (!name)
        return;
    // The master's uid starts as 0 because it derives from the guid, which is known only once the
    // row exists.
    context.db.execute(
        "INSERT INTO guilds (world, gname, name_key, gdesc, join_type, mark_back, mark_icon, master_uid, notics, "
        "stock, building_level, country, created, built_in) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 1) "
        "ON CONFLICT DO NOTHING",
        {world, name->kept, name->key, guild.desc, std::int64_t{guild.joinType}, std::int64_t{guild.markBack},
         std::int64_t{guild.markIcon}, guild.notice, static_cast<double>(guild.stock),
         std::int64_t{guild.buildingLevel}, guild.country, founded});
    // When the insert was skipped on a conflict there is no new guid, and going on would attach
    // members to whichever row was inserted last.
    if (context.db.changes() == 0)
        return;
    const std::int64_t guid = context.db.lastInsertId();
    // Guild 7 gets uids -7000, -7001 and so on down to -7999, and guild 8 starts at -8000. A guild
    // of more than 1000 built-in members would run into the next block.
    const std::int64_t firstUid = -(guid * builtInUidBlock);
    for (int index = 0; index < guild.members; ++index) {
        // World, guild number and index occupy separate bit ranges, so members differ in seed as
        // long as number and index each stay below 2^20.
        const std::uint64_t seed = mix((static_cast<std::uint64_t>(world) << 40) ^
                                       (static_cast<std::uint64_t>(number) << 20) ^ static_cast<std::uint64_t>(index));
        // Remainders of 2, 1 and 7 give "LuckySal7". Each trait reads the seed from a different
        // shift, so one draw serves them all.
        const std::string name = std::string(namePrefixes[seed % namePrefixes.size()]) +
                                 std::string(nameSuffixes[(seed >> 8) % nameSuffixes.size()]) +
                                 std::to_string((seed >> 16) % 100);
        // The master is the strongest; the others spread from half to one and a half times the guild's strength.
        const double spread = index == 0 ? 1.8 : 0.5 + static_cast<double>((seed >> 24) % 1000) / 1000.0;
        // Kept unrounded in the row as the base for later rescaling. A guild strength of 2 with a
        // spread of 1.5 gives 3, and at a configured member power of 1000 the member starts at
        // 3000.
        const double strength = guild.strength * spread;
        const double power = std::round(strength * context.config.guilds.builtInMemberPower);
        // The master joins on the founding day, the others up to 299 days later. For a younger
        // guild that can lie ahead of now, hence the cap when the row is written.
        const std::int64_t joined = founded + static_cast<std::int64_t>(index == 0 ? 0 : (seed >> 34) % 300) * 86400;
        // Somewhere within the last three days, in whole minutes.
        const std::int64_t lastSeen = context.now - static_cast<std::int64_t>((seed >> 44) % 4320) * 60;
        const auto& [gangster, rarity] = mainGangsters[(seed >> 52) % mainGangsters.size()];
        context.db.execute("INSERT INTO guild_members (uid, guid, name, grade, power, intro, joined, last_seen, "
                           "country, main_gangster, main_rarity, strength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {firstUid - index, guid, name, std::int64_t{builtInGrade(index)}, power,
                            std::string(intros[(seed >> 12) % intros.size()]), std::min(joined, context.now), lastSeen,
                            guild.country, gangster, std::int64_t{rarity}, strength});
    }
    context.db.execute("UPDATE guilds SET master_uid = ? WHERE guid = ?", {firstUid, guid});
    refreshGuildFigures(context.db, guid);
}

std::vector<int> buildingLevels(const std::string& text)
{
    // The result has guildBuildingCount entries whatever the text holds, so callers may read the
    // first without checking. Text that isn't a JSON array gives zeros, and "[3,12]" gives 3, 10
    // and five zeros.
    std::vector<int> levels(guildBuildingCount, 0);
    if (const std::optional<Json> stored = Json::tryParse(text); stored && stored->is_array())
        for (std::size_t i = 0; i < levels.size() && i < stored->size(); ++i)
            levels[i] = std::clamp((*stored)[i].int_value(), 0, 10);
    return levels;
}

int maxCountFor(const ServerConfig::Guilds& settings, int headquarters)
{
    const auto& added = settings.headquartersMembers;
    if (headquarters < 1 || added.empty())
        return settings.baseMaxCount;
    // The table holds the total added at each level, not a step to be summed. Level 1 reads the
    // first entry, and a level past the end reads the last.
    return settings.baseMaxCount + added[static_cast<std::size_t>(std::min<int>(headquarters, added.size()) - 1)];
}

} // namespace

// All three are optional, and profileFrom reads them by these same names, with 0 for one left out.
const Members guildProfileMembers{optional(decimal("power", 0, 1e18)), optional(integer("maingster", 0, 999999999)),
                                  optional(integer("maingster_r", 0, 99))};

// guildRow and guildInfo read these columns by position, so a new one belongs at the end. The left
// join keeps a guild whose master has no member row. There is no WHERE, so that callers can append
// their own.
const char* const guildRowSelect =
    "SELECT g.guid, g.gname, g.gdesc, g.join_type, g.mark_back, g.mark_icon, g.master_uid, COALESCE(m.name, ''), "
    "g.power, g.stock, g.notics, g.building_level, g.members, g.country, g.buildings "
    "FROM guilds g LEFT JOIN guild_members m ON m.uid = g.master_uid ";

Json guildRow(const Query& row, int maxCount)
{
    Json guild;
    guild["guid"] = row.integer(0);
    guild["gname"] = row.text(1);
    guild["gdesc"] = row.text(2);
    guild["joinType"] = row.integer(3);
    guild["markBack"] = row.integer(4);
    guild["markIcon"] = row.integer(5);
    guild["master_uid"] = row.integer(6);
    guild["master_name"] = row.text(7);
    const double power = row.real(8);
    const std::int64_t count = row.integer(12);
    guild["power"] = power;
    // Uses the stored member count, and a guild without members averages 0 instead of dividing by
    // zero. A power of 1000 over 3 members gives 333.
    guild["power_avg"] = count > 0 ? std::round(power / static_cast<double>(count)) : 0.0;
    guild["stock"] = row.real(9);
    guild["notics"] = row.text(10);
    guild["buildingLevel"] = row.integer(11);
    guild["count"] = count;
    guild["maxCount"] = maxCount;
    guild["country"] = row.text(13);
    return guild;
}

void ensureBuiltInGuilds(RequestContext& context)
{
    // One built-in guild is enough to count the world as seeded, so guilds added to the
    // configuration later don't reach it.
    const bool seeded = context.db
                            .integer("SELECT 1 FROM guilds WHERE world = ? AND built_in = 1 LIMIT 1",
                                     {std::int64_t{context.player.world}})
                            .has_value();
    if (seeded)
        return;
    // The position in the configured list feeds both the founding date and the member seeds. It
    // advances even when a guild is skipped, so the following ones keep their numbers.
    int number = 0;
    for (const BuiltInGuild& guild : context.config.guilds.builtIn)
        seedGuild(context, guild, number++);
}

void followPlayerStrength(RequestContext& context, double power)
{
    const double unit = std::max(context.config.guilds.builtInMemberPower, power);
    const std::int64_t world = context.player.world;
    // Only negative uids are rescaled, so players who joined a built-in guild keep their own
    // power. Working from strength rather than the old power keeps rounding from piling up:
    // strength 1.5 at unit 1000 gives 1500 however often this runs.
    context.db.execute("UPDATE guild_members SET power = ROUND(strength * ?) WHERE uid < 0 AND guid IN "
                       "(SELECT guid FROM guilds WHERE world = ? AND built_in = 1)",
                       {unit, world});
    // Has to follow the member update, since it sums the new powers, those of joined players
    // included.
    context.db.execute("UPDATE guilds SET power = (SELECT COALESCE(SUM(m.power), 0) FROM guild_members m "
                       "WHERE m.guid = guilds.guid) WHERE world = ? AND built_in = 1",
                       {world});
}

std::optional<Membership> membershipOf(RequestContext& context)
{
    auto row = context.db.query("SELECT guid, grade FROM guild_members WHERE uid = ?", {context.player.uid});
    if (!row->next())
        return std::nullopt;
    return Membership{row->integer(0), static_cast<int>(row->integer(1))};
}

GuildProfile profileFrom(RequestContext& context)
{
    GuildProfile profile;
    auto player = context.db.query("SELECT name, country FROM players WHERE uid = ?", {context.player.uid});
    if (player->next()) {
        profile.name = player->text(0);
        profile.country = player->text(1);
    }
    player.reset();
    const Body& body = context.body;
    profile.power = body.optionalNumber("power").value_or(0);
    profile.mainGangster = body.optionalInteger("maingster").value_or(0);
    profile.mainRarity = body.optionalInteger("maingster_r").value_or(0);
    return profile;
}

int maxCountOfBuildings(const ServerConfig::Guilds& settings, const std::string& buildings)
{
    return maxCountFor(settings, buildingLevels(buildings)[0]);
}

int guildMaxCount(RequestContext& context, std::int64_t guid)
{
    auto row = context.db.query("SELECT buildings FROM guilds WHERE guid = ?", {guid});
    // An unknown guild gets the base count, the same as one without a headquarters.
    if (!row->next())
        return context.config.guilds.baseMaxCount;
    return maxCountFor(context.config.guilds, buildingLevels(row->text(0))[0]);
}

void admitToGuild(RequestContext& context, std::int64_t guid, std::int64_t uid, const GuildProfile& profile, int grade)
{
    // Neither free room nor an existing membership is checked here; both are for the caller to
    // settle first.
    context.db.execute("INSERT INTO guild_members (uid, guid, name, grade, power, joined, last_seen, country, "
                       "main_gangster, main_rarity) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {uid, guid, profile.name, std::int64_t{grade}, profile.power, context.now, context.now,
                        profile.country, profile.mainGangster, profile.mainRarity});
    // Membership is held twice, here and in guild_members, which membershipOf reads, so the two
    // must change together.
    context.db.execute("UPDATE players SET guid = ? WHERE uid = ?", {guid, uid});
    context.db.execute("DELETE FROM guild_requests WHERE uid = ?", {uid});
    // Must come after the insert, or the new member would be missing from the sum and the count.
    refreshGuildFigures(context.db, guid);
    logGuildEvent(context, guid, {GuildEvent::join, uid, profile.name});
}

void refreshGuildFigures(Database& db, std::int64_t guid)
{
    // Recomputes from the member rows instead of adding a difference, so repeating it does no
    // harm. The sum over no rows is NULL, which becomes 0.
    db.execute("UPDATE guilds SET power = (SELECT COALESCE(SUM(power), 0) FROM guild_members WHERE guid = ?1), "
               "members = (SELECT COUNT(*) FROM guild_members WHERE guid = ?1) WHERE guid = ?1",
               {guid});
}

Json guildInfo(RequestContext& context, std::int64_t guid, bool withBuildings)
{
    auto row = context.db.query(std::string(guildRowSelect) + "WHERE g.guid = ?", {guid});
    // An unknown guild yields an empty object, not an error.
    if (!row->next())
        return Json(Json::object());
    const std::vector<int> levels = buildingLevels(row->text(14));
    Json info = guildRow(*row, maxCountFor(context.config.guilds, levels[0]));
    if (withBuildings) {
        Json::array building;
        for (const int level : levels)
            building.emplace_back(level);
        info["building"] = Json(std::move(building));
    } else {
        // guildRow sets the limit in every case, so the short form has to take it out again.
        info.erase("maxCount");
    }
    return info;
}

std::optional<PlayerName> acceptableGuildName(RequestContext& context, const std::string& name)
{
    return playerName(name, context.config.guilds.longestName);
}

bool guildNameTaken(RequestContext& context, const PlayerName& name, std::int64_t except)
{
    // Compares keys, not the names as written, and only within the player's world. A guild being
    // renamed can pass its own guid as `except` so that it doesn't clash with itself.
    return context.db
        .integer("SELECT 1 FROM guilds WHERE world = ? AND name_key = ? AND guid <> ? LIMIT 1",
                 {std::int64_t{context.player.world}, name.key, except})
        .has_value();
}

} // namespace server
