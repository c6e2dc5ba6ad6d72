/*
 * Plays the defence league through server requests and checks its ranks, season ends, rewards and
 * bounds. A test names its players, reports running fights, ends them with a result, and compares
 * the lists in the replies as short "name:rank:kill" strings. Built-in defenders share those lists
 * with the players, so some checks cover whole lists and others filter the players out. Seasons
 * end when a test moves the fixture's clock on by a week; the next request then sees the new
 * season.
 */
#include "ServerFixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace test {
namespace {

constexpr int postListRequest = 1001;
constexpr int reloadRequest = 1902;
constexpr int lobbyRequest = 6002;
constexpr int legendsRequest = 6003;
constexpr int rankingRequest = 6004;
constexpr int resultRequest = 6007;
constexpr int mineRequest = 6008;
constexpr int runningRequest = 6009;
// A season's length in seconds, so one step of this size crosses exactly one season end from any
// starting moment.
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
        // The lists are expected to show the name set in player(), so this one must not reach
        // them.
        body["name"] = "claimed by the game";
        // A missing entry starts at 0, so an account's first result carries 1, its second 2.
        body["defCounting"] = ++counts[account.uid];
        body["mark"] = static_cast<double>(kill) * 1000;
        const Answer answer = request(resultRequest, account, body);
        EXPECT_EQ(answer.status, 200);
        return answer.reply;
    }

    // Sends the state of a fight still under way. The server holds it against the result that
    // follows: a report of 3,000 lifts a result of 2,500 to 3,000.
    void report(const Account& account, double kill)
    {
        Json body;
        body["killDef"] = kill;
        body["markDef"] = kill * 1000;
        body["reborn"] = 1.0;
        EXPECT_EQ(request(runningRequest, account, body).reply["ret"].int_value(), 1);
    }

    // With `top` 1 the list starts at rank 1 and the reply has no "rank"; with 0 it holds the
    // ranks around the caller and the caller's own rank.
    Json ranking(const Account& account, int top)
    {
        Json body;
        body["top"] = top;
        return request(rankingRequest, account, body).reply;
    }

    // Results sent so far by uid. It runs on across seasons and is compared with the server's
    // "defCounting".
    std::map<std::int64_t, int> counts;
};

