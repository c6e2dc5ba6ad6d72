/*
 * Checks the league's figures without a screen or a server: reading replies into records, keeping
 * lists apart by league, and working out catch-up prices, medal odds and defence pay. JSON text
 * passes through reply() into the ValueMap that the readers take, and the tests compare the
 * records and sums that come out. The medal odds are static state of GameMaster, so what a test
 * sets there outlasts it.
 */
#include "league/LeagueRecords.h"
#include "core/GameMaster.h"
#include "league/DefenceScore.h"
#include "league/LeagueRequests.h"
#include "net/ValueJson.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

engine::ValueMap reply(std::string_view text)
{
    std::string error;
    const Json json = Json::parse(text, error);
    EXPECT_TRUE(error.empty()) << error;
    return valuejson::toValueMap(json);
}

} // namespace

TEST(LeagueRecords, AnotherPlayersFiguresAreHeldToWhatTheScreensCanShow)
{
    const std::vector<stPvPPlayer> players = readPvPPlayers(reply(R"({"list": [
        {"uid": 1001, "rank": 3, "name": "Real Name", "power": 1234.9, "main": {"id": 100010001, "r": 12},
         "country": "../../etc"},
        {"uid": 7, "power": -5},
        {"uid": 8, "power": 1e300},
        "not a row"]})"));
    // The text that is no row still takes a place in the list, as a record with uid 0.
    ASSERT_EQ(players.size(), 4U);
    EXPECT_EQ(players[0].name, "Real Name");
    // Power loses its fraction and is held in range: 1234.9 gives 1234, -5 gives 0 and 1e300 the
    // largest 64-bit value.
    EXPECT_EQ(players[0].power, 1234);
    EXPECT_EQ(players[0].mainId, 100010001);
    EXPECT_EQ(shownRarity(players[0].mainRarity), 1);
    EXPECT_EQ(players[1].power, 0);
    EXPECT_EQ(players[2].power, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(players[3].uid, 0);
    // 1 and 9 stay as they are; 0, 10 and -3 fall back to 1 and not to the nearest end, as the 12
    // above does.
    for (const auto& [rarity, shown] :
         {std::pair{0, 1}, std::pair{1, 1}, std::pair{9, 9}, std::pair{10, 1}, std::pair{-3, 1}})
        EXPECT_EQ(shownRarity(rarity), shown) << rarity;
}

TEST(LeagueRecords, AListFilledByOneLeagueReadsEmptyInAnother)
{
    LeagueList<stPvPHistory> list;
    list.fill(leagueMode::elite, readPvPHistory(reply(R"({"list": [{"uid2": 1002, "ret": 0, "camp": 0}]})")));
    EXPECT_EQ(list.of(leagueMode::elite).size(), 1U);
    // The list knows which league filled it, so a screen never takes another league's rows for its
    // own.
    EXPECT_TRUE(list.of(leagueMode::pvp).empty());
    list.clear();
    EXPECT_TRUE(list.of(leagueMode::elite).empty());
}

TEST(LeagueRecords, CatchingUpCostsTheSquareOfTheFightsBehindIn64Bits)
{
    struct Case {
        std::int64_t base, behind, price;
    };
    // The price is base x behind x behind, so 100 and 3 give 900. In the last case the square
    // alone, 1.6e19, is beyond 64 signed bits, and the price stops at the largest value instead of
    // wrapping round.
    for (const Case& c :
         {Case{100, 3, 900}, Case{10, 1, 10}, Case{100, 0, 0}, Case{0, 5, 0}, Case{100, 1'000'000, 100'000'000'000'000},
          Case{1'000'000, 4'000'000'000, std::numeric_limits<std::int64_t>::max()}})
        EXPECT_EQ(leagueRequests::catchUpPrice(c.base, c.behind), c.price) << c.base << " " << c.behind;
}

TEST(LeagueRecords, MedalWeightsThatSumToNothingGiveNoMedal)
{
    leagueRequests::applyMedalOdds(reply(R"({"pvp_prob_set": [0, 0, 0, 0, 0, 0]})"));
    EXPECT_EQ(GameMaster::pvpMedalDropProbtotal.get(), 0);
    // With a total of 0 there is nothing to draw from, so callers must expect null.
    EXPECT_EQ(GameMaster::genMedalPvP(), nullptr);
    leagueRequests::applyMedalOdds(reply(R"({"pvp_prob_set": [50, 30, 20, 0, 0, 0]})"));
    // The sums run on through the weights: 50, then 50 + 30 = 80, then 100.
    EXPECT_EQ(GameMaster::pvpMedalDropProbSum[1].get(), 80);
    EXPECT_EQ(GameMaster::pvpMedalDropProbtotal.get(), 100);
}

TEST(LeagueRecords, DefenceRowsReadTheirKillsAndOrderByTheServersOrder)
{
    std::vector<stDefRank> rows = readDefRanks(reply(R"({"list": [
        {"uid": 1002, "rank": 2, "name": "Later", "kill": 2100, "seq": 2100.25, "country": "kr"},
        {"uid": 3, "rank": 0, "name": "Big Sal", "kill": 2205, "seq": 2205},
        {"uid": 1001, "rank": 1, "name": "Earlier", "kill": 2100, "seq": 2100.5},
        {"uid": 1003, "kill": 10}]})"));
    // The order falls by seq: 2205, 2100.5, 2100.25, then the row without one. The fraction is
    // what parts equal kills.
    sortDefRanks(rows);
    std::vector<std::string> names;
    for (const stDefRank& row : rows)
        names.push_back(row.name);
    // Equal kills keep the earlier score first; a row without an order goes last.
    EXPECT_EQ(names, (std::vector<std::string>{"Big Sal", "Earlier", "Later", ""}));
    EXPECT_EQ(rows[1].kill, 2100);
    EXPECT_EQ(rows[2].country, "kr");

    const std::vector<stMyDefLegend> mine =
        readMyDefLegends(reply(R"({"list": [{"leaqueNo": 4, "rank": 0, "kill": 7}]})"));
    ASSERT_EQ(mine.size(), 1U);
    EXPECT_EQ(mine[0].leaqueNo, 4);
    EXPECT_EQ(mine[0].kill, 7);
}

TEST(LeagueRecords, DefenceKillsPayAThousandMarksEachAndTheRateOnlyWhenItRaisesThem)
{
    struct Case {
        int kills;
        double rate;
        bool doubled;
        std::int64_t paid;
        double reported;
    };
    // 2500 kills make 2,500,000 marks; a rate of 1.5 lifts them to 3,750,000 and doubling to
    // 7,500,000. A rate of 0.5 leaves the pay of 1000 kills at 1,000,000, yet the reported figure
    // drops to 500,000.
    for (const Case& c : {Case{2500, 1.5, true, 7'500'000, 7'500'000}, Case{2500, 1.0, false, 2'500'000, 2'500'000},
                          Case{2100, 1.0, false, 2'100'000, 2'100'000}, Case{1000, 0.5, false, 1'000'000, 500'000},
                          Case{0, 2.0, true, 0, 0}}) {
        SCOPED_TRACE(c.kills);
        EXPECT_EQ(defenceScore::marksFor(c.kills, c.rate, c.doubled), c.paid);
        EXPECT_DOUBLE_EQ(defenceScore::runningMarks(c.kills, c.rate, c.doubled), c.reported);
    }
}
