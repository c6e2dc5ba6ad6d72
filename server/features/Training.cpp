/*
 * Runs the guild training ladder: players fight members of other guilds in their league, and the
 * scores rank both players and guilds until the season ends. Nearly all handlers go through
 * traineeOf, which first closes a season that has run out and then finds the caller's guild and
 * league. A fight leaves a waiting row that the result request must match before anything is
 * counted. Rankings are not stored but worked out anew from the players' rows and from built-in
 * members, whose fights follow from the time gone by. Closing a season copies the final ranks into
 * the results, posts the rewards and clears the standings.
 */
#include "core/plain/Rules.h"
#include "server/features/Guilds.h"
#include "server/features/Leagues.h"
#include "server/features/Posts.h"
#include "server/features/Shared.h"

#include "net/wire/ToolKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <random>

namespace server {

namespace {

// Added to each request number here, so the entry is registered as 7300 + 35007 = 42307.
constexpr int wireOffset = 35007;
constexpr int entryRequest = 7300 + wireOffset;
constexpr int reloadRequest = 7301 + wireOffset;
constexpr int opponentsRequest = 7302 + wireOffset;
constexpr int legendsRequest = 7303 + wireOffset;
constexpr int guildRankingRequest = 7304 + wireOffset;
constexpr int playerRankingRequest = 7305 + wireOffset;
constexpr int historyRequest = 7306 + wireOffset;
constexpr int fightRequest = 7307 + wireOffset;
constexpr int resultRequest = 7308 + wireOffset;
constexpr int myLegendsRequest = 7309 + wireOffset;
constexpr int membersRequest = 7310 + wireOffset;

// The kind under which entry stores a profile and trainingProfile looks it up; both must use the
// same text or a stored profile is not found.
constexpr std::string_view trainingKind = "training";
constexpr std::int64_t secondsPerDay = 86400;
/// Guilds fight in leagues 1 to 3, the first the strongest.
constexpr std::int64_t leagueCount = 3;
/// Built-in members' uids lie below 0, each guild's in a block of this many.
constexpr std::int64_t builtInUidBlock = 1000;
constexpr std::int64_t mostCounting = 1'000'000'000;
// The largest page that "skip" may name. It keeps the product of page and rows a page far within
// 64 bits.
constexpr std::int64_t mostPage = 100'000;
constexpr double mostPower = 1e300;
/// Results of the finished seasons are kept for players and for guilds.
enum ResultKind { playerResult = 0, guildResult = 1 };

// One generator for each thread, seeded once at its first use, so that shuffling needs no lock.
std::mt19937_64& randomSource()
{
    thread_local std::mt19937_64 source{std::random_device{}()};
    return source;
}

std::int64_t world(const RequestContext& context)
{
    return context.player.world;
}

// Seasons.

struct TrainingSeason {
    // Counts up from 1 in each world; results and waiting fights are marked with it.
    std::int64_t number = 1;
    // The first second that no longer belongs to the season, on the same clock as the request's
    // time.
    std::int64_t ends = 0;
};

/// One player's standing in the season, in the order of the ranking.
struct Standing {
    std::int64_t uid = 0;
    std::int64_t guid = 0;
    std::int64_t score = 0;
    std::int64_t win = 0;
    std::int64_t lose = 0;
    // 1 for the best; 0 means no place, which the rankings and the member list treat as standing
    // after the last.
    std::int64_t rank = 0;
    /// When the score was reached; a built-in member's stands after every player's.
    std::int64_t reached = std::numeric_limits<std::int64_t>::max();
};

/// A guild's standing: the sum of its members' scores.
struct GuildStanding {
    std::int64_t guid = 0;
    std::int64_t score = 0;
    std::int64_t rank = 0;
};

std::int64_t leagueOf(RequestContext& context, std::int64_t guid);
// Declared ahead because playerStandings merges these rows in, while the guild and league helpers
// they are built from come further down.
std::vector<Standing> builtInStandings(RequestContext& context, std::int64_t league, std::int64_t elapsed);

/// Seconds of the season gone by, the whole season once it has ended.
std::int64_t elapsedIn(const RequestContext& context, const TrainingSeason& season)
{
    // The start of a season is not stored but follows from its end and the configured length. With
    // 7 days the length is 604800, so one day before the end 604800 - 86400 = 518400 seconds have
    // gone by.
    const std::int64_t length = context.config.training.seasonDays * secondsPerDay;
    return std::clamp<std::int64_t>(context.now - (season.ends - length), 0, length);
}

/// The league's players and built-in members `elapsed` seconds into the season, best first: the higher score, then
/// the one who reached it first; a player stands above a built-in member of the same score.
std::vector<Standing> playerStandings(RequestContext& context, std::int64_t league, std::int64_t elapsed)
{
    std::vector<Standing> standings;
    {
        // The block ends this read before builtInStandings runs its own queries, which may insert
        // league rows through leagueOf.
        auto rows = context.db.query("SELECT uid, guid, score, win, lose, reached FROM train_standings "
                                     "WHERE world = ? AND league = ?",
                                     {world(context), league});
        // The values fill Standing by position: the 0 is the rank, set after the sort, and the
        // last is the time the score was reached. Moving a field of Standing would misplace them.
        while (rows->next())
            standings.push_back({rows->integer(0), rows->integer(1), rows->integer(2), rows->integer(3),
                                 rows->integer(4), 0, rows->integer(5)});
    }
    // These rows keep the default reached, the largest value, which puts them behind a player of
    // equal score.
    for (Standing& builtIn : builtInStandings(context, league, elapsed))
        standings.push_back(builtIn);
    // With 30 points each, a player who got there at second 1000 stands before one at 2000, and
    // both before a built-in member. The last comparison, by uid, puts -1001 before -1002, so that
    // rows of different uids have a fixed order and repeated requests show the same ranks.
    std::ranges::sort(standings, [](const Standing& a, const Standing& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.reached != b.reached)
            return a.reached < b.reached;
        // Players' uids lie above 0, built-in members' below: the players first, then by the members' places.
        return a.uid > 0 && b.uid > 0 ? a.uid < b.uid : a.uid > b.uid;
    });
    // Ranks are places without sharing: equal scores still get different numbers.
    for (std::size_t i = 0; i < standings.size(); ++i)
        standings[i].rank = static_cast<std::int64_t>(i) + 1;
    return standings;
}

/// The league's guilds that have a member's standing, best first: the higher sum of their members' scores, then
/// the one whose member reached a score first.
std::vector<GuildStanding> guildStandings(const std::vector<Standing>& players)
{
    // By guild: the sum of its scores, and the earliest time at which one of its members reached a
    // score.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> sums;
    for (const Standing& player : players) {
        // The first member met starts the sum at 0 and lends its time; the lines below then add
        // its score like that of the others. A guild whose members all have 0 points is still
        // ranked.
        auto [found, added] = sums.try_emplace(player.guid, 0, player.reached);
        found->second.first += player.score;
        found->second.second = std::min(found->second.second, player.reached);
    }
    // A map cannot be sorted by value, so its entries are copied out. They come by rising guid,
    // and the stable sort keeps that order when both sum and time are equal, so the lower guid
    // stands first.
    std::vector<std::pair<std::int64_t, std::pair<std::int64_t, std::int64_t>>> order(sums.begin(), sums.end());
    std::ranges::stable_sort(order, [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second < b.second.second;
    });
    std::vector<GuildStanding> standings;
    // The rank is the number of rows already placed plus one, so the first guild gets 0 + 1 = 1.
    for (const auto& [guid, sum] : order)
        standings.push_back({guid, sum.first, static_cast<std::int64_t>(standings.size()) + 1});
    return standings;
}

std::string guildName(Database& db, std::int64_t guid)
{
    // A guild without a row gives an empty name, so rankings and the closing of a season carry on
    // without it.
    auto row = db.query("SELECT gname FROM guilds WHERE guid = ?", {guid});
    return row->next() ? row->text(0) : std::string();
}

std::string guildCountry(Database& db, std::int64_t guid)
{
    auto row = db.query("SELECT country FROM guilds WHERE guid = ?", {guid});
    return row->next() ? row->text(0) : std::string();
}

/// A party's name and flag: a player's account, or a built-in guild's member.
std::pair<std::string, std::string> partyOf(Database& db, std::int64_t uid)
{
    // The sign of the uid picks the table. An unknown party gives two empty texts rather than an
    // error.
    auto row = uid > 0 ? db.query("SELECT name, country FROM players WHERE uid = ?", {uid})
                       : db.query("SELECT name, country FROM guild_members WHERE uid = ?", {uid});
    return row->next() ? std::pair{row->text(0), row->text(1)} : std::pair{std::string(), std::string()};
}

void postReward(RequestContext& context, std::int64_t uid, std::int64_t gems, std::int64_t season, std::int64_t rank,
                const std::string& what)
{
    // Ranks that pay nothing are not filtered out by closeSeason, so an amount of 0 is passed on
    // here as well.
    postSeasonGems(context, uid, gems, "Guild training season " + std::to_string(season), rank, what);
}

/// What a final rank among `ranked` pays: the leagues' row for it, shifted as the rules screen shows; nothing for
/// a rank that no row covers.
rules::SeasonPay trainingPay(const RequestContext& context, std::int64_t rank, std::int64_t ranked)
{
    // The reward depends on the rank and on how many were ranked, built-in ones included. Of the
    // pair returned, closeSeason pays the first to a ranked player and the second to the members
    // of a ranked guild.
    const std::int64_t gems = seasonReward(context.config.leagues, rank, ranked);
    return gems > 0 ? rules::seasonPay(rules::SeasonLeague::Training, gems) : rules::SeasonPay{};
}

/// Keeps the season's results of players and guilds in every league, posts their rewards, and starts again.
void closeSeason(RequestContext& context, std::int64_t season)
{
    for (std::int64_t league = 1; league <= leagueCount; ++league) {
        // The full length is passed as the time gone by, so the built-in members are counted with
        // all the fights of the season, however late the closing request comes.
        const std::vector<Standing> players =
            playerStandings(context, league, context.config.training.seasonDays * secondsPerDay);
        // Counts built-in members too, so they widen the field against which a player's rank is
        // paid.
        const auto playerCount = static_cast<std::int64_t>(players.size());
        for (const Standing& standing : players) {
            const auto [name, country] = partyOf(context.db, standing.uid);
            // The names and flags are copied into the result, so that the lists of past seasons do
            // not depend on a guild or player keeping its name.
            context.db.execute("INSERT INTO train_results (world, season, league, kind, uid, guid, gname, name, "
                               "country, rank, value, win, lose) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {world(context), season, league, std::int64_t{playerResult}, standing.uid, standing.guid,
                                guildName(context.db, standing.guid), name, country, standing.rank, standing.score,
                                standing.win, standing.lose});
            // The built-in members take up places but are paid nothing.
            if (standing.uid > 0)
                postReward(context, standing.uid, trainingPay(context, standing.rank, playerCount).first, season,
                           standing.rank, "the ladder");
        }
        // Built from the same final rows as the player results, so both rankings of a season
        // agree.
        const std::vector<GuildStanding> guilds = guildStandings(players);
        const auto guildCount = static_cast<std::int64_t>(guilds.size());
        for (const GuildStanding& guild : guilds) {
            // A guild's row carries uid 0 and its own kind; legends and myLegends tell the two
            // sorts of result apart by the kind.
            context.db.execute("INSERT INTO train_results (world, season, league, kind, uid, guid, gname, name, "
                               "country, rank, value, win, lose) VALUES (?, ?, ?, ?, 0, ?, ?, '', ?, ?, ?, 0, 0)",
                               {world(context), season, league, std::int64_t{guildResult}, guild.guid,
                                guildName(context.db, guild.guid), guildCountry(context.db, guild.guid), guild.rank,
                                guild.score});
            // The amount goes undivided to each member. A ranked player in a ranked guild
            // therefore gets two posts, one for the own rank and one for the guild's.
            const std::int64_t gems = trainingPay(context, guild.rank, guildCount).second;
            std::vector<std::int64_t> members;
            {
                // The members are those at the time of closing, whether or not they fought. They
                // are gathered first so that the read has ended before the rewards are posted.
                auto rows = context.db.query("SELECT uid FROM guild_members WHERE guid = ? AND uid > 0", {guild.guid});
                while (rows->next())
                    members.push_back(rows->integer(0));
            }
            for (const std::int64_t member : members)
                postReward(context, member, gems, season, guild.rank, "with your guild");
        }
    }
    // Cleared after the last league is done: the loop ranks from these rows, and leagueOf may
    // still add league rows while it runs. With the leagues gone, each guild is placed afresh in
    // the new season.
    context.db.execute("DELETE FROM train_standings WHERE world = ?", {world(context)});
    context.db.execute("DELETE FROM train_leagues WHERE world = ?", {world(context)});
}

