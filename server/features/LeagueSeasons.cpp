/*
 * Runs the ladder seasons of the leagues and moves players up and down in them. currentSeason is
 * the entry point: it opens a world's first season, closes an overdue one through closeSeason, and
 * has seatRivals fill a ladder that holds no rivals. recordFight then changes places and counts
 * within the season, so callers ask for the current season before they record a fight or read a
 * standing. Players and rivals sit in separate tables, league_standings and league_rivals, but
 * share one sequence of ranks, and rank 0 marks a player without a place.
 */
#include "core/plain/Rules.h"
#include "server/features/GuildGifts.h"
#include "server/features/Leagues.h"
#include "server/features/Posts.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace server {

namespace {

constexpr std::int64_t secondsPerDay = 86400;
// The two post kinds match the two halves of a season's pay: closeSeason sends pay.first as
// gemsKind and pay.second as skullsKind.
constexpr std::int64_t gemsKind = 1;
constexpr std::int64_t skullsKind = 7;
// Both tables are indexed directly by League, so their order has to follow the enumeration; a
// swapped entry would pay or title one league as another.
constexpr std::array<rules::SeasonLeague, leagueCount> seasonLeagues{
    rules::SeasonLeague::PvP, rules::SeasonLeague::Elite, rules::SeasonLeague::Group, rules::SeasonLeague::Defence};
constexpr std::array<std::string_view, leagueCount> leagueTitles{"League", "Elite league", "Group league", "Defence"};

/// The first built-in opponent's uid; real players start above 1000.
constexpr std::int64_t lastBuiltIn = 1000;

/// The places taken in a ladder: the ranked players' and the rivals'.
std::int64_t ranked(RequestContext& context, League league)
{
    // Callers use this count as the last place taken: a newcomer gets the count plus one. That
    // holds because ranks run from 1 without gaps across players and rivals together.
    const std::int64_t world = context.player.world;
    return context.db
               .integer("SELECT COUNT(*) FROM league_standings WHERE world = ? AND league = ? AND rank > 0",
                        {world, std::int64_t{league}})
               .value_or(0) +
           static_cast<std::int64_t>(ladderRivals(context.db, context.config.leagues, world, league).size());
}

/// Puts a ladder's rivals in their places when it has none: at a season's start on top of everyone, the strongest
/// step first and in the order of the settings within a step; in a season that started without them below the
/// ranked players, so that nobody loses a place.
void seatRivals(RequestContext& context, League league)
{
    // One existing rival row is enough to stop here, so currentSeason can call this on each
    // request without seating anyone twice. The defence league has no rivals on its ladder. The
    // number seated is also capped by how many rivals the settings name.
    const LeagueSettings& settings = context.config.leagues;
    const std::int64_t world = context.player.world;
    const std::size_t count = std::min(static_cast<std::size_t>(settings.ladderRivals), settings.rivals.size());
    if (league == defenceLeague || count == 0 ||
        context.db
                .integer("SELECT COUNT(*) FROM league_rivals WHERE world = ? AND league = ?",
                         {world, std::int64_t{league}})
                .value_or(0) > 0)
        return;
    const std::size_t steps = (league == eliteLeague ? settings.eliteSteps : settings.steps).size();
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // The strongest step sorts first, and the stable sort keeps the settings' order within a step.
    // With 5 rivals and 3 steps the rivals stand at steps 0, 1, 2, 0, 1, so the order becomes 2,
    // 1, 4, 0, 3.
    std::ranges::stable_sort(
        order, [steps](std::size_t a, std::size_t b) { return rivalStep(a, steps) > rivalStep(b, steps); });
    // Read before the first insert, because the count includes rivals. After closeSeason has set
    // each rank to 0 it is 0 and the rivals take 1, 2, 3 and so on; with 12 players already ranked
    // they start at 13.
    std::int64_t rank = ranked(context, league);
    for (const std::size_t rival : order)
        context.db.execute("INSERT INTO league_rivals (world, league, rival, rank) VALUES (?, ?, ?, ?)",
                           {world, std::int64_t{league}, static_cast<std::int64_t>(rival), ++rank});
}

/// Keeps the season's results, posts its rewards and starts every standing again.
void closeSeason(RequestContext& context, League league, std::int64_t number)
{
    // The order of the steps matters: the standings are read and copied into league_results first,
    // then rewards go out, and only the last statement clears the ranks and counts that the
    // earlier steps rely on.
    const std::int64_t world = context.player.world;
    struct Paid {
        std::int64_t uid;
        std::int64_t rank;
        std::int64_t win;
    };
    std::vector<Paid> paid;
    {
        // The rows are copied out and the query ends with this block, before the statements below
        // write to the same tables.
        auto rows =
            context.db.query("SELECT uid, rank, win FROM league_standings WHERE world = ? AND league = ? AND rank > 0",
                             {world, std::int64_t{league}});
        while (rows->next())
            paid.push_back({rows->integer(0), rows->integer(1), rows->integer(2)});
    }
    std::int64_t total = static_cast<std::int64_t>(paid.size());
    if (league == defenceLeague) {
        // Each player finishes at the rank its own ranking showed, among its built-in defenders, who are paid nothing.
        for (Paid& player : paid) {
            // Stored defence ranks leave out the built-in defenders, so the shown rank is worked
            // out again per player. The total becomes the larger field: 3 ranked players with 10
            // defenders make 13, and the percentage rewards are measured against that.
            const std::vector<std::int64_t> defenders = defenderKills(context.db, context.config.leagues, player.uid);
            player.rank = defenceRank(defenders, player.rank, player.win);
            total = std::max(total, static_cast<std::int64_t>(paid.size() + defenders.size()));
        }
    }
    // The rivals finish at their places too, so that one may be a season's champion; they take up places of the
    // rewards' ranges but are paid nothing.
    const std::vector<LadderRival> rivals = ladderRivals(context.db, context.config.leagues, world, league);
    total += static_cast<std::int64_t>(rivals.size());
    for (const LadderRival& seated : rivals) {
        // The stored counts hold only fights against players. The fights a rival is reckoned to
        // have had by itself are added for a full season's length, since the season is over.
        const LadderRival rival =
            withOwnFights(context.config.leagues, league, seated, context.config.leagues.seasonDays * secondsPerDay);
        const LeagueRival& named = context.config.leagues.rivals[rival.rival];
        context.db.execute("INSERT INTO league_results (world, league, season, uid, name, country, rank, win, lose) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {world, std::int64_t{league}, number, ladderUid(context.config.leagues, league, rival.rival),
                            named.name, named.country, rival.rank, rival.win, rival.lose});
    }
    // Emptying the ladder is what lets seatRivals seat the rivals afresh; it does nothing while
    // one row remains.
    context.db.execute("DELETE FROM league_rivals WHERE world = ? AND league = ?", {world, std::int64_t{league}});
    // The name and country are copied as they are now, so a later change to the player leaves the
    // finished season's results as they were. This has to run before the standings are reset
    // below, which would leave no row with a rank above 0.
    context.db.execute(
        "INSERT INTO league_results (world, league, season, uid, name, country, rank, win, lose) "
        "SELECT s.world, s.league, ?, s.uid, p.name, p.country, s.rank, s.win, s.lose FROM league_standings s "
        "JOIN players p ON p.uid = s.uid WHERE s.world = ? AND s.league = ? AND s.rank > 0",
        {number, world, std::int64_t{league}});
    // The copy above took the stored ranks, so the defence results are corrected to the ranks
    // worked out among the defenders.
    if (league == defenceLeague)
        for (const Paid& player : paid)
            context.db.execute("UPDATE league_results SET rank = ? WHERE uid = ? AND league = ? AND season = ?",
                               {player.rank, player.uid, std::int64_t{league}, number});
    for (const Paid& player : paid) {
        // What the league's rules screen shows for the row: gems, and skulls beside them.
        const rules::SeasonPay pay =
            rules::seasonPay(seasonLeagues[league], seasonReward(context.config.leagues, player.rank, total));
        // A place that earns neither gems nor skulls gets no post and, because the loop moves on
        // here, no guild gift either.
        if (pay.first <= 0 && pay.second <= 0)
            continue;
        const std::string title = std::string(leagueTitles[league]) + " season " + std::to_string(number);
        const std::string text = "Your reward for finishing at rank " + std::to_string(player.rank) + ".";
        // Gems and skulls travel in separate posts with the same title and text, and a half that
        // is zero is left out.
        for (const auto& [kind, amount] : {std::pair{gemsKind, pay.first}, std::pair{skullsKind, pay.second}}) {
            if (amount <= 0)
                continue;
            PostSeed post;
            post.kind = kind;
            post.value = amount;
            post.title = title;
            post.text = text;
            post.leagueRank = player.rank;
            seedPost(context.db, player.uid, post, context.now);
        }
        // The guild honours the place as well; the level marks a league's reward rather than training's.
        const ServerConfig::GuildActivities& guild = context.config.guildActivities;
        giveMemberGift(context, player.uid,
                       {guild.seasonGiftKind, guild.seasonGiftValue, title, text, "", 0, player.rank, 1});
    }
    // The rows stay, with rank 0 for a player who has no place yet; recordFight gives such a
    // player the next free place at the first fight of the new season.
    context.db.execute("UPDATE league_standings SET rank = 0, win = 0, lose = 0, counting = 0 "
                       "WHERE world = ? AND league = ?",
                       {world, std::int64_t{league}});
}

} // namespace

