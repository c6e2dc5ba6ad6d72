/*
 * Exercises what a guild's members do together: the board, buildings, both shops, the log, gifts,
 * daily missions and the fame they share. The fixture names three accounts and then founds a guild
 * for them, so each test begins with a master of grade 1, a deputy of grade 2 and a plain member
 * of grade 5. Tests act through requests and read the effect back through another request, often
 * from another member's account. Where play would take too long to reach a state, they write it
 * straight into the server's database, and they move `clock` to pass days and months.
 */
#include "ServerFixture.h"
#include "server/Database.h"
#include "server/features/Posts.h"

#include <functional>

namespace test {
namespace {

constexpr int setNameRequest = 4002;
constexpr int entryRequest = 7001;
constexpr int createRequest = 7002;
constexpr int joinRequest = 7006;
constexpr int changeRequest = 7007;
constexpr int gradeRequest = 7008;
constexpr int leaveRequest = 7009;
constexpr int removeRequest = 7016;
constexpr int stepDownRequest = 7203;
constexpr int liftRequest = 7205;
constexpr int boardRequest = 7030;
constexpr int writeRequest = 7031;
constexpr int editRequest = 7032;
constexpr int deleteRequest = 7033;
constexpr int likeRequest = 7034;
constexpr int translateRequest = 7035;
constexpr int shopRequest = 7027;
constexpr int buildingRequest = 7201;
constexpr int logRequest = 7202;
constexpr int giftsRequest = 7020;
constexpr int takeRequest = 7021;
constexpr int rebirthRequest = 7028;
constexpr int missionsRequest = 7025;
constexpr int claimRequest = 7127;
constexpr int warShopRequest = 7701;
constexpr int warShopGiftRequest = 7702;
constexpr int enterRequest = 7100;
constexpr int boxShownRequest = 94;
constexpr int fameBoxRequest = 93;
constexpr int postClaimRequest = 1002;
constexpr int couponRequest = 21;

/// A guild founded by its master, with a deputy and a plain member, as their games speak to the server.
class GuildActivityTest : public ServerTest {
protected:
    // Builds the guild by the same requests that the tests use, so a failure here points at
    // founding, joining or grading. The steps depend on their order: joining needs the guid, and
    // only someone already in the guild can be graded.
    void SetUp() override
    {
        Json found;
        found["gname"] = "Crew";
        found["gdesc"] = "";
        found["joinType"] = 0;
        found["markBack"] = 0;
        found["markIcon"] = 0;
        ASSERT_EQ(request(createRequest, master, found).reply["ret"].int_value(), 1);
        // The guild's id is read from the master's entry and kept for the join bodies and the SQL
        // statements of the tests.
        guid = request(entryRequest, master).reply["guid"].int64_value();
        for (const Account* joining : {&deputy, &member}) {
            Json body;
            body["guid"] = guid;
            // A join that succeeds answers 0 here, unlike the other requests of this fixture,
            // which answer 1.
            ASSERT_EQ(request(joinRequest, *joining, body).reply["ret"].int_value(), 0);
        }
        ASSERT_EQ(ret(master, gradeRequest, target(deputy.uid, 2)), 1);
    }

    // Logs a new account in and gives it a name, since the board, the log and the gifts show
    // names. The account belongs to no guild, so tests also use it for outsiders.
    Account player(const std::string& name)
    {
        const Account account = login();
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1);
        return account;
    }

    // Sends one request and returns its `ret` alone, for the cases where nothing else in the reply
    // matters. A refusal is mostly 0 and a success 1, with joining as the exception.
    int ret(const Account& account, int number, const Json& body = Json())
    {
        return request(number, account, body).reply["ret"].int_value();
    }

    // The body for requests that act on another member. The defaults suit those that look at the
    // uid alone; `bar` set to 1 makes a removal also keep the player from coming back.
    static Json target(std::int64_t uid, std::int64_t grade = 5, std::int64_t bar = 0)
    {
        Json body;
        body["set_uid"] = uid;
        body["set_grade"] = grade;
        body["banEver"] = bar;
        return body;
    }

    /// Sets the fame of the guild that `uid` belongs to, which the war shop spends.
    void setGuildFame(std::int64_t uid, double fame)
    {
        // The update below changes nothing if the guild has no row yet, so a row is made first.
        // One that exists is left as it is.
        sql("INSERT OR IGNORE INTO war_guilds (guid) SELECT guid FROM players WHERE uid = ?", {uid});
        sql("UPDATE war_guilds SET fame = ? WHERE guid = (SELECT guid FROM players WHERE uid = ?)", {fame, uid});
    }