/// The season that runs now, after closing one that has ended.
TrainingSeason currentSeason(RequestContext& context)
{
    // Must be above 0, since the season's number and end are found by dividing by it.
    const std::int64_t length = context.config.training.seasonDays * secondsPerDay;
    auto row = context.db.query("SELECT number, ends FROM train_seasons WHERE world = ?", {world(context)});
    if (!row->next()) {
        // The read is closed before the insert below.
        row.reset();
        // A world's first season ends at the next whole multiple of the length, so it may be
        // shorter than the rest. With a length of 604800 and the time at 1000000, the end is (1 +
        // 1) * 604800 = 1209600.
        const TrainingSeason season{1, (context.now / length + 1) * length};
        context.db.execute("INSERT INTO train_seasons (world, number, ends) VALUES (?, ?, ?)",
                           {world(context), season.number, season.ends});
        return season;
    }
    TrainingSeason season{row->integer(0), row->integer(1)};
    row.reset();
    // The end itself is outside: a request at exactly that second closes the season.
    if (context.now < season.ends)
        return season;
    // Must come before the number moves on, as the results and rewards carry the number of the
    // season that ended.
    closeSeason(context, season.number);
    // Seasons that passed while nobody asked end empty.
    const std::int64_t passed = (context.now - season.ends) / length + 1;
    // With a length of 604800 and 1300000 seconds past the end, passed is 2 + 1 = 3: season 4
    // becomes 7 and the end moves three lengths, just beyond now. The skipped seasons get no
    // results.
    season.number += passed;
    season.ends += passed * length;
    context.db.execute("UPDATE train_seasons SET number = ?, ends = ? WHERE world = ?",
                       {season.number, season.ends, world(context)});
    return season;
}

