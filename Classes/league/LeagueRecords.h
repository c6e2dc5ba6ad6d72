#pragma once

#include "engine/files/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The modes of the league tab, by the number each card carries.
namespace leagueMode {
inline constexpr int pvp = 0;
inline constexpr int defence = 1;
inline constexpr int elite = 2;
inline constexpr int group = 3;
inline constexpr int realTime = 4;
inline constexpr int count = 5;
/// Guild training's fights, which share the leagues' fight panel but are no card of the tab.
inline constexpr int training = -1;
/// The guild war, whose rules stand on the leagues' rules screen.
inline constexpr int war = -2;
} // namespace leagueMode

/// An opponent in a league lobby, or the revenge target of a history row. Uids of 1000 or less are the server's
/// built-in opponents, whose names are texts of the game.
struct stPvPPlayer {
    static constexpr int lastBuiltIn = 1000;

    int uid = 0;
    int rank = 0;
    std::string name;
    std::int64_t power = 0;
    int mainId = 0;
    int mainRarity = 0;
    std::string country;
    std::string guildName;
};

/// A row of a league ranking.
struct stPvPRank {
    stPvPRank() = default;
    stPvPRank(int uid, int rank, std::string name, int win, int lose, std::string country)
        : uid(uid), rank(rank), name(std::move(name)), win(win), lose(lose), country(std::move(country))
    {}
    int uid = 0;
    int rank = 0;
    std::string name;
    int win = 0;
    int lose = 0;
    std::string country;
};

/// A row of the best-round ranking.
struct stRankRound {
    int uid = 0;
    int rank = 0;
    std::string name;
    int mr = 0;
    std::string country;
};

/// A row of the mark ranking.
struct stRankMark {
    int uid = 0;
    int rank = 0;
    std::string name;
    std::int64_t ms = 0;
    std::string country;
};

/// A champion of a finished season.
struct stPvPLegend {
    int no = 0;
    std::string name;
    int win = 0;
    int lose = 0;
    std::string country;
};

/// One of the player's own finished seasons.
struct stMyPvPLegend {
    int leaqueNo = 0;
    int rank = 0;
    int win = 0;
    int lose = 0;
};

/// A fight the player fought (`camp` 1) or was attacked in; `ret` 1 when the player won it, `rev` 1 once a lost
/// defence has been answered.
struct stPvPHistory {
    int uid2 = 0;
    std::string name;
    int min = 0;
    int ret = 0;
    int camp = 0;
    int rev = 0;
    std::string country;
};

/// A row of the defence ranking: the best kills of the season, and the server's order, which places the earlier of
/// equal scores first.
struct stDefRank {
    int uid = 0;
    int rank = 0;
    std::string name;
    int kill = 0;
    double seq = 0;
    std::string country;
};

/// The best defender of a finished defence season.
struct stDefLegend {
    int no = 0;
    std::string name;
    int kill = 0;
    std::string country;
};

/// The player's own result in a finished defence season.
struct stMyDefLegend {
    int leaqueNo = 0;
    int rank = 0;
    int kill = 0;
};

/// The player's standing in one league, as the server last told it; times in seconds.
struct LeagueStanding {
    int rank = 0;
    int win = 0;
    int lose = 0;
    int remain = 0;
    int leagueNo = 0;
    int counting = 0;
    /// The defence's best kills of the season.
    int kill = 0;
};

/// A list that every league's screens share, marked with the league that filled it: a screen of another league
/// reads it as empty, so that a late or failed reply never shows one league's rows, or fights, in another.
template <class Row>
struct LeagueList {
    static constexpr int noLeague = -1;
    std::vector<Row> rows;
    int league = noLeague;

    /// The rows, when `mode` filled them.
    const std::vector<Row>& of(int mode) const
    {
        static const std::vector<Row> none;
        return league == mode ? rows : none;
    }
    void fill(int mode, std::vector<Row> filled)
    {
        rows = std::move(filled);
        league = mode;
    }
    void clear()
    {
        rows.clear();
        league = noLeague;
    }
};

/// The process-wide lists that the league replies fill and the league screens read, and the standing of every mode.
struct LeagueLists {
    static LeagueList<stPvPPlayer> vPvPPlayer;
    /// Ranking pages: index 1 the top of the league, index 0 the ranks around the player.
    static std::array<LeagueList<stPvPRank>, 2> vPvPRank;
    static std::array<std::vector<stRankRound>, 2> vRankRound;
    static std::array<std::vector<stRankMark>, 2> vRankMark;
    /// Minutes to the end of the round and mark rankings, as their last replies told.
    static int roundMin;
    static int markMin;
    static LeagueList<stPvPLegend> vPvPLegend;
    static LeagueList<stMyPvPLegend> vMyPvPLegend;
    static LeagueList<stPvPHistory> vPvPHistory;
    /// Defence ranking pages, as the ranking pages of the leagues.
    static std::array<std::vector<stDefRank>, 2> vDefRank;
    static std::vector<stDefLegend> vDefLegend;
    static std::vector<stMyDefLegend> vMyDefLegend;
    /// The revenge target that a history row fills.
    static stPvPPlayer selectPlayerData;
    /// By mode number; the real-time war's reads the PvP league's.
    static std::array<LeagueStanding, leagueMode::count> standing;
    /// 1 while the real-time war takes the PvP league's place on the league tab.
    static int eventRP;
};

/// Readers of reply rows. Another player's figures arrive as that player sent them: a power outside what 64 bits
/// hold is held at the nearer end, a built-in opponent's name is put into the player's language.
stPvPPlayer readPvPPlayer(const engine::ValueMap& row);
std::vector<stPvPPlayer> readPvPPlayers(const engine::ValueMap& reply);
std::vector<stPvPRank> readPvPRanks(const engine::ValueMap& reply);
std::vector<stRankRound> readRankRounds(const engine::ValueMap& reply);
/// Marks beyond what 64 bits hold are held at the nearer end.
std::vector<stRankMark> readRankMarks(const engine::ValueMap& reply);
std::vector<stPvPLegend> readPvPLegends(const engine::ValueMap& reply);
std::vector<stMyPvPLegend> readMyPvPLegends(const engine::ValueMap& reply);
std::vector<stPvPHistory> readPvPHistory(const engine::ValueMap& reply);
/// Defence rows; a built-in defender's name is put into the player's language.
std::vector<stDefRank> readDefRanks(const engine::ValueMap& reply);
std::vector<stDefLegend> readDefLegends(const engine::ValueMap& reply);
std::vector<stMyDefLegend> readMyDefLegends(const engine::ValueMap& reply);
/// Orders a defence ranking page by the server's order, largest first.
void sortDefRanks(std::vector<stDefRank>& rows);
/// A power from a reply's real number: truncated toward zero, held within 0 and the largest 64-bit value.
std::int64_t powerOf(double power);
/// A rarity as a frame or portrait may use it: 1 to 9, anything else 1.
int shownRarity(int rarity);
