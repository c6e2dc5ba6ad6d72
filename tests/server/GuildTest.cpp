/*
 * Drives a test server with guild requests and checks its answers: listing, founding, joining,
 * searching, ranking, grades, removals, requests and re-founding. The first fixture wraps the
 * requests in small helpers that build a body, send it for an account and hand back the reply or
 * its ret code. The second fixture derives from it and starts its tests with a guild of four
 * members in different grades. Where a state would be slow or impossible to reach by requests, a
 * test writes it straight into the server's database or moves the shared clock forward. Steps
 * within a test build on each other, so their order matters.
 */
#include "ServerFixture.h"
#include "server/Database.h"

#include <set>

namespace test {
namespace {

// These numbers are the first argument of request and pick what the server does with the body.
// What ret means depends on the number: a join answers 0 for success, while founding, grading,
// leaving and the other yes-or-no requests answer 1.
constexpr int entryRequest = 7001;
constexpr int createRequest = 7002;
constexpr int listRequest = 7003;
constexpr int joinRequest = 7006;
constexpr int nameFreeRequest = 7015;
constexpr int searchRequest = 7019;
constexpr int refreshRequest = 7023;
constexpr int setNameRequest = 4002;
constexpr int membersRequest = 7004;
constexpr int requestsRequest = 7005;
constexpr int changeRequest = 7007;
constexpr int gradeRequest = 7008;
constexpr int leaveRequest = 7009;
constexpr int removeRequest = 7016;
constexpr int answerRequest = 7017;
constexpr int introRequest = 7022;
constexpr int stepDownRequest = 7203;
constexpr int barsRequest = 7204;
constexpr int liftRequest = 7205;
constexpr int memberRankingRequest = 7010;
constexpr int reorganizationRequest = 7400;
constexpr int refoundRequest = 7401;

// The helpers return values, and gtest's ASSERT_ macros work only in functions that return void.
// So they report through EXPECT_ and ADD_FAILURE, and a test runs on after a failure inside one of
// them.
class GuildTest : public ServerTest {
protected:
    // Logs in a new account and gives it its name by a separate request, since the server takes
    // names from the account and not from guild bodies. Players share world 5 unless told
    // otherwise, which lets them see each other's guilds.
    Account player(const std::string& name, int world = 5)
    {
        const Account account = login(world);
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1);
        return account;
    }

    // Reports the player's power and returns the whole reply: guid 0 means no guild, otherwise
    // grade and info describe it. This call also changes state. It stores the power, rescales the
    // built-in guilds and lets a request that has waited long enough take effect, so tests call it
    // for its effect as well as its answer.
    Json entry(const Account& account, double power = 5000)
    {
        Json body;
        body["power"] = power;
        body["name"] = "whatever the body says";
        body["gster"] = 9;
        body["tool"] = 4;
        body["maingster"] = 100010031;
        body["maingster_r"] = 4;
        return request(entryRequest, account, body).reply;
    }

    // Type 0 lists the strongest guilds first and type 2 the newest first. The count in the reply
    // covers the whole world, while the list holds at most 20 guilds from skip onwards.
    Json page(const Account& account, int type, int skip = 0)
    {
        Json body;
        body["type"] = type;
        body["skip"] = skip;
        return request(listRequest, account, body).reply;
    }

    Json search(const Account& account, const std::string& keyword)
    {
        Json body;
        body["keyword"] = keyword;
        return request(searchRequest, account, body).reply["list"];
    }

    // Returns 1 when the guild is founded, 0 when the name is taken or blank, and -1 when the
    // player is in a guild already. A joinType of 1 makes joiners file a request, 0 lets them in
    // at once. The body carries a false name on purpose: the founding test expects the account's
    // own name as master.
    int create(const Account& account, const std::string& name, int joinType = 1)
    {
        Json body;
        body["gname"] = name;
        body["gdesc"] = "We meet at the docks.";
        body["joinType"] = joinType;
        body["markBack"] = 2;
        body["markIcon"] = 44;
        body["name"] = "Impostor";
        body["power"] = "123.00";
        body["gster"] = 3;
        body["tool"] = 1;
        body["maingster_r"] = 2;
        body["maingster"] = 100010005;
        return request(createRequest, account, body).reply["ret"].int_value();
    }

    // Returns the server's code: 0 joined, 1 already in a guild, 2 asked before, 3 no such guild,
    // 4 request filed, 5 full, 6 too many open requests, 7 barred, 8 left a guild too recently.
    // The power of 7000 is what officers later see beside the request.
    int join(const Account& account, std::int64_t guid)
    {
        Json body;
        body["guid"] = guid;
        body["power"] = 7000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 1;
        return request(joinRequest, account, body).reply["ret"].int_value();
    }

    /// The guid of the world's guild with that name, from a search.
    std::int64_t guildNamed(const Account& account, const std::string& name)
    {
        const Json found = search(account, name);
        // A search matches parts of names, so "Crew" would also bring up "Dockside Crew". The
        // exact, case-sensitive comparison picks the one that was meant.
        for (const Json& guild : found.array_items())
            if (guild["gname"].string_value() == name)
                return guild["guid"].int64_value();
        ADD_FAILURE() << "no guild " << name;
        return 0;
    }

