/*
 * Plays the weekly training ladder through the server's requests, with players, their guilds and
 * the built-in guilds as opponents. A player joins or founds a guild, enters with a profile, asks
 * for opponents, opens a fight and then reports its result; the rankings, histories and rewards
 * follow from those reports. The fixture's helpers wrap these steps, and the tests must keep their
 * order, since a result without an open fight is refused. Time comes from the shared clock, which
 * the tests move forward to age a defence or end a season.
 */
#include "ServerFixture.h"

#include <set>

namespace test {
namespace {

constexpr int setNameRequest = 4002;
constexpr int guildSearchRequest = 7019;
constexpr int createGuildRequest = 7002;
constexpr int joinGuildRequest = 7006;
constexpr int postListRequest = 1001;
constexpr int entryRequest = 7300;
constexpr int reloadRequest = 7301;
constexpr int opponentsRequest = 7302;
constexpr int legendsRequest = 7303;
constexpr int guildRankingRequest = 7304;
constexpr int playerRankingRequest = 7305;
constexpr int historyRequest = 7306;
constexpr int fightRequest = 7307;
constexpr int resultRequest = 7308;
constexpr int myLegendsRequest = 7309;
constexpr int membersRequest = 7310;
// A season's length in seconds. The tests find a season's end by rounding the clock up to a
// multiple of this.
constexpr std::int64_t week = 7 * 86400;

/// A training profile as the game sends it: `fighters` gangsters in the roster, the first five as the elite.
Json trainingProfile(double power, int fighters = 8)
{
    Json squad{Json::array()};
    for (int i = 0; i < fighters; ++i) {
        Json fighter;
        fighter["id"] = 100010001 + i;
        fighter["e"] = 20;
        fighter["r"] = 3;
        fighter["p"] = 1;
        fighter["pi"] = 0;
        fighter["pv"] = 0;
        fighter["bb"] = 0;
        fighter["slot"] = Json(Json::array());
        // A marker the server must drop: the first test checks that a lent team comes back without
        // it.
        fighter["secret"] = "not for others";
        squad.push_back(std::move(fighter));
    }
    Json body;
    body["gster"] = squad;
    // The smaller of the two counts keeps the end iterator inside the array: 8 fighters give an
    // elite of 5, while 3 would give 3.
    body["elite"] = Json(Json::array(squad.array_items().begin(), squad.array_items().begin() + std::min(fighters, 5)));
    // Only this figure follows the argument; the elite's figures are fixed, with 100 + 200 + 50
    // making its total of 350.
    body["gsterTotal"] = power;
    body["eliteAtk"] = 100.0;
    body["eliteHp"] = 200.0;
    body["eliteSkill"] = 50.0;
    body["eliteTotal"] = 350.0;
    body["ta"] = 1.5;
    return body;
}

class TrainingTest : public ServerTest {
public:
    // Logs in a new account and names it, so that the tests can find the name in replies. The
    // helpers that return a value use EXPECT, because a fatal ASSERT needs a function returning
    // void.
    Account player(const std::string& name)
    {
        const Account account = login();
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1);
        return account;
    }

    // Finds a guild's id by searching for its name and taking the first exact match, so rows that
    // merely resemble the keyword are passed over. With no match it records a failure and returns
    // 0, and the test runs on with that id.
    std::int64_t guildNamed(const Account& account, const std::string& name)
    {
        Json body;
        body["keyword"] = name;
        const Json guilds = request(guildSearchRequest, account, body).reply["list"];
        for (const Json& guild : guilds.array_items())
            if (guild["gname"].string_value() == name)
                return guild["guid"].int64_value();
        ADD_FAILURE() << "no guild " << name;
        return 0;
    }

    void join(const Account& account, std::int64_t guid)
    {
        Json body;
        body["guid"] = guid;
        body["power"] = 7000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 1;
        // Joining answers 0 on success, unlike the other requests here, where success is 1.
        EXPECT_EQ(request(joinGuildRequest, account, body).reply["ret"].int_value(), 0);
    }

    // Creates a guild and then looks its id up by name, so the names used in one test must differ
    // from each other and from the built-in guilds.
    std::int64_t found(const Account& account, const std::string& name)
    {
        Json body;
        body["gname"] = name;
        body["gdesc"] = "";
        body["joinType"] = 0;
        body["markBack"] = 0;
        body["markIcon"] = 0;
        body["power"] = "100";
        body["gster"] = 3;
        body["tool"] = 1;
        body["maingster_r"] = 1;
        body["maingster"] = 100010001;
        EXPECT_EQ(request(createGuildRequest, account, body).reply["ret"].int_value(), 1);
        return guildNamed(account, name);
    }

