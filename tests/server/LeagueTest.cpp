#include "ServerFixture.h"

#include "server/features/Leagues.h"

#include <array>
#include <functional>
#include <limits>
#include <set>

namespace test {
namespace {

constexpr int profileRequest = 1900;
constexpr int gateRequest = 1901;
constexpr int reloadRequest = 1902;
constexpr int postListRequest = 1001;
/// The PvP members; elite and group are a hundred and two hundred higher.
constexpr int opponentsRequest = 2002;
constexpr int legendsRequest = 2003;
constexpr int rankingRequest = 2004;
constexpr int historyRequest = 2005;
constexpr int fightRequest = 2006;
constexpr int resultRequest = 2007;
constexpr int mineRequest = 2008;
constexpr std::int64_t week = 7 * 86400;

/// A league profile of `fighters` gangsters at enhance 10 with the given powers.
Json profile(double power, int fighters = 5, double elitePower = 0)
{
    Json squad{Json::array()};
    for (int i = 0; i < fighters; ++i) {
        Json fighter;
        fighter["id"] = std::to_string(100010001 + i);
        fighter["e"] = 10;
        fighter["r"] = 3;
        fighter["p"] = i % 3;
        fighter["slot"] = Json(Json::array());
        squad.push_back(std::move(fighter));
    }
    Json body;
    body["gster"] = squad;
    body["elite"] = squad;
    body["power"] = power;
    body["elite_power"] = elitePower > 0 ? elitePower : power;
    body["gster_cnt"] = 60;
    body["ta"] = 1.25;
    Json main;
    main["id"] = 100010001;
    main["r"] = 3;
    body["main"] = main;
    return body;
}

Json fightBody(std::int64_t opponent, int rev = 0)
{
    Json body;
    body["uid2"] = opponent;
    body["rev"] = rev;
    return body;
}

Json resultBody(std::int64_t opponent, int won, int counting, const char* countingKey = "pvpCounting")
{
    Json body;
    body["ret"] = won;
    body["uid2"] = opponent;
    body[countingKey] = counting;
    body["v3"] = 1;
    return body;
}

class LeagueTest : public ServerTest {
public:
    /// A new player with a name and a league profile.
    Account player(const std::string& name, double power)
    {
        const Account account = login();
        EXPECT_EQ(request(profileRequest, account, profile(power)).status, 200);
        setName(account, name);
        return account;
    }

    /// Starts the server with the leagues' settings changed by `change`, and a player of equal power for each name.
    template <std::size_t count>
    std::array<Account, count> playersUnder(const std::function<void(server::LeagueSettings&)>& change,
                                            const char* const (&names)[count])
    {
        server::ServerConfig config;
        change(config.leagues);
        start(config);
        std::array<Account, count> accounts;
        for (std::size_t i = 0; i < count; ++i)
            accounts[i] = player(names[i], 5000);
        return accounts;
    }

    void setName(const Account& account, const std::string& name)
    {
        Json body;
        body["name"] = name;
        ASSERT_EQ(request(4002, account, body).reply["ret"].int_value(), 1);
    }

    /// Fights `opponent` in the PvP league and reports the outcome; returns the result's reply.
    Json fightAndReport(const Account& account, std::int64_t opponent, int won, int rev = 0)
    {
        EXPECT_EQ(request(fightRequest, account, fightBody(opponent, rev)).reply["ret"].int_value(), 1);
        return request(resultRequest, account, resultBody(opponent, won, ++counts[account.uid])).reply;
    }

    /// The weakest built-in opponent on offer.
    std::int64_t weakestBuiltIn(const Account& account)
    {
        const Json list = request(opponentsRequest, account).reply["list"];
        EXPECT_GT(list.size(), 0U);
        return list[list.size() - 1]["uid"].int64_value();
    }

