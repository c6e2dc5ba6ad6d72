#pragma once

#include "server/Requests.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// The leagues that keep seasons and standings. PvP, elite and group each answer a family of requests, 2002 and on
/// a hundred apart; the defence keeps its seasons here too.
enum League { pvpLeague, eliteLeague, groupLeague, defenceLeague, leagueCount };

/// How one league's figures travel: the member of the standing reply and the member that carries its fight count.
struct LeagueNames {
    std::string_view member;
    std::string_view counting;
};
inline constexpr std::array<LeagueNames, leagueCount> leagueNames{{
    {"pvp", "pvpCounting"},
    {"elite", "eliteCounting"},
    {"group", "groupCounting"},
    {"def", "defCounting"},
}};

/// A league's current season in the caller's world.
struct Season {
    std::int64_t number = 1;
    std::int64_t ends = 0;
};

/// The season that runs now, after closing every season that has ended: its results are kept, its rewards posted
/// and every standing starts again from nothing.
Season currentSeason(RequestContext& context, League league);

/// A player's standing in a league of the current season.
struct Standing {
    std::int64_t rank = 0;
    std::int64_t win = 0;
    std::int64_t lose = 0;
    std::int64_t counting = 0;
};
Standing standingOf(Database& db, std::int64_t uid, League league);

/// The gems a final rank earns among `ranked` players; 0 for none.
std::int64_t seasonReward(const LeagueSettings& settings, std::int64_t rank, std::int64_t ranked);
std::int64_t seasonReward(const std::vector<LeagueReward>& rewards, std::int64_t rank, std::int64_t ranked);

/// A squad as other players receive it: each gangster's figures as integers (its id as the game sends it) and its
/// medals; nothing else of what the uploader sent.
Json cleanSquad(const Json& squad);

/// The asker's own squad made weaker or stronger by a step: a share of its fighters, their enhance shifted. Each
/// rival leads with another of them, from `lead` on.
Json builtInTeam(const Json& squad, const LeagueStep& step, std::size_t lead);

/// A built-in rival's place in a world's PvP, elite or group ladder, which it shares with the players.
struct LadderRival {
    std::size_t rival = 0;
    std::int64_t rank = 0;
    std::int64_t win = 0;
    std::int64_t lose = 0;
};
/// The rivals of a league's ladder in a world, best first; the defence has none.
std::vector<LadderRival> ladderRivals(Database& db, const LeagueSettings& settings, std::int64_t world, League league);

/// A ladder rival's record `elapsed` seconds into a season: the players' fights with it and those it fights on its
/// own.
LadderRival withOwnFights(const LeagueSettings& settings, League league, LadderRival rival, std::int64_t elapsed);

/// Seconds of the season that ends at `ends` gone by at `now`, at most the whole season.
std::int64_t seasonElapsed(const LeagueSettings& settings, std::int64_t ends, std::int64_t now);

/// The step of strength at which a rival stands in a ladder, and the only one at which it offers itself there: its
/// place among the rivals counted round the steps.
std::size_t rivalStep(std::size_t rival, std::size_t steps);

/// The rival a built-in opponent's uid names in a league, at whichever step; none for another uid.
std::optional<std::size_t> builtInRival(const LeagueSettings& settings, League league, std::int64_t uid);

/// The uid under which a rival of the ladder stands in a league: the one of its own step.
std::int64_t ladderUid(const LeagueSettings& settings, League league, std::size_t rival);

/// Records a finished fight: the counts and ranks of both sides and a row of history. Winning against a better rank,
/// a player's or a ladder rival's, takes that rank and moves everyone from it down one; a player's first fight ranks
/// the player last. A ladder rival's record counts the fight from its side.
void recordFight(RequestContext& context, League league, std::int64_t opponent, bool won);

/// A player as an opponent list shows them: uid, PvP rank, name, league power, leading gangster and flag; null when
/// there is no such player.
Json leaguePlayerRow(Database& db, std::int64_t uid);

/// Adds the team an opponent fields against `asker` in a league and its tool figures: a built-in rival's share of the
/// asker's squad, or a player's stored squad. False, adding nothing, for an unknown opponent, the asker, a player of
/// another world or one without a profile, and for a built-in rival while the asker has none.
bool addOpponentTeam(Database& db, const LeagueSettings& settings, const Player& asker, League league,
                     std::int64_t opponent, Json& reply);

/// The kills of the built-in defenders that a player's defence ranking shows among the players, one for each share of
/// the settings: shares of the player's best of the last season it scored in, or of the starting score. They hold
/// for a whole season, some above and some below the player's usual score, so that a good run passes them all.
std::vector<std::int64_t> defenderKills(Database& db, const LeagueSettings& settings, std::int64_t uid);

/// A player's defence rank among the players, lifted past the defenders that scored more; 0 stays unranked.
std::int64_t defenceRank(const std::vector<std::int64_t>& defenders, std::int64_t rank, std::int64_t kill);

/// A built-in rival's name, a text the game translates; empty for a uid that names none.
std::string builtInName(const LeagueSettings& settings, std::int64_t uid);
/// The country whose flag a built-in rival shows; empty for a uid that names none.
std::string builtInCountry(const LeagueSettings& settings, std::int64_t uid);

/// A built-in rival online in the real-time war and the arena: its uid and the share of the asker's league power it
/// fights with.
struct OnlineRival {
    std::int64_t uid;
    double power;
};
/// The built-in rivals online, one at each step of strength, weakest first.
std::vector<OnlineRival> onlineRivals(const LeagueSettings& settings);

/// The built-in rivals online in the real-time war for `asker`, one at each step of strength, their power a share of
/// the asker's league power.
std::vector<Json> builtInOnline(Database& db, const LeagueSettings& settings, std::int64_t asker);

} // namespace server