    // For requests where the code alone tells the outcome: those sent through here answer 1 when
    // done and 0 when refused.
    int ret(const Account& account, int number, const Json& body = Json()) const
    {
        return const_cast<GuildTest*>(this)->request(number, account, body).reply["ret"].int_value();
    }

    // One body serves both grade changes and removals. A removal reads the bar, so its callers
    // pass a grade of 1 merely to reach the third argument.
    Json target(std::int64_t uid, std::int64_t grade = 1, std::int64_t bar = 0)
    {
        Json body;
        body["set_uid"] = uid;
        body["set_grade"] = grade;
        body["banEver"] = bar;
        return body;
    }

    /// A member's grade as the member list tells it, or 0 when the member is not in the list.
    std::int64_t gradeOf(const Account& viewer, std::int64_t uid)
    {
        // The list is kept in a named value because the reply is a temporary. Looping straight
        // over its array_items() could leave the loop with a dangling reference once that
        // temporary is gone.
        const Json list = request(membersRequest, viewer).reply["list"];
        for (const Json& member : list.array_items())
            if (member["uid"].int64_value() == uid)
                return member["grade"].int64_value();
        return 0;
    }

    // Opens the server's own database file a second time and runs one statement in a transaction,
    // with the values bound to the question marks in order. The next request then meets the new
    // state.
    void sql(const std::string& statement, const std::vector<server::SqlValue>& values)
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] { db.execute(statement, values); });
    }
};

TEST_F(GuildTest, EveryWorldHoldsBuiltInGuildsOfSeveralSizesAndStrengthsStrongestOrNewestFirst)
{
    const Account alone = player("Loner");
    const Json strongest = page(alone, 0);
    const std::int64_t count = strongest["count"].int64_value();
    ASSERT_GE(count, 10);
    const Json& list = strongest["list"];
    // A page stops at 20 entries, so with 12 guilds the list holds 12 and with 35 it would hold
    // 20.
    ASSERT_EQ(list.size(), static_cast<std::size_t>(std::min<std::int64_t>(count, 20)));
    std::set<std::int64_t> sizes;
    std::set<std::int64_t> joinTypes;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& guild = list[i];
        if (i > 0) {
            EXPECT_GE(list[i - 1]["power"].number_value(), guild["power"].number_value());
        }
        sizes.insert(guild["count"].int64_value());
        joinTypes.insert(guild["joinType"].int64_value());
        EXPECT_FALSE(guild["master_name"].string_value().empty()) << guild["gname"].string_value();
        EXPECT_EQ(guild["maxCount"].int64_value(), 50);
        EXPECT_LT(guild["master_uid"].int64_value(), 0) << "built-in masters are no accounts";
    }
    // Guards the variety of the built-in guilds: at least five different member counts, and both
    // ways of joining among them.
    EXPECT_GE(sizes.size(), 5u);
    EXPECT_EQ(joinTypes, (std::set<std::int64_t>{0, 1}));

    // Another world has guilds of its own; a founded guild is the newest of its world only.
    const Account founder = player("Founder");
    ASSERT_EQ(create(founder, "Fresh Start"), 1);
    EXPECT_EQ(page(founder, 2)["list"][0]["gname"].string_value(), "Fresh Start");
    // The founded guild raises the total in world 5 by one. World 3, asked below, must still show
    // the old count.
    EXPECT_EQ(page(founder, 2)["count"].int64_value(), count + 1);
    const Account elsewhere = player("Elsewhere", 3);
    EXPECT_EQ(page(elsewhere, 0)["count"].int64_value(), count);
    // The second page holds what is left after 20. With 12 built-in guilds the sum is 12 + 1 - 20
    // = -7, so the page must be empty. The subtraction stays signed and is cut off at 0 before the
    // cast, as a negative number would turn into a huge size.
    EXPECT_EQ(page(alone, 0, 20)["list"].size(), static_cast<std::size_t>(std::max<std::int64_t>(0, count + 1 - 20)));
}