    // Enters the ladder with a fresh profile of the given power. The reply is returned unchecked,
    // because a player without a guild is expected to get 0. Tests also call it again to read the
    // current standing.
    Json entry(const Account& account, double power = 5000)
    {
        return request(entryRequest, account, trainingProfile(power)).reply;
    }

    // Opens a fight against a named player, or a revenge when rev is 1. The reply is left unjudged
    // so that tests can expect a refusal.
    Json fight(const Account& account, std::int64_t guid, std::int64_t uid, int rev = 0)
    {
        Json body;
        body["guid2"] = guid;
        body["uid2"] = uid;
        body["rev"] = rev;
        body["counting"] = 3;
        return request(fightRequest, account, body).reply;
    }

    // Reports the outcome of a fight opened earlier against the same opponent, 1 for won and 0 for
    // lost, as seen by the reporting account.
    Json report(const Account& account, std::int64_t guid, std::int64_t uid, int won)
    {
        Json body;
        body["ret"] = won;
        body["guid2"] = guid;
        body["uid2"] = uid;
        body["v3"] = 1;
        return request(resultRequest, account, body).reply;
    }

    /// Fights an opponent of the list and reports the outcome; the result's reply.
    Json fightAndReport(const Account& account, const Json& opponent, int won)
    {
        EXPECT_EQ(fight(account, opponent["guid"].int64_value(), opponent["uid"].int64_value())["ret"].int_value(), 1);
        return report(account, opponent["guid"].int64_value(), opponent["uid"].int64_value(), won);
    }