std::int64_t seasonReward(const LeagueSettings& settings, std::int64_t rank, std::int64_t ranked)
{
    return seasonReward(settings.rewards, rank, ranked);
}

// The first entry that matches decides, so exact ranks and narrow ranges have to stand before
// wider ones in the list. An entry with a rank applies to that rank alone; the others cover the
// top part of the ladder. Rank 0 or below earns nothing.
std::int64_t seasonReward(const std::vector<LeagueReward>& rewards, std::int64_t rank, std::int64_t ranked)
{
    if (rank <= 0)
        return 0;
    for (const LeagueReward& reward : rewards) {
        if (reward.rank > 0) {
            if (reward.rank == rank)
                return reward.gems;
            continue;
        }
        // The top `range` per cent, at least one place.
        const std::int64_t places = std::max<std::int64_t>(1, (ranked * reward.range + 99) / 100);
        if (rank <= places)
            return reward.gems;
    }
    return 0;
}

Season currentSeason(RequestContext& context, League league)
{
    // Each path leaves the stored season ending after now and the ladder seated. The row is
    // released before anything is written.
    const std::int64_t length = context.config.leagues.seasonDays * secondsPerDay;
    const std::int64_t world = context.player.world;
    Season season;
    auto row = context.db.query("SELECT number, ends FROM league_seasons WHERE world = ? AND league = ?",
                                {world, std::int64_t{league}});
    if (!row->next()) {
        row.reset();
        // Ends fall on whole multiples of the season's length. With 7 days, or 604800 seconds, and
        // now at 1000000, the division gives 1 and the season ends at 1209600. A first season may
        // therefore be shorter than the rest.
        season.ends = (context.now / length + 1) * length;
        context.db.execute("INSERT INTO league_seasons (world, league, number, ends) VALUES (?, ?, ?, ?)",
                           {world, std::int64_t{league}, season.number, season.ends});
        seatRivals(context, league);
        return season;
    }
    season = {row->integer(0), row->integer(1)};
    row.reset();
    if (context.now < season.ends) {
        seatRivals(context, league);
        return season;
    }
    // Results are filed under the old number, so this runs before the number moves on.
    closeSeason(context, league, season.number);
    // Seasons that passed while nobody asked end empty.
    const std::int64_t passed = (context.now - season.ends) / length + 1;
    season.number += passed;
    season.ends += passed * length;
    context.db.execute("UPDATE league_seasons SET number = ?, ends = ? WHERE world = ? AND league = ?",
                       {season.number, season.ends, world, std::int64_t{league}});
    seatRivals(context, league);
    return season;
}