TEST_F(GuildTest, AFounderBecomesMasterUnderTheAccountsOwnNameAndTheNameIsTakenWhateverItsCase)
{
    const Account founder = player("Vito");
    Json free;
    free["gname"] = "Dock Kings";
    EXPECT_EQ(request(nameFreeRequest, founder, free).reply["ret"].int_value(), 1);
    free["gname"] = "CORNER kings";
    EXPECT_EQ(request(nameFreeRequest, founder, free).reply["ret"].int_value(), 0) << "a built-in guild's name";

    EXPECT_EQ(create(founder, "Dock Kings"), 1);
    // The name is free here, so -1 can come only from the founder being in a guild already.
    EXPECT_EQ(create(founder, "Second Guild"), -1);
    const Account rival = player("Rival");
    EXPECT_EQ(create(rival, "dock KINGS"), 0);
    EXPECT_EQ(create(rival, "   "), 0);

    // Founding sent a power of "123.00" as text. This entry reports 5000, which must replace it in
    // the guild's total, the founder being its one member.
    const Json reply = entry(founder);
    EXPECT_GT(reply["guid"].int64_value(), 0);
    EXPECT_EQ(reply["grade"].int_value(), 1);
    const Json& info = reply["info"];
    EXPECT_EQ(info["gname"].string_value(), "Dock Kings");
    EXPECT_EQ(info["master_name"].string_value(), "Vito");
    EXPECT_EQ(info["count"].int_value(), 1);
    EXPECT_EQ(info["maxCount"].int_value(), 50);
    EXPECT_EQ(info["markBack"].int_value(), 2);
    EXPECT_EQ(info["markIcon"].int_value(), 44);
    EXPECT_EQ(info["power"].number_value(), 5000) << "the entry keeps the power the game reports";
    EXPECT_EQ(info["building"].size(), 7u);
    EXPECT_TRUE(reply.has("tmIdxMax"));

    const Json refreshed = request(refreshRequest, founder).reply;
    EXPECT_EQ(refreshed["guid"], reply["guid"]);
    EXPECT_EQ(refreshed["info"]["gname"].string_value(), "Dock Kings");
    // A refresh is the lighter reply: it leaves out the parts that entry sends, such as the
    // buildings and the member limit, but still carries the keys checked below.
    EXPECT_FALSE(refreshed["info"].has("building"));
    EXPECT_FALSE(refreshed["info"].has("maxCount"));
    EXPECT_FALSE(refreshed.has("tmIdxMax"));
    for (const char* key : {"skull", "fame", "league", "enableLeague"})
        EXPECT_TRUE(refreshed.has(key)) << key;
}

TEST_F(GuildTest, JoiningAnswersByTheGuildsJoinTypeRoomBarsAndRequests)
{
    const Account asker = player("Asker");
    entry(asker);
    // Three built-in guilds stand for the three kinds needed: one that lets players in at once,
    // one that takes requests, and one without room.
    const std::int64_t open = guildNamed(asker, "Harbor Rats");
    const std::int64_t manual = guildNamed(asker, "Night Owls");
    const std::int64_t full = guildNamed(asker, "Velvet Mob");

    EXPECT_EQ(join(asker, 999999), 3) << "no such guild";
    EXPECT_EQ(join(asker, full), 5) << "full";
    EXPECT_EQ(join(asker, manual), 4) << "filed";
    EXPECT_EQ(join(asker, manual), 2) << "asked before";
    // While the player has no guild, entry lists the guids he has asked to join.
    EXPECT_EQ(entry(asker)["reqlist"], Json(Json::array{Json(manual)}));

    sql("INSERT INTO guild_bans (guid, uid, name, created) VALUES (?, ?, 'Asker', 0)", {open, asker.uid});
    EXPECT_EQ(join(asker, open), 7) << "barred";
    sql("DELETE FROM guild_bans", {});
    // Three days are 259200 seconds. This puts the leaving 259140 seconds back, one minute short
    // of the wait, so the join is refused. The later update puts it exactly 259200 back, which is
    // enough.
    sql("UPDATE players SET guild_left = ? WHERE uid = ?", {clock.load() - 3 * 86400 + 60, asker.uid});
    EXPECT_EQ(join(asker, open), 8) << "left a guild less than three days ago";
    sql("UPDATE players SET guild_left = ? WHERE uid = ?", {clock.load() - 3 * 86400, asker.uid});

    const std::int64_t before = guildNamed(asker, "Harbor Rats");
    // The member count is read before the join so that the reply afterwards can be compared with
    // it plus one.
    const std::int64_t members = search(asker, "Harbor Rats")[0]["count"].int64_value();
    EXPECT_EQ(join(asker, before), 0) << "joined at once";
    EXPECT_EQ(join(asker, manual), 1) << "already in a guild";
    const Json reply = entry(asker, 7000);
    EXPECT_EQ(reply["guid"].int64_value(), open);
    // A new member starts at 5, the lowest grade in these tests; 1 is the master.
    EXPECT_EQ(reply["grade"].int_value(), 5);
    EXPECT_EQ(reply["info"]["count"].int64_value(), members + 1);
    // The request to the other guild was never answered, yet a player with a guild gets no request
    // list.
    EXPECT_FALSE(reply.has("reqlist"));

    // Requests are capped for each player.
    const Account eager = player("Eager");
    int filed = 0;
    const Json guilds = page(eager, 0)["list"];
    // Asks every guild on the first page that takes requests and has room. The comparison adds 1
    // for each request filed, and any other answer adds nothing.
    for (const Json& guild : guilds.array_items())
        if (guild["joinType"].int_value() == 1 && guild["count"].int_value() < guild["maxCount"].int_value())
            filed += join(eager, guild["guid"].int64_value()) == 4;
    EXPECT_GE(filed, 4);
    // Open requests do not stop a player from founding a guild. This one becomes the sixth that
    // the next player asks.
    ASSERT_EQ(create(eager, "Eager Beavers"), 1);
    const Account late = player("Late");
    // Each of the five guilds needs a founder of its own, as a player in a guild cannot found
    // another. The five requests are filed with 4, and the sixth, below, gets 6.
    for (int i = 0; i < 5; ++i) {
        const Account other = player("Other" + std::to_string(i));
        ASSERT_EQ(create(other, "Manual " + std::to_string(i)), 1);
        EXPECT_EQ(join(late, guildNamed(late, "Manual " + std::to_string(i))), 4);
    }
    EXPECT_EQ(join(late, guildNamed(late, "Eager Beavers")), 6);
}

