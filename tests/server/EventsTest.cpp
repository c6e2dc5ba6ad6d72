/*
 * Exercises timed events and one-time gifts through the server's own requests, with `clock` moved
 * by hand to reach each stage of an event. Each test starts the server with settings of its own,
 * logs players in and reports progress, mostly as the round given at login. Places, sums and
 * reward posts are then read back from the replies. The steps build on one another: a report
 * counts for the day on which `clock` stands, so the clock has to move before the login that is
 * meant to count.
 */
#include "ServerFixture.h"

namespace test {
namespace {

constexpr int setNameRequest = 4002;
constexpr int statusRequest = 6103;
constexpr int infoRequest = 91;
// Kind 4 answers its state under this number, while kinds 1 and 3 use `infoRequest`.
constexpr int otherInfoRequest = 97;
constexpr int rankingRequest = 6109;
constexpr int postListRequest = 1001;
constexpr int firstStageGiftRequest = 6105;
constexpr int holidayGiftRequest = 6108;
constexpr std::int64_t day = 86400;

class EventsTest : public ServerTest {
protected:
    /// An event of `kind` that starts a day after the test's start and runs three days, with the players alone on
    /// its boards unless `rivals` are asked for.
    void runEvent(int kind, const std::string& counts = "rounds", bool rivals = false)
    {
        server::ServerConfig config;
        // The default settings bring rivals along, which would take places among the players and
        // change every expected rank.
        if (!rivals)
            config.timedEvent.rivals.clear();
        config.timedEvent.kind = kind;
        // The event covers three days from `startTime + day`, numbered 1 to 3 in the ranking rows.
        // Progress reported before `clock` passes this moment adds nothing.
        config.timedEvent.start = startTime + day;
        config.timedEvent.end = startTime + 4 * day;
        config.timedEvent.counts = counts;
        // One reward for each place from the first down, so a player in fourth place gets no post.
        config.timedEvent.rewards = {300, 200, 100};
        config.timedEvent.label6 = "#EventLine6";
        config.timedEvent.label6h = 80;
        start(config);
    }

    /// Logs in again reporting the round the device stands at, and takes the new session.
    Json loginAt(Account& account, std::int64_t round)
    {
        Json body;
        body["uid"] = account.uid;
        body["uuid"] = account.uuid;
        body["r"] = round;
        Json reply = request(wire::loginRequest, "", body, account.world).reply;
        // Later requests take the session from `account`, which is why it comes in by reference; a
        // copy would leave the caller with the old session.
        account.session = reply["sskey"].string_value();
        return reply;
    }

    Account named(const std::string& name)
    {
        Account account = login();
        Json body;
        body["name"] = name;
        request(setNameRequest, account, body);
        return account;
    }