    void sql(const std::string& statement, const std::vector<server::SqlValue>& values)
    {
        // Opens a connection of its own to the database file that the running server uses. The
        // change is made in one transaction, and the server finds it at its next request.
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] { db.execute(statement, values); });
    }

    Json board(const Account& account, std::int64_t skip = 0, std::int64_t author = 0)
    {
        Json body;
        body["skip"] = skip;
        // The page size that the board test relies on: twelve posts fill one page of ten and leave
        // two for the next.
        body["limit"] = 10;
        // An author of 0 asks for everybody's posts; any other uid narrows both the list and
        // `count` to that author.
        body["uid2"] = author;
        body["langCode"] = "en";
        return request(boardRequest, account, body).reply;
    }

    int post(const Account& account, const std::string& text)
    {
        Json body;
        // The name and grade are false on purpose. The board must show those of the account behind
        // the session, which only a differing body can prove.
        body["name"] = "Somebody Else";
        body["grade"] = 1;
        body["text"] = text;
        body["maingster"] = 100010031;
        body["maingster_r"] = 4;
        body["langCode"] = "en";
        return ret(account, writeRequest, body);
    }

    static Json naming(const std::string& fuid)
    {
        Json body;
        body["fuid"] = fuid;
        return body;
    }

    // These accounts log in while the fixture object is being built, after the base class and
    // before `SetUp`, so `SetUp` can rely on all three.
    Account master = player("Boss");
    Account deputy = player("Deputy");
    Account member = player("Member");
    std::int64_t guid = 0;
};

TEST_F(GuildActivityTest, TheBoardPagesNewestFirstUnderEachAuthorsOwnNameAndGrade)
{
    // Eleven posts and the member's one make twelve, so the first page runs from "hello" down to
    // "post 3" and the second holds "post 2" and "post 1".
    for (int i = 1; i <= 11; ++i)
        ASSERT_EQ(post(master, "post " + std::to_string(i)), 1);
    ASSERT_EQ(post(member, "hello"), 1);
    const Json first = board(member);
    EXPECT_EQ(first["count"].int_value(), 12);
    ASSERT_EQ(first["list"].size(), 10U);
    EXPECT_EQ(first["list"][0]["text"].string_value(), "hello");
    EXPECT_EQ(first["list"][0]["name"].string_value(), "Member");
    EXPECT_EQ(first["list"][0]["grade"].int_value(), 5) << "the session's grade, not the body's";
    EXPECT_EQ(first["list"][1]["text"].string_value(), "post 11");
    EXPECT_EQ(first["list"][1]["grade"].int_value(), 1);
    EXPECT_GT(first["list"][0]["tmIdx"].int64_value(), first["list"][1]["tmIdx"].int64_value());
    EXPECT_EQ(first["list"][0]["maingster"].int64_value(), 100010031);
    EXPECT_EQ(first["list"][0]["like"].int_value(), 0);
    EXPECT_EQ(first["list"][0]["trans"].string_value(), "") << "no translation, so the game offers none";
    EXPECT_EQ(first["list"][0]["det"].string_value(), "en");
    // Skips the ten posts already seen; the oldest of all comes last.
    const Json second = board(member, 10);
    ASSERT_EQ(second["list"].size(), 2U);
    EXPECT_EQ(second["list"][1]["text"].string_value(), "post 1");
    const Json own = board(master, 0, member.uid);
    EXPECT_EQ(own["count"].int_value(), 1);
    EXPECT_EQ(own["list"][0]["text"].string_value(), "hello");
    // The lobby's entry answers the `tmIdx` of the newest post, which must move with every post
    // written or deleted.
    EXPECT_EQ(request(entryRequest, member).reply["tmIdxMax"].int64_value(), first["list"][0]["tmIdx"].int64_value())
        << "the lobby's badge compares with the newest post";
    // With the newest post gone the badge compares with the one now newest, and the next post still counts on.
    ASSERT_EQ(ret(member, deleteRequest, naming(first["list"][0]["fuid"].string_value())), 1);
    EXPECT_EQ(request(entryRequest, member).reply["tmIdxMax"].int64_value(), first["list"][1]["tmIdx"].int64_value());
    ASSERT_EQ(post(member, "hello again"), 1);
    // The number of a deleted post is not given out again. A new post must stand above the highest
    // number ever seen, or a game that remembers that number would show no badge.
    EXPECT_GT(board(member)["list"][0]["tmIdx"].int64_value(), first["list"][0]["tmIdx"].int64_value());

    const Account outsider = player("Outsider");
    // Someone without a guild can neither read nor write, and an empty text or one of 401
    // characters is refused even from a member.
    EXPECT_EQ(board(outsider)["ret"].int_value(), 0);
    EXPECT_EQ(post(outsider, "let me in"), 0);
    EXPECT_EQ(post(member, ""), 0);
    EXPECT_EQ(post(member, std::string(401, 'x')), 0);
}