TEST_F(GuildTest, ABuiltInGuildThatTakesRequestsTakesOneOnceItHasWaited)
{
    const Account asker = player("Patient");
    entry(asker);
    const std::int64_t manual = guildNamed(asker, "Red Lanterns");
    ASSERT_EQ(join(asker, manual), 4);
    // The wait is 300 seconds: after 299 the entry still shows no guild, and one second more makes
    // the player a member. Nothing but the entry is sent in between.
    clock += 299;
    EXPECT_EQ(entry(asker)["guid"].int64_value(), 0);
    clock += 1;
    const Json reply = entry(asker);
    EXPECT_EQ(reply["guid"].int64_value(), manual);
    EXPECT_EQ(reply["info"]["gname"].string_value(), "Red Lanterns");
}

TEST_F(GuildTest, SearchFindsALiteralPartOfANameWhateverItsCase)
{
    const Account finder = player("Finder");
    // The names hold % and _, which are wildcards in an SQL LIKE pattern. "AxB Crew" is there to
    // be found by mistake if the underscore in "A_B" were to match any letter.
    for (const char* name : {"100% Real", "A_B Crew", "AxB Crew"}) {
        const Account founder = player(std::string("F ") + name);
        ASSERT_EQ(create(founder, name), 1) << name;
    }
    // The keyword is trimmed and then matched as plain text. "%" must find only the name with a
    // percent sign, where a wildcard would find every guild, and an empty keyword finds nothing
    // instead of everything.
    const struct {
        const char* keyword;
        std::set<std::string> found;
    } cases[] = {
        {"  lantern ", {"Red Lanterns"}},
        {"0%", {"100% Real"}},
        {"%", {"100% Real"}},
        {"A_B", {"A_B Crew"}},
        {"_", {"A_B Crew"}},
        {"' OR 1=1 --", {}},
        {"", {}},
    };
    for (const auto& [keyword, found] : cases) {
        std::set<std::string> names;
        const Json list = search(finder, keyword);
        for (const Json& guild : list.array_items())
            names.insert(guild["gname"].string_value());
        EXPECT_EQ(names, found) << keyword;
    }
    EXPECT_EQ(search(finder, "crew").size(), 3u) << "two founded and the built-in Dockside Crew";
}

TEST_F(GuildTest, RankingsPlaceGuildsByPowerStockOrBuildingsFromTheTopOrAroundThePlayersOwn)
{
    const Account founder = player("Ranked");
    ASSERT_EQ(create(founder, "Small Fry"), 1);
    // A power of 10 puts the founded guild at the bottom: built-in guilds are scaled to no less
    // than 4000, however little the player reports.
    entry(founder, 10);
    // Rankings share the request number of the plain list. Types 10 to 12 choose what is ranked,
    // and top chooses between the head of the ranking (1) and the places around the player's guild
    // (0).
    const auto ranking = [&](int type, int top) {
        Json body;
        body["type"] = type;
        body["top"] = top;
        return request(listRequest, founder, body).reply["list"];
    };
    // Pairs each ranking type with the reply field it must be sorted by. Ranks count from 1, and
    // equal values may stand next to each other.
    for (const auto& [type, key] : {std::pair{10, "power"}, std::pair{11, "stock"}, std::pair{12, "buildingLevel"}}) {
        const Json top = ranking(type, 1);
        ASSERT_GE(top.size(), 10u) << type;
        for (std::size_t i = 0; i < top.size(); ++i) {
            EXPECT_EQ(top[i]["rank"].int64_value(), static_cast<std::int64_t>(i + 1)) << type;
            if (i > 0) {
                EXPECT_GE(top[i - 1][key].number_value(), top[i][key].number_value()) << type;
            }
        }
    }
    // The founded guild has the least power of all: around it stand the ten above it and none below.
    const Json around = ranking(10, 0);
    // Ten guilds above plus the player's own make 11. With the own guild at rank 13, the first one
    // shown has rank 13 - 10 = 3.
    ASSERT_EQ(around.size(), 11u);
    EXPECT_EQ(around[10]["gname"].string_value(), "Small Fry");
    EXPECT_EQ(around[10]["rank"].int64_value(), 13);
    EXPECT_EQ(around[0]["rank"].int64_value(), 3);
}