    // Keeps the values of event rewards alone, picked by their title, so that other posts in the
    // list cannot upset a count.
    std::vector<std::int64_t> postValues(const Account& account)
    {
        std::vector<std::int64_t> values;
        const Json list = request(postListRequest, account).reply["list"];
        for (const Json& post : list.array_items())
            if (post["title"].string_value() == "Event reward")
                values.push_back(post["value"].int64_value());
        return values;
    }
};

TEST_F(EventsTest, TheEventAnnouncesItselfRunsAndFinishesByItsSettings)
{
    for (const int kind : {1, 3, 4}) {
        runEvent(kind);
        Account player = login();
        const int info = kind == 4 ? otherInfoRequest : infoRequest;
        const struct {
            std::int64_t at;
            int shown;
            int state;
            // Whole minutes to the next change, rounded down: to the start while the event waits,
            // to the end while it runs, then 0. At `startTime - 1` the start is 86401 seconds
            // away, which gives 1440; an hour into the event 3 * 1440 - 60 are left.
            std::int64_t minutes;
        } moments[] = {
            {startTime - 1, 0, 0, 1440},
            {startTime + 60, kind, 0, 1439},
            {startTime + day + 3600, kind, 1, 3 * 1440 - 60},
            {startTime + 4 * day + 10, kind, 2, 0},
            {startTime + 5 * day, 0, 2, 0},
        };
        for (const auto& moment : moments) {
            clock = moment.at;
            // The login names the event's kind only from about a day before the start until some
            // time within the day after the end. The state below goes on answering outside that
            // span: 0 waiting, 1 running, 2 over.
            EXPECT_EQ(loginAt(player, 1)["chusukEvent"].int_value(), moment.shown) << kind << " at " << moment.at;
            const Json reply = request(info, player).reply;
            EXPECT_EQ(reply["eventRP"].int_value(), moment.state) << kind << " at " << moment.at;
            EXPECT_EQ(reply["min"].int64_value(), moment.minutes) << kind << " at " << moment.at;
            EXPECT_EQ(reply["rewardValue"].array_items().size(), 3u);
            EXPECT_EQ(reply.has("label6"), kind == 4) << "only the fourth kind has its free lines";
        }
        // The next kind needs a clock that stands before its event again.
        clock = startTime;
    }
}

TEST_F(EventsTest, StandingsRankTheWorldByDayAndBySumAndTheEndPostsTheRewardsOnce)
{
    runEvent(3);
    Account a = named("Abe");
    Account b = named("Bea");
    Account c = named("Cal");
    Account d = named("Dot");
    clock = startTime + day + 60;
    // The first report inside the event only sets the round to count from. Without it the climbs
    // below would have no base of 1.
    for (Account* each : {&a, &b, &c, &d})
        loginAt(*each, 1);
    // The first day's climbs are 90, 70, 70 and 30 rounds.
    loginAt(a, 91);
    loginAt(b, 71);
    loginAt(c, 71);
    loginAt(d, 31);
    clock = startTime + 2 * day + 60;
    // Ten more rounds on the second day bring this player's sum to 30 + 10 = 40, the figure
    // checked in the last row of the totals.
    loginAt(d, 41);
    loginAt(a, 81); // a rebirth takes nothing away and adds nothing

    EXPECT_EQ(request(infoRequest, a).reply["league"].int_value(), 1);
    EXPECT_EQ(request(infoRequest, c).reply["league"].int_value(), 2) << "equal sums share a place";
    EXPECT_EQ(request(infoRequest, d).reply["league"].int_value(), 4);

    const Json plain = request(rankingRequest, d).reply;
    ASSERT_EQ(plain["total"].array_items().size(), 4u);
    EXPECT_EQ(plain["total"][0]["_id"].int64_value(), a.uid);
    EXPECT_EQ(plain["total"][0]["sum"].int64_value(), 90);
    EXPECT_EQ(plain["total"][3]["sum"].int64_value(), 40);
    // Groups the daily rows by event day and keeps their order. Two players tied at 70 share rank
    // 2 and the next one is 4; on the second day only one player climbed, so a single row is left.
    std::map<std::int64_t, std::vector<std::int64_t>> days;
    for (const Json& row : plain["list"].array_items())
        days[row["eventNo"].int64_value()].push_back(row["rank"].int64_value());
    EXPECT_EQ(days[1], (std::vector<std::int64_t>{1, 2, 2, 4}));
    EXPECT_EQ(days[2], (std::vector<std::int64_t>{1}));
    // With `v2` set the total's `_id` becomes an object with uid and name instead of the bare uid.
    Json named;
    named["v2"] = 1;
    const Json total = request(rankingRequest, d, named).reply["total"][0];
    EXPECT_EQ(total["_id"]["uid"].int64_value(), a.uid);
    EXPECT_EQ(total["_id"]["name"].string_value(), "Abe");

    // The end has passed, and a single login by one player is enough to find the rewards posted to
    // the others too. The tied pair both get the second reward, and the third reward goes to
    // nobody.
    clock = startTime + 4 * day + 60;
    loginAt(d, 41);
    EXPECT_EQ(postValues(a), (std::vector<std::int64_t>{300}));
    EXPECT_EQ(postValues(b), (std::vector<std::int64_t>{200}));
    EXPECT_EQ(postValues(c), (std::vector<std::int64_t>{200}));
    EXPECT_TRUE(postValues(d).empty()) << "no reward beyond the table's places";
    loginAt(a, 81);
    EXPECT_EQ(postValues(a).size(), 1u) << "the rewards go out once";
    EXPECT_EQ(request(infoRequest, a).reply["league"].int_value(), 1) << "the standing stays to be seen";
}

TEST_F(EventsTest, AStandingCountsOnlyWhatTheEventCountsWhileItRuns)
{
    runEvent(1, "marks");
    Account a = named("Abe");
    Json report;
    report["gem"] = 0;
    report["mark"] = 500.0;
    // Sent before the start, so these 500 marks must stay out of the sum.
    request(statusRequest, a, report);
    clock = startTime + day + 60;
    loginAt(a, 200);
    EXPECT_EQ(request(infoRequest, a).reply["league"].int_value(), 0) << "neither rounds nor marks before the start";
    // The same figure again, now inside the event, counts in full: a report's marks are an amount
    // to add, not a running total.
    request(statusRequest, a, report);
    const Json total = request(rankingRequest, a).reply["total"];
    ASSERT_EQ(total.array_items().size(), 1u);
    EXPECT_EQ(total[0]["sum"].int64_value(), 500);
}

TEST_F(EventsTest, APlayerAloneRanksAmongRivalsThatFollowTheDayBefore)
{
    runEvent(1, "rounds", true);
    Account lone = named("Lone");
    clock = startTime + day + 60;
    loginAt(lone, 1);
    // Before any standing the rivals stand at their shares of the start, thirty rounds.
    Json reply = request(rankingRequest, lone).reply;
    std::vector<std::int64_t> values;
    for (const Json& row : reply["list"].array_items())
        values.push_back(row["rankValue"].int64_value());
    // The shares are 1.7, 1.3, 1.05, 0.8 and 0.5 of the base, rounded to whole rounds: 1.05 of
    // thirty is 31.5 and shows as 32.
    EXPECT_EQ(values, (std::vector<std::int64_t>{51, 39, 32, 24, 15}));
    EXPECT_EQ(reply["list"][0]["name"].string_value(), "Crazy Eddie");
    EXPECT_EQ(request(infoRequest, lone).reply["league"].int_value(), 0);

    loginAt(lone, 41);
    EXPECT_EQ(request(infoRequest, lone).reply["league"].int_value(), 2) << "forty rounds pass all but one";
    // The next day the rivals take their shares of those forty, and hold them whatever the player climbs.
    clock = startTime + 2 * day + 60;
    // Two climbs on one day add up: 5 and then 40 rounds make the 45 that stand third among the
    // rivals' 68, 52, 42, 32 and 20.
    loginAt(lone, 46);
    loginAt(lone, 86);
    reply = request(rankingRequest, lone).reply;
    std::vector<std::pair<std::int64_t, std::int64_t>> second;
    for (const Json& row : reply["list"].array_items())
        if (row["eventNo"].int_value() == 2)
            second.emplace_back(row["rankValue"].int64_value(), row["rank"].int64_value());
    EXPECT_EQ(second, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                          {68, 1}, {52, 2}, {45, 3}, {42, 4}, {32, 5}, {20, 6}}));
    // Sums: the rivals 35, 56, 74, 91 and 119 beside the player's 85.
    const Json total = reply["total"];
    ASSERT_EQ(total.array_items().size(), 6u);
    EXPECT_EQ(total[0]["sum"].int64_value(), 119);
    EXPECT_EQ(total[2]["_id"].int64_value(), lone.uid);
    EXPECT_EQ(request(infoRequest, lone).reply["league"].int_value(), 3);

