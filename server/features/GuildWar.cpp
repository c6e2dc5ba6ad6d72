/*
 * Runs the lasting and the live side of the guild war. Holders, scores, fame, logs and legends
 * live in the database, and time moves forward only when settle runs: it makes the payouts that
 * fell due since the last call, closes an ended season and seeds the next one. The query functions
 * read the tables as they stand, so a caller that needs the current season's holders or scores has
 * to settle the world first. WarRoom keeps viewers and running fights in memory instead, with one
 * mutex over its maps.
 */
#include "server/features/GuildWar.h"

#include "core/plain/Rules.h"
#include "server/Sockets.h"
#include "server/features/Guilds.h"
#include "server/features/Leagues.h"
#include "server/features/Posts.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace server::guildwar {

namespace {

// Times are Unix seconds, so dividing by this gives a day number and days change at midnight UTC,
// for payouts and for the daily recover count alike.
constexpr std::int64_t day = 86400;
constexpr std::int64_t week = 7 * day;
/// 1970-01-04, the first Sunday.
constexpr std::int64_t firstSunday = 3 * day;
// These two values go into the fourth column of war_legends and tell a player's row from a guild's
// row for the same world, season and league.
constexpr int legendPlayer = 0;
constexpr int legendGuild = 1;
// Leagues are numbered from 1 to this count; code that indexes a vector by league subtracts 1.
constexpr int leagues = 3;

/// The fame a region pays at the payout hour; the day's last payout adds its day fame.
double payout(const WarRegionRule& rule, int league, bool lastOfDay)
{
    const bool elite = league == eliteLeague;
    const std::int64_t hour = elite ? rule.fameHourE : rule.fameHour;
    // The day fame comes on top of the hourly fame and does not replace it: with 100 an hour and
    // 500 for the day, the last payout gives 600 and the others 100.
    const std::int64_t whole = elite ? rule.fameMidnightE : rule.fameMidnight;
    return static_cast<double>(hour + (lastOfDay ? whole : 0));
}

/// Pays every region held at time `at` its fame, to its guild and to each holder's score.
void payAt(RequestContext& context, std::int64_t at, bool lastOfDay)
{
    const int world = context.player.world;
    struct Held {
        int league;
        int region;
        std::int64_t uid;
        std::int64_t guid;
    };
    // The holders are read in full and the query is closed before any fame is booked, because
    // addFame and addScore run statements of their own on the same database.
    std::vector<Held> held;
    // The comparison is strict, so someone who took a region at the very second of a payout gets
    // nothing from it.
    auto rows = context.db.query("SELECT league, region, uid, guid FROM war_holders WHERE world = ? AND since < ?",
                                 {std::int64_t{world}, at});
    while (rows->next())
        held.push_back({static_cast<int>(rows->integer(0)), static_cast<int>(rows->integer(1)), rows->integer(2),
                        rows->integer(3)});
    rows.reset();
    // A region can have several holders of one guild. The set lets the guild's fame through once
    // per league and region, while each holder's score gets the full amount: three holders at 100
    // fame give the guild 100 and each of the three 100.
    std::set<std::tuple<int, int, std::int64_t>> paidGuilds;
    for (const Held& holder : held) {
        // A holder row can name a region the configuration no longer lists; it is passed over and
        // the other holders are still paid.
        const WarRegionRule* rule = regionRule(context.config, holder.region);
        if (!rule)
            continue;
        const double fame = payout(*rule, holder.league, lastOfDay);
        if (fame <= 0)
            continue;
        if (paidGuilds.insert({holder.league, holder.region, holder.guid}).second)
            addFame(context.db, holder.guid, fame);
        // A payout that fell before the season's end counts for that season, however late it is settled.
        addScore(context, holder.league, holder.uid, holder.guid, fame, at);
    }
}

/// Makes the payouts whose hours lie in (from, to].
void payBetween(RequestContext& context, std::int64_t from, std::int64_t to)
{
    // The interval is open at its start and closed at its end, so consecutive calls that share a
    // boundary pay a payout on that boundary exactly once. An empty or reversed interval pays
    // nothing, which makes settling twice in the same second harmless.
    const std::vector<int>& hours = context.config.guildWar.payoutHours;
    if (hours.empty() || to <= from)
        return;
    // The largest hour marks the day's last payout, so the configured list need not be sorted.
    const int last = *std::max_element(hours.begin(), hours.end());
    // The walk begins at the midnight before `from`, and the check inside drops the hours already
    // past. With hours 12 and 20, from 19:00 one day to 13:00 the next, it pays 20:00 as the day's
    // last payout and then 12:00 as an ordinary one.
    for (std::int64_t date = from / day * day; date <= to; date += day)
        for (const int hour : hours) {
            const std::int64_t at = date + std::int64_t{hour} * 3600;
            if (at > from && at <= to)
                payAt(context, at, hour == last);
        }
}

/// Keeps the best player and the best guild of each league of the season as its legends.
void keepLegends(RequestContext& context, std::int64_t season)
{
    const std::int64_t world = context.player.world;
    for (int league = 1; league <= leagues; ++league) {
        // Equal values go to the lower uid, the same order payFinalRanks uses, so the legend is
        // also the player paid for rank 1. A league in which nobody scored gets no legend row.
        auto best = context.db.query("SELECT uid, guid, value FROM war_scores WHERE world = ? AND season = ? AND "
                                     "league = ? AND value > 0 ORDER BY value DESC, uid LIMIT 1",
                                     {world, season, std::int64_t{league}});
        if (best->next()) {
            const std::int64_t uid = best->integer(0);
            const std::int64_t guid = best->integer(1);
            const double value = best->real(2);
            best.reset();
            const auto [name, country] = fighterName(context.db, uid);
            // Name, guild name and country are copied into the row, so the legend shows them as
            // they were when the season closed. Replacing an existing row keeps a repeated run
            // from adding a second legend.
            context.db.execute("INSERT OR REPLACE INTO war_legends VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {world, season, std::int64_t{league}, std::int64_t{legendPlayer}, uid, guid, name,
                                guildName(context.db, guid), value, country});
        }
        best.reset();
        // A guild's value is the sum of the scores filed under its guid, not its fame, which
        // builds up in war_guilds across seasons.
        auto guild = context.db.query("SELECT guid, SUM(value) AS sum FROM war_scores WHERE world = ? AND season = ? "
                                      "AND league = ? GROUP BY guid HAVING sum > 0 ORDER BY sum DESC, guid LIMIT 1",
                                      {world, season, std::int64_t{league}});
        if (guild->next()) {
            const std::int64_t guid = guild->integer(0);
            const double value = guild->real(1);
            guild.reset();
            const std::string country = [&] {
                auto row = context.db.query("SELECT country FROM guilds WHERE guid = ?", {guid});
                return row->next() ? row->text(0) : std::string();
            }();
            // A guild's legend has no player, so its uid is 0 and its player name is empty.
            context.db.execute("INSERT OR REPLACE INTO war_legends VALUES (?, ?, ?, ?, 0, ?, '', ?, ?, ?)",
                               {world, season, std::int64_t{league}, std::int64_t{legendGuild}, guid,
                                guildName(context.db, guid), value, country});
        }
    }
}

