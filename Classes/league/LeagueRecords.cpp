/*
 * Holds the static lists and standings that the league screens share, and turns reply maps into
 * typed rows. Each list reader hands a row function to rowsOf, which walks the reply's "list" and
 * gives an empty vector when there is none. The readers only return rows: storing them in
 * LeagueLists, and marking them with a league, is left to the caller. Sorting a defence page is a
 * separate step that readDefRanks does not take.
 */
#include "league/LeagueRecords.h"

#include "core/DataLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The lists of type LeagueList serve several leagues and carry the mark of the one that filled
// them; the plain vectors belong to one ranking each and carry none.
LeagueList<stPvPPlayer> LeagueLists::vPvPPlayer;
std::array<LeagueList<stPvPRank>, 2> LeagueLists::vPvPRank;
std::array<std::vector<stRankRound>, 2> LeagueLists::vRankRound;
std::array<std::vector<stRankMark>, 2> LeagueLists::vRankMark;
int LeagueLists::roundMin = 0;
int LeagueLists::markMin = 0;
LeagueList<stPvPLegend> LeagueLists::vPvPLegend;
LeagueList<stMyPvPLegend> LeagueLists::vMyPvPLegend;
LeagueList<stPvPHistory> LeagueLists::vPvPHistory;
std::array<std::vector<stDefRank>, 2> LeagueLists::vDefRank;
std::vector<stDefLegend> LeagueLists::vDefLegend;
std::vector<stMyDefLegend> LeagueLists::vMyDefLegend;
stPvPPlayer LeagueLists::selectPlayerData;
std::array<LeagueStanding, leagueMode::count> LeagueLists::standing;
int LeagueLists::eventRP = 0;

namespace {

// The highest rarity that shownRarity lets through: 9 stays 9, while 10 becomes 1.
constexpr int topRarity = 9;

int whole(const engine::ValueMap& row, std::string_view key)
{
    return engine::valueAt(row, key).asInt();
}

std::string text(const engine::ValueMap& row, std::string_view key)
{
    return engine::valueAt(row, key).asString();
}

/// The rows of a reply's "list", each read by `read`; an element that is no object reads as an empty row.
template <class Row, class Read>
std::vector<Row> rowsOf(const engine::ValueMap& reply, Read read)
{
    std::vector<Row> rows;
    const engine::Value& list = engine::valueAt(reply, "list");
    if (!list.isVector())
        return rows;
    // Static, so that the conditional below can hand `read` a reference to a living map. An
    // element that is no object still takes its place: a list of three with a bad second element
    // gives three rows.
    static const engine::ValueMap empty;
    for (const engine::Value& item : list.asValueVector())
        rows.push_back(read(item.isMap() ? item.asValueMap() : empty));
    return rows;
}

} // namespace

std::int64_t powerOf(double power)
{
    // The largest 64-bit integer, 2^63 - 1, has no exact double and rounds up to 2^63. The cast at
    // the end is undefined from that value on, so the test against it must use >= and come first.
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // Written as a negation so that NaN, which fails the comparison, gives 0 as well.
    if (!(power > 0))
        return 0;
    if (power >= limit)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(power);
}

int shownRarity(int rarity)
{
    return rarity >= 1 && rarity <= topRarity ? rarity : 1;
}

stPvPPlayer readPvPPlayer(const engine::ValueMap& row)
{
    stPvPPlayer player;
    player.uid = whole(row, "uid");
    player.rank = whole(row, "rank");
    player.name = text(row, "name");
    // For these opponents the name in the reply is a text key: uid 1000 is looked up, uid 1001
    // keeps the name as sent.
    if (player.uid <= stPvPPlayer::lastBuiltIn)
        player.name = DataLoader::getInstance()->getLocalizedString(player.name, false);
    player.power = powerOf(engine::valueAt(row, "power").asDouble());
    // Without a "main" object the id and rarity stay 0.
    const engine::Value& main = engine::valueAt(row, "main");
    if (main.isMap()) {
        player.mainId = whole(main.asValueMap(), "id");
        player.mainRarity = whole(main.asValueMap(), "r");
    }
    player.country = text(row, "country");
    player.guildName = text(row, "guild");
    return player;
}