std::int64_t remainMinutes(const TrainingSeason& season, std::int64_t now)
{
    // Rounds up, so a running season does not show 0: one second left gives (1 + 59) / 60 = 1
    // minute, and 61 seconds give 2.
    return std::max<std::int64_t>(0, (season.ends - now + 59) / 60);
}

// Leagues.

/// The world's built-in guilds, strongest first.
std::vector<std::pair<std::int64_t, double>> builtInGuilds(Database& db, std::int64_t worldId)
{
    std::vector<std::pair<std::int64_t, double>> guilds;
    // The guid settles equal powers, so a guild's index, from which its league follows, does not
    // change between calls.
    auto rows = db.query("SELECT guid, power FROM guilds WHERE world = ? AND built_in = 1 ORDER BY power DESC, guid",
                         {worldId});
    while (rows->next())
        guilds.emplace_back(rows->integer(0), rows->real(1));
    return guilds;
}

/// The league a guild fights in this season. The built-in guilds share the leagues out by strength, a third each,
/// so that every league holds some; a player's guild joins the league of the strongest built-in guild its power
/// reaches, or the last. It is fixed at the guild's first request of the season.
std::int64_t leagueOf(RequestContext& context, std::int64_t guid)
{
    // The stored league wins even if the guild's power has changed since, which keeps a guild in
    // one ladder until closeSeason clears the rows.
    if (const auto stored = context.db.integer("SELECT league FROM train_leagues WHERE guid = ?", {guid}))
        return *stored;
    const auto builtIns = builtInGuilds(context.db, world(context));
    const auto count = static_cast<std::int64_t>(builtIns.size());
    // Multiplies before dividing to keep the thirds even. With 10 built-in guilds, indexes 0 to 3
    // give league 1, 4 to 6 give league 2 (1 + 4 * 3 / 10 = 2) and 7 to 9 give league 3.
    const auto leagueAt = [count](std::int64_t index) {
        return 1 + index * leagueCount / std::max<std::int64_t>(1, count);
    };
    // Stands when nothing below matches: a guild weaker than all the built-in ones, a world
    // without them, or a guild without a row.
    std::int64_t league = leagueCount;
    auto row = context.db.query("SELECT built_in, power FROM guilds WHERE guid = ?", {guid});
    if (row->next()) {
        const bool builtIn = row->integer(0) == 1;
        const double power = row->real(1);
        // Both values are read out first, because the row is gone after this and the insert below
        // needs the read closed.
        row.reset();
        for (std::int64_t i = 0; i < count; ++i) {
            const auto& [other, otherPower] = builtIns[static_cast<std::size_t>(i)];
            // A built-in guild looks for itself, a player's guild for the first power it reaches;
            // the list is strongest first, so the first match is the best. With powers 900, 600
            // and 300, a guild of 650 stops at index 1 and joins league 1 + 1 * 3 / 3 = 2.
            if (builtIn ? other == guid : power >= otherPower) {
                league = leagueAt(i);
                break;
            }
        }
    }
    context.db.execute("INSERT INTO train_leagues (guid, world, league) VALUES (?, ?, ?)",
                       {guid, world(context), league});
    return league;
}

// Teams.

std::optional<Json> trainingProfile(Database& db, std::int64_t uid)
{
    // A player without a stored profile is left out of opponent lists and mates' teams, and a
    // fight against that player is declined.
    auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?", {uid, std::string(trainingKind)});
    if (!row->next())
        return std::nullopt;
    return Json::tryParse(row->text(0));
}

double figure(const Json& profile, const char* key)
{
    // A negative or non-finite figure counts as 0. This keeps NaN out of the comparisons by power,
    // where it would break the order that sorting relies on.
    const double value = profile[key].number_value();
    return std::isfinite(value) && value > 0 ? value : 0;
}

/// A built-in member's place in its guild, which picks its strength and the gangster it leads with.
std::size_t builtInIndex(std::int64_t uid)
{
    // For uids below 0: -3007 gives 3007 % 1000 = 7. A positive uid would give a negative
    // remainder and so a huge index.
    return static_cast<std::size_t>((-uid) % builtInUidBlock);
}

const LeagueStep& builtInStep(const TrainingSettings& settings, std::int64_t uid)
{
    // Places beyond the list of steps start over: with 5 steps, place 7 uses step 7 % 5 = 2. The
    // settings must hold at least one step.
    return settings.steps[builtInIndex(uid) % settings.steps.size()];
}