/// The real players' rows of a list, in the order of their "seq", largest first, as "name:rank:kill".
std::vector<std::string> playersBySeq(const Json& list)
{
    // The pointers refer into `list`, which has to outlive them; uids up to 1000 belong to
    // built-in defenders and are left out.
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

/// A list as "name:rank:kill", in its order, after checking that its ranks run on from `first` in that order.
std::vector<std::string> shownRows(const Json& list, int first)
{
    std::vector<std::string> shown;
    int rank = first;
    for (const Json& row : list.array_items()) {
        EXPECT_EQ(row["rank"].int_value(), rank++) << row["name"].string_value();
        shown.push_back(row["name"].string_value() + ":" + std::to_string(row["rank"].int_value()) + ":" +
                        std::to_string(row["kill"].int_value()));
    }
    // Strictly falling "seq" values mean that sorting by them gives the same order as the ranks,
    // even where kills are equal. Starting at 1 also makes an empty list pass.
    for (std::size_t i = 1; i < list.array_items().size(); ++i)
        EXPECT_GT(list[i - 1]["seq"].number_value(), list[i]["seq"].number_value());
    return shown;
}

TEST_F(LeagueDefenceTest, ALonePlayerRanksAmongBuiltInDefendersThatStraddleItsStrength)
{
    const Account solo = player("Solo");
    Json lobby = request(lobbyRequest, solo).reply;
    EXPECT_EQ(lobby["rank"].int_value(), 0);
    EXPECT_EQ(lobby["kill"].int_value(), 0);
    EXPECT_EQ(shownRows(lobby["list"], 1),
              (std::vector<std::string>{"Crazy Eddie:1:2550", "Lucky Lou:2:1950", "Big Sal:3:1575", "Knuckles:4:1200",
                                        "Fat Tony:5:750"}))
        << "shares of the starting score";

    // Scores pass the defenders that stood below them, and a fine run passes them all; the defenders hold still.
    struct Run {
        std::int64_t kill;
        std::int64_t rank;
        std::vector<std::string> rows;
    };
    // The last run ties with Crazy Eddie at 2,550 and is expected above him: a player goes before
    // a defender of equal kills.
    const Run runs[] = {
        {1000,
         5,
         {"Crazy Eddie:1:2550", "Lucky Lou:2:1950", "Big Sal:3:1575", "Knuckles:4:1200", "Solo:5:1000",
          "Fat Tony:6:750"}},
        {2100,
         2,
         {"Crazy Eddie:1:2550", "Solo:2:2100", "Lucky Lou:3:1950", "Big Sal:4:1575", "Knuckles:5:1200",
          "Fat Tony:6:750"}},
        {2550,
         1,
         {"Solo:1:2550", "Crazy Eddie:2:2550", "Lucky Lou:3:1950", "Big Sal:4:1575", "Knuckles:5:1200",
          "Fat Tony:6:750"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.kill);
        // Half the final kills are reported first, so the expected score can only come from the
        // result itself.
        report(solo, static_cast<double>(run.kill) / 2);
        lobby = finish(solo, run.kill);
        EXPECT_EQ(lobby["rank"].int_value(), run.rank);
        EXPECT_EQ(lobby["kill"].int_value(), run.kill);
        EXPECT_EQ(shownRows(lobby["list"], 1), run.rows);
        EXPECT_EQ(shownRows(ranking(solo, 1)["list"], 1), run.rows);
        const Json around = ranking(solo, 0);
        EXPECT_EQ(around["rank"].int_value(), run.rank);
        EXPECT_EQ(shownRows(around["list"], 1), run.rows);
        // The league tab's card carries the same rank, and the reported fight count.
        const Json standing = request(reloadRequest, solo, Json(Json::object())).reply["def"];
        EXPECT_EQ(standing["rank"].int_value(), run.rank);
        EXPECT_EQ(standing["defCounting"].int_value(), counts[solo.uid]);
    }

    // The next season the defenders follow the last season's best, some above it and some below.
    clock = clock.load() + week;
    // The best of 2,550 is now the base: 1.7 times it is 4,335, 1.05 times it is 2,677.5, shown as
    // 2,678, and half of it is 1,275. The first season's rows are the same shares of 1,500.
    EXPECT_EQ(shownRows(request(lobbyRequest, solo).reply["list"], 1),
              (std::vector<std::string>{"Crazy Eddie:1:4335", "Lucky Lou:2:3315", "Big Sal:3:2678", "Knuckles:4:2040",
                                        "Fat Tony:5:1275"}));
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
    // Each row gives the standings after its step. Every player's best is above the strongest
    // defender's 2,550, so the players hold the first ranks. A's 1,000 does not lower its 3,000,
    // and A's later 4,000 stays behind B, who reached 4,000 first.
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
    // A row of 4,000 kills must have a "seq" below 4,001, or it could pass a row that has one kill
    // more.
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
    // A report of zero kills starts a new run and drops the 2,000 before it, so the result of 500
    // stands.
    report(account, 0);
    EXPECT_EQ(finish(account, 500)["kill"].int_value(), 500) << "the given-up run is gone";
    report(account, 3000);
    EXPECT_EQ(finish(account, 2500)["kill"].int_value(), 3000);
    EXPECT_EQ(finish(account, 2800)["kill"].int_value(), 3000) << "the run ended with its result";
    report(account, 9000);
    clock = clock.load() + week;
    // Had the 9,000 been carried over the season end, this result would have been lifted to it.
    EXPECT_EQ(finish(account, 100)["kill"].int_value(), 100) << "a run of the ended season counts in none";
}

TEST_F(LeagueDefenceTest, ASeasonEndKeepsItsChampionAndEveryonesRankAndKills)
{
    const Account a = player("A");
    const Account b = player("B");
    finish(a, 4000);
    finish(b, 2500);
    // No request is made at the moment the season ends; the lobby request below is the first to
    // come after it.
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
    // A has 4,000 and the strongest defender 2,550, so B's 2,500 comes third. Defenders take up
    // places in the final ranks too.
    EXPECT_EQ(mine[0]["rank"].int_value(), 3) << "behind A and the defender of 2,550";
    EXPECT_EQ(mine[0]["kill"].int_value(), 2500);
    // Each is paid the rank its ranking showed.
    for (const auto& [account, rank, gems] : {std::tuple{&a, 1, 1000}, std::tuple{&b, 3, 500}}) {
        std::vector<std::pair<int, int>> paid;
        const Json posts = request(postListRequest, *account).reply["list"];
        // Posts without a league rank are passed over. Comparing the whole vector catches a reward
        // paid twice as well as one that is missing.
        for (const Json& post : posts.array_items())
            if (post["leagueRank"].int_value() > 0)
                paid.emplace_back(post["leagueRank"].int_value(), post["value"].int_value());
        EXPECT_EQ(paid, (std::vector<std::pair<int, int>>{{rank, gems}}));
    }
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
    // The cases are a negative kill, a missing count, a number sent as text, a `top` other than 0
    // or 1, a negative running kill and a report without its kill.
    for (const Case& c :
         {Case{resultRequest, R"({"kill": -1, "defCounting": 1})"}, Case{resultRequest, R"({"kill": 10})"},
          Case{resultRequest, R"({"kill": "10", "defCounting": 1})"}, Case{rankingRequest, R"({"top": 2})"},
          Case{runningRequest, R"({"killDef": -5})"}, Case{runningRequest, R"({"markDef": 5})"}}) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(request(c.number, account, *Json::tryParse(c.body)).status, 400);
    }
    // The refused results must leave no trace, so the player is still unranked.
    EXPECT_EQ(request(lobbyRequest, account).reply["rank"].int_value(), 0);
}

} // namespace
} // namespace test
