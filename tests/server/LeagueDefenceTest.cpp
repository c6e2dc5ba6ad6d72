#include "ServerFixture.h"

#include <string>
#include <vector>

namespace test {
namespace {

constexpr int reloadRequest = 1902;
constexpr int lobbyRequest = 6002;
constexpr int legendsRequest = 6003;
constexpr int rankingRequest = 6004;
constexpr int resultRequest = 6007;
constexpr int mineRequest = 6008;
constexpr int runningRequest = 6009;
constexpr std::int64_t week = 7 * 86400;

class LeagueDefenceTest : public ServerTest {
public:
    Account player(const std::string& name)
    {
        const Account account = login();
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(4002, account, body).reply["ret"].int_value(), 1);
        return account;
    }

    /// Ends a fight at `kill` kills, as the game reports it; returns the reply.
    Json finish(const Account& account, std::int64_t kill)
    {
        Json body;
        body["kill"] = kill;
        body["name"] = "claimed by the game";
        body["defCounting"] = ++counts[account.uid];
        body["mark"] = static_cast<double>(kill) * 1000;
        const Answer answer = request(resultRequest, account, body);
        EXPECT_EQ(answer.status, 200);
        return answer.reply;
    }

    void report(const Account& account, double kill)
    {
        Json body;
        body["killDef"] = kill;
        body["markDef"] = kill * 1000;
        body["reborn"] = 1.0;
        EXPECT_EQ(request(runningRequest, account, body).reply["ret"].int_value(), 1);
    }

    Json ranking(const Account& account, int top)
    {
        Json body;
        body["top"] = top;
        return request(rankingRequest, account, body).reply;
    }

    std::map<std::int64_t, int> counts;
};

/// The real players' rows of a list, in the order of their "seq", largest first, as "name:rank:kill".
std::vector<std::string> playersBySeq(const Json& list)
{
    std::vector<const Json*> rows;
    for (const Json& row : list.array_items())
        if (row["uid"].int64_value() > 1000)
            rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](const Json* a, const Json* b) {
        return (*a)["seq"].number_value() > (*b)["seq"].number_value();
    });
    std::vector<std::string> shown;
    for (const Json* row : rows)
        shown.push_back((*row)["name"].string_value() + ":" + std::to_string((*row)["rank"].int_value()) + ":" +
                        std::to_string((*row)["kill"].int_value()));
    return shown;
}

TEST_F(LeagueDefenceTest, ALonePlayerMeetsBuiltInDefendersThatFollowItsBest)
{
    const Account solo = player("Solo");
    Json lobby = request(lobbyRequest, solo).reply;
    EXPECT_EQ(lobby["rank"].int_value(), 0);
    EXPECT_EQ(lobby["kill"].int_value(), 0);
    ASSERT_EQ(lobby["list"].size(), 5U);
    // A page comes in the ranking's order, the built-in defenders among the players.
    EXPECT_EQ(lobby["list"][4]["kill"].int_value(), 750) << "half the starting score";
    EXPECT_EQ(lobby["list"][0]["kill"].int_value(), 2550);
    for (const Json& row : lobby["list"].array_items()) {
        EXPECT_EQ(row["rank"].int_value(), 0) << "built-in defenders show unranked";
        EXPECT_FALSE(row["name"].string_value().empty());
        EXPECT_DOUBLE_EQ(row["seq"].number_value(), row["kill"].number_value());
    }

    report(solo, 1000);
    report(solo, 2000);
    lobby = finish(solo, 2100);
    EXPECT_EQ(lobby["rank"].int_value(), 1);
    EXPECT_EQ(lobby["kill"].int_value(), 2100);
    ASSERT_EQ(lobby["list"].size(), 6U);
    EXPECT_EQ(playersBySeq(lobby["list"]), std::vector<std::string>{"Solo:1:2100"});
    EXPECT_EQ(lobby["list"][5]["kill"].int_value(), 1050);
    EXPECT_EQ(lobby["list"][0]["kill"].int_value(), 3570);
    EXPECT_EQ(lobby["list"][3]["name"].string_value(), "Solo") << "between the defenders above and below its score";
    for (std::size_t i = 1; i < lobby["list"].array_items().size(); ++i)
        EXPECT_GE(lobby["list"][i - 1]["seq"].number_value(), lobby["list"][i]["seq"].number_value());
    // The standing of every league carries the defence's rank and the reported fight count.
    const Json standing = request(reloadRequest, solo, Json(Json::object())).reply["def"];
    EXPECT_EQ(standing["rank"].int_value(), 1);
    EXPECT_EQ(standing["defCounting"].int_value(), 1);
}

