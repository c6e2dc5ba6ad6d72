#include "core/plain/Rules.h"
#include "server/features/GuildGifts.h"
#include "server/features/Leagues.h"
#include "server/features/Posts.h"
#include "server/features/Shared.h"

#include <string>

namespace server {

namespace {

constexpr std::int64_t secondsPerDay = 86400;
constexpr std::int64_t gemsKind = 1;
constexpr std::int64_t skullsKind = 7;
constexpr std::array<rules::SeasonLeague, leagueCount> seasonLeagues{
    rules::SeasonLeague::PvP, rules::SeasonLeague::Elite, rules::SeasonLeague::Group, rules::SeasonLeague::Defence};
constexpr std::array<std::string_view, leagueCount> leagueTitles{"League", "Elite league", "Group league", "Defence"};

/// The first built-in opponent's uid; real players start above 1000.
constexpr std::int64_t lastBuiltIn = 1000;

std::int64_t ranked(Database& db, int world, League league)
{
    return db
        .integer("SELECT COUNT(*) FROM league_standings WHERE world = ? AND league = ? AND rank > 0",
                 {std::int64_t{world}, std::int64_t{league}})
        .value_or(0);
}

/// Keeps the season's results, posts its rewards and starts every standing again.
void closeSeason(RequestContext& context, League league, std::int64_t number)
{
    const std::int64_t world = context.player.world;
    struct Paid {
        std::int64_t uid;
        std::int64_t rank;
        std::int64_t win;
    };
    std::vector<Paid> paid;
    {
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
            const std::vector<std::int64_t> defenders = defenderKills(context.db, context.config.leagues, player.uid);
            player.rank = defenceRank(defenders, player.rank, player.win);
            total = std::max(total, static_cast<std::int64_t>(paid.size() + defenders.size()));
        }
    }
    context.db.execute(
        "INSERT INTO league_results (world, league, season, uid, name, country, rank, win, lose) "
        "SELECT s.world, s.league, ?, s.uid, p.name, p.country, s.rank, s.win, s.lose FROM league_standings s "
        "JOIN players p ON p.uid = s.uid WHERE s.world = ? AND s.league = ? AND s.rank > 0",
        {number, world, std::int64_t{league}});
    if (league == defenceLeague)
        for (const Paid& player : paid)
            context.db.execute("UPDATE league_results SET rank = ? WHERE uid = ? AND league = ? AND season = ?",
                               {player.rank, player.uid, std::int64_t{league}, number});
    for (const Paid& player : paid) {
        // What the league's rules screen shows for the row: gems, and skulls beside them.
        const rules::SeasonPay pay =
            rules::seasonPay(seasonLeagues[league], seasonReward(context.config.leagues, player.rank, total));
        if (pay.first <= 0 && pay.second <= 0)
            continue;
        const std::string title = std::string(leagueTitles[league]) + " season " + std::to_string(number);
        const std::string text = "Your reward for finishing at rank " + std::to_string(player.rank) + ".";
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
    context.db.execute("UPDATE league_standings SET rank = 0, win = 0, lose = 0, counting = 0 "
                       "WHERE world = ? AND league = ?",
                       {world, std::int64_t{league}});
}

} // namespace

std::int64_t seasonReward(const LeagueSettings& settings, std::int64_t rank, std::int64_t ranked)
{
    return seasonReward(settings.rewards, rank, ranked);
}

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
    const std::int64_t length = context.config.leagues.seasonDays * secondsPerDay;
    const std::int64_t world = context.player.world;
    Season season;
    auto row = context.db.query("SELECT number, ends FROM league_seasons WHERE world = ? AND league = ?",
                                {world, std::int64_t{league}});
    if (!row->next()) {
        row.reset();
        season.ends = (context.now / length + 1) * length;
        context.db.execute("INSERT INTO league_seasons (world, league, number, ends) VALUES (?, ?, ?, ?)",
                           {world, std::int64_t{league}, season.number, season.ends});
        return season;
    }
    season = {row->integer(0), row->integer(1)};
    row.reset();
    if (context.now < season.ends)
        return season;
    closeSeason(context, league, season.number);
    // Seasons that passed while nobody asked end empty.
    const std::int64_t passed = (context.now - season.ends) / length + 1;
    season.number += passed;
    season.ends += passed * length;
    context.db.execute("UPDATE league_seasons SET number = ?, ends = ? WHERE world = ? AND league = ?",
                       {season.number, season.ends, world, std::int64_t{league}});
    return season;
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
    context.db.execute("INSERT INTO league_standings (uid, league, world) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, league) DO NOTHING",
                       {uid, kind, world});
    Standing mine = standingOf(context.db, uid, league);
    if (mine.rank == 0) {
        mine.rank = ranked(context.db, context.player.world, league) + 1;
        context.db.execute("UPDATE league_standings SET rank = ? WHERE uid = ? AND league = ?", {mine.rank, uid, kind});
    }
    context.db.execute(won ? "UPDATE league_standings SET win = win + 1 WHERE uid = ? AND league = ?"
                           : "UPDATE league_standings SET lose = lose + 1 WHERE uid = ? AND league = ?",
                       {uid, kind});
    if (won && opponent > lastBuiltIn) {
        const Standing theirs = standingOf(context.db, opponent, league);
        if (theirs.rank > 0 && theirs.rank < mine.rank) {
            context.db.execute("UPDATE league_standings SET rank = rank + 1 "
                               "WHERE world = ? AND league = ? AND rank >= ? AND rank < ?",
                               {world, kind, theirs.rank, mine.rank});
            context.db.execute("UPDATE league_standings SET rank = ? WHERE uid = ? AND league = ?",
                               {theirs.rank, uid, kind});
        }
    }
    context.db.execute("INSERT INTO league_fights (world, league, created, attacker, defender, attacker_won) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       {world, kind, context.now, uid, opponent, std::int64_t{won ? 1 : 0}});
    if (won)
        addEventStanding(context, "leagueWins", 1);
}

} // namespace server