/// The built-in members of the league's built-in guilds with the fights they fought on their own `elapsed` seconds
/// into the season; those who fought none yet stand nowhere.
std::vector<Standing> builtInStandings(RequestContext& context, std::int64_t league, std::int64_t elapsed)
{
    const TrainingSettings& settings = context.config.training;
    std::vector<Standing> standings;
    // With no fights a day the built-in members have no standings, though they can still be listed
    // as opponents.
    if (settings.builtInFightsPerDay <= 0)
        return standings;
    // Gathered before the loop below, because leagueOf queries and may insert while the members
    // are gone through.
    std::vector<std::pair<std::int64_t, std::int64_t>> members;
    {
        auto rows = context.db.query("SELECT m.uid, m.guid FROM guild_members m JOIN guilds g ON g.guid = m.guid "
                                     "WHERE g.world = ? AND g.built_in = 1 AND m.uid < 0",
                                     {world(context)});
        while (rows->next())
            members.emplace_back(rows->integer(0), rows->integer(1));
    }
    // Remembers each guild's league for this call, so that leagueOf is asked once for a guild and
    // not once for a member.
    std::map<std::int64_t, std::int64_t> leagues;
    for (const auto& [uid, guid] : members) {
        auto found = leagues.find(guid);
        if (found == leagues.end())
            found = leagues.emplace(guid, leagueOf(context, guid)).first;
        if (found->second != league)
            continue;
        // The paces spread evenly by the members' places, round the golden ratio's fractions.
        const double place = static_cast<double>(builtInIndex(uid));
        // The fraction lies from 0 up to 1, so the pace runs from 1 - spread up to 1 + spread.
        // With a spread of 0.2, place 1 has the fraction 0.618 and the pace 1 + 0.2 * 0.236 =
        // 1.047; place 2 has 0.236 and 0.894.
        const double fraction = place * 0.6180339887498949 - std::floor(place * 0.6180339887498949);
        const double pace = 1 + settings.builtInPaceSpread * (2 * fraction - 1);
        // Nothing is stored for these fights: the same elapsed time gives the same count, and more
        // time never lowers it. With 10 fights a day, a pace of 1.047 and three days gone by, 31.4
        // is cut to 31.
        const auto fights = static_cast<std::int64_t>(
            std::floor(settings.builtInFightsPerDay * pace * static_cast<double>(elapsed) / secondsPerDay));
        if (fights <= 0)
            continue;
        const double strength = builtInStep(settings, uid).power;
        // The strength is measured against 1: a member of strength 1 wins half its fights. Of 31
        // fights at strength 1.5 it wins 31 * 1.5 / 2.5 = 18.6, rounded to 19. The losses are the
        // rest, 12, so that both add up to the fights.
        const std::int64_t win = std::llround(static_cast<double>(fights) * strength / (strength + 1));
        const std::int64_t lose = fights - win;
        standings.push_back({uid, guid, win * settings.winScore + lose * settings.loseScore, win, lose});
    }
    return standings;
}

/// The leading gangster a list shows for a squad.
Json leaderOf(const Json& squad, std::size_t lead)
{
    const auto& members = squad.array_items();
    if (members.empty())
        return Json(Json::object());
    // The index wraps round the squad, so a lead of 7 in a squad of 5 picks member 2. The check
    // above keeps the remainder from dividing by 0.
    const Json& first = members[lead % members.size()];
    Json main;
    const Json& id = first["id"];
    // An id may be stored as text or as a number; the answer carries a number either way. Text
    // that does not begin with a number becomes 0.
    main["id"] = id.is_string() ? Json(std::strtoll(id.string_value().c_str(), nullptr, 10)) : Json(id.int64_value());
    main["r"] = first["r"].int_value();
    return main;
}

/// A stored team of a guild member: a player's from the training profile, a built-in member's a share of the
/// asker's own squad at the member's strength. `squad` is "gster" for the whole roster, "elite" for the best five;
/// `total` names the power figure that goes with it.
struct Team {
    Json squad;
    double power = 0;
    // The whole stored profile of a player, from which fight reads the tool rates; an empty object
    // for a built-in member, whose rates are then answered as 0.
    Json profile;
};

std::optional<Team> teamOf(RequestContext& context, const std::optional<Json>& mine, std::int64_t uid,
                           const char* squad, const char* total)
{
    if (uid > 0) {
        std::optional<Json> theirs = trainingProfile(context.db, uid);
        if (!theirs)
            return std::nullopt;
        // The order matters: values in braces are evaluated from left to right, so the squad and
        // the power are read before the profile is moved away.
        return Team{cleanSquad((*theirs)[squad]), figure(*theirs, total), std::move(*theirs)};
    }
    // A built-in member has no team of its own to fall back on, so without the asker's profile
    // there is none.
    if (!mine)
        return std::nullopt;
    const LeagueStep& step = builtInStep(context.config.training, uid);
    // With an own total of 2000 and a step of 1.5, the member's power is 3000. The same member
    // thus has a different power for each asker.
    return Team{builtInTeam(cleanSquad((*mine)[squad]), step, builtInIndex(uid)), figure(*mine, total) * step.power,
                Json(Json::object())};
}

/// A member of a guild as the ladder reads it.
struct GuildMate {
    std::int64_t uid = 0;
    std::string name;
    std::int64_t grade = 0;
};

/// The members of a guild, strongest first, leaving out `except`.
std::vector<GuildMate> membersOf(Database& db, std::int64_t guid, std::int64_t except)
{
    std::vector<GuildMate> members;
    // Players come before built-in members, whatever their power. No member has uid 0, so
    // memberRanking passes 0 as the exception to get the whole guild.
    auto rows = db.query("SELECT uid, name, grade FROM guild_members WHERE guid = ? AND uid <> ? "
                         "ORDER BY uid > 0 DESC, power DESC, uid",
                         {guid, except});
    while (rows->next())
        members.push_back({rows->integer(0), rows->text(1), rows->integer(2)});
    return members;
}

/// The elite teams of a guild's members beside `except`, at most `most`; players' teams first.
Json eliteTeams(RequestContext& context, const std::optional<Json>& mine, std::int64_t guid, std::int64_t except,
                int most, const char* powerKey)
{
    Json::array teams;
    for (const GuildMate& member : membersOf(context.db, guid, except)) {
        // Counts the teams found, not the members looked at, so members without a profile do not
        // use up places.
        if (static_cast<int>(teams.size()) >= most)
            break;
        const std::optional<Team> team = teamOf(context, mine, member.uid, "elite", "eliteTotal");
        if (!team)
            continue;
        Json entry;
        entry["uid"] = member.uid;
        // A player's name comes from the account, a built-in member's from its row in the guild.
        entry["name"] = member.uid > 0 ? partyOf(context.db, member.uid).first : member.name;
        // The callers want the figure under different keys: the entry asks for "power", a fight
        // for "eliteTotal".
        entry[powerKey] = std::floor(team->power);
        entry["elite"] = team->squad;
        teams.push_back(std::move(entry));
    }
    return Json(std::move(teams));
}

// The ladder.

/// The session's player in training: the guild, its league, and the player's place in it.
struct Trainee {
    Membership membership;
    std::int64_t league = 0;
    TrainingSeason season;
};