std::vector<stPvPPlayer> readPvPPlayers(const engine::ValueMap& reply)
{
    return rowsOf<stPvPPlayer>(reply, readPvPPlayer);
}

std::vector<stPvPRank> readPvPRanks(const engine::ValueMap& reply)
{
    return rowsOf<stPvPRank>(reply, [](const engine::ValueMap& row) {
        return stPvPRank(whole(row, "uid"), whole(row, "rank"), text(row, "name"), whole(row, "win"),
                         whole(row, "lose"), text(row, "country"));
    });
}

std::vector<stRankRound> readRankRounds(const engine::ValueMap& reply)
{
    return rowsOf<stRankRound>(reply, [](const engine::ValueMap& row) {
        // The values fill the struct by position, so their order must follow its members; two
        // swapped numbers would still compile.
        return stRankRound{whole(row, "uid"), whole(row, "rank"), text(row, "name"), whole(row, "mr"),
                           text(row, "country")};
    });
}

std::vector<stRankMark> readRankMarks(const engine::ValueMap& reply)
{
    return rowsOf<stRankMark>(reply, [](const engine::ValueMap& row) {
        return stRankMark{whole(row, "uid"), whole(row, "rank"), text(row, "name"),
                          powerOf(engine::valueAt(row, "ms").asDouble()), text(row, "country")};
    });
}

std::vector<stPvPLegend> readPvPLegends(const engine::ValueMap& reply)
{
    return rowsOf<stPvPLegend>(reply, [](const engine::ValueMap& row) {
        return stPvPLegend{whole(row, "no"), text(row, "name"), whole(row, "win"), whole(row, "lose"),
                           text(row, "country")};
    });
}

std::vector<stMyPvPLegend> readMyPvPLegends(const engine::ValueMap& reply)
{
    return rowsOf<stMyPvPLegend>(reply, [](const engine::ValueMap& row) {
        // The key is matched letter for letter and is spelled differently from the "leagueNo" of a
        // standing.
        return stMyPvPLegend{whole(row, "leaqueNo"), whole(row, "rank"), whole(row, "win"), whole(row, "lose")};
    });
}

std::vector<stPvPHistory> readPvPHistory(const engine::ValueMap& reply)
{
    return rowsOf<stPvPHistory>(reply, [](const engine::ValueMap& row) {
        return stPvPHistory{whole(row, "uid2"), text(row, "name"), whole(row, "min"),   whole(row, "ret"),
                            whole(row, "camp"), whole(row, "rev"), text(row, "country")};
    });
}

std::vector<stDefRank> readDefRanks(const engine::ValueMap& reply)
{
    return rowsOf<stDefRank>(reply, [](const engine::ValueMap& row) {
        // `seq` stays a double from the reply to sortDefRanks, and is separate from the rank that
        // the row carries.
        stDefRank rank{whole(row, "uid"),
                       whole(row, "rank"),
                       text(row, "name"),
                       whole(row, "kill"),
                       engine::valueAt(row, "seq").asDouble(),
                       text(row, "country")};
        if (rank.uid <= stPvPPlayer::lastBuiltIn)
            rank.name = DataLoader::getInstance()->getLocalizedString(rank.name, false);
        return rank;
    });
}

std::vector<stDefLegend> readDefLegends(const engine::ValueMap& reply)
{
    return rowsOf<stDefLegend>(reply, [](const engine::ValueMap& row) {
        return stDefLegend{whole(row, "no"), text(row, "name"), whole(row, "kill"), text(row, "country")};
    });
}

std::vector<stMyDefLegend> readMyDefLegends(const engine::ValueMap& reply)
{
    return rowsOf<stMyDefLegend>(reply, [](const engine::ValueMap& row) {
        return stMyDefLegend{whole(row, "leaqueNo"), whole(row, "rank"), whole(row, "kill")};
    });
}

void sortDefRanks(std::vector<stDefRank>& rows)
{
    // The stable sort leaves rows of equal `seq` in the order they arrived: 5, 9, 5 becomes 9 and
    // then the two 5s as they stood.
    std::ranges::stable_sort(rows, [](const stDefRank& a, const stDefRank& b) { return a.seq > b.seq; });
}