TEST_F(GuildActivityTest, LikesCountOncePerMemberAndOnlyAuthorsOrTheTopTwoGradesChangePosts)
{
    ASSERT_EQ(post(master, "from the boss"), 1);
    ASSERT_EQ(post(member, "from a member"), 1);
    const Json list = board(member)["list"];
    // The list is newest first, so the member's later post is at index 0 and the master's at index
    // 1.
    const std::string members = list[0]["fuid"].string_value();
    const std::string masters = list[1]["fuid"].string_value();

    const Json liked = request(likeRequest, member, naming(masters)).reply;
    EXPECT_EQ(liked["ret"].int_value(), 1);
    EXPECT_EQ(liked["like"].int_value(), 1);
    EXPECT_EQ(request(likeRequest, member, naming(masters)).reply["like"].int_value(), 1) << "once per member";
    EXPECT_EQ(request(likeRequest, deputy, naming(masters)).reply["like"].int_value(), 2);
    const Json translation = request(translateRequest, member, naming(masters)).reply;
    EXPECT_EQ(translation["trans"].string_value(), "");
    EXPECT_EQ(translation["det"].string_value(), "en");

    Json edit = naming(masters);
    edit["text"] = "mine now";
    EXPECT_EQ(ret(member, editRequest, edit), 0) << "only the author edits";
    // The same body now names the member's own post, so the author is the only thing that differs
    // from the refused edit.
    edit["fuid"] = members;
    EXPECT_EQ(ret(member, editRequest, edit), 1);
    EXPECT_EQ(board(master)["list"][0]["text"].string_value(), "mine now");

    struct Case {
        const Account* who;
        const std::string* fuid;
        int expected;
    };
    // The rows run in order and each changes what the next one finds. A plain member cannot delete
    // the master's post, the master deletes the member's, and the deputy deletes even the
    // master's. The last row names a post that is already gone.
    for (const Case& deletion : {Case{&member, &masters, 0}, Case{&master, &members, 1}, Case{&deputy, &masters, 1},
                                 Case{&member, &masters, 0}})
        EXPECT_EQ(ret(*deletion.who, deleteRequest, naming(*deletion.fuid)), deletion.expected);
    EXPECT_EQ(board(member)["count"].int_value(), 0);

    ASSERT_EQ(post(master, "other guild cannot see"), 1);
    const Account stranger = player("Stranger");
    Json found;
    found["gname"] = "Rivals";
    found["gdesc"] = "";
    found["joinType"] = 0;
    found["markBack"] = 0;
    found["markIcon"] = 0;
    // Founding a second guild makes the stranger a master, so the refusals below come from the
    // post belonging to another guild and not from a low grade.
    ASSERT_EQ(ret(stranger, createRequest, found), 1);
    const std::string fuid = board(master)["list"][0]["fuid"].string_value();
    for (const int number : {likeRequest, deleteRequest})
        EXPECT_EQ(ret(stranger, number, naming(fuid)), 0);
    // Text that names no post is answered as a refusal, not as a match for some other row.
    EXPECT_EQ(request(likeRequest, stranger, naming("1 OR 1=1")).reply["ret"].int_value(), 0);
}

// Levels and costs go together: a building's first level costs 10,000 from the stock and the
// headquarters' second 20,000. No other building may rise above the headquarters, and each level
// of the headquarters adds one place to the fifty members.
TEST_F(GuildActivityTest, TheMasterRaisesBuildingsWithTheStockAndTheHeadquartersAddsMembers)
{
    auto levelUp = [&](const Account& who, int kind) {
        Json body;
        body["type"] = kind;
        return request(buildingRequest, who, body).reply;
    };
    constexpr int headquarters = 0;
    constexpr int factory = 3;
    EXPECT_EQ(levelUp(master, headquarters)["ret"].int_value(), 0) << "no stock";
    // Enough for two first levels, 35,000 - 10,000 - 10,000 = 15,000, but not for the
    // headquarters' second. The two refusals that follow therefore have other reasons than the
    // stock.
    sql("UPDATE guilds SET stock = 35000 WHERE guid = ?", {guid});
    EXPECT_EQ(levelUp(deputy, headquarters)["ret"].int_value(), 0) << "the master's alone";
    EXPECT_EQ(levelUp(master, factory)["ret"].int_value(), 0) << "below the headquarters only";
    const Json raised = levelUp(master, headquarters);
    ASSERT_EQ(raised["ret"].int_value(), 1);
    EXPECT_EQ(raised["stock"].number_value(), 25000);
    EXPECT_EQ(raised["maxCount"].int_value(), 51);
    // The position in the array is the building's `type`, so the headquarters come first and the
    // factory is the fourth number.
    EXPECT_EQ(raised["building"].dump(), "[1,0,0,0,0,0,0]");
    EXPECT_EQ(levelUp(master, factory)["stock"].number_value(), 15000);
    EXPECT_EQ(levelUp(master, factory)["ret"].int_value(), 0) << "the factory stands at the headquarters' level";
    EXPECT_EQ(levelUp(master, headquarters)["ret"].int_value(), 0) << "level 2 costs 20,000";

    const Json info = request(entryRequest, member).reply["info"];
    EXPECT_EQ(info["maxCount"].int_value(), 51);
    EXPECT_EQ(info["building"].dump(), "[1,0,0,1,0,0,0]");
    EXPECT_EQ(info["buildingLevel"].int_value(), 2) << "the guild's building level is the sum of its buildings'";

    // With this much stock only the top level can be the reason for the refusal. Ten levels give
    // 50 + 10 = 60 places.
    sql("UPDATE guilds SET stock = 1e12, buildings = '[10,0,0,0,0,0,0]' WHERE guid = ?", {guid});
    EXPECT_EQ(levelUp(master, headquarters)["ret"].int_value(), 0) << "ten is the top";
    EXPECT_EQ(request(entryRequest, member).reply["info"]["maxCount"].int_value(), 60);
    Json wrong;
    wrong["type"] = 7;
    // Types run from 0 to 6. One outside them is a bad request, answered by the status and not by
    // `ret`.
    EXPECT_EQ(request(buildingRequest, master, wrong).status, 400);
}