std::optional<Trainee> traineeOf(RequestContext& context)
{
    // The order of the calls counts. Built-in guilds must exist before a season is closed or a
    // league chosen, as both read them, and an ended season must be closed before leagueOf, which
    // would otherwise return the old season's league.
    ensureBuiltInGuilds(context);
    const TrainingSeason season = currentSeason(context);
    const std::optional<Membership> membership = membershipOf(context);
    // A player without a guild has still moved the season on by this point.
    if (!membership)
        return std::nullopt;
    return Trainee{*membership, leagueOf(context, membership->guid), season};
}

Standing standingIn(const std::vector<Standing>& standings, std::int64_t uid)
{
    const auto found =
        std::find_if(standings.begin(), standings.end(), [uid](const Standing& s) { return s.uid == uid; });
    // Someone who has not fought gets a blank standing: the uid with score, guild and rank 0.
    return found == standings.end() ? Standing{uid} : *found;
}

std::int64_t guildRankIn(const std::vector<GuildStanding>& standings, std::int64_t guid)
{
    for (const GuildStanding& standing : standings)
        if (standing.guid == guid)
            return standing.rank;
    // Not ranked: none of the guild's members has a standing in this league.
    return 0;
}

Json opponentRow(RequestContext& context, std::int64_t guid, const GuildMate& member, std::int64_t rank, double power,
                 const Json& main)
{
    const auto [name, country] = partyOf(context.db, member.uid);
    Json row;
    row["guid"] = guid;
    row["gname"] = guildName(context.db, guid);
    row["grade"] = member.grade;
    row["uid"] = member.uid;
    row["rank"] = rank;
    row["name"] = name;
    row["power"] = std::floor(power);
    // A profile without a leading gangster gives an empty object, so "main" is an object in each
    // row.
    row["main"] = main.is_object() ? main : Json(Json::object());
    row["country"] = country;
    return row;
}

/// Opponents from the other guilds of the league: players of power near the caller's first, then members of the
/// built-in guilds of the league at their strengths beside the caller; strongest first.
Json opponentList(RequestContext& context, const Trainee& trainee)
{
    const TrainingSettings& settings = context.config.training;
    const std::optional<Json> mine = trainingProfile(context.db, context.player.uid);
    // Without an own profile this is 0, so the built-in opponents below have power 0 too and are
    // listed without a leading gangster.
    const double power = mine ? figure(*mine, "gsterTotal") : 0;
    const std::vector<Standing> standings =
        playerStandings(context, trainee.league, elapsedIn(context, trainee.season));
    // The profile itself is not kept, just the power to sort by; the few candidates picked have
    // theirs read again for "main".
    struct Candidate {
        std::int64_t guid;
        GuildMate member;
        double power;
    };
    std::vector<Candidate> players;
    std::vector<Candidate> builtIns;
    {
        std::vector<std::pair<std::int64_t, GuildMate>> members;
        auto rows = context.db.query("SELECT m.guid, m.uid, m.name, m.grade FROM guild_members m "
                                     "JOIN guilds g ON g.guid = m.guid WHERE g.world = ? AND m.guid <> ?",
                                     {world(context), trainee.membership.guid});
        while (rows->next())
            members.push_back({rows->integer(0), {rows->integer(1), rows->text(2), rows->integer(3)}});
        // The read ends before the loop, in which leagueOf may insert a league for a guild not
        // placed yet this season.
        rows.reset();
        std::map<std::int64_t, std::int64_t> leagues;
        for (auto& [guid, member] : members) {
            auto league = leagues.find(guid);
            if (league == leagues.end())
                league = leagues.emplace(guid, leagueOf(context, guid)).first;
            if (league->second != trainee.league)
                continue;
            if (member.uid < 0) {
                // The strength scales the caller's own power, so these opponents stay near it
                // however strong the caller becomes.
                builtIns.push_back({guid, member, power * builtInStep(settings, member.uid).power});
            } else if (const std::optional<Json> theirs = trainingProfile(context.db, member.uid)) {
                players.push_back({guid, member, figure(*theirs, "gsterTotal")});
            }
        }
    }
    // Nearness counts in both directions: for a caller of 1000, an opponent of 900 is 100 away and
    // comes before one of 1200.
    std::sort(players.begin(), players.end(), [power](const Candidate& a, const Candidate& b) {
        return std::abs(a.power - power) < std::abs(b.power - power);
    });
    std::vector<Json> rows;
    for (const Candidate& found : players) {
        // Players take at most this many places, even when too few built-in members are there to
        // fill the rest.
        if (static_cast<int>(rows.size()) >= settings.realOpponents)
            break;
        const std::optional<Json> theirs = trainingProfile(context.db, found.member.uid);
        rows.push_back(opponentRow(context, found.guid, found.member, standingIn(standings, found.member.uid).rank,
                                   found.power, theirs ? (*theirs)["main"] : Json()));
    }
    // Shuffled afresh for each list, so that repeated requests offer different built-in members
    // instead of the first ones of the query.
    std::shuffle(builtIns.begin(), builtIns.end(), randomSource());
    for (const Candidate& found : builtIns) {
        // The rows already hold the players: with 10 opponents wanted and 3 players found, 7
        // built-in members are added. Fewer come back when the league has no more.
        if (static_cast<int>(rows.size()) >= settings.opponents)
            break;
        rows.push_back(opponentRow(context, found.guid, found.member, standingIn(standings, found.member.uid).rank,
                                   found.power,
                                   mine ? leaderOf((*mine)["gster"], builtInIndex(found.member.uid)) : Json()));
    }
    // Mixes the two groups by the power shown, which is rounded down; rows of equal power keep the
    // order in which they were added.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return a["power"].number_value() > b["power"].number_value();
    });
    return Json(Json::array(rows.begin(), rows.end()));
}

/// What the entry and its reload answer: the season, the league, both ranks, the supporters and the wanted list.
void addEntry(RequestContext& context, const Trainee& trainee, Json& reply)
{
    // Worked out once and used for both ranks, so the player's and the guild's place come from the
    // same moment.
    const std::vector<Standing> standings =
        playerStandings(context, trainee.league, elapsedIn(context, trainee.season));
    const Standing mine = standingIn(standings, context.player.uid);
    const std::optional<Json> profile = trainingProfile(context.db, context.player.uid);
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    reply["userRank"] = mine.rank;
    reply["guildRank"] = guildRankIn(guildStandings(standings), trainee.membership.guid);
    reply["win"] = mine.win;
    reply["lose"] = mine.lose;
    reply["score"] = mine.score;
    reply["leagueNo"] = trainee.league;
    reply["season"] = trainee.season.number;
    reply["remain"] = remainMinutes(trainee.season, context.now);
    reply["power"] = profile ? std::floor(figure(*profile, "gsterTotal")) : 0.0;
    // The caller is left out of the supporters, who are drawn from the caller's own guild.
    reply["elites"] = eliteTeams(context, profile, trainee.membership.guid, context.player.uid,
                                 context.config.training.supporters, "power");
}