    std::map<std::int64_t, int> counts;
};

TEST_F(LeagueTest, TheStandingCarriesEveryLeagueAndTheSettings)
{
    clock = ServerTest::startTime + 3600;
    const Account account = login();
    const Json reply = request(profileRequest, account, profile(5000)).reply;
    EXPECT_EQ(reply["ret"].int_value(), 1);
    EXPECT_EQ(reply["ban"].int_value(), 0);
    EXPECT_EQ(reply["pvp_prob_set"].size(), 6U);
    EXPECT_EQ(reply["pvp_prob_set"][0].int_value(), 8000);
    // 2027-01-01 is a Friday; seasons end on Thursdays at midnight.
    const std::int64_t ends = (clock.load() / week + 1) * week;
    for (const char* member : {"pvp", "elite", "group", "def"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(reply[member]["rank"].int_value(), 0);
        EXPECT_EQ(reply[member]["leagueNo"].int_value(), 1);
        EXPECT_EQ(reply[member]["remain"].int64_value(), (ends - clock.load()) / 60);
    }
    EXPECT_TRUE(reply["pvp"].has("pvpCounting"));
    EXPECT_TRUE(reply["def"].has("defCounting"));

    // The count alone never wipes the stored profile, so built-in opponents still follow its power.
    Json countOnly;
    countOnly["gster_cnt"] = 61;
    EXPECT_EQ(request(reloadRequest, account, countOnly).reply["pvp"]["leagueNo"].int_value(), 1);
    const Json list = request(opponentsRequest, account).reply["list"];
    ASSERT_EQ(list.size(), 5U);
    bool weaker = false;
    bool stronger = false;
    std::set<std::string> names;
    for (const Json& row : list.array_items()) {
        names.insert(row["name"].string_value());
        EXPECT_LE(row["uid"].int64_value(), 1000);
        // Each rival leads with one of the asker's own gangsters.
        EXPECT_GE(row["main"]["id"].int_value(), 100010001);
        EXPECT_LE(row["main"]["id"].int_value(), 100010005);
        weaker = weaker || row["power"].number_value() < 5000;
        stronger = stronger || row["power"].number_value() > 5000;
    }
    EXPECT_TRUE(weaker && stronger);
    EXPECT_EQ(names.size(), list.size()) << "a rival stands once in a list";
}

TEST_F(LeagueTest, TheGateTurnsPlayersAwayAndAsksForAStaleProfile)
{
    server::ServerConfig config;
    config.leagues.minimumVersion = 20;
    config.leagues.closed = true;
    config.leagues.eventRP = 1;
    start(config);
    const Account account = login();
    Json gate;
    gate["power"] = 5000.0;
    gate["uploadPower"] = 1;
    gate["version"] = 19;
    Json reply = request(gateRequest, account, gate).reply;
    EXPECT_EQ(reply["uploadPower"].int_value(), 1) << "no profile yet";
    EXPECT_EQ(reply["version_c"].int_value(), 1);
    EXPECT_EQ(reply["close"].int_value(), 1);
    EXPECT_EQ(reply["eventRP"].int_value(), 1);
    request(profileRequest, account, profile(5000));
    gate["version"] = 20;
    reply = request(gateRequest, account, gate).reply;
    EXPECT_EQ(reply["uploadPower"].int_value(), 0);
    EXPECT_EQ(reply["version_c"].int_value(), 0);
    gate["power"] = 5200.0;
    EXPECT_EQ(request(gateRequest, account, gate).reply["uploadPower"].int_value(), 1);
}

TEST_F(LeagueTest, RealPlayersNearThePowerMixInButNeverTheAsker)
{
    const Account asker = player("Asker", 5000);
    const Account near = player("Near", 5100);
    player("Far", 900000);
    const Json list = request(opponentsRequest, asker).reply["list"];
    ASSERT_EQ(list.size(), 5U);
    int real = 0;
    for (const Json& row : list.array_items()) {
        EXPECT_NE(row["uid"].int64_value(), asker.uid);
        if (row["uid"].int64_value() > 1000) {
            ++real;
            EXPECT_EQ(row["name"].string_value(), row["uid"].int64_value() == near.uid ? "Near" : "Far");
        }
    }
    EXPECT_EQ(real, 2);

    // A real opponent fights with the team and the figures it uploaded.
    const Json team = request(fightRequest, asker, fightBody(near.uid)).reply;
    EXPECT_EQ(team["gster"].size(), 5U);
    EXPECT_DOUBLE_EQ(team["ta"].number_value(), 1.25);
    EXPECT_TRUE(team["ext1"].is_object());
    EXPECT_EQ(request(fightRequest, asker, fightBody(asker.uid)).reply["ret"].int_value(), 0);
}

TEST_F(LeagueTest, TheEliteLeaguesBuiltInRivalsStandAtTheirOwnSteps)
{
    server::ServerConfig config;
    config.leagues.realOpponents = 0;
    config.leagues.eliteSteps = {{0.5, 0.4, -5}, {2, 1, 6}};
    start(config);
    const Account account = player("Asker", 5000);
    const auto powers = [&](int league) {
        std::set<double> seen;
        const Json list = request(opponentsRequest + league, account).reply["list"];
        for (const Json& row : list.array_items())
            seen.insert(row["power"].number_value());
        return seen;
    };
    EXPECT_EQ(powers(100), (std::set<double>{2500, 10000}));
    EXPECT_EQ(powers(0), (std::set<double>{1500, 2500, 3500, 4500, 6000}));

    // The elite squad is fielded at the elite step: a share of its gangsters, their enhance moved.
    const Json list = request(opponentsRequest + 100, account).reply["list"];
    const Json strongest = request(fightRequest + 100, account, fightBody(list[0]["uid"].int64_value())).reply;
    ASSERT_EQ(strongest["gster"].size(), 5U);
    EXPECT_EQ(strongest["gster"][0]["e"].int_value(), 16);
    const std::int64_t weakest = list[list.size() - 1]["uid"].int64_value();
    const Json team = request(fightRequest + 100, account, fightBody(weakest)).reply;
    ASSERT_EQ(team["gster"].size(), 2U);
    EXPECT_EQ(team["gster"][0]["e"].int_value(), 5);
    // A PvP step past the elite league's two names no elite rival; the history still names the one fought.
    EXPECT_EQ(request(fightRequest + 100, account, fightBody(3 * 12 + 1)).reply["ret"].int_value(), 0);
    EXPECT_EQ(request(fightRequest, account, fightBody(3 * 12 + 1)).reply["ret"].int_value(), 1);
    EXPECT_EQ(
        request(resultRequest + 100, account, resultBody(weakest, 1, 1, "eliteCounting")).reply["ret"].int_value(), 1);
    const Json history = request(historyRequest + 100, account).reply["list"];
    ASSERT_EQ(history.size(), 1U);
    EXPECT_EQ(history[0]["name"].string_value(), list[list.size() - 1]["name"].string_value());
}

TEST_F(LeagueTest, AWinAgainstABetterRankTakesItAndMovesTheOthersDown)
{
    // The rivals' records count only the players' fights with them.
    const auto [a, b, c] =
        playersUnder([](server::LeagueSettings& leagues) { leagues.ladderRivalFightsPerDay = 0; }, {"A", "B", "C"});
    // The ladder's twelve rivals hold the top from the season's start, the strongest step's first; each offers
    // itself at its own step and shows its place.
    Json top;
    top["top"] = 1;
    Json ranking = request(rankingRequest, a, top).reply["list"];
    ASSERT_EQ(ranking.size(), 12U);
    EXPECT_EQ(ranking[0]["name"].string_value(), "Crazy Eddie");
    EXPECT_EQ(ranking[1]["name"].string_value(), "Steel Mikey");
    EXPECT_EQ(ranking[11]["name"].string_value(), "Sugar Ray");
    std::map<std::int64_t, std::int64_t> places;
    for (const Json& row : ranking.array_items())
        places[row["uid"].int64_value()] = row["rank"].int64_value();
    const Json offered = request(opponentsRequest, a).reply["list"];
    for (const Json& row : offered.array_items()) {
        if (row["uid"].int64_value() > 1000)
            continue;
        EXPECT_EQ(row["rank"].int64_value(), places.at(row["uid"].int64_value())) << row["name"].string_value();
    }

    // Each first fight ranks its player last; a lost one moves nobody, and the rival's record counts it.
    const std::int64_t weakest = weakestBuiltIn(a);
    for (const Account* account : {&a, &b, &c})
        EXPECT_EQ(fightAndReport(*account, weakest, 0)["rank"].int_value(), account == &a   ? 13
                                                                            : account == &b ? 14
                                                                                            : 15);
    const Json won = fightAndReport(c, a.uid, 1);
    EXPECT_EQ(won["rank"].int_value(), 13);
    EXPECT_EQ(won["win"].int_value(), 1);
    EXPECT_EQ(won["lose"].int_value(), 1);
    EXPECT_EQ(won["reset"].int_value(), 0);
    EXPECT_EQ(won["list"].size(), 5U);
    // Beating a rival takes its place and moves it and everyone below down one.
    const std::int64_t rivalPlace = places.at(weakest);
    EXPECT_EQ(fightAndReport(a, weakest, 1)["rank"].int64_value(), rivalPlace);
    ranking = request(rankingRequest, b, top).reply["list"];
    ASSERT_EQ(ranking.size(), 15U);
    for (std::size_t i = 0; i < ranking.size(); ++i)
        EXPECT_EQ(ranking[i]["rank"].int64_value(), static_cast<std::int64_t>(i + 1));
    const Json& beaten = ranking[static_cast<std::size_t>(rivalPlace)];
    EXPECT_EQ(beaten["uid"].int64_value(), weakest);
    EXPECT_EQ(beaten["win"].int_value(), 3);
    EXPECT_EQ(beaten["lose"].int_value(), 1);
    EXPECT_EQ(ranking[13]["name"].string_value(), "C");
    EXPECT_EQ(ranking[14]["name"].string_value(), "B");
    // A loss against a worse rank moves nobody.
    EXPECT_EQ(fightAndReport(b, c.uid, 0)["rank"].int_value(), 15);
    // The ranks around the last player reach up to the rivals.
    Json around;
    around["top"] = 0;
    ranking = request(rankingRequest, b, around).reply["list"];
    ASSERT_EQ(ranking.size(), 11U);
    EXPECT_EQ(ranking[0]["rank"].int_value(), 5);
    EXPECT_EQ(ranking[10]["name"].string_value(), "B");
}

TEST_F(LeagueTest, WithoutLadderRivalsThePlayersHoldEveryPlace)
{
    const auto [a, b] = playersUnder([](server::LeagueSettings& leagues) { leagues.ladderRivals = 0; }, {"A", "B"});
    EXPECT_EQ(fightAndReport(a, weakestBuiltIn(a), 1)["rank"].int_value(), 1);
    EXPECT_EQ(fightAndReport(b, weakestBuiltIn(b), 1)["rank"].int_value(), 2);
    EXPECT_EQ(fightAndReport(b, a.uid, 1)["rank"].int_value(), 1);
    const Json offered = request(opponentsRequest, a).reply["list"];
    for (const Json& row : offered.array_items())
        EXPECT_EQ(row["rank"].int_value(), row["uid"].int64_value() == b.uid ? 1 : 0);
}

TEST_F(LeagueTest, ARunningEventThatCountsLeagueWinsCountsEachWinAndNoLoss)
{
    server::ServerConfig config;
    config.timedEvent.kind = 1;
    config.timedEvent.start = startTime;
    config.timedEvent.end = startTime + week;
    config.timedEvent.counts = "leagueWins";
    config.timedEvent.rewards = {300};
    config.timedEvent.rivals.clear();
    start(config);
    const Account a = player("A", 5000);
    fightAndReport(a, weakestBuiltIn(a), 1);
    fightAndReport(a, weakestBuiltIn(a), 0);
    fightAndReport(a, weakestBuiltIn(a), 1);
    const Json total = request(6109, a).reply["total"];
    ASSERT_EQ(total.array_items().size(), 1U);
    EXPECT_EQ(total[0]["sum"].int64_value(), 2);
}

TEST_F(LeagueTest, AResultNeedsItsFightAndTheCountFollowsTheReport)
{
    const Account account = player("Solo", 5000);
    const std::int64_t opponent = weakestBuiltIn(account);
    EXPECT_EQ(request(resultRequest, account, resultBody(opponent, 1, 1)).reply["ret"].int_value(), 0);
    // The weakest step fields one fighter of the asker's squad with its enhance lowered.
    const Json team = request(fightRequest, account, fightBody(opponent)).reply;
    ASSERT_EQ(team["gster"].size(), 1U);
    EXPECT_EQ(team["gster"][0]["e"].int_value(), 0);
    EXPECT_EQ(request(resultRequest, account, resultBody(opponent + 1, 1, 1)).reply["ret"].int_value(), 0);
    EXPECT_EQ(request(resultRequest, account, resultBody(opponent, 1, -1)).status, 400);
    EXPECT_EQ(request(resultRequest, account, resultBody(opponent, 1, 7)).reply["win"].int_value(), 1);
    EXPECT_EQ(request(resultRequest, account, resultBody(opponent, 1, 8)).reply["ret"].int_value(), 0) << "twice";
    EXPECT_EQ(request(profileRequest, account, profile(5000)).reply["pvp"]["pvpCounting"].int_value(), 7);
    // The leagues keep apart: the elite league has not seen this fight.
    EXPECT_EQ(request(profileRequest, account, profile(5000)).reply["elite"]["rank"].int_value(), 0);
}

TEST_F(LeagueTest, TheHistoryShowsBothSidesAndARevengeIsTakenOnce)
{
    const Account a = player("A", 5000);
    const Account b = player("B", 5000);
    clock = clock.load() + 600;
    fightAndReport(b, a.uid, 1);
    clock = clock.load() + 120;
    Json rows = request(historyRequest, a).reply["list"];
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]["uid2"].int64_value(), b.uid);
    EXPECT_EQ(rows[0]["name"].string_value(), "B");
    EXPECT_EQ(rows[0]["min"].int_value(), 2);
    EXPECT_EQ(rows[0]["ret"].int_value(), 0);
    EXPECT_EQ(rows[0]["camp"].int_value(), 0);
    EXPECT_EQ(rows[0]["rev"].int_value(), 0);
    rows = request(historyRequest, b).reply["list"];
    EXPECT_EQ(rows[0]["ret"].int_value(), 1);
    EXPECT_EQ(rows[0]["camp"].int_value(), 1);