TEST_F(GuildTest, BuiltInGuildsFollowTheStrengthOfThePlayerWhoComesInAndNeverFallBelowTheLeast)
{
    const Account player1 = player("Grower");
    const auto powerOf = [&](const std::string& name) { return search(player1, name)[0]["power"].number_value(); };
    // The unit is the strength the built-in guilds should be scaled to: the reported power, but at
    // least 4000. So 10 gives 4000, and 2e6 gives 2e6, or 500 times the baseline. The last row
    // drops from 5e8 to 1 and shows that the guilds shrink again with the player.
    const struct {
        double reported;
        double unit;
    } cases[] = {{10, 4000}, {4000, 4000}, {2e6, 2e6}, {5e8, 5e8}, {1, 4000}};
    // Measures both guilds at the least unit; later powers are divided by these. The assertion
    // below guards one of the divisions.
    entry(player1, 4000);
    const double atUnit = powerOf("Velvet Mob");
    const double smallAtUnit = powerOf("Rooftop Runners");
    ASSERT_GT(atUnit, 0);
    for (const auto& [reported, unit] : cases) {
        entry(player1, reported);
        // The tolerance grows with the expected ratio, since EXPECT_NEAR takes an absolute one.
        // For 2e6 the ratio is 500, give or take 0.5; the weaker guild below gets ten times that
        // room.
        EXPECT_NEAR(powerOf("Velvet Mob") / atUnit, unit / 4000, unit / 4000 * 1e-3) << reported;
        EXPECT_NEAR(powerOf("Rooftop Runners") / smallAtUnit, unit / 4000, unit / 4000 * 1e-2) << reported;
    }
    // A player finds weaker and stronger guilds about him, whatever his strength.
    entry(player1, 2e6);
    const Json list = page(player1, 0)["list"];
    int weaker = 0;
    int stronger = 0;
    for (const Json& guild : list.array_items()) {
        // Compares the average power of a member, not the guild's total, as the total also grows
        // with the number of members.
        const double average = guild["power_avg"].number_value();
        weaker += average < 2e6;
        stronger += average > 2e6;
    }
    EXPECT_GE(weaker, 2);
    EXPECT_GE(stronger, 5);
}

TEST_F(GuildTest, AHostileBodyIsRefusedAndChangesNothing)
{
    const Account founder = player("Careful");
    Json body;
    body["gname"] = "Bad Marks";
    body["gdesc"] = "";
    body["joinType"] = 0;
    // One field is wrong at a time: the mark's back of 4, then an icon of -1, then a join type of
    // 2. The earlier field is put right before the next is spoiled, so each 400 has a single
    // cause.
    body["markBack"] = 4;
    body["markIcon"] = 0;
    EXPECT_EQ(request(createRequest, founder, body).status, 400);
    body["markBack"] = 0;
    body["markIcon"] = -1;
    EXPECT_EQ(request(createRequest, founder, body).status, 400);
    body["markIcon"] = 0;
    body["joinType"] = 2;
    EXPECT_EQ(request(createRequest, founder, body).status, 400);
    Json power;
    // Text that is no number is refused with status 400, unlike the "123.00" that founding
    // accepts.
    power["power"] = "lots";
    EXPECT_EQ(request(entryRequest, founder, power).status, 400);
    // Shows that none of the refused foundings left a guild behind.
    EXPECT_EQ(entry(founder)["guid"].int64_value(), 0);
    EXPECT_EQ(request(refreshRequest, founder.session, Json(), founder.world).status, 200) << "an empty payload";
}

/// A master, a second, an officer and a member in one guild founded by the master.
class RunningGuildTest : public GuildTest {
protected:
    // Runs after the four accounts below have logged in. The guild is founded with joinType 0 so
    // that the joins succeed at once with 0. The grades end up as 1, 2, 3 and 5, and a fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(create(master, "Crew", 0), 1);
        guid = entry(master)["guid"].int64_value();
        for (const Account* joining : {&second, &officer, &member})
            ASSERT_EQ(join(*joining, guid), 0);
        ASSERT_EQ(ret(master, gradeRequest, target(second.uid, 2)), 1);
        ASSERT_EQ(ret(master, gradeRequest, target(officer.uid, 3)), 1);
    }

    // These initialisers send requests while the fixture is being constructed, before SetUp, so
    // the base class must have the server ready by the end of its own constructor.
    Account master = player("Boss");
    Account second = player("Second");
    Account officer = player("Officer");
    Account member = player("Member");
    std::int64_t guid = 0;
};