/// Pays the final ranks of the season in every league, as the rules screen shows: a player's own rank, and each
/// member of a guild the guild's.
void payFinalRanks(RequestContext& context, std::int64_t season)
{
    const std::int64_t world = context.player.world;
    const LeagueSettings& rows = context.config.leagues;
    const std::string seasonTitle = "Guild war season " + std::to_string(season);
    for (int league = 1; league <= leagues; ++league) {
        std::vector<std::int64_t> players;
        // Built-in fighters are ranked with the players and count toward the total handed to
        // seasonReward. A player behind two of them has rank 3, and the two better ranks go
        // unpaid.
        auto ranked = context.db.query("SELECT uid FROM war_scores WHERE world = ? AND season = ? AND league = ? AND "
                                       "value > 0 ORDER BY value DESC, uid",
                                       {world, season, std::int64_t{league}});
        while (ranked->next())
            players.push_back(ranked->integer(0));
        ranked.reset();
        const auto playerCount = static_cast<std::int64_t>(players.size());
        for (std::int64_t rank = 1; rank <= playerCount; ++rank) {
            // Ranks start at 1 and the vector at 0, hence the `rank - 1` wherever a uid is looked
            // up.
            const std::int64_t gems = seasonReward(rows, rank, playerCount);
            // Built-in fighters, below uid 0, have no post box.
            if (gems > 0 && players[static_cast<std::size_t>(rank - 1)] > 0)
                postSeasonGems(context, players[static_cast<std::size_t>(rank - 1)],
                               rules::seasonPay(rules::SeasonLeague::War, gems).first, seasonTitle, rank,
                               "the war's ranking");
        }
        std::vector<std::int64_t> guilds;
        auto sums = context.db.query("SELECT guid, SUM(value) AS sum FROM war_scores WHERE world = ? AND season = ? "
                                     "AND league = ? GROUP BY guid HAVING sum > 0 ORDER BY sum DESC, guid",
                                     {world, season, std::int64_t{league}});
        while (sums->next())
            guilds.push_back(sums->integer(0));
        sums.reset();
        const auto guildCount = static_cast<std::int64_t>(guilds.size());
        for (std::int64_t rank = 1; rank <= guildCount; ++rank) {
            const std::int64_t gems = seasonReward(rows, rank, guildCount);
            if (gems <= 0)
                continue;
            // The guild's share goes to those who are members at the moment of settling, whether
            // or not they scored. It uses the second half of seasonPay where the player's own rank
            // uses the first, so one person can receive both posts.
            std::vector<std::int64_t> members;
            auto rowsOfGuild = context.db.query("SELECT uid FROM guild_members WHERE guid = ? AND uid > 0",
                                                {guilds[static_cast<std::size_t>(rank - 1)]});
            while (rowsOfGuild->next())
                members.push_back(rowsOfGuild->integer(0));
            rowsOfGuild.reset();
            for (const std::int64_t member : members)
                postSeasonGems(context, member, rules::seasonPay(rules::SeasonLeague::War, gems).second, seasonTitle,
                               rank, "the war with your guild");
        }
    }
}