std::vector<LadderRival> ladderRivals(Database& db, const LeagueSettings& settings, std::int64_t world, League league)
{
    std::vector<LadderRival> rivals;
    // The order by rank is relied on elsewhere: ranking takes the last element's rank as the
    // lowest place held by a rival.
    auto rows =
        db.query("SELECT rival, rank, win, lose FROM league_rivals WHERE world = ? AND league = ? ORDER BY rank",
                 {world, std::int64_t{league}});
    // A rival that the settings no longer name leaves its place empty.
    while (rows->next())
        if (rows->integer(0) >= 0 && static_cast<std::size_t>(rows->integer(0)) < settings.rivals.size())
            rivals.push_back(
                {static_cast<std::size_t>(rows->integer(0)), rows->integer(1), rows->integer(2), rows->integer(3)});
    return rivals;
}

// Works on its own copy and writes nothing, so the same rival can be shown repeatedly without its
// stored counts growing. The extra fights depend only on the elapsed time and the power of the
// rival's step.
LadderRival withOwnFights(const LeagueSettings& settings, League league, LadderRival rival, std::int64_t elapsed)
{
    const std::vector<LeagueStep>& steps = league == eliteLeague ? settings.eliteSteps : settings.steps;
    if (steps.empty())
        return rival;
    const double power = steps[rivalStep(rival.rival, steps.size())].power;
    const auto fights = static_cast<std::int64_t>(
        std::floor(settings.ladderRivalFightsPerDay * static_cast<double>(elapsed) / secondsPerDay));
    // A rival of power p wins p out of p + 1 fights. At 20 fights a day over 2 days there are 40,
    // and power 3 wins 30 of them. The losses are the remainder, so both always add up to the
    // fights.
    const std::int64_t won = std::llround(static_cast<double>(fights) * power / (power + 1));
    rival.win += won;
    rival.lose += fights - won;
    return rival;
}