    EXPECT_EQ(request(fightRequest, b, fightBody(a.uid, 1)).reply["ret"].int_value(), 0) << "B was never beaten";
    fightAndReport(a, b.uid, 0, 1);
    rows = request(historyRequest, a).reply["list"];
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1]["rev"].int_value(), 1);
    EXPECT_EQ(request(fightRequest, a, fightBody(b.uid, 1)).reply["ret"].int_value(), 0);
}

TEST_F(LeagueTest, ASeasonEndKeepsItsResultsPaysItsRewardsAndStartsAgain)
{
    const Account a = player("A", 5000);
    const Account b = player("B", 5000);
    constexpr int foundGuildRequest = 7002;
    constexpr int giftsRequest = 7020;
    Json guild;
    guild["gname"] = "Crew";
    guild["gdesc"] = "";
    guild["joinType"] = 0;
    guild["markBack"] = 0;
    guild["markIcon"] = 0;
    ASSERT_EQ(request(foundGuildRequest, a, guild).reply["ret"].int_value(), 1);
    // A beats the ladder's top rival, at the strongest step; B a rival of the weakest.
    constexpr std::int64_t topRival = 4 * 12 + 4 + 1;
    EXPECT_EQ(fightAndReport(a, topRival, 1)["rank"].int_value(), 1);
    const std::int64_t bRank = fightAndReport(b, weakestBuiltIn(b), 1)["rank"].int64_value();
    EXPECT_GE(bRank, 10);
    const std::int64_t opponent = weakestBuiltIn(a);
    ASSERT_EQ(request(fightRequest, a, fightBody(opponent)).reply["ret"].int_value(), 1);
    clock = clock.load() + week;

    const Json late = request(resultRequest, a, resultBody(opponent, 1, 2)).reply;
    EXPECT_EQ(late["reset"].int_value(), 1);
    EXPECT_EQ(late["rank"].int_value(), 0);
    EXPECT_EQ(late["win"].int_value(), 0);
    const Json standing = request(reloadRequest, a, profile(5000)).reply;
    EXPECT_EQ(standing["pvp"]["leagueNo"].int_value(), 2);
    EXPECT_EQ(standing["pvp"]["pvpCounting"].int_value(), 0);
    EXPECT_EQ(standing["elite"]["leagueNo"].int_value(), 2);
    // The rivals stand on top again.
    Json top;
    top["top"] = 1;
    const Json ranking = request(rankingRequest, a, top).reply["list"];
    ASSERT_EQ(ranking.size(), 12U);
    EXPECT_EQ(ranking[0]["name"].string_value(), "Crazy Eddie");

    Json legends = request(legendsRequest, b).reply["list"];
    ASSERT_EQ(legends.size(), 1U);
    EXPECT_EQ(legends[0]["no"].int_value(), 1);
    EXPECT_EQ(legends[0]["name"].string_value(), "A");
    EXPECT_EQ(legends[0]["win"].int_value(), 1);
    const Json mine = request(mineRequest, b).reply["list"];
    ASSERT_EQ(mine.size(), 1U);
    EXPECT_EQ(mine[0]["leaqueNo"].int_value(), 1);
    EXPECT_EQ(mine[0]["rank"].int64_value(), bRank);
    EXPECT_EQ(request(mineRequest + 100, b).reply["list"].size(), 0U) << "the elite league had no fights";

    // Rank 1 takes the first reward, B's rank among the fourteen places the last range's: the row's gems, and
    // half as many skulls. The rivals, who take up places, are paid nothing.
    struct Paid {
        const Account* account;
        int gems;
        int skulls;
    };
    for (const Paid& expected : {Paid{&a, 1000, 500}, Paid{&b, 30, 15}}) {
        const Json posts = request(postListRequest, *expected.account).reply["list"];
        bool gems = false;
        bool skulls = false;
        for (const Json& post : posts.array_items()) {
            gems = gems || (post["type"].int_value() == 1 && post["value"].int_value() == expected.gems);
            skulls = skulls || (post["type"].int_value() == 7 && post["value"].int_value() == expected.skulls);
        }
        EXPECT_TRUE(gems) << expected.gems;
        EXPECT_TRUE(skulls) << expected.skulls;
    }
    // A's guild honours the place in his gift box; B, in no guild, finds none.
    const Json gifts = request(giftsRequest, a).reply["list"];
    ASSERT_EQ(gifts.size(), 1U);
    EXPECT_EQ(gifts[0]["type"].int_value(), 14);
    EXPECT_EQ(gifts[0]["value"].int_value(), 100);
    EXPECT_EQ(gifts[0]["leagueRank"].int_value(), 1);
    EXPECT_EQ(gifts[0]["level"].int_value(), 1);
    EXPECT_EQ(request(giftsRequest, b).reply["list"].size(), 0U);

    // A season that no player tops has its top rival for champion.
    clock = clock.load() + week;
    legends = request(legendsRequest, b).reply["list"];
    ASSERT_EQ(legends.size(), 2U);
    EXPECT_EQ(legends[0]["no"].int_value(), 2);
    EXPECT_EQ(legends[0]["name"].string_value(), "Crazy Eddie");
    EXPECT_EQ(legends[0]["country"].string_value(), "au");
    // Its record holds the season's own fights: eight a day for seven days, won in the share 1.2 / 2.2.
    EXPECT_EQ(legends[0]["win"].int_value(), 31);
    EXPECT_EQ(legends[0]["lose"].int_value(), 25);
}