/// Answers a guild member's request through `answer`; a player outside a guild is declined.
template <class Answer>
Json asTrainee(RequestContext& context, Answer answer)
{
    // Looking up the trainee may itself close a season and post rewards, even when the request is
    // then declined.
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee)
        return declined();
    Json reply = accepted();
    answer(*trainee, reply);
    return reply;
}

/// 7300: keeps the training profile and answers the entry.
Json entry(RequestContext& context)
{
    // Checked before anything is stored, because the stored profile later supplies the squads of
    // fights and supporters, for this player and for others.
    for (const char* squad : {"gster", "elite"})
        if (!context.body.has(squad))
            throw Refusal(Refusal::malformed, std::string("profile without ") + squad);
    // Stored before the guild is looked up: the entry below reads the new profile, and a player
    // without a guild has it kept although the answer is a refusal.
    storeProfile(context, trainingKind, keptProfile(context.body));
    return asTrainee(context, [&context](const Trainee& trainee, Json& reply) { addEntry(context, trainee, reply); });
}

/// 7301: the entry again, over the stored profile.
Json reload(RequestContext& context)
{
    return asTrainee(context, [&context](const Trainee& trainee, Json& reply) { addEntry(context, trainee, reply); });
}

/// 7302: opponents to fight.
Json opponents(RequestContext& context)
{
    return asTrainee(
        context, [&context](const Trainee& trainee, Json& reply) { reply["list"] = opponentList(context, trainee); });
}

/// The defence against `attacker` that the caller may still answer; 0 for none.
std::int64_t unansweredDefence(RequestContext& context, std::int64_t attacker)
{
    // Picks the newest attack by that player that is unanswered and recent enough. With 60 minutes
    // allowed, an attack exactly 3600 seconds old still counts.
    return context.db
        .integer("SELECT id FROM train_fights WHERE defender = ? AND attacker = ? AND revenged = 0 AND created >= ? "
                 "ORDER BY id DESC LIMIT 1",
                 {context.player.uid, attacker, context.now - context.config.training.revengeMinutes * 60})
        .value_or(0);
}

/// 7307: the opponent's team, its mates' teams and its tools; the fight waits for its result. A revenge answers
/// the defence once.
Json fight(RequestContext& context)
{
    const std::int64_t guid = context.body.integer("guid2");
    const std::int64_t opponent = context.body.integer("uid2");
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee || guid == trainee->membership.guid || opponent == context.player.uid)
        return declined();
    // The request names both the opponent and the guild, so the pair is checked against the
    // members of the caller's world. The grade itself is not used; finding one is the proof.
    const std::optional<std::int64_t> grade =
        context.db.integer("SELECT m.grade FROM guild_members m JOIN guilds g ON g.guid = m.guid "
                           "WHERE m.uid = ? AND m.guid = ? AND g.world = ?",
                           {opponent, guid, world(context)});
    if (!grade)
        return declined();
    // A fight is within the league; a revenge answers whoever attacked.
    std::int64_t revengeOf = 0;
    if (context.body.integer("rev") == 1) {
        // A revenge skips the comparison of leagues in the other branch, so it works even when the
        // attacker's guild is now in another league.
        revengeOf = unansweredDefence(context, opponent);
        if (revengeOf == 0)
            return declined();
    } else if (leagueOf(context, guid) != trainee->league) {
        return declined();
    }
    const std::optional<Json> mine = trainingProfile(context.db, context.player.uid);
    const std::optional<Team> team = teamOf(context, mine, opponent, "gster", "gsterTotal");
    if (!team)
        return declined();
    // Marked after the last check that can decline, so that a declined request does not use up the
    // revenge.
    if (revengeOf > 0)
        context.db.execute("UPDATE train_fights SET revenged = 1 WHERE id = ?", {revengeOf});
    // A player has one waiting fight: starting another replaces it, and the earlier one can no
    // longer be reported.
    context.db.execute("INSERT INTO train_pending (uid, opponent, guid2, season) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (uid) DO UPDATE SET opponent = excluded.opponent, guid2 = excluded.guid2, "
                       "season = excluded.season",
                       {context.player.uid, opponent, guid, trainee->season.number});
    Json reply = accepted();
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    // The opponent is left out of the mates. The caller's profile is passed along because built-in
    // mates are scaled from it.
    reply["elites"] = eliteTeams(context, mine, guid, opponent, context.config.training.opponentMates, "eliteTotal");
    reply["uid"] = opponent;
    reply["name"] = partyOf(context.db, opponent).first;
    reply["power"] = std::floor(team->power);
    reply["gster"] = team->squad.is_array() ? team->squad : Json(Json::array());
    // Answers the full list of tools, with 0 for a rate that is missing or not a finite number, so
    // the set of keys does not depend on the opponent.
    for (const toolkeys::ToolKey& tool : toolkeys::keys) {
        const Json& value = team->profile[tool.key];
        reply[tool.key] = value.is_number() && std::isfinite(value.number_value()) ? value : Json(0);
    }
    const Json& extra = team->profile[toolkeys::extraMember];
    for (const char* key : {"acp", "acd"})
        reply[key] = extra[key].is_number() && std::isfinite(extra[key].number_value()) ? extra[key] : Json(0);
    return reply;
}