/// Puts the built-in guilds of each league into the regions they hold when a season starts, their strongest
/// members first, and gives each a league and a home of its own.
void seedBuiltIns(RequestContext& context, std::int64_t since)
{
    // The built-in guilds must exist before the query below, which otherwise finds none in a new
    // world and leaves the regions empty.
    ensureBuiltInGuilds(context);
    const std::int64_t world = context.player.world;
    std::vector<std::int64_t> guilds;
    auto rows = context.db.query("SELECT guid FROM guilds WHERE world = ? AND built_in = 1 ORDER BY guid", {world});
    while (rows->next())
        guilds.push_back(rows->integer(0));
    rows.reset();
    std::vector<std::vector<std::int64_t>> byLeague(leagues);
    for (std::size_t i = 0; i < guilds.size(); ++i) {
        // Guilds are dealt out in guid order, so the split is the same each season: the first goes
        // to league 1, the second to 2, the third to 3 and the fourth to 1 again. The insert
        // leaves an existing war_guilds row as it is.
        const int league = static_cast<int>(i % leagues) + 1;
        byLeague[static_cast<std::size_t>(league - 1)].push_back(guilds[i]);
        context.db.execute("INSERT OR IGNORE INTO war_guilds (guid, league) VALUES (?, ?)",
                           {guilds[i], std::int64_t{league}});
    }
    const std::vector<int>& regions = context.config.guildWar.builtInRegions;
    for (int league = 1; league <= leagues; ++league) {
        const std::vector<std::int64_t>& own = byLeague[static_cast<std::size_t>(league - 1)];
        // Regions go round the league's guilds in turn: with two guilds and five regions, the
        // first gets regions 0, 2 and 4 of the list and the second gets 1 and 3. The test for an
        // empty list also keeps the modulo below from dividing by zero.
        for (std::size_t i = 0; i < regions.size() && !own.empty(); ++i) {
            const WarRegionRule* rule = regionRule(context.config, regions[i]);
            const std::int64_t guid = own[i % own.size()];
            // A region that already has a holder is left alone, so settle has to clear the old
            // season's holders before it seeds the new one.
            if (!rule || holdingGuild(context.db, context.player.world, league, rule->key) != 0)
                continue;
            std::vector<std::int64_t> members;
            // Built-in members have negative uids, which keeps players out of this choice. The
            // limit is the region's number of places in this league.
            auto strongest = context.db.query("SELECT uid FROM guild_members WHERE guid = ? AND uid < 0 "
                                              "ORDER BY power DESC, uid LIMIT ?",
                                              {guid, std::int64_t{holderPlaces(*rule, league)}});
            while (strongest->next())
                members.push_back(strongest->integer(0));
            strongest.reset();
            for (const std::int64_t uid : members) {
                context.db.execute("INSERT OR IGNORE INTO war_holders VALUES (?, ?, ?, ?, ?, ?)",
                                   {world, std::int64_t{league}, std::int64_t{rule->key}, uid, guid, since});
                context.db.execute("INSERT OR IGNORE INTO war_fighters (uid, world, vital_at) VALUES (?, ?, ?)",
                                   {uid, world, since});
            }
            // Home is set only while it is still 0, so the first region a guild receives stays its
            // home through later regions and later seasons.
            context.db.execute("UPDATE war_guilds SET home = ? WHERE guid = ? AND home = 0",
                               {std::int64_t{rule->key}, guid});
        }
    }
}

} // namespace