TEST_F(LeagueTest, TheRoundAndMarkRankingsOrderTheWorldAndHoldTheCallerAroundIt)
{
    constexpr int rebirth = 7028;
    constexpr int roundRanking = 3001;
    constexpr int markRanking = 3002;
    const auto reborn = [this](const Account& account, int round, double mark) {
        Json body;
        body["mr"] = round;
        body["mark"] = mark;
        body["ms"] = 0;
        return request(rebirth, account, body).reply;
    };
    const Account a = player("A", 5000);
    const Account b = player("B", 5000);
    const Account c = player("C", 5000);
    const Account fresh = player("Fresh", 5000);
    reborn(a, 80, 250000);
    reborn(b, 120, 90000);
    reborn(c, 80, 4000000);
    // The rebirth answers the lifetime marks in hundreds; the ranking shows a tenth of that.
    EXPECT_DOUBLE_EQ(reborn(c, 60, 0)["ms"].number_value(), 40000);

    struct Case {
        int request;
        int top;
        const Account* asker;
        const char* member;
        std::vector<std::pair<std::string, std::int64_t>> rows;
        std::vector<int> ranks;
    };
    const std::vector<Case> cases{
        // Every player who has played stands in the round ranking; equal rounds go to the earlier player.
        {roundRanking, 1, &a, "mr", {{"B", 120}, {"A", 80}, {"C", 80}, {"Fresh", 1}}, {1, 2, 3, 4}},
        {markRanking, 1, &a, "ms", {{"C", 4000}, {"A", 250}, {"B", 90}}, {1, 2, 3}},
        {roundRanking, 0, &c, "mr", {{"B", 120}, {"A", 80}, {"C", 80}, {"Fresh", 1}}, {1, 2, 3, 4}},
        // A player without marks is not ranked, yet stands at the end of the list around the player.
        {markRanking, 0, &fresh, "ms", {{"C", 4000}, {"A", 250}, {"B", 90}, {"Fresh", 0}}, {1, 2, 3, 0}},
    };
    for (const Case& test : cases) {
        Json body;
        body["top"] = test.top;
        const Json reply = request(test.request, *test.asker, body).reply;
        EXPECT_GT(reply["min"].int_value(), 0);
        EXPECT_LE(reply["min"].int_value(), week / 60);
        const Json list = reply["list"];
        ASSERT_EQ(list.size(), test.rows.size()) << test.request << " top " << test.top << " " << list.dump();
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]["name"].string_value(), test.rows[i].first) << test.request << " row " << i;
            EXPECT_EQ(list[i][test.member].int64_value(), test.rows[i].second) << test.request << " row " << i;
            EXPECT_EQ(list[i]["rank"].int_value(), test.ranks[i]) << test.request << " row " << i;
        }
    }
}