TEST_F(LeagueDefenceTest, RanksFollowTheBestKillsAndEqualScoresKeepTheirOrder)
{
    std::map<std::string, Account> players;
    for (const char* name : {"A", "B", "C"})
        players[name] = player(name);
    struct Step {
        const char* who;
        std::int64_t kill;
        std::vector<std::string> top;
    };
    const Step steps[] = {
        {"A", 3000, {"A:1:3000"}},
        {"B", 3000, {"A:1:3000", "B:2:3000"}},
        {"C", 5000, {"C:1:5000", "A:2:3000", "B:3:3000"}},
        {"A", 1000, {"C:1:5000", "A:2:3000", "B:3:3000"}},
        {"B", 4000, {"C:1:5000", "B:2:4000", "A:3:3000"}},
        {"A", 4000, {"C:1:5000", "B:2:4000", "A:3:4000"}},
        {"A", 9000, {"A:1:9000", "C:2:5000", "B:3:4000"}},
        {"C", 0, {"A:1:9000", "C:2:5000", "B:3:4000"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.who) + " scores " + std::to_string(step.kill));
        const Json reply = finish(players[step.who], step.kill);
        EXPECT_EQ(playersBySeq(reply["list"]), step.top);
        EXPECT_EQ(playersBySeq(ranking(players["B"], 1)["list"]), step.top);
    }
    // The ranks around the caller carry the caller's rank, and a fraction never lifts a score past the next kill.
    const Json around = ranking(players["B"], 0);
    EXPECT_EQ(around["rank"].int_value(), 3);
    for (const Json& row : around["list"].array_items())
        EXPECT_LT(row["seq"].number_value(), row["kill"].number_value() + 1);
    EXPECT_FALSE(ranking(players["B"], 1).has("rank"));
    // One who never scored stands last in the ranks around it, unranked.
    const Json newcomer = ranking(player("D"), 0);
    EXPECT_EQ(newcomer["rank"].int_value(), 0);
    EXPECT_EQ(playersBySeq(newcomer["list"]).back(), "D:0:0");
}

TEST_F(LeagueDefenceTest, AGivenUpFightCountsNothingAndAResultNeverFallsBelowItsReports)
{
    const Account account = player("Runner");
    report(account, 2000);
    report(account, 0);
    EXPECT_EQ(finish(account, 500)["kill"].int_value(), 500) << "the given-up run is gone";
    report(account, 3000);
    EXPECT_EQ(finish(account, 2500)["kill"].int_value(), 3000);
    EXPECT_EQ(finish(account, 2800)["kill"].int_value(), 3000) << "the run ended with its result";
    report(account, 9000);
    clock = clock.load() + week;
    EXPECT_EQ(finish(account, 100)["kill"].int_value(), 100) << "a run of the ended season counts in none";
}

TEST_F(LeagueDefenceTest, ASeasonEndKeepsItsChampionAndEveryonesRankAndKills)
{
    const Account a = player("A");
    const Account b = player("B");
    finish(a, 4000);
    finish(b, 2500);
    clock = clock.load() + week;
    const Json lobby = request(lobbyRequest, b).reply;
    EXPECT_EQ(lobby["rank"].int_value(), 0);
    EXPECT_EQ(lobby["kill"].int_value(), 0);

    const Json legends = request(legendsRequest, b).reply["list"];
    ASSERT_EQ(legends.size(), 1U);
    EXPECT_EQ(legends[0]["no"].int_value(), 1);
    EXPECT_EQ(legends[0]["name"].string_value(), "A");
    EXPECT_EQ(legends[0]["kill"].int_value(), 4000);
    EXPECT_TRUE(legends[0].has("country"));
    const Json mine = request(mineRequest, b).reply["list"];
    ASSERT_EQ(mine.size(), 1U);
    EXPECT_EQ(mine[0]["leaqueNo"].int_value(), 1);
    EXPECT_EQ(mine[0]["rank"].int_value(), 2);
    EXPECT_EQ(mine[0]["kill"].int_value(), 2500);
    // The other leagues' legends keep apart from the defence's.
    EXPECT_EQ(request(2003, b).reply["list"].size(), 0U);
}

TEST_F(LeagueDefenceTest, MembersOutOfTheirBoundsAreRefused)
{
    const Account account = player("Bounds");
    struct Case {
        int number;
        const char* body;
    };
    for (const Case& c :
         {Case{resultRequest, R"({"kill": -1, "defCounting": 1})"}, Case{resultRequest, R"({"kill": 10})"},
          Case{resultRequest, R"({"kill": "10", "defCounting": 1})"}, Case{rankingRequest, R"({"top": 2})"},
          Case{runningRequest, R"({"killDef": -5})"}, Case{runningRequest, R"({"markDef": 5})"}}) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(request(c.number, account, *Json::tryParse(c.body)).status, 400);
    }
    EXPECT_EQ(request(lobbyRequest, account).reply["rank"].int_value(), 0);
}

} // namespace
} // namespace test