// Gives the number, start and end of the weekly season that contains `now`. The end is exclusive:
// that second already belongs to the next season. A time before the first season is reported as
// season 1, so numbers never fall below 1.
Season seasonAt(const ServerConfig& config, std::int64_t now)
{
    std::int64_t origin = firstSunday + std::int64_t{config.guildWar.resetWeekday} * day;
    // The first season is the first whole week that starts at or after the numbering's start.
    if (const std::int64_t from = config.guildWar.seasonsFrom; from > origin)
        origin += (from - origin + week - 1) / week * week;
    const std::int64_t index = now >= origin ? (now - origin) / week : 0;
    return {index + 1, origin + index * week, origin + (index + 1) * week};
}

// The pointer refers into the configuration and is valid only as long as its region list is
// unchanged. An unknown key gives null, which callers have to check.
const WarRegionRule* regionRule(const ServerConfig& config, int key)
{
    for (const WarRegionRule& rule : config.guildWar.regions)
        if (rule.key == key)
            return &rule;
    return nullptr;
}

// The elite league has its own limit on how many fighters may hold a region together.
int holderPlaces(const WarRegionRule& rule, int league)
{
    return league == eliteLeague ? rule.ownMaxE : rule.ownMax;
}

// Returns nothing for someone without a guild. A guild that has no war_guilds row yet is still
// found, with league and home read as 0.
std::optional<Place> memberOf(Database& db, std::int64_t uid)
{
    auto row = db.query("SELECT m.guid, g.gname, g.world, COALESCE(w.league, 0), COALESCE(w.home, 0) "
                        "FROM guild_members m JOIN guilds g ON g.guid = m.guid "
                        "LEFT JOIN war_guilds w ON w.guid = m.guid WHERE m.uid = ?",
                        {uid});
    if (!row->next())
        return std::nullopt;
    Place member;
    member.uid = uid;
    member.guid = row->integer(0);
    member.gname = row->text(1);
    member.world = static_cast<int>(row->integer(2));
    member.guildLeague = static_cast<int>(row->integer(3));
    // The stored league is kept in guildLeague, while league is the one to play in: a stored 0 or
    // a number above 3 becomes the default league. Comparing the two shows whether the guild has a
    // valid league of its own.
    member.league = member.guildLeague >= 1 && member.guildLeague <= leagues ? member.guildLeague : defaultLeague;
    member.home = static_cast<int>(row->integer(4));
    return member;
}

// Vital is not ticked in the database; it is worked out on reading from the stored value and the
// time since it was stored. Someone without a row gets the defaults of Vital.
Vital vitalOf(RequestContext& context, std::int64_t uid)
{
    Vital vital;
    auto row = context.db.query("SELECT vital, vital_at, recover_day, recovers FROM war_fighters WHERE uid = ?", {uid});
    if (!row->next())
        return vital;
    // Only whole minutes count, and a stored time in the future counts as none. A stored 40 with
    // 10 minutes passed at 0.5 a minute reads as 45, and the result stops at fullVital.
    const std::int64_t minutes = std::max<std::int64_t>(0, (context.now - row->integer(1)) / 60);
    vital.value = std::min(fullVital, std::clamp(row->real(0), 0.0, fullVital) +
                                          static_cast<double>(minutes) * context.config.guildWar.vitalPerMinute);
    // The recover count belongs to the day it was stored on; on another day it reads as 0, so no
    // job has to reset it.
    vital.recovers = row->integer(2) == context.now / day ? row->integer(3) : 0;
    return vital;
}

// Expects a value that already includes the regrowth, as vitalOf returns it, because the clock
// restarts at `now`. Saving an older figure would lose the minutes since then.
void keepVital(RequestContext& context, std::int64_t uid, const Vital& vital)
{
    // An existing row is updated rather than replaced, so its world and its power columns survive.
    context.db.execute("INSERT INTO war_fighters (uid, world, vital, vital_at, recover_day, recovers) "
                       "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO UPDATE SET vital = excluded.vital, "
                       "vital_at = excluded.vital_at, recover_day = excluded.recover_day, "
                       "recovers = excluded.recovers",
                       {uid, std::int64_t{context.player.world}, std::clamp(vital.value, 0.0, fullVital), context.now,
                        context.now / day, vital.recovers});
}