std::int64_t seasonElapsed(const LeagueSettings& settings, std::int64_t ends, std::int64_t now)
{
    // The season's start is its end less its length. The clamp keeps the result between nothing
    // and one full season even when now lies outside it.
    const std::int64_t length = settings.seasonDays * secondsPerDay;
    return std::clamp<std::int64_t>(now - (ends - length), 0, length);
}

// Gives a rival a fixed step by its index, so that seating, opponent lists and uids agree on its
// strength: with 4 steps, rival 7 stands at step 3. Without steps the answer is 0, which avoids a
// division by zero.
std::size_t rivalStep(std::size_t rival, std::size_t steps)
{
    return steps == 0 ? 0 : rival % steps;
}

Standing standingOf(Database& db, std::int64_t uid, League league)
{
    auto row = db.query("SELECT rank, win, lose, counting FROM league_standings WHERE uid = ? AND league = ?",
                        {uid, std::int64_t{league}});
    if (!row->next())
        return {};
    return {row->integer(0), row->integer(1), row->integer(2), row->integer(3)};
}

void recordFight(RequestContext& context, League league, std::int64_t opponent, bool won)
{
    const std::int64_t world = context.player.world;
    const std::int64_t uid = context.player.uid;
    const std::int64_t kind = league;
    // Makes sure there is a row for the updates below to change; an existing one is left as it is.
    context.db.execute("INSERT INTO league_standings (uid, league, world) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, league) DO NOTHING",
                       {uid, kind, world});
    Standing mine = standingOf(context.db, uid, league);
    // A player without a place enters at the bottom before the result is applied: with 7 places
    // taken the rank is 8, even if this fight is lost.
    if (mine.rank == 0) {
        mine.rank = ranked(context, league) + 1;
        context.db.execute("UPDATE league_standings SET rank = ? WHERE uid = ? AND league = ?", {mine.rank, uid, kind});
    }
    // Only the caller's counts change here. A real opponent's wins and losses stay as they were,
    // though its rank may still move.
    context.db.execute(won ? "UPDATE league_standings SET win = win + 1 WHERE uid = ? AND league = ?"
                           : "UPDATE league_standings SET lose = lose + 1 WHERE uid = ? AND league = ?",
                       {uid, kind});
    std::int64_t theirRank = 0;
    if (opponent > lastBuiltIn) {
        theirRank = standingOf(context.db, opponent, league).rank;
    } else if (const std::optional<std::size_t> rival = builtInRival(context.config.leagues, league, opponent)) {
        const std::vector<LadderRival> rivals = ladderRivals(context.db, context.config.leagues, world, league);
        const auto seated = std::ranges::find(rivals, *rival, &LadderRival::rival);
        // A rival without a seat keeps theirRank at 0, so beating it moves nobody. A seated one
        // gets the mirrored count: the caller's win is its loss.
        if (seated != rivals.end()) {
            theirRank = seated->rank;
            context.db.execute(
                won ? "UPDATE league_rivals SET lose = lose + 1 WHERE world = ? AND league = ? AND rival = ?"
                    : "UPDATE league_rivals SET win = win + 1 WHERE world = ? AND league = ? AND rival = ?",
                {world, kind, static_cast<std::int64_t>(*rival)});
        }
    }
    // Only a win over someone placed higher changes ranks. If rank 8 beats rank 3, ranks 3 to 7
    // become 4 to 8 and the winner takes 3. Both tables are shifted because they share one
    // sequence, and the winner's own row, still at 8, falls outside the shifted range.
    if (won && theirRank > 0 && theirRank < mine.rank) {
        for (const char* moved : {"UPDATE league_standings SET rank = rank + 1 "
                                  "WHERE world = ? AND league = ? AND rank >= ? AND rank < ?",
                                  "UPDATE league_rivals SET rank = rank + 1 "
                                  "WHERE world = ? AND league = ? AND rank >= ? AND rank < ?"})
            context.db.execute(moved, {world, kind, theirRank, mine.rank});
        context.db.execute("UPDATE league_standings SET rank = ? WHERE uid = ? AND league = ?", {theirRank, uid, kind});
    }
    context.db.execute("INSERT INTO league_fights (world, league, created, attacker, defender, attacker_won) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       {world, kind, context.now, uid, opponent, std::int64_t{won ? 1 : 0}});
    if (won)
        addEventStanding(context, "leagueWins", 1);
}

} // namespace server