TEST_F(RunningGuildTest, GradesChangeOnlyBelowTheActorAndOneMemberAtMostIsSecond)
{
    const Json list = request(membersRequest, master).reply;
    EXPECT_EQ(list["list"].size(), 4u);
    EXPECT_EQ(list["reqCount"].int_value(), 0);
    EXPECT_EQ(request(membersRequest, member).reply["reqCount"].int_value(), -1) << "a member answers no requests";
    // The rows run in order on the same guild, and later ones rely on earlier ones. The member
    // reaches grade 4 in the sixth row, which is why the seventh is refused, and the second must
    // step down before the last row can succeed.
    const struct {
        const Account* actor;
        const Account* subject;
        int grade;
        int expected;
    } cases[] = {
        {&member, &officer, 4, 0},  // a member is below the officer
        {&officer, &second, 4, 0},  // nor may an officer touch the second
        {&officer, &officer, 4, 0}, // nor himself
        {&master, &member, 2, 0},   // there is a second already
        {&master, &member, 1, 0},   // nobody is made master by a grade
        {&officer, &member, 4, 1},  // below the actor, to another grade
        {&officer, &member, 4, 0},  // the same grade again
        {&master, &second, 4, 1},   // the second steps down ...
        {&master, &member, 2, 1},   // ... and another may take the place
    };
    for (const auto& [actor, subject, grade, expected] : cases)
        EXPECT_EQ(ret(*actor, gradeRequest, target(subject->uid, grade)), expected)
            << actor->uid << " sets " << subject->uid << " to " << grade;
    EXPECT_EQ(gradeOf(master, member.uid), 2);
    EXPECT_EQ(gradeOf(master, second.uid), 4);
}

TEST_F(RunningGuildTest, ARemovalWithABarKeepsThePlayerOutUntilTheBarIsLifted)
{
    EXPECT_EQ(ret(member, removeRequest, target(officer.uid)), 0) << "members remove nobody";
    EXPECT_EQ(ret(second, removeRequest, target(master.uid)), 0) << "never the master";
    // An officer may remove and bar a member, though the checks below show that he can neither see
    // nor lift the bar.
    EXPECT_EQ(ret(officer, removeRequest, target(member.uid, 1, 1)), 1);
    EXPECT_EQ(gradeOf(master, member.uid), 0);
    EXPECT_EQ(entry(member)["guid"].int64_value(), 0);
    EXPECT_EQ(join(member, guid), 7) << "barred";
    const Json bars = request(barsRequest, second).reply["list"];
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]["name"].string_value(), "Member");
    EXPECT_TRUE(request(barsRequest, officer).reply["list"].array_items().empty()) << "officers see no bars";
    Json lifted;
    lifted["set_uid"] = member.uid;
    EXPECT_EQ(ret(officer, liftRequest, lifted), 0);
    EXPECT_EQ(ret(second, liftRequest, lifted), 1);
    // Joining again also sets up the next removal, which needs the player back in the guild below
    // the officer.
    EXPECT_EQ(join(member, guid), 0) << "a removal starts no wait";

    EXPECT_EQ(ret(officer, removeRequest, target(member.uid, 1, 0)), 1);
    EXPECT_EQ(join(member, guid), 0) << "a removal without a bar lets the player back";
}

TEST_F(RunningGuildTest, TheMasterHandsTheGuildToTheSecondAndLeavesOnlyWhenNotNeeded)
{
    EXPECT_EQ(ret(master, leaveRequest), 0) << "a master with members stays";
    EXPECT_EQ(ret(second, stepDownRequest), 0);
    // The request names no successor: the guild goes to the second, and the old master takes grade
    // 2. With no second-grade member's say in it, the second's own attempt above is refused.
    EXPECT_EQ(ret(master, stepDownRequest), 1);
    EXPECT_EQ(gradeOf(master, second.uid), 1);
    EXPECT_EQ(gradeOf(master, master.uid), 2);
    EXPECT_EQ(entry(member)["info"]["master_name"].string_value(), "Second");

    EXPECT_EQ(ret(master, leaveRequest), 1);
    EXPECT_EQ(entry(master)["guid"].int64_value(), 0);
    EXPECT_EQ(join(master, guid), 8) << "leaving starts the wait";
    // Exactly three days later the wait is over, the same limit that the joining test reaches
    // through the database.
    clock += 3 * 86400;
    EXPECT_EQ(join(master, guid), 0);

    // The last member's leaving ends the guild, and its name is free again.
    for (const Account* each : {&master, &officer, &member})
        EXPECT_EQ(ret(*each, leaveRequest), 1);
    EXPECT_EQ(ret(second, leaveRequest), 1);
    Json free;
    free["gname"] = "crew";
    EXPECT_EQ(request(nameFreeRequest, second, free).reply["ret"].int_value(), 1);
}