TEST_F(GuildActivityTest, TheShopChargesItsOwnPriceInSkulls)
{
    // The amount is chosen for the prices: 1100 - 800 leaves 300, too little for the next tool and
    // exactly the price of the last.
    sql("UPDATE players SET skull = 1100 WHERE uid = ?", {member.uid});
    auto buy = [&](std::int64_t tool, double claimed) {
        Json body;
        // `claimed` stands for the price that the game believes in. The calls pass 0, 1 and 5 to
        // show that it has no influence.
        body["id"] = tool;
        body["useSkull"] = claimed;
        return request(shopRequest, member, body).reply;
    };
    const Json bought = buy(100020041, 0);
    EXPECT_EQ(bought["ret"].int_value(), 1);
    EXPECT_EQ(bought["skull"].int_value(), 300) << "800 skulls, whatever the body says";
    const Json refused = buy(100020042, 1);
    EXPECT_EQ(refused["ret"].int_value(), 0) << "too few skulls";
    EXPECT_EQ(refused["skull"].int_value(), 300);
    EXPECT_EQ(buy(100020001, 0)["ret"].int_value(), 0) << "not sold in the shop";
    const Json last = buy(100020044, 5);
    EXPECT_EQ(last["ret"].int_value(), 1) << "skulls equal to the price are enough";
    EXPECT_EQ(last["skull"].int_value(), 0);
}

/// The war shop's goods cost the guild's fame, grant the server's amounts and keep to their monthly limits.
TEST_F(GuildActivityTest, TheWarShopSellsForItsOwnFameWithinEachGoodsMonthlyLimit)
{
    const auto buy = [&](const Account& buyer, std::int64_t key) {
        Json body;
        body["key"] = key;
        body["fame"] = 0;
        return request(warShopRequest, buyer, body).reply;
    };
    // Amounts other than zero show that a purchase adds to what the player has: 7 skulls become
    // 57, and one `face_off` becomes two.
    sql("UPDATE players SET skull = 7, face_off = 1 WHERE uid = ?", {member.uid});
    // Pays for one good at 200 and leaves 50, so the same good bought again fails for want of
    // fame.
    setGuildFame(member.uid, 250);
    const Json gems = buy(member, 6);
    EXPECT_EQ(gems["ret"].int_value(), 1);
    EXPECT_EQ(gems["fame"].int_value(), 50) << "200 fame, whatever the body says";
    EXPECT_EQ(gems["gem"].int_value(), 100);
    struct Refused {
        const char* what;
        std::int64_t key;
        int code;
    };
    // Code 2 tells the game that fame is short, while 0 covers goods that are not on sale. None of
    // the refusals may touch the 50 fame that are left.
    for (const Refused& c : {Refused{"too little fame", 6, 2}, Refused{"no such good", 99, 0},
                             Refused{"the box opener is not on sale", 9, 0}}) {
        const Json refused = buy(member, c.key);
        EXPECT_EQ(refused["ret"].int_value(), 0) << c.what;
        EXPECT_EQ(refused["err_code"].int_value(), c.code) << c.what;
        EXPECT_EQ(refused["fame"].int_value(), 50) << c.what;
    }

    setGuildFame(member.uid, 100000);
    const Json skulls = buy(member, 5);
    EXPECT_EQ(skulls["skull"].int_value(), 57);
    EXPECT_EQ(skulls["fame"].int_value(), 99800);
    // Three purchases at 800 each use up the month's limit for this good. The count starts from
    // the one set above, so it runs from 2 to 4.
    for (int n = 2; n <= 4; ++n)
        EXPECT_EQ(buy(member, 3)["faceOff"].int_value(), n);
    const Json limited = buy(member, 3);
    EXPECT_EQ(limited["ret"].int_value(), 0);
    EXPECT_EQ(limited["err_code"].int_value(), 3) << "the month's limit";
    // The refused fourth purchase costs nothing: 99,800 - 2,400 = 97,400.
    EXPECT_EQ(limited["fame"].int_value(), 99800 - 3 * 800);
    EXPECT_EQ(buy(member, 7)["changeGemTool"].int_value(), 1) << "another good has a limit of its own";
    // No calendar month is longer than 31 days, so this step reaches another month from any date.
    clock += 31 * 24 * 3600;
    EXPECT_EQ(buy(member, 3)["faceOff"].int_value(), 5) << "a new month";

    // Fame is a guild member's: without a guild nothing is sold.
    const Account loner = player("Loner");
    // Fame of the player's own does not help, since the shop draws on a guild's fame and this
    // player has none to draw on.
    sql("UPDATE players SET fame = 1000 WHERE uid = ?", {loner.uid});
    EXPECT_EQ(buy(loner, 6)["err_code"].int_value(), 0);
    EXPECT_EQ(request(warShopGiftRequest, loner).reply["ret"].int_value(), 0);
}