TEST_F(LeagueTest, LifetimeMarksPastWhatTheRankingShowsStandAtItsMost)
{
    // A lifetime figure of 1e23 hundreds is 1e25 marks, within the server's bound, and 1e22 thousands in the ranking.
    const Account rich = player("Rich", 5000);
    Json body;
    body["mr"] = 80;
    body["mark"] = 0;
    body["ms"] = 1e23;
    ASSERT_EQ(request(7028, rich, body).reply["ret"].int_value(), 1);
    Json top;
    top["top"] = 1;
    const Json list = request(3002, rich, top).reply["list"];
    ASSERT_EQ(list.size(), 1U) << list.dump();
    EXPECT_EQ(list[0]["ms"].int64_value(), std::numeric_limits<std::int64_t>::max());
}

TEST(LeagueRewards, ARankEarnsItsOwnRowOrItsShareOfTheTop)
{
    const server::LeagueSettings settings;
    struct Case {
        std::int64_t rank, ranked, gems;
    };
    for (const Case& c : {Case{1, 1, 1000}, Case{3, 3, 500}, Case{4, 400, 300}, Case{4, 200, 150}, Case{20, 200, 150},
                          Case{21, 200, 80}, Case{200, 200, 30}, Case{4, 4, 30}, Case{0, 10, 0}}) {
        SCOPED_TRACE(std::to_string(c.rank) + " of " + std::to_string(c.ranked));
        EXPECT_EQ(server::seasonReward(settings, c.rank, c.ranked), c.gems);
    }
}

} // namespace
} // namespace test