// Brings the player's world up to `now`. It is driven by requests, so any length of time may have
// passed since the last call, including several seasons.
void settle(RequestContext& context)
{
    const std::int64_t world = context.player.world;
    const Season current = seasonAt(context.config, context.now);
    auto row = context.db.query("SELECT season, settled FROM war_worlds WHERE world = ?", {world});
    if (!row->next()) {
        row.reset();
        // A new world's built-in guilds have held their regions since the season began, and the payouts since then
        // are theirs: the rankings of a world's first visit already hold them.
        context.db.execute("INSERT INTO war_worlds (world, season, settled, attacked) VALUES (?, ?, ?, ?)",
                           {world, current.number, current.starts, context.now});
        seedBuiltIns(context, current.starts);
        payBetween(context, current.starts, context.now);
        context.db.execute("UPDATE war_worlds SET settled = ? WHERE world = ?", {context.now, world});
        return;
    }
    const std::int64_t season = row->integer(0);
    std::int64_t settled = row->integer(1);
    row.reset();
    if (season != current.number) {
        // The ended season's limits are counted back from the current one: if season 8 is stored
        // and season 10 runs, season 8 started two weeks before the current start and ended one
        // week before it.
        const Season ended{season, current.starts - (current.number - season) * week,
                           current.starts - (current.number - season - 1) * week};
        // The order matters from here on. Late payouts still change scores, so they come before
        // the legends and ranks, and they need the old holders, so those are deleted afterwards.
        // Payouts stop at the ended season's end, and weeks in which nobody settled the world pay
        // nothing.
        payBetween(context, std::max(settled, ended.starts), std::min(ended.ends, context.now));
        keepLegends(context, season);
        payFinalRanks(context, season);
        context.db.execute("DELETE FROM war_holders WHERE world = ?", {world});
        context.db.execute("DELETE FROM war_captives WHERE world = ?", {world});
        // The ended season's scores and log stay for its legends and history; older ones go.
        context.db.execute("DELETE FROM war_scores WHERE world = ? AND season < ?", {world, season});
        context.db.execute("DELETE FROM war_log WHERE world = ? AND season < ?", {world, season});
        seedBuiltIns(context, current.starts);
        // Moving the mark to the new season's start keeps the new holders from being paid for
        // hours before they were seeded.
        settled = current.starts;
    }
    payBetween(context, settled, context.now);
    // The mark never moves backwards, so a clock that is set back does not cause the same hours to
    // be paid again.
    context.db.execute("UPDATE war_worlds SET season = ?, settled = ? WHERE world = ?",
                       {current.number, std::max(settled, context.now), world});
}

// Gives 0 for someone who holds no region, so 0 cannot serve as a region key.
int heldRegion(Database& db, std::int64_t uid)
{
    return static_cast<int>(db.integer("SELECT region FROM war_holders WHERE uid = ? LIMIT 1", {uid}).value_or(0));
}

bool guildHolds(Database& db, std::int64_t guid)
{
    return db.integer("SELECT 1 FROM war_holders WHERE guid = ? LIMIT 1", {guid}).has_value();
}

// The longest-standing holder comes first, and the uid settles ties, so the order is stable
// between calls.
std::vector<std::int64_t> holdersOf(Database& db, int world, int league, int region)
{
    std::vector<std::int64_t> uids;
    auto rows = db.query("SELECT uid FROM war_holders WHERE world = ? AND league = ? AND region = ? "
                         "ORDER BY since, uid",
                         {std::int64_t{world}, std::int64_t{league}, std::int64_t{region}});
    while (rows->next())
        uids.push_back(rows->integer(0));
    return uids;
}

// Reads the guild from a single holder row, which relies on all holders of a region belonging to
// the same guild. It gives 0 when the region is free.
std::int64_t holdingGuild(Database& db, int world, int league, int region)
{
    return db
        .integer("SELECT guid FROM war_holders WHERE world = ? AND league = ? AND region = ? LIMIT 1",
                 {std::int64_t{world}, std::int64_t{league}, std::int64_t{region}})
        .value_or(0);
}

std::string guildName(Database& db, std::int64_t guid)
{
    auto row = db.query("SELECT gname FROM guilds WHERE guid = ?", {guid});
    return row->next() ? row->text(0) : std::string();
}