TEST_F(RunningGuildTest, JoinRequestsWaitForAnOfficersAnswer)
{
    Json type;
    type["joinType"] = 1;
    EXPECT_EQ(ret(second, changeRequest, type), 0) << "only the master changes the settings";
    // The guild was founded open. Only after this change do the joins below file requests and
    // answer 4.
    EXPECT_EQ(ret(master, changeRequest, type), 1);
    const Account asker = player("Asker");
    const Account rejected = player("Rejected");
    EXPECT_EQ(join(asker, guid), 4);
    EXPECT_EQ(join(rejected, guid), 4);
    EXPECT_EQ(request(membersRequest, officer).reply["reqCount"].int_value(), 2);
    // A plain member gets an empty list instead of an error; the officer sees both requests.
    EXPECT_TRUE(request(requestsRequest, member).reply["list"].array_items().empty());
    const Json waiting = request(requestsRequest, officer).reply["list"];
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0]["name"].string_value(), "Asker");
    EXPECT_EQ(waiting[0]["power"].number_value(), 7000);

    Json accept;
    accept["set_uid"] = asker.uid;
    accept["set_type"] = 1;
    EXPECT_EQ(ret(member, answerRequest, accept), 0);
    EXPECT_EQ(ret(officer, answerRequest, accept), 1);
    EXPECT_EQ(ret(officer, answerRequest, accept), 0) << "answered once";
    EXPECT_EQ(gradeOf(master, asker.uid), 5);
    // Four members from the fixture plus the accepted one make five.
    EXPECT_EQ(entry(asker)["info"]["count"].int_value(), 5);
    Json reject;
    reject["set_uid"] = rejected.uid;
    reject["set_type"] = 0;
    EXPECT_EQ(ret(officer, answerRequest, reject), 1);
    EXPECT_EQ(entry(rejected)["guid"].int64_value(), 0);
    // A rejection also takes the guild off the player's own list of open requests.
    EXPECT_TRUE(entry(rejected)["reqlist"].array_items().empty());
}

TEST_F(RunningGuildTest, AChangeTouchesOnlyWhatItCarriesAndTheNoticeIsForTheTopTwoGrades)
{
    Json notice;
    notice["notics"] = "Meet at the docks.\nBring skulls.";
    EXPECT_EQ(ret(officer, changeRequest, notice), 0);
    EXPECT_EQ(ret(second, changeRequest, notice), 1);
    Json rename;
    rename["gname"] = "CORNER KINGS";
    EXPECT_EQ(ret(master, changeRequest, rename), 0) << "a built-in guild's name";
    // The check for taken names must leave out the guild itself, or a master could not change the
    // case of his guild's name.
    rename["gname"] = "CREW";
    EXPECT_EQ(ret(master, changeRequest, rename), 1) << "its own name in other letters";
    Json intro;
    intro["intro"] = "Here every night.";
    EXPECT_EQ(request(introRequest, member, intro).status, 200);
    const Json reply = entry(master);
    EXPECT_EQ(reply["info"]["gname"].string_value(), "CREW");
    EXPECT_EQ(reply["info"]["notics"].string_value(), "Meet at the docks.\nBring skulls.");
    // The description and the join type were in none of the changes above, so they must still be
    // those from the founding.
    EXPECT_EQ(reply["info"]["gdesc"].string_value(), "We meet at the docks.");
    EXPECT_EQ(reply["info"]["joinType"].int_value(), 0);
    EXPECT_EQ(entry(member)["intro"].string_value(), "Here every night.");
}