/// The war shop's fame gift is taken once; the login then says so, and a gift the settings do not offer is none.
TEST_F(GuildActivityTest, TheWarShopGiftIsTakenOnceWhileTheSettingsOfferIt)
{
    // A login replaces the session that the account goes on with.
    const auto offered = [&](Account& account) {
        Json body;
        body["uid"] = account.uid;
        body["uuid"] = account.uuid;
        const Json reply = request(wire::loginRequest, "", body).reply;
        account.session = reply["sskey"].string_value();
        // The login answers 100 while the gift waits, 200 once the account has taken it and 0 if
        // the settings offer none.
        return reply["warshop_gift"].int_value();
    };
    // A known start makes the total plain: 20 and the gift's 500 give 520.
    setGuildFame(member.uid, 20);
    EXPECT_EQ(offered(member), 100);
    const Json gift = request(warShopGiftRequest, member).reply;
    EXPECT_EQ(gift["ret"].int_value(), 1);
    EXPECT_EQ(gift["fameValue"].int_value(), 500);
    EXPECT_EQ(gift["fame"].int_value(), 520);
    EXPECT_EQ(request(warShopGiftRequest, member).reply["ret"].int_value(), 0) << "once";
    EXPECT_EQ(offered(member), 200);

    server::ServerConfig settings;
    // The deputy has not taken the gift, so a 0 at this login can only come from the settings.
    settings.events.warshopGift = 0;
    start(settings);
    EXPECT_EQ(offered(deputy), 0);
    EXPECT_EQ(request(warShopGiftRequest, deputy).reply["ret"].int_value(), 0);
}

// Does one thing of each sort and then compares the whole log, entry by entry. `name` is the one
// whom the entry concerns, and `name2` with `uid2` the one who acted, except in a renaming, where
// `name2` is the guild's new name and `uid2` stays 0.
TEST_F(GuildActivityTest, TheLogRecordsTheGuildsEventsNewestFirst)
{
    const Account joiner = player("Joiner");
    Json body;
    body["guid"] = guid;
    ASSERT_EQ(ret(joiner, joinRequest, body), 0);
    // From 5 to 3 is a rise, since a lower number is a higher grade; the next line's step from 3
    // to 4 is a fall. The log gives them the types 3 and 4.
    ASSERT_EQ(ret(master, gradeRequest, target(member.uid, 3)), 1);
    ASSERT_EQ(ret(master, gradeRequest, target(member.uid, 4)), 1);
    // A removal that also bars the player writes two entries, type 5 for the removal and type 7
    // for the bar. Lifting the bar then adds type 8.
    ASSERT_EQ(ret(deputy, removeRequest, target(joiner.uid, 5, 1)), 1);
    ASSERT_EQ(ret(deputy, liftRequest, target(joiner.uid)), 1);
    Json rename;
    rename["gname"] = "New Crew";
    ASSERT_EQ(ret(master, changeRequest, rename), 1);
    // Exactly the cost of the headquarters' first level, so that the building entry can be made.
    sql("UPDATE guilds SET stock = 10000 WHERE guid = ?", {guid});
    Json building;
    building["type"] = 0;
    ASSERT_EQ(ret(master, buildingRequest, building), 1);
    // The master names no successor: the deputy, the highest grade left, becomes the master, and
    // the log shows him as taking over from Boss.
    ASSERT_EQ(ret(master, stepDownRequest), 1);
    Json leave;
    leave["permanent"] = 0;
    ASSERT_EQ(ret(member, leaveRequest, leave), 1);

    const Json log = request(logRequest, deputy).reply["list"];
    struct Entry {
        int type;
        std::string name;
        std::string name2;
        std::int64_t uid2;
    };
    // Read it from the bottom for the order of events. The last five entries, before the member's
    // rise, come from the joiner's arrival and from `SetUp`: the founding, two joins and the
    // deputy's grade.
    const std::vector<Entry> expected{{1, "Member", "", 0},
                                      {9, "Deputy", "Boss", master.uid},
                                      {6, "Boss", "", 0},
                                      {2, "Boss", "New Crew", 0},
                                      {8, "Joiner", "Deputy", deputy.uid},
                                      {7, "Joiner", "Deputy", deputy.uid},
                                      {5, "Joiner", "Deputy", deputy.uid},
                                      {4, "Member", "Boss", master.uid},
                                      {3, "Member", "Boss", master.uid},
                                      {0, "Joiner", "", 0},
                                      {3, "Deputy", "Boss", master.uid},
                                      {0, "Member", "", 0},
                                      {0, "Deputy", "", 0},
                                      {0, "Boss", "", 0}};
    // Ends the test if the sizes differ, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(log.size(), expected.size()) << log.dump();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i]["type"].int_value(), expected[i].type);
        EXPECT_EQ(log[i]["name"].string_value(), expected[i].name);
        EXPECT_EQ(log[i]["name2"].string_value(), expected[i].name2);
        EXPECT_EQ(log[i]["uid2"].int64_value(), expected[i].uid2);
    }
    EXPECT_EQ(log[0]["uid"].int64_value(), member.uid);
    EXPECT_EQ(log[0]["day"].string_value(), "2027-01-01");
    EXPECT_EQ(request(logRequest, member).reply["list"].size(), 0U) << "a former member reads nothing";
}