// Returns name and country. The player's own record comes first and the guild member's entry fills
// in where that is missing or empty, which is how built-in fighters get their names. The subselect
// yields a row even for an unknown uid, who then gets two empty strings.
std::pair<std::string, std::string> fighterName(Database& db, std::int64_t uid)
{
    auto row = db.query("SELECT COALESCE(NULLIF(p.name, ''), m.name, ''), COALESCE(NULLIF(p.country, ''), "
                        "m.country, '') FROM (SELECT ? AS uid) AS asked LEFT JOIN players p ON p.uid = asked.uid "
                        "LEFT JOIN guild_members m ON m.uid = asked.uid",
                        {uid});
    if (!row->next())
        return {};
    return {row->text(0), row->text(1)};
}

double warPower(RequestContext& context, std::int64_t uid, int league)
{
    // The column name is joined into the SQL text because a placeholder can stand only for a
    // value. It comes from these two literals and must never come from a request.
    const char* column = league == eliteLeague ? "power_e" : "power";
    if (uid > 0) {
        auto row = context.db.query(std::string("SELECT ") + column + " FROM war_fighters WHERE uid = ?", {uid});
        return row->next() ? row->real(0) : 0;
    }
    // A built-in member stands at a share of the players' average, by its strength among the built-in members.
    auto own = context.db.query("SELECT power FROM guild_members WHERE uid = ?", {uid});
    const double power = own->next() ? own->real(0) : 0;
    own.reset();
    auto range = context.db.query("SELECT MAX(m.power) FROM guild_members m JOIN guilds g ON g.guid = m.guid "
                                  "WHERE g.world = ? AND g.built_in = 1",
                                  {std::int64_t{context.player.world}});
    const double strongest = range->next() ? range->real(0) : 0;
    range.reset();
    // Only players with a power above 0 in this league's column count, so those who have not set
    // one do not pull the average down.
    auto average = context.db.query(std::string("SELECT AVG(") + column + ") FROM war_fighters WHERE world = ? AND " +
                                        "uid > 0 AND " + column + " > 0",
                                    {std::int64_t{context.player.world}});
    const double players = average->next() && !average->isNull(0) ? average->real(0) : 0;
    // With no player average to scale by, the built-in member's own power is used unscaled.
    if (players <= 0 || strongest <= 0)
        return power;
    const ServerConfig::GuildWar& settings = context.config.guildWar;
    // The share runs in a straight line from the least to the most. With limits 0.5 and 1.0, a
    // member of power 300 where the strongest has 600 gets 0.75; at a player average of 2000 it
    // stands at 1500.
    const double share =
        settings.builtInPowerLeast + (settings.builtInPowerMost - settings.builtInPowerLeast) * power / strongest;
    return std::round(players * share);
}

// Builds the description of one fighter. A uid without a guild gets guid 0, and the main entry is
// left out altogether when it is not asked for or no main is set.
Json holderObject(RequestContext& context, std::int64_t uid, int league, bool withMain)
{
    Json holder;
    auto row =
        context.db.query("SELECT m.guid, m.main_gangster, m.main_rarity FROM guild_members m WHERE m.uid = ?", {uid});
    const bool found = row->next();
    const std::int64_t guid = found ? row->integer(0) : 0;
    const std::int64_t mainId = found ? row->integer(1) : 0;
    const std::int64_t mainRarity = found ? row->integer(2) : 0;
    row.reset();
    const auto [name, country] = fighterName(context.db, uid);
    holder["uid"] = uid;
    holder["guid"] = guid;
    holder["name"] = name;
    holder["gname"] = guildName(context.db, guid);
    holder["power"] = warPower(context, uid, league);
    holder["vital"] = vitalOf(context, uid).value;
    holder["country"] = country;
    if (withMain && mainId > 0) {
        Json main;
        main["id"] = mainId;
        main["r"] = mainRarity;
        holder["main"] = std::move(main);
    }
    return holder;
}