TEST_F(RunningGuildTest, TheMasterRefoundsTheGuildForSkullsUnderANewIdAndEveryMemberGoesWithIt)
{
    // Sets the master's skulls directly, so that each attempt below starts from a known sum.
    const auto skulls = [&](std::int64_t count) {
        sql("UPDATE players SET skull = ? WHERE uid = ?", {count, master.uid});
    };
    // The body is valid apart from the name, so a refusal comes from the name, the player, the
    // skulls or the number of re-foundings. The whole response is returned because the tests also
    // read the new guid and the skulls left.
    const auto refound = [&](const Account& who, const std::string& name) {
        Json body;
        body["gname"] = name;
        body["gdesc"] = "Born again.";
        body["joinType"] = 1;
        body["markBack"] = 3;
        body["markIcon"] = 17;
        return request(refoundRequest, who, body);
    };
    const auto allowed = [&](const Account& who) { return request(reorganizationRequest, who).reply; };

    Json asked = allowed(member);
    EXPECT_EQ(asked["ret"].int_value(), 0) << "only the master re-founds";
    EXPECT_EQ(asked["reorg_cnt"].int_value(), 0);
    EXPECT_EQ(asked["reorg_max_cnt"].int_value(), 3);
    EXPECT_EQ(allowed(master)["ret"].int_value(), 1);

    // More than enough skulls, so the three refusals that follow cannot be due to the price.
    skulls(5'000'000);
    EXPECT_EQ(refound(second, "Second Wind").reply["ret"].int_value(), 0) << "the second is no master";
    EXPECT_EQ(refound(master, "Night Owls").reply["ret"].int_value(), 0) << "a name another guild holds";
    EXPECT_EQ(refound(master, "   ").reply["ret"].int_value(), 0) << "a blank name";
    // The price is 1,000,000, so this is one skull short.
    skulls(999'999);
    EXPECT_EQ(refound(master, "Poor Crew").reply["ret"].int_value(), 0) << "too few skulls";
    Json priced;
    priced["gname"] = "Cheap";
    priced["gdesc"] = "";
    priced["joinType"] = 0;
    priced["markBack"] = 0;
    priced["markIcon"] = 0;
    priced["skull"] = 0;
    EXPECT_EQ(request(refoundRequest, master, priced).reply["ret"].int_value(), 0) << "the price is the server's";
    // The sum is unchanged, so the refused attempts cost nothing.
    EXPECT_EQ(request(refreshRequest, master).reply["skull"].int64_value(), 999'999);

    skulls(2'500'000);
    // The stock is set under the old id before the re-founding, to prove that it moves to the new
    // one.
    sql("UPDATE guilds SET stock = 700 WHERE guid = ?", {guid});
    const Json done = refound(master, "CREW").reply;
    ASSERT_EQ(done["ret"].int_value(), 1) << "its own name in other letters";
    const std::int64_t renewed = done["guid"].int64_value();
    EXPECT_NE(renewed, guid);
    // 2,500,000 less the price of 1,000,000.
    EXPECT_EQ(done["skull"].int64_value(), 1'500'000);
    const Json seen = entry(member);
    EXPECT_EQ(seen["guid"].int64_value(), renewed);
    EXPECT_EQ(seen["grade"].int_value(), 5);
    const Json& info = seen["info"];
    EXPECT_EQ(info["gname"].string_value(), "CREW");
    EXPECT_EQ(info["gdesc"].string_value(), "Born again.");
    EXPECT_EQ(info["joinType"].int_value(), 1);
    EXPECT_EQ(info["markBack"].int_value(), 3);
    EXPECT_EQ(info["markIcon"].int_value(), 17);
    EXPECT_EQ(info["count"].int_value(), 4);
    EXPECT_EQ(info["stock"].number_value(), 700);
    EXPECT_EQ(info["master_name"].string_value(), "Boss");
    EXPECT_EQ(gradeOf(master, second.uid), 2);
    EXPECT_EQ(join(player("Newcomer"), guid), 3) << "the old id names no guild";

    // Three re-foundings in a guild's life.
    EXPECT_EQ(allowed(master)["reorg_cnt"].int_value(), 1);
    // Enough for ten re-foundings, so the last refusal comes from the limit of three. Two more
    // succeed and the third attempt costs nothing: 10,000,000 - 2 × 1,000,000 = 8,000,000.
    skulls(10'000'000);
    EXPECT_EQ(refound(master, "Crew Two").reply["ret"].int_value(), 1);
    EXPECT_EQ(refound(master, "Crew Three").reply["ret"].int_value(), 1);
    asked = allowed(master);
    EXPECT_EQ(asked["ret"].int_value(), 0);
    EXPECT_EQ(asked["reorg_cnt"].int_value(), 3);
    EXPECT_EQ(refound(master, "Crew Four").reply["ret"].int_value(), 0);
    EXPECT_EQ(request(refreshRequest, master).reply["skull"].int64_value(), 8'000'000);
}

TEST_F(RunningGuildTest, MembersRankByPowerOrByWhatTheyDonatedWithinThePlayersOwnGuild)
{
    const struct {
        const Account* who;
        double power;
        double donated;
    } members[] = {{&master, 900, 0}, {&second, 3000, 40}, {&officer, 100, 500}, {&member, 2000, 0}};
    // Joining gave the three others the same power of 7000, which would leave their order open.
    // Distinct values make the ranking by power unambiguous.
    for (const auto& [who, power, donated] : members)
        sql("UPDATE guild_members SET power = ?, donate = ? WHERE uid = ?", {power, donated, who->uid});
    // Returns uid and value in the order received, so one comparison checks both. Without a guid
    // the body names no guild, and the server ranks the player's own.
    const auto ranked = [&](const Account& asker, int type, std::optional<std::int64_t> asked = std::nullopt) {
        Json body;
        body["type"] = type;
        if (asked)
            body["guid"] = *asked;
        std::vector<std::pair<std::int64_t, double>> order;
        const Json list = request(memberRankingRequest, asker, body).reply["list"];
        for (const Json& one : list.array_items()) {
            EXPECT_FALSE(one["name"].string_value().empty());
            EXPECT_TRUE(one.has("grade"));
            order.emplace_back(one["uid"].int64_value(), one[type == 0 ? "power" : "donate"].number_value());
        }
        return order;
    };
    using Order = std::vector<std::pair<std::int64_t, double>>;
    EXPECT_EQ(ranked(member, 0, guid),
              (Order{{second.uid, 3000}, {member.uid, 2000}, {master.uid, 900}, {officer.uid, 100}}));
    // Master and member both donated 0, and the master is expected first although the member has
    // more power (2000 against 900). Ties are therefore not settled by power.
    EXPECT_EQ(ranked(member, 1), (Order{{officer.uid, 500}, {second.uid, 40}, {master.uid, 0}, {member.uid, 0}}));
    const Account outsider = player("Outsider");
    EXPECT_TRUE(ranked(outsider, 0, guid).empty()) << "no other guild's members";
    // Asking for an id other than one's own guild gives an empty list, even to a player who has a
    // guild.
    EXPECT_TRUE(ranked(member, 0, guid + 1).empty());
}

} // namespace
} // namespace test