TEST_F(GuildActivityTest, GuildEventsLeaveGiftsThatAreHandedOverOnce)
{
    Json rebirth;
    rebirth["mr"] = 120;
    rebirth["mark"] = 1000.0;
    rebirth["ms"] = 0.0;
    // The index marks this donation. Sending it a second time is accepted, yet the stock stays at
    // 10,000 and the master's gift count at 1.
    rebirth["gibuIndex"] = 1;
    ASSERT_EQ(ret(member, rebirthRequest, rebirth), 1);
    EXPECT_EQ(ret(member, rebirthRequest, rebirth), 1) << "the same index again donates nothing";
    EXPECT_EQ(request(entryRequest, master).reply["info"]["stock"].number_value(), 10000);
    EXPECT_EQ(request(entryRequest, master).reply["gift"].int_value(), 1);
    EXPECT_EQ(request(giftsRequest, member).reply["list"].size(), 0U) << "the donor finds no gift of its own";

    Json building;
    building["type"] = 0;
    // Uses up the donated 10,000 and leaves a second gift for the guild's members, worth 20,
    // beside the donation's 10.
    ASSERT_EQ(ret(master, buildingRequest, building), 1);
    const Json box = request(giftsRequest, deputy).reply;
    // Both events have reached the deputy, who caused neither. The list begins with the older
    // gift, the donation.
    ASSERT_EQ(box["list"].size(), 2U);
    const Json donation = box["list"][0];
    EXPECT_EQ(donation["type"].int_value(), 1);
    EXPECT_EQ(donation["value"].int_value(), 10);
    EXPECT_EQ(donation["sender"].string_value(), "Member");
    EXPECT_EQ(donation["min"].int_value(), 7 * 24 * 60);
    EXPECT_EQ(box["list"][1]["value"].int_value(), 20);
    EXPECT_EQ(box["list"][1]["level"].int_value(), 1);
    EXPECT_EQ(box["skull"].int_value(), 0);

    // A skull gift written directly, with a life of only a minute. It comes third in the deputy's
    // list, after the two gifts from the guild's events.
    sql("INSERT INTO guild_gifts (uid, guid, title, type, value, icon, created, expires) "
        "VALUES (?, ?, 'Skulls', 7, 500, 7, ?, ?)",
        {deputy.uid, guid, startTime, startTime + 60});
    const std::string skulls = request(giftsRequest, deputy).reply["list"][2]["pid"].string_value();
    Json take;
    // The member who asks first is of the same guild, so the refusal shows that a gift belongs to
    // one uid and not to the guild.
    take["pid"] = skulls;
    EXPECT_EQ(ret(member, takeRequest, take), 0) << "another member's gift";
    const Json taken = request(takeRequest, deputy, take).reply;
    EXPECT_EQ(taken["ret"].int_value(), 1);
    EXPECT_EQ(taken["skull"].int_value(), 500);
    EXPECT_EQ(taken["monthPackage"].int_value(), 0);
    EXPECT_EQ(ret(deputy, takeRequest, take), 0) << "once";
    // Three gifts less the one taken; the refused attempts do not lower the count.
    EXPECT_EQ(request(entryRequest, deputy).reply["gift"].int_value(), 2);

    // Exactly the 10,080 minutes that `min` gave for the donation. At that very second the gift
    // already counts as expired, so it can be neither taken nor listed.
    clock += 7 * 86400;
    take["pid"] = donation["pid"];
    EXPECT_EQ(ret(deputy, takeRequest, take), 0) << "expired";
    EXPECT_EQ(request(giftsRequest, deputy).reply["list"].size(), 0U);
    EXPECT_EQ(request(entryRequest, deputy).reply["gift"].int_value(), 0) << "the lobby's badge goes with them";
}