Json regionData(RequestContext& context, int league, int region)
{
    const std::int64_t world = context.player.world;
    Json data;
    const std::vector<std::int64_t> holders = holdersOf(context.db, context.player.world, league, region);
    const std::int64_t guid = holdingGuild(context.db, context.player.world, league, region);
    data["guid"] = guid;
    data["gname"] = guildName(context.db, guid);
    Json::array conqure;
    for (const std::int64_t uid : holders)
        conqure.push_back(holderObject(context, uid, league, true));
    data["conqure"] = Json(std::move(conqure));
    const std::int64_t since =
        context.db
            .integer("SELECT MIN(since) FROM war_holders WHERE world = ? AND league = ? AND region = ?",
                     {world, std::int64_t{league}, std::int64_t{region}})
            .value_or(context.now);
    // Minutes are counted from the earliest holder still in place, so someone joining later does
    // not restart the count. A free region shows 0.
    data["min"] = holders.empty() ? 0 : std::max<std::int64_t>(0, (context.now - since) / 60);
    Json::array captives;
    auto rows = context.db.query("SELECT c.key, c.id, c.e, c.uid, c.guid FROM war_captives c WHERE c.world = ? AND "
                                 "c.league = ? AND c.region = ? ORDER BY c.created, c.key",
                                 {world, std::int64_t{league}, std::int64_t{region}});
    struct Kept {
        std::string key;
        std::int64_t id, e, uid, guid;
    };
    // The captives are copied out first because fighterName and guildName run further queries for
    // each one.
    std::vector<Kept> kept;
    while (rows->next())
        kept.push_back({rows->text(0), rows->integer(1), rows->integer(2), rows->integer(3), rows->integer(4)});
    rows.reset();
    for (const Kept& each : kept) {
        Json captive;
        captive["key"] = each.key;
        captive["id"] = each.id;
        captive["e"] = each.e;
        captive["name"] = fighterName(context.db, each.uid).first;
        captive["gname"] = guildName(context.db, each.guid);
        captives.push_back(std::move(captive));
    }
    data["captive"] = Json(std::move(captives));
    Json::array message;
    // The inner query picks the newest packets and the outer one puts them back in the order they
    // happened: with a limit of 3 and ids 1 to 5, the result is 3, 4, 5. Rows of the previous
    // season are still stored but are filtered out here.
    auto log = context.db.query("SELECT packet FROM (SELECT id, packet FROM war_log WHERE world = ? AND league = ? AND "
                                "region = ? AND season = ? ORDER BY id DESC LIMIT ?) ORDER BY id",
                                {world, std::int64_t{league}, std::int64_t{region},
                                 seasonAt(context.config, context.now).number,
                                 std::int64_t{context.config.guildWar.replayedPackets}});
    while (log->next())
        if (std::optional<Json> packet = Json::tryParse(log->text(0)))
            message.push_back(std::move(*packet));
    data["message"] = Json(std::move(message));
    return data;
}

void logPacket(RequestContext& context, int league, int region, const Json& packet, const std::string& name,
               const std::string& gname)
{
    context.db.execute("INSERT INTO war_log (world, league, region, season, packet, name, gname, created) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {std::int64_t{context.player.world}, std::int64_t{league}, std::int64_t{region},
                        seasonAt(context.config, context.now).number, packet.dump(), name, gname, context.now});
    // Trims the region's log to logKept rows, counted across seasons. The offset finds the first
    // row too many: with 50 kept and 51 stored it is the oldest one, which goes. With fewer rows
    // the subquery yields NULL, the comparison is not true and nothing is deleted.
    context.db.execute("DELETE FROM war_log WHERE world = ? AND league = ? AND region = ? AND id <= "
                       "(SELECT id FROM war_log WHERE world = ? AND league = ? AND region = ? ORDER BY id DESC "
                       "LIMIT 1 OFFSET ?)",
                       {std::int64_t{context.player.world}, std::int64_t{league}, std::int64_t{region},
                        std::int64_t{context.player.world}, std::int64_t{league}, std::int64_t{region},
                        std::int64_t{context.config.guildWar.logKept}});
}

// The season follows from `at`, or from now when none is given, which lets a late payout land in
// the season it was due in.
void addScore(RequestContext& context, int league, std::int64_t uid, std::int64_t guid, double value,
              std::optional<std::int64_t> at)
{
    // There is one row per fighter, season and league, and it takes the latest guild. Someone with
    // 300 points who scores 100 more in a new guild brings all 400 to the new guild's sum.
    context.db.execute("INSERT INTO war_scores (world, season, league, uid, guid, value) VALUES (?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (world, season, league, uid) DO UPDATE SET value = value + excluded.value, "
                       "guid = excluded.guid",
                       {std::int64_t{context.player.world}, seasonAt(context.config, at.value_or(context.now)).number,
                        std::int64_t{league}, uid, guid, value});
}

void ensureWarGuild(Database& db, std::int64_t guid)
{
    db.execute("INSERT OR IGNORE INTO war_guilds (guid) VALUES (?)", {guid});
}

void addFame(Database& db, std::int64_t guid, double fame)
{
    // The row has to exist first, since an UPDATE on a missing row changes nothing and the fame
    // would be lost.
    ensureWarGuild(db, guid);
    db.execute("UPDATE war_guilds SET fame = fame + ? WHERE guid = ?", {fame, guid});
}

} // namespace server::guildwar