    // On the last day the rivals take their shares of forty-five; the player's sixty-four make 149, third behind
    // 196 and 150. The end pays that place, and the rivals take none of the rewards.
    clock = startTime + 3 * day + 60;
    // From 86 to 150 is 64 rounds. The leading rivals add 77 and 59, the rounded shares of
    // forty-five, to their 119 and 91.
    loginAt(lone, 150);
    EXPECT_EQ(request(infoRequest, lone).reply["league"].int_value(), 3);
    clock = startTime + 4 * day + 60;
    loginAt(lone, 86);
    EXPECT_EQ(postValues(lone), (std::vector<std::int64_t>{100}));
}

TEST_F(EventsTest, EachGiftIsTakenOncePerAccountWhileOffered)
{
    Account player = login();
    EXPECT_EQ(request(holidayGiftRequest, player).reply["ret"].int_value(), 0) << "not offered";
    server::ServerConfig config;
    config.events.chusukGift = 100;
    config.events.onestGift = 100;
    // Starting again with other settings keeps the accounts, so the same player can go on after
    // the gifts are offered.
    start(config);
    // At login 100 means that a gift is offered and 200 that this account has taken it.
    EXPECT_EQ(loginAt(player, 1)["chusuk_gift"].int_value(), 100);
    EXPECT_EQ(request(holidayGiftRequest, player).reply["ret"].int_value(), 1);
    EXPECT_EQ(request(holidayGiftRequest, player).reply["ret"].int_value(), 0);
    const Json first = request(firstStageGiftRequest, player).reply;
    EXPECT_EQ(first["ret"].int_value(), 1);
    const std::int64_t skulls = first["skull"].int64_value();
    EXPECT_EQ(skulls, 100000);
    EXPECT_EQ(request(firstStageGiftRequest, player).reply["ret"].int_value(), 0);
    const Json again = loginAt(player, 1);
    EXPECT_EQ(again["chusuk_gift"].int_value(), 200);
    EXPECT_EQ(again["onest_gift"].int_value(), 200);
    EXPECT_EQ(loginAt(player, 1)["onest_gift"].int_value(), 200) << "still taken on the next start";
    const Account other = login();
    EXPECT_EQ(request(firstStageGiftRequest, other).reply["skull"].int64_value(), 100000) << "each its own";
}

} // namespace
} // namespace test