// Covers the missions' limits: one claim of each in a day, a jump no larger than the one offered,
// and tools that open after fifteen attendances. The offered jump grows with the guild's
// attendances, so the claims by several members are linked and their order matters.
TEST_F(GuildActivityTest, DailyMissionsAreClaimedOnceADayAndTheJumpMustBeTheOffer)
{
    auto claim = [&](const Account& who, int id, std::int64_t jump = 0) {
        Json body;
        body["id"] = id;
        // Only the jump carries the player's round and the size of the jump asked for; the other
        // missions are named by their id alone.
        if (id == 7) {
            body["r"] = 300;
            body["jumpR"] = jump;
        }
        return request(claimRequest, who, body).reply;
    };
    auto missionOf = [&](const Account& who, int id) {
        const Json list = request(missionsRequest, who).reply["list"];
        for (const Json& row : list.array_items())
            if (row["id"].int_value() == id)
                return row;
        // Reports the missing mission without ending the test. The empty value lets the caller's
        // lookup go on and fail in its own check.
        ADD_FAILURE() << "no mission " << id;
        return Json();
    };
    EXPECT_EQ(request(missionsRequest, master).reply["list"].size(), 7U);
    EXPECT_EQ(missionOf(master, 4)["enable"].int_value(), 0) << "tools wait for fifteen attendances";
    EXPECT_EQ(missionOf(master, 6)["value"].int_value(), 100);
    EXPECT_EQ(missionOf(master, 7)["jumpR"].int_value(), 10);

    const Json attended = claim(member, 11);
    EXPECT_EQ(attended["ret"].int_value(), 1);
    EXPECT_EQ(attended["gem"].int_value(), 10);
    EXPECT_EQ(attended["skull"].int_value(), 1);
    EXPECT_EQ(attended["guild_attend_sum"].int_value(), 1);
    EXPECT_EQ(claim(member, 11)["ret"].int_value(), 0) << "once a day";
    EXPECT_EQ(missionOf(member, 11)["complete"].int_value(), 1);
    ASSERT_EQ(claim(deputy, 11)["ret"].int_value(), 1);
    // Two members have attended, so the master's offer has grown from 10 to 10 + 2 = 12, although
    // he has not attended himself.
    const Json jump = missionOf(master, 7);
    EXPECT_EQ(jump["guild_jump_sum"].int_value(), 2);
    EXPECT_EQ(jump["jumpR"].int_value(), 12);

    struct Case {
        std::int64_t jump;
        int expected;
    };
    // One above the offer, zero and a negative jump are refused and do not use up the day's claim,
    // or the 12 after them would fail. The second 12 is refused because the claim is then spent.
    for (const Case& asked : {Case{13, 0}, Case{0, 0}, Case{-5, 0}, Case{12, 1}, Case{12, 0}}) {
        SCOPED_TRACE(asked.jump);
        const Json reply = claim(master, 7, asked.jump);
        EXPECT_EQ(reply["ret"].int_value(), asked.expected);
        if (asked.expected == 1) {
            EXPECT_EQ(reply["jumpR"].int_value(), asked.jump);
        }
    }
    // Less than the offer is accepted, since a game may shorten the jump so that it does not pass
    // the player's best round.
    EXPECT_EQ(claim(deputy, 7, 4)["ret"].int_value(), 1) << "cut down to the best round";
    EXPECT_EQ(claim(member, 7, 10)["ret"].int_value(), 1) << "the fallback";

    const Json fame = claim(member, 6);
    EXPECT_EQ(fame["fame"].int_value(), 100);
    EXPECT_EQ(fame["fameValue"].int_value(), 100);
    EXPECT_EQ(claim(member, 4)["ret"].int_value(), 0);
    // Fifteen days of attendance are put in place at once. Claiming the tools spends them, and the
    // sum goes back to 0.
    sql("UPDATE guild_missions SET attend_sum = 15 WHERE uid = ?", {member.uid});
    EXPECT_EQ(missionOf(member, 4)["enable"].int_value(), 1);
    EXPECT_EQ(claim(member, 4)["ret"].int_value(), 1);
    EXPECT_EQ(missionOf(member, 4)["guild_attend_sum"].int_value(), 0);

    // `startTime` is a midnight in UTC, so this is the last second of the same day, and one second
    // more opens the missions again.
    clock += 86400 - 1;
    EXPECT_EQ(claim(member, 11)["ret"].int_value(), 0) << "the same day until midnight UTC";
    clock += 1;
    EXPECT_EQ(missionOf(member, 11)["enable"].int_value(), 1);
    // The sum starts again from the 0 that the tools left, so this attendance gives 1 and not 16.
    EXPECT_EQ(claim(member, 11)["guild_attend_sum"].int_value(), 1);
    EXPECT_EQ(claim(member, 2)["gem"].int_value(), 20);
    EXPECT_EQ(claim(player("Outsider"), 11)["ret"].int_value(), 0);
}