/// 7308: the result of the waiting fight: the standing, the history and a fresh set of opponents. A fight begun in
/// a season that has ended since counts in none and answers "reset".
Json result(RequestContext& context)
{
    // Any value but 1 counts as a loss.
    const bool won = context.body.integer("ret") == 1;
    const std::int64_t guid = context.body.integer("guid2");
    const std::int64_t opponent = context.body.integer("uid2");
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee)
        return declined();
    auto pending =
        context.db.query("SELECT opponent, guid2, season FROM train_pending WHERE uid = ?", {context.player.uid});
    // A report must name the very opponent and guild of the waiting fight. One that does not is
    // declined and leaves the waiting fight in place.
    if (!pending->next() || pending->integer(0) != opponent || pending->integer(1) != guid)
        return declined();
    // Compared after traineeOf, which may have just closed the season in which the fight began.
    const bool seasonChanged = pending->integer(2) != trainee->season.number;
    pending.reset();
    // Removed before the result is counted, so a repeated report finds nothing waiting and is
    // declined.
    context.db.execute("DELETE FROM train_pending WHERE uid = ?", {context.player.uid});
    if (!seasonChanged) {
        const TrainingSettings& settings = context.config.training;
        const std::int64_t score = won ? settings.winScore : settings.loseScore;
        // The first result of a season inserts the row; later ones add to it, so 30 points and a
        // win worth 10 make 40. The time reached moves only when points are gained, so a loss
        // worth 0 does not cost a place among equals. Guild and league are overwritten: a player
        // who changed guilds brings the whole score along with the next result.
        context.db.execute("INSERT INTO train_standings (uid, world, guid, league, score, win, lose, reached) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO UPDATE SET guid = excluded.guid, "
                           "league = excluded.league, score = score + excluded.score, win = win + excluded.win, "
                           "lose = lose + excluded.lose, reached = CASE WHEN excluded.score > 0 THEN excluded.reached "
                           "ELSE reached END",
                           {context.player.uid, world(context), trainee->membership.guid, trainee->league, score,
                            std::int64_t{won ? 1 : 0}, std::int64_t{won ? 0 : 1}, context.now});
        // The caller is the attacker here, in a revenge too, so the other side sees this fight as
        // a defence.
        context.db.execute("INSERT INTO train_fights (world, created, attacker, attacker_guid, defender, "
                           "defender_guid, attacker_won) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           {world(context), context.now, context.player.uid, trainee->membership.guid, opponent, guid,
                            std::int64_t{won ? 1 : 0}});
    }
    // Ranked again after the write above, so the answer already includes this fight.
    const Standing mine =
        standingIn(playerStandings(context, trainee->league, elapsedIn(context, trainee->season)), context.player.uid);
    Json reply = accepted();
    reply["list"] = opponentList(context, *trainee);
    reply["score"] = mine.score;
    reply["rank"] = mine.rank;
    reply["win"] = mine.win;
    reply["lose"] = mine.lose;
    reply["reset"] = seasonChanged ? 1 : 0;
    return reply;
}