    // Sends a request whose reply holds rows, checks that it succeeded and returns the rows alone.
    // The number in the failure message tells which request was refused.
    Json list(int number, const Account& account, const Json& body = Json())
    {
        const Json reply = request(number, account, body).reply;
        EXPECT_EQ(reply["ret"].int_value(), 1) << number;
        return reply["list"];
    }
};

TEST_F(TrainingTest, ALonePlayerFindsSupportersRivalsAndASeasonInABuiltInGuild)
{
    const Account lone = player("Lonely");
    EXPECT_EQ(entry(lone)["ret"].int_value(), 0) << "no guild, no ladder";
    const std::int64_t guid = guildNamed(lone, "Dockside Crew");
    join(lone, guid);

    const Json reply = entry(lone, 5000.9);
    ASSERT_EQ(reply["ret"].int_value(), 1);
    // The rank stays 0 until a first result is reported, even though the guild already has one.
    EXPECT_EQ(reply["userRank"].int_value(), 0);
    // The built-in guild ranks from the season's start by its members' own fights.
    EXPECT_GE(reply["guildRank"].int_value(), 1);
    EXPECT_GE(reply["leagueNo"].int_value(), 1);
    EXPECT_LE(reply["leagueNo"].int_value(), 3);
    // The fraction of the 5000.9 sent is cut off, not rounded up.
    EXPECT_EQ(reply["power"].int64_value(), 5000);
    const std::int64_t ends = (clock.load() / week + 1) * week;
    // The time left is in minutes, rounded up. With the clock at 1,000,000 the season ends at
    // 1,209,600, so 209,600 seconds are left, which gives 3,494 minutes.
    EXPECT_EQ(reply["remain"].int64_value(), (ends - clock.load() + 59) / 60);
    EXPECT_TRUE(reply.has("sube_list"));
    // The seven built-in mates lend teams made from the player's own elite, under their own names.
    ASSERT_EQ(reply["elites"].size(), 7U);
    for (const Json& team : reply["elites"].array_items()) {
        // Built-in members have negative uids, which tells them from players.
        EXPECT_LT(team["uid"].int64_value(), 0);
        EXPECT_FALSE(team["name"].string_value().empty());
        EXPECT_GE(team["elite"].size(), 1U);
        EXPECT_LE(team["elite"].size(), 5U);
        EXPECT_FALSE(team["elite"][0].has("secret"));
    }

    // Rivals come from the other guilds of the league, their power following the player's.
    const Json rivals = list(opponentsRequest, lone);
    ASSERT_EQ(rivals.size(), 5U);
    std::set<std::int64_t> guilds;
    for (const Json& row : rivals.array_items()) {
        EXPECT_NE(row["guid"].int64_value(), guid);
        guilds.insert(row["guid"].int64_value());
        // The band runs from half to one and a half times the player's power, here 2,500 to 7,500.
        EXPECT_GT(row["power"].number_value(), 5000 * 0.5);
        EXPECT_LT(row["power"].number_value(), 5000 * 1.5);
        EXPECT_GE(row["grade"].int_value(), 1);
        EXPECT_GE(row["main"]["id"].int_value(), 100010001);
    }
    EXPECT_GE(rivals[0]["power"].number_value(), rivals[4]["power"].number_value());

    // The fight hands over the rival's team, its mates' teams and its tools; the result counts once.
    const Json& rival = rivals[0];
    const Json match = fight(lone, rival["guid"].int64_value(), rival["uid"].int64_value());
    ASSERT_EQ(match["ret"].int_value(), 1);
    EXPECT_EQ(match["uid"].int64_value(), rival["uid"].int64_value());
    EXPECT_EQ(match["name"].string_value(), rival["name"].string_value());
    EXPECT_GE(match["gster"].size(), 1U);
    EXPECT_GE(match["elites"].size(), 1U);
    // The limit is read from a default configuration, so a new default needs no change here.
    EXPECT_LE(match["elites"].size(), static_cast<std::size_t>(server::ServerConfig().training.opponentMates));
    EXPECT_TRUE(match.has("ta") && match.has("acd"));
    const Json won = report(lone, rival["guid"].int64_value(), rival["uid"].int64_value(), 1);
    EXPECT_EQ(won["ret"].int_value(), 1);
    EXPECT_GE(won["rank"].int_value(), 1);
    EXPECT_EQ(won["win"].int_value(), 1);
    // A win scores 30 points; a lost fight still scores 5, as later tests show.
    EXPECT_EQ(won["score"].int_value(), 30);
    EXPECT_EQ(won["reset"].int_value(), 0);
    EXPECT_EQ(won["list"].size(), 5U);
    // The first report used up the fight, so sending it again must not score twice.
    EXPECT_EQ(report(lone, rival["guid"].int64_value(), rival["uid"].int64_value(), 1)["ret"].int_value(), 0)
        << "a result without its fight";

    const Json again = request(reloadRequest, lone, Json()).reply;
    EXPECT_EQ(again["userRank"].int_value(), won["rank"].int_value());
    EXPECT_GE(again["guildRank"].int_value(), 1);
    const Json fights = list(historyRequest, lone);
    ASSERT_EQ(fights.size(), 1U);
    // Camp 1 marks a fight the player started; the defender's own history shows 0.
    EXPECT_EQ(fights[0]["camp"].int_value(), 1);
    EXPECT_EQ(fights[0]["ret"].int_value(), 1);
    EXPECT_EQ(fights[0]["uid2"].int64_value(), rival["uid"].int64_value());
    EXPECT_EQ(fights[0]["gname"].string_value(), rival["gname"].string_value());
}

TEST_F(TrainingTest, ADefenceIsRevengedOnceWithinADay)
{
    const Account a = player("Alice");
    const Account b = player("Bruno");
    // The two need guilds of their own, because a guild mate cannot be fought.
    const std::int64_t aGuild = found(a, "Alley Cats");
    const std::int64_t bGuild = found(b, "Dock Dogs");
    entry(a);
    entry(b);
    // Both guilds are young and weak: they meet in the same league.
    bool offered = false;
    const Json offers = list(opponentsRequest, b);
    for (const Json& row : offers.array_items())
        offered = offered || row["uid"].int64_value() == a.uid;
    EXPECT_TRUE(offered);
    EXPECT_EQ(fight(b, aGuild, a.uid)["ret"].int_value(), 1);
    EXPECT_EQ(fight(b, bGuild, b.uid)["ret"].int_value(), 0) << "oneself";
    EXPECT_EQ(report(b, aGuild, a.uid, 1)["ret"].int_value(), 1);

    clock = clock.load() + 600;
    Json defences = list(historyRequest, a);
    ASSERT_EQ(defences.size(), 1U);
    EXPECT_EQ(defences[0]["camp"].int_value(), 0);
    // The history tells the result from its owner's side: Bruno reported a win, so Alice's row
    // says 0.
    EXPECT_EQ(defences[0]["ret"].int_value(), 0);
    EXPECT_EQ(defences[0]["rev"].int_value(), 0);
    // The 600 seconds added above show as 10 minutes.
    EXPECT_EQ(defences[0]["min"].int_value(), 10);
    EXPECT_EQ(defences[0]["name"].string_value(), "Bruno");
    EXPECT_EQ(defences[0]["guid2"].int64_value(), bGuild);

    EXPECT_EQ(fight(a, bGuild, b.uid, 1)["ret"].int_value(), 1);
    EXPECT_EQ(list(historyRequest, a)[0]["rev"].int_value(), 1) << "the revenge is marked as it starts";
    EXPECT_EQ(fight(a, bGuild, b.uid, 1)["ret"].int_value(), 0) << "a second revenge";
    EXPECT_EQ(report(a, bGuild, b.uid, 1)["win"].int_value(), 1);

    // A defence older than a day is no longer answered.
    EXPECT_EQ(fight(b, aGuild, a.uid)["ret"].int_value(), 1);
    report(b, aGuild, a.uid, 0);
    // This is 1,441 minutes, one more than a day has.
    clock = clock.load() + 1441 * 60;
    EXPECT_EQ(fight(a, bGuild, b.uid, 1)["ret"].int_value(), 0);
}

TEST_F(TrainingTest, RequestsThatNameWhatTheServerDidNotOfferAreDeclined)
{
    const Account a = player("Alice");
    const Account mate = player("Mate");
    const std::int64_t own = found(a, "Alley Cats");
    join(mate, own);
    // Alice and her mate have both entered, so the refusals below come from what the requests name
    // and not from a missing entry.
    entry(a);
    entry(mate);
    const Account outsider = player("Nobody");
    const std::int64_t builtIn = guildNamed(a, "Velvet Mob");
    struct Case {
        const char* what;
        std::int64_t guid;
        std::int64_t uid;
        int rev;
    };
    // Each row breaks one rule. The made-up uids are the negated guild id times 1,000, so guild
    // 999999 goes with -999999000. The last two rows name the same opponent and differ in the
    // revenge mark.
    const Case cases[] = {
        {"a mate of one's own guild", own, mate.uid, 0},
        {"a player under a guild not his", builtIn, outsider.uid, 0},
        {"a guild that does not exist", 999999, -999999000, 0},
        {"a guild of another league", builtIn, -builtIn * 1000, 0},
        {"a revenge without a defence", builtIn, -builtIn * 1000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fight(a, c.guid, c.uid, c.rev)["ret"].int_value(), 0) << c.what;
    // A declined fight leaves no trace in the history.
    EXPECT_EQ(list(historyRequest, a).size(), 0U);
    // A result with an empty body is a bad request and fails with a status, whereas a refused
    // fight is answered with ret 0.
    EXPECT_EQ(request(resultRequest, a, Json()).status, 400);
}

TEST_F(TrainingTest, TheListsRankPlayersAndGuildsOfTheLeague)
{
    // The players alone: the built-in members fight nothing on their own.
    server::ServerConfig config;
    config.training.builtInFightsPerDay = 0;
    // Small pages let three players fill one page and start a second.
    config.training.pageRows = 2;
    config.training.aroundRows = 1;
    start(config);
    const Account a = player("Alice");
    const Account b = player("Bruno");
    const Account c = player("Carla");
    const std::int64_t cats = found(a, "Alley Cats");
    join(b, cats);
    const std::int64_t dogs = found(c, "Dock Dogs");
    // At 30 points a win, Alice has 90, Carla 60 and Bruno 30, so Alley Cats reach 120 and Dock
    // Dogs 60.
    std::map<std::int64_t, int> wins{{a.uid, 3}, {b.uid, 1}, {c.uid, 2}};
    for (const Account* account : {&a, &b, &c}) {
        entry(*account);
        // Opponents are asked for again before every fight, as the fight must name one the server
        // offers.
        for (int i = 0; i < wins[account->uid]; ++i)
            fightAndReport(*account, list(opponentsRequest, *account)[0], 1);
    }
    Json top;
    top["top"] = 1;
    top["skip"] = 0;
    Json page = list(playerRankingRequest, b, top);
    ASSERT_EQ(page.size(), 2U);
    EXPECT_EQ(page[0]["uid"].int64_value(), a.uid);
    EXPECT_EQ(page[0]["value"].int_value(), 90);
    EXPECT_EQ(page[0]["gname"].string_value(), "Alley Cats");
    EXPECT_EQ(page[1]["uid"].int64_value(), c.uid);
    // Skip counts pages, not rows: with two rows a page, skip 1 starts at rank 3 and skip 2 is
    // past the end.
    top["skip"] = 1;
    page = list(playerRankingRequest, b, top);
    ASSERT_EQ(page.size(), 1U);
    EXPECT_EQ(page[0]["rank"].int_value(), 3);
    top["skip"] = 2;
    EXPECT_EQ(list(playerRankingRequest, b, top).size(), 0U);
    Json mine;
    // With top at 0 the list is centred on the asking player. Alice is first, so she has no row
    // above her and one below, two in all.
    mine["top"] = 0;
    const Json around = list(playerRankingRequest, a, mine);
    ASSERT_EQ(around.size(), 2U);
    EXPECT_EQ(around[0]["uid"].int64_value(), a.uid);

    // The body still carries skip 2 from the empty page above, yet both guilds are expected: this
    // list does not page by it.
    const Json guilds = list(guildRankingRequest, c, top);
    ASSERT_EQ(guilds.size(), 2U);
    EXPECT_EQ(guilds[0]["_id"]["guid"].int64_value(), cats);
    EXPECT_EQ(guilds[0]["sumValue"].int_value(), 120);
    EXPECT_EQ(guilds[1]["_id"]["guid"].int64_value(), dogs);
    EXPECT_EQ(guilds[1]["rank"].int_value(), 2);
    EXPECT_EQ(entry(b)["guildRank"].int_value(), 1);

    const Json members = list(membersRequest, b);
    ASSERT_EQ(members.size(), 2U);
    EXPECT_EQ(members[0]["uid"].int64_value(), a.uid);
    EXPECT_EQ(members[0]["grade"].int_value(), 1);
    // The member list gives the rank in the league, not in the guild: Bruno is second among his
    // mates but third behind Carla.
    EXPECT_EQ(members[1]["rank"].int_value(), 3);
    EXPECT_EQ(members[1]["win"].int_value(), 1);
}

TEST_F(TrainingTest, BuiltInMembersRankAmongThePlayersAndMayTakeTheSeason)
{
    server::ServerConfig config;
    // The page must hold every ranked member, because the sums and ranks below are worked out from
    // its rows. A shorter page would make them too small.
    config.training.pageRows = 500;
    start(config);
    const Account lone = player("Lonely");
    found(lone, "Alley Cats");
    entry(lone);
    Json top;
    top["top"] = 1;
    top["skip"] = 0;
    const Json page = list(playerRankingRequest, lone, top);
    ASSERT_GT(page.size(), 10U);
    // Each member's record is its own fights so far, scored as a player's, best first; the ranks run on.
    for (std::size_t i = 0; i < page.size(); ++i) {
        const Json& row = page[i];
        EXPECT_LT(row["uid"].int64_value(), 0);
        EXPECT_EQ(row["rank"].int64_value(), static_cast<std::int64_t>(i + 1));
        // Two wins and three losses, for example, make 75.
        EXPECT_EQ(row["value"].int64_value(), row["win"].int64_value() * 30 + row["lose"].int64_value() * 5);
        EXPECT_GT(row["win"].int64_value() + row["lose"].int64_value(), 0);
        EXPECT_FALSE(row["name"].string_value().empty());
        EXPECT_FALSE(row["gname"].string_value().empty());
        if (i == 0)
            continue;
        EXPECT_LE(row["value"].int64_value(), page[i - 1]["value"].int64_value());
    }
    // The guilds rank by their members' sums.
    const Json guilds = list(guildRankingRequest, lone, top);
    ASSERT_GE(guilds.size(), 2U);
    // Adds up the members' scores by guild, to be compared with the sums the server gives.
    std::map<std::int64_t, std::int64_t> sums;
    for (const Json& row : page.array_items())
        sums[row["guid"].int64_value()] += row["value"].int64_value();
    for (const Json& row : guilds.array_items())
        EXPECT_EQ(row["sumValue"].int64_value(), sums[row["_id"]["guid"].int64_value()]);

    // A few won fights pass the members below the score, and the opponents show their places.
    Json offers = list(opponentsRequest, lone);
    for (const Json& row : offers.array_items())
        EXPECT_GE(row["rank"].int_value(), 1) << row["name"].string_value();
    Json standing;
    for (int i = 0; i < 5; ++i)
        standing = fightAndReport(lone, list(opponentsRequest, lone)[0], 1);
    // One more than the number of rows with a higher score, so a tie does not push the player
    // down: with three rows above 150 the rank is 4.
    const auto rankOf = [](const Json& rows, std::int64_t score) {
        return static_cast<std::int64_t>(std::ranges::count_if(
                   rows.array_items(), [score](const Json& row) { return row["value"].int64_value() > score; })) +
               1;
    };
    // Five wins of 30 points each.
    EXPECT_EQ(standing["score"].int64_value(), 150);
    EXPECT_EQ(standing["rank"].int64_value(), rankOf(list(playerRankingRequest, lone, top), 150));

    // The season's end keeps a built-in champion for the league and pays the player alone.
    clock = (clock.load() / week + 1) * week + 60;
    entry(lone);
    const Json champions = list(legendsRequest, lone);
    ASSERT_EQ(champions.size(), 1U);
    EXPECT_FALSE(champions[0]["gname"].string_value().empty());
    EXPECT_NE(champions[0]["gname"].string_value(), "Alley Cats");
    EXPECT_GE(list(myLegendsRequest, lone)[0]["rank"].int_value(), 1);
}

TEST_F(TrainingTest, ASeasonEndKeepsItsChampionsPostsRewardsAndStartsAgain)
{
    server::ServerConfig config;
    // Without built-in fights the two players alone hold scores, which fixes the ranks: Alice has
    // 30 for a win and Bruno 5 for a loss.
    config.training.builtInFightsPerDay = 0;
    start(config);
    const Account a = player("Alice");
    const Account b = player("Bruno");
    found(a, "Alley Cats");
    found(b, "Dock Dogs");
    entry(a);
    entry(b);
    fightAndReport(a, list(opponentsRequest, a)[0], 1);
    fightAndReport(b, list(opponentsRequest, b)[0], 0);
    // A fight begun before the end and reported after it counts in no season.
    const Json pending = list(opponentsRequest, a)[0];
    EXPECT_EQ(fight(a, pending["guid"].int64_value(), pending["uid"].int64_value())["ret"].int_value(), 1);

    clock = (clock.load() / week + 1) * week + 60;
    const Json reset = report(a, pending["guid"].int64_value(), pending["uid"].int64_value(), 1);
    // The reset mark tells the game that a new season has begun, and rank and wins come back as 0
    // although a win was reported.
    EXPECT_EQ(reset["reset"].int_value(), 1);
    EXPECT_EQ(reset["rank"].int_value(), 0);
    EXPECT_EQ(reset["win"].int_value(), 0);
    const Json fresh = entry(a);
    EXPECT_EQ(fresh["userRank"].int_value(), 0);
    // The season is one minute old, so 10,080 minutes less one are left.
    EXPECT_EQ(fresh["remain"].int64_value(), week / 60 - 1);

    const Json champions = list(legendsRequest, a);
    ASSERT_EQ(champions.size(), 1U);
    EXPECT_EQ(champions[0]["leaqueNo"].int_value(), 1);
    EXPECT_EQ(champions[0]["gname"].string_value(), "Alley Cats");
    EXPECT_EQ(champions[0]["value"].int_value(), 30);
    const Json seasons = list(myLegendsRequest, b);
    ASSERT_EQ(seasons.size(), 1U);
    EXPECT_EQ(seasons[0]["rank"].int_value(), 2);
    EXPECT_EQ(seasons[0]["value"].int_value(), 5);
    EXPECT_EQ(seasons[0]["gname"].string_value(), "Dock Dogs");

    // The leagues' rows pay 1,000 to rank 1 and 700 to rank 2: a player's rank earns 2,000 more, a guild's rank each
    // member 1,000 more.
    const auto gems = [this](const Account& account) {
        std::multiset<std::int64_t> paid;
        const Json posts = request(postListRequest, account).reply["list"];
        for (const Json& post : posts.array_items())
            if (post["title"].string_value().find("training") != std::string::npos)
                paid.insert(post["value"].int64_value());
        return paid;
    };
    // Alice is first in both lists: 1,000 + 2,000 for her own rank and 1,000 + 1,000 for her
    // guild's. Bruno, second in both, gets 700 + 2,000 and 700 + 1,000.
    EXPECT_EQ(gems(a), (std::multiset<std::int64_t>{3000, 2000}));
    EXPECT_EQ(gems(b), (std::multiset<std::int64_t>{2700, 1700}));
}

} // namespace
} // namespace test