namespace server {

// A connection has one entry, so entering again replaces the league and region it was watching.
void WarRoom::enter(const Viewer& viewer)
{
    const std::lock_guard lock(mutex);
    viewers[viewer.peer] = viewer;
}

void WarRoom::forget(const SocketPeer* peer)
{
    const std::lock_guard lock(mutex);
    viewers.erase(peer);
}

// Hands out a copy, which stays usable after the lock is released but does not follow later
// changes.
std::optional<WarRoom::Viewer> WarRoom::viewerOf(const SocketPeer* peer) const
{
    const std::lock_guard lock(mutex);
    const auto found = viewers.find(peer);
    if (found == viewers.end())
        return std::nullopt;
    return found->second;
}

// With a region, the event reaches those watching it in that league, and the owners wherever in
// the world they are looking. Without one it reaches the whole league and the owners make no
// difference.
void WarRoom::broadcast(int world, int league, std::optional<int> region, const std::vector<std::int64_t>& owners,
                        std::string_view event, const std::string& text) const
{
    // The lock is held through the sending, so another thread's forget waits until the loop is
    // done and cannot pull an entry out from under it.
    const std::lock_guard lock(mutex);
    for (const auto& [peer, viewer] : viewers) {
        if (viewer.world != world)
            continue;
        const bool owner = std::find(owners.begin(), owners.end(), viewer.uid) != owners.end();
        const bool reached =
            region ? owner || (viewer.league == league && viewer.region == *region) : viewer.league == league;
        if (reached)
            viewer.peer->emit(event, text);
    }
}

void WarRoom::emit(const SocketPeer* peer, std::string_view event, const std::string& text) const
{
    const std::lock_guard lock(mutex);
    if (const auto found = viewers.find(peer); found != viewers.end())
        found->second.peer->emit(event, text);
}

std::size_t WarRoom::viewerCount() const
{
    const std::lock_guard lock(mutex);
    return viewers.size();
}

// Claims the attacker and the region together: an attacker can run one fight at a time and a
// region can be attacked by one fighter at a time. If either is taken, nothing is changed and the
// result is false.
bool WarRoom::start(const Fight& fight)
{
    const std::lock_guard lock(mutex);
    const RegionKey region{fight.world, fight.league, fight.region};
    if (fights.contains(fight.attacker) || locks.contains(region))
        return false;
    fights[fight.attacker] = fight;
    locks[region] = fight.attacker;
    return true;
}

// Ends a fight and frees its region in one step. Only the first caller gets the fight; a second
// one, or one that comes after takeSilent, gets nothing, so a result cannot be booked twice.
std::optional<WarRoom::Fight> WarRoom::take(std::int64_t attacker)
{
    const std::lock_guard lock(mutex);
    const auto found = fights.find(attacker);
    if (found == fights.end())
        return std::nullopt;
    // The copy is needed because erasing invalidates the iterator, and the region's key is still
    // to be read from the fight.
    const Fight fight = found->second;
    fights.erase(found);
    locks.erase({fight.world, fight.league, fight.region});
    return fight;
}

void WarRoom::heartbeat(std::int64_t attacker, std::int64_t now)
{
    const std::lock_guard lock(mutex);
    // Beats that arrive out of order cannot set the time back, and a beat for a fight that is
    // already over is ignored.
    if (const auto found = fights.find(attacker); found != fights.end())
        found->second.beat = std::max(found->second.beat, now);
}

std::vector<WarRoom::Fight> WarRoom::takeSilent(std::int64_t now, std::int64_t timeout)
{
    const std::lock_guard lock(mutex);
    std::vector<Fight> silent;
    for (auto it = fights.begin(); it != fights.end();) {
        // The limit itself is still allowed: with a timeout of 30 and a last beat at 100, the
        // fight stays at 130 and is taken at 131.
        if (now - it->second.beat > timeout) {
            silent.push_back(it->second);
            locks.erase({it->second.world, it->second.league, it->second.region});
            // Erasing returns the next element, so the loop steps forward by itself only for the
            // fights it keeps.
            it = fights.erase(it);
        } else {
            ++it;
        }
    }
    return silent;
}

// Answers for this moment only. Between this check and start another attacker may claim the
// region, so the result of start is what decides.
bool WarRoom::underAttack(int world, int league, int region) const
{
    const std::lock_guard lock(mutex);
    return locks.contains({world, league, region});
}

} // namespace server