/// 7306: the caller's attacks and defences, newest first, each from the caller's side.
Json history(RequestContext& context)
{
    const std::int64_t uid = context.player.uid;
    struct Fight {
        std::int64_t id, created, attacker, attackerGuild, defender, defenderGuild, attackerWon, revenged;
    };
    std::vector<Fight> fights;
    {
        // The caller's attacks and defences are looked up apart and joined by id, which lists a
        // fight once. The highest ids are the newest, so the limit drops the oldest.
        auto rows = context.db.query(
            "SELECT id, created, attacker, attacker_guid, defender, defender_guid, attacker_won, revenged "
            "FROM train_fights WHERE id IN (SELECT id FROM train_fights WHERE attacker = ? "
            "UNION SELECT id FROM train_fights WHERE defender = ?) ORDER BY id DESC LIMIT ?",
            {uid, uid, std::int64_t{context.config.training.historyRows}});
        while (rows->next())
            fights.push_back({rows->integer(0), rows->integer(1), rows->integer(2), rows->integer(3), rows->integer(4),
                              rows->integer(5), rows->integer(6), rows->integer(7)});
    }
    Json::array list;
    for (const Fight& fight : fights) {
        // True when the caller was the attacker; the other party, its guild and the outcome are
        // all chosen by it.
        const bool attacked = fight.attacker == uid;
        const std::int64_t other = attacked ? fight.defender : fight.attacker;
        const std::int64_t otherGuild = attacked ? fight.defenderGuild : fight.attackerGuild;
        const auto [name, country] = partyOf(context.db, other);
        Json row;
        row["index2"] = fight.id;
        row["guid2"] = otherGuild;
        row["gname"] = guildName(context.db, otherGuild);
        row["uid2"] = other;
        row["name"] = name;
        row["min"] = std::max<std::int64_t>(0, (context.now - fight.created) / 60);
        // The caller won when the attacker won and the caller attacked, or when neither is so. A
        // defence that the attacker lost compares false with false and gives 1.
        row["ret"] = (fight.attackerWon == 1) == attacked ? 1 : 0;
        row["camp"] = attacked ? 1 : 0;
        // Whether a defence has been answered; an attack has nothing to answer and gives 0.
        row["rev"] = attacked ? 0 : fight.revenged;
        row["country"] = country;
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

// The lists.

/// The rows of a ranked list from `from` up to `to`, within its `size`.
std::pair<std::int64_t, std::int64_t> window(std::int64_t size, std::int64_t from, std::int64_t to)
{
    // The second bound is one past the last row. Clamping both keeps them usable as indexes: of 25
    // rows, 20 to 30 becomes 20 to 25, and a page beyond the end becomes empty.
    return {std::clamp<std::int64_t>(from, 0, size), std::clamp<std::int64_t>(to, 0, size)};
}

/// The rows around a rank (0 for none, which stands after the last), `around` on each side.
std::pair<std::int64_t, std::int64_t> around(std::int64_t size, std::int64_t rank, std::int64_t around)
{
    // Turns a rank into an index. In a list of 10, rank 5 with 2 on each side gives 2 to 7, the
    // ranks 3 to 7; without a rank the centre is 10 and the last two rows are shown.
    const std::int64_t centre = rank > 0 ? rank - 1 : size;
    return window(size, centre - around, centre + around + 1);
}

Json playerRankRow(RequestContext& context, const Standing& standing)
{
    const auto [name, country] = partyOf(context.db, standing.uid);
    Json row;
    row["rank"] = standing.rank;
    row["guid"] = standing.guid;
    row["gname"] = guildName(context.db, standing.guid);
    row["uid"] = standing.uid;
    row["name"] = name;
    row["win"] = standing.win;
    row["lose"] = standing.lose;
    row["value"] = standing.score;
    row["country"] = country;
    row["country_g"] = guildCountry(context.db, standing.guid);
    return row;
}

/// 7305: a page of the league's player ranking ("top" 1, "skip" the page), or the ranks around the caller, who is
/// always among them.
Json playerRanking(RequestContext& context)
{
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee)
        return declined();
    const TrainingSettings& settings = context.config.training;
    const std::vector<Standing> standings =
        playerStandings(context, trainee->league, elapsedIn(context, trainee->season));
    const auto size = static_cast<std::int64_t>(standings.size());
    const Standing mine = standingIn(standings, context.player.uid);
    std::pair<std::int64_t, std::int64_t> shown;
    if (context.body.integer("top") == 1) {
        // Pages count from 0: with 20 rows a page, page 2 begins at index 40, which is rank 41.
        const std::int64_t first = context.body.optionalInteger("skip").value_or(0) * settings.pageRows;
        shown = window(size, first, first + settings.pageRows);
    } else {
        shown = around(size, mine.rank, settings.aroundRows);
    }
    Json::array list;
    for (std::int64_t i = shown.first; i < shown.second; ++i)
        list.push_back(playerRankRow(context, standings[static_cast<std::size_t>(i)]));
    if (context.body.integer("top") != 1 && mine.rank == 0) {
        // The blank standing has guild 0, so the caller's guild is filled in before the row looks
        // up its name and flag. The row keeps rank 0.
        Standing unranked = mine;
        unranked.guid = trainee->membership.guid;
        list.push_back(playerRankRow(context, unranked));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// 7304: the league's guilds by the sum of their members' scores: the top, or those around the caller's guild.
Json guildRanking(RequestContext& context)
{
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee)
        return declined();
    const TrainingSettings& settings = context.config.training;
    const std::vector<GuildStanding> standings =
        guildStandings(playerStandings(context, trainee->league, elapsedIn(context, trainee->season)));
    const auto size = static_cast<std::int64_t>(standings.size());
    const std::int64_t rank = guildRankIn(standings, trainee->membership.guid);
    const bool top = context.body.integer("top") == 1;
    const auto shown = top ? window(size, 0, settings.rankingRows) : around(size, rank, settings.aroundRows);
    // Copied out so that the caller's guild can be added below without changing the ranking.
    std::vector<GuildStanding> rows(standings.begin() + shown.first, standings.begin() + shown.second);
    // A guild that nobody has fought for yet is added last, with score 0 and rank 0.
    if (!top && rank == 0)
        rows.push_back({trainee->membership.guid, 0, 0});
    Json::array list;
    for (const GuildStanding& standing : rows) {
        // The guild's number, name and flag go into an object of their own under "_id", while rank
        // and sum stand beside it.
        Json id;
        id["guid"] = standing.guid;
        id["gname"] = guildName(context.db, standing.guid);
        id["country_g"] = guildCountry(context.db, standing.guid);
        Json row;
        row["rank"] = standing.rank;
        row["_id"] = std::move(id);
        row["sumValue"] = standing.score;
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// 7310: the members of the caller's guild, ranked ones by rank, then the others.
Json memberRanking(RequestContext& context)
{
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee)
        return declined();
    const std::vector<Standing> standings =
        playerStandings(context, trainee->league, elapsedIn(context, trainee->season));
    std::vector<std::pair<GuildMate, Standing>> rows;
    for (GuildMate& member : membersOf(context.db, trainee->membership.guid, 0)) {
        Standing standing = standingIn(standings, member.uid);
        // Points made for another guild are not shown here: a member who joined since then is
        // listed as unranked until a new result moves the standing over.
        if (standing.guid != trainee->membership.guid)
            standing = Standing{member.uid};
        // The member is moved away here, so its uid must have been used before this line.
        rows.emplace_back(std::move(member), standing);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        // Rank 0 is treated as the largest number, which puts unranked members last. The sort is
        // stable, so among themselves they keep the order of membersOf: players first, then by
        // power.
        const auto order = [](std::int64_t rank) { return rank > 0 ? rank : std::numeric_limits<std::int64_t>::max(); };
        return order(a.second.rank) < order(b.second.rank);
    });
    Json::array list;
    for (const auto& [member, standing] : rows) {
        const auto [name, country] = partyOf(context.db, member.uid);
        Json row;
        row["rank"] = standing.rank;
        row["uid"] = member.uid;
        row["name"] = name;
        row["win"] = standing.win;
        row["lose"] = standing.lose;
        row["value"] = standing.score;
        row["grade"] = member.grade;
        row["country"] = country;
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// 7303: the champion guild of each finished season in the caller's league, newest first.
Json legends(RequestContext& context)
{
    // Closes a season that has just ended, so its champion is already in the list. The league is
    // the one the caller's guild is in now, whichever it was in before.
    const std::optional<Trainee> trainee = traineeOf(context);
    if (!trainee)
        return declined();
    auto rows = context.db.query(
        "SELECT season, guid, gname, value, country FROM train_results WHERE world = ? "
        "AND league = ? AND kind = ? AND rank = 1 ORDER BY season DESC LIMIT ?",
        {world(context), trainee->league, std::int64_t{guildResult}, std::int64_t{context.config.training.legendRows}});
    Json::array list;
    while (rows->next()) {
        Json row;
        // This key carries the number of the season, not a league.
        row["leaqueNo"] = rows->integer(0);
        row["guid"] = rows->integer(1);
        row["gname"] = rows->text(2);
        row["value"] = rows->integer(3);
        row["country"] = rows->text(4);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// 7309: the caller's own finished seasons, newest first.
Json myLegends(RequestContext& context)
{
    // Called for its effect: a season that has ended is closed first and so appears below. The
    // guild is not looked up, so a player who has left theirs still gets the list.
    currentSeason(context);
    auto rows = context.db.query(
        "SELECT season, rank, gname, value FROM train_results WHERE uid = ? AND kind = ? "
        "ORDER BY season DESC LIMIT ?",
        {context.player.uid, std::int64_t{playerResult}, std::int64_t{context.config.training.legendRows}});
    Json::array list;
    while (rows->next()) {
        Json row;
        row["leaqueNo"] = rows->integer(0);
        row["rank"] = rows->integer(1);
        row["gname"] = rows->text(2);
        row["value"] = rows->integer(3);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

} // namespace

void addTrainingRequests(HandlerTable& table)
{
    // Half of the smallest value leaves room to negate a uid, as builtInIndex does; the smallest
    // value itself has no positive counterpart in 64 bits.
    const std::int64_t leastUid = std::numeric_limits<std::int64_t>::min() / 2;
    const std::int64_t mostUid = std::numeric_limits<std::int64_t>::max();
    const Member guild = integer("guid2", 1, mostUid);
    // Reaches below 0 because built-in members can be fought too.
    const Member opponent = integer("uid2", leastUid, mostUid);
    // The accepted members are those that keptProfile picks from the body, so the two stay in
    // step.
    table.add(entryRequest, entry, profileMembers());
    table.add(reloadRequest, reload, {optional(number("gsterTotal", -mostPower, mostPower))});
    table.add(opponentsRequest, opponents, {});
    table.add(legendsRequest, legends, {});
    table.add(guildRankingRequest, guildRanking, {integer("top", 0, 1)});
    table.add(playerRankingRequest, playerRanking, {integer("top", 0, 1), optional(integer("skip", 0, mostPage))});
    table.add(historyRequest, history, {});
    table.add(fightRequest, fight,
              {guild, opponent, integer("rev", 0, 1), optional(integer("counting", 0, mostCounting))});
    // The result accepts the whole 32-bit range, since the handler asks only whether it is 1.
    table.add(resultRequest, result,
              {integer("ret", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
               guild, opponent, optional(integer("v3", 0, 1))});
    table.add(myLegendsRequest, myLegends, {});
    table.add(membersRequest, memberRanking, {});
}

} // namespace server