/// Every grant of fame reaches the guild's total, which each member's entry and the game's start answer; a player
/// outside a guild keeps his own.
TEST_F(GuildActivityTest, FameFromBoxesPostsAndCouponsIsTheGuildsOutsideAGuildThePlayers)
{
    server::ServerConfig config;
    // A coupon worth 30 fame. The settings hold the bare code, while the game sends it with "##"
    // in front.
    config.coupons = {{"FAMOUS", 0, 0, 30}};
    start(config);
    const Account loner = player("Loner");

    const auto box = [&](const Account& account, const char* get) {
        Json body;
        body["get"] = get;
        // Compares the text; comparing the bare pointers would depend on where the literals are
        // stored.
        if (std::string_view(get) == "touch") {
            // A box has to be shown before it can be opened, and the clock moves on first, so that
            // each opening belongs to a fresh showing. The video needs no showing of its own.
            clock += 10;
            EXPECT_EQ(ret(account, boxShownRequest), 1);
        } else {
            body["isEvent1st"] = 1;
        }
        return request(fameBoxRequest, account, body).reply["fame"].int64_value();
    };
    const auto post = [&](const Account& account) {
        // Puts the post into the database directly and claims it by request, so the fame still
        // comes through the server's own handling. The transaction hands out the new post's id,
        // which the claim sends as text.
        server::Database db(folder.path() / "server" / "server.sqlite");
        const std::int64_t pid = db.transaction([&] {
            return server::seedPost(db, account.uid, {.kind = 14, .value = 12, .title = "Fame"}, clock.load());
        });
        Json body;
        body["pid"] = std::to_string(pid);
        return request(postClaimRequest, account, body).reply["fame"].int64_value();
    };
    const auto coupon = [&](const Account& account) {
        Json body;
        body["id"] = "##FAMOUS";
        return request(couponRequest, account, body).reply["totalFame"].int64_value();
    };
    struct Grant {
        const char* what;
        std::function<std::int64_t(const Account&)> give;
        std::int64_t amount;
    };
    // Each row gives its fame by another way but answers the total after it, so one loop can check
    // them all. The video follows the box it belongs to, so the rows keep this order.
    const Grant grants[] = {
        {"an opened strong box", [&](const Account& a) { return box(a, "touch"); }, 50},
        {"its video", [&](const Account& a) { return box(a, "movie"); }, 100},
        {"a fame post", post, 12},
        {"a fame coupon", coupon, 30},
    };
    const auto shown = [&](const Account& account, int number) {
        return static_cast<std::int64_t>(request(number, account).reply["fame"].number_value());
    };

    // Both totals are followed from their present values, so the checks rest only on what each
    // grant adds. After the four rows each has grown by 50 + 100 + 12 + 30 = 192.
    std::int64_t guildFame = shown(master, entryRequest);
    std::int64_t lonerFame = shown(loner, enterRequest);
    for (const Grant& grant : grants) {
        SCOPED_TRACE(grant.what);
        guildFame += grant.amount;
        // The member and the loner take the same grant in turn. The first must raise the guild's
        // total for everyone in it, and the second must leave that total as it was.
        EXPECT_EQ(grant.give(member), guildFame) << "the total answered is the guild's";
        EXPECT_EQ(shown(master, entryRequest), guildFame) << "another member sees it";
        EXPECT_EQ(shown(member, entryRequest), guildFame);
        EXPECT_EQ(shown(deputy, enterRequest), guildFame) << "and the game's start shows it";

        lonerFame += grant.amount;
        EXPECT_EQ(grant.give(loner), lonerFame);
        EXPECT_EQ(shown(loner, enterRequest), lonerFame);
        // Without a guild the lobby's entry and the game's start must still agree, both showing
        // the player's own fame.
        EXPECT_EQ(shown(loner, entryRequest), lonerFame);
        EXPECT_EQ(shown(master, entryRequest), guildFame) << "a stranger's fame is not the guild's";
    }
}

} // namespace
} // namespace test
