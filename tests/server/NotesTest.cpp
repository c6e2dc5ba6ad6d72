/*
 * Checks notes between players, from sending and reading to deleting, together with blocks,
 * favourites and the search by name. The tests mostly start from accounts made by named(), since a
 * note to a player without a name is refused. Sender and recipient hold separate copies of a note,
 * so both boxes are examined after a send or a delete. Blocks and favourites likewise belong to
 * the account that set them. The helpers build the request bodies and reduce the replies to what
 * the tests compare.
 */
#include "ServerFixture.h"

#include <set>

namespace test {
namespace {

constexpr int setNameRequest = 4002;
constexpr int inboxRequest = 7601;
constexpr int inboxDeleteRequest = 7602;
constexpr int sentRequest = 7603;
constexpr int sentDeleteRequest = 7604;
constexpr int sendRequest = 7605;
constexpr int favouritesRequest = 7606;
constexpr int addFavouriteRequest = 7607;
constexpr int removeFavouriteRequest = 7608;
constexpr int searchRequest = 7609;
constexpr int blocksRequest = 7610;
constexpr int blockRequest = 7611;
constexpr int unblockRequest = 7612;

// Requests run under the session of the Account passed in, so the choice of Account decides whose
// boxes and lists are touched.
class NotesTest : public ServerTest {
protected:
    // Uses EXPECT because gtest's fatal assertions work only in functions returning void; the
    // account is returned even if naming it failed.
    Account named(const std::string& name)
    {
        const Account account = login();
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1) << name;
        return account;
    }

    // The names in the body are deliberately false. Only the session and suid identify the two
    // players, so a test that later reads "Abe" or "Bea" knows the server looked the name up
    // itself.
    Json send(const Account& from, const Account& to, const std::string& text)
    {
        Json body;
        body["name"] = "somebody else";
        body["maingster"] = 100010005;
        body["suid"] = to.uid;
        body["sname"] = "whoever";
        body["smaingster"] = 100010001;
        body["text"] = text;
        return request(sendRequest, from, body).reply;
    }

    // The result is 1 for a note that was delivered, 0 for one that was refused and -1 when the
    // recipient has blocked the sender.
    int sendAnswer(const Account& from, const Account& to, const std::string& text)
    {
        return send(from, to, text)["ret"].int_value();
    }

    // The request number picks the inbox or the sent box. Skip counts rows, not pages.
    Json page(int number, const Account& account, int skip)
    {
        Json body;
        body["skip"] = skip;
        return request(number, account, body).reply;
    }

    /// Logs in again, as the next start does, and takes the new session.
    std::int64_t loginNoteIndex(Account& account)
    {
        Json body;
        body["uid"] = account.uid;
        body["uuid"] = account.uuid;
        const Json reply = request(wire::loginRequest, "", body, account.world).reply;
        // A new login invalidates the previous session, so the caller's Account must be updated or
        // its next request would be refused.
        account.session = reply["sskey"].string_value();
        return reply["noteTmIdx"].int64_value();
    }

    // Serves for suid, buid and zuid alike, and also for sending a plain number under another key,
    // as the malformed requests do.
    Json withUid(const char* key, std::int64_t uid)
    {
        Json body;
        body[key] = uid;
        return body;
    }

    std::vector<std::string> searchNames(const Account& account, const std::string& keyword)
    {
        Json body;
        body["keyword"] = keyword;
        std::vector<std::string> names;
        // The list is taken into a local first, so that the loop does not walk rows belonging to
        // the temporary Answer.
        const Json list = request(searchRequest, account, body).reply["list"];
        for (const Json& row : list.array_items())
            names.push_back(row["name"].string_value());
        return names;
    }
};

TEST_F(NotesTest, ANoteReachesTheOtherInboxUnderTheSessionsNameAndLightsItsLogin)
{
    const Account a = named("Abe");
    Account b = named("Bea");
    EXPECT_EQ(loginNoteIndex(b), 0);
    EXPECT_EQ(sendAnswer(a, b, "hello"), 1);

    const Json inbox = page(inboxRequest, b, 0);
    ASSERT_EQ(inbox["count"].int_value(), 1);
    const Json note = inbox["list"][0];
    EXPECT_EQ(note["suid"].int64_value(), a.uid);
    EXPECT_EQ(note["sname"].string_value(), "Abe") << "the sender is the session's, not the body's";
    // Unlike the sender's name, this value is taken from the body as sent.
    EXPECT_EQ(note["maingster"].int_value(), 100010005);
    EXPECT_EQ(note["text"].string_value(), "hello");
    EXPECT_EQ(note["min"].int_value(), 0);
    const Json sent = page(sentRequest, a, 0);
    ASSERT_EQ(sent["count"].int_value(), 1);
    // In the sent box sname and suid describe the recipient, whereas in the inbox the same fields
    // describe the sender.
    EXPECT_EQ(sent["list"][0]["sname"].string_value(), "Bea");
    EXPECT_EQ(sent["list"][0]["suid"].int64_value(), b.uid);
    EXPECT_EQ(page(inboxRequest, a, 0)["count"].int_value(), 0);

    // Login reports the index of the waiting note itself, not a count or a flag, and falls back to
    // 0 once the inbox is empty.
    EXPECT_EQ(loginNoteIndex(b), note["noteTmIdx"].int64_value());
    Json one;
    one["fuid"] = note["fuid"];
    request(inboxDeleteRequest, b, one);
    EXPECT_EQ(loginNoteIndex(b), 0) << "a deleted note leaves no badge behind";
    EXPECT_EQ(page(sentRequest, a, 0)["count"].int_value(), 1) << "the sender keeps its copy";
}

TEST_F(NotesTest, NotesThatCannotGoAreRefusedAndABlockSaysSo)
{
    const Account a = named("Abe");
    const Account b = named("Bea");
    const Account nameless = login();
    // The two long texts sit on either side of the limit: 200 characters pass and 201 do not.
    const struct {
        const char* what;
        const Account& to;
        std::string text;
        int ret;
    } cases[] = {
        {"empty", b, "", 0},
        {"as long as allowed", b, std::string(200, 'x'), 1},
        {"too long", b, std::string(201, 'x'), 0},
        {"to oneself", a, "me", 0},
        {"to a player without a name", nameless, "hi", 0},
    };
    for (const auto& each : cases)
        EXPECT_EQ(sendAnswer(a, each.to, each.text), each.ret) << each.what;
    // A body that is malformed gets status 400, while a well-formed note that may not be sent is
    // told so through ret.
    EXPECT_EQ(request(sendRequest, a, withUid("suid", 999999)).status, 400) << "a note without a text";
    Json broken = withUid("suid", b.uid);
    broken["text"] = "line\nbreak";
    EXPECT_EQ(request(sendRequest, a, broken).status, 400) << "a control character";
    // The Account is made up on the spot; send reads only the uid of its recipient.
    EXPECT_EQ(sendAnswer(a, {.uid = 999999, .session = a.session, .world = a.world}, "hi"), 0) << "nobody";

    EXPECT_EQ(request(blockRequest, b, withUid("buid", a.uid)).reply["ret"].int_value(), 1);
    EXPECT_EQ(request(blockRequest, b, withUid("buid", a.uid)).reply["ret"].int_value(), 0) << "blocked already";
    EXPECT_EQ(sendAnswer(a, b, "still there?"), -1);
    // A block works in one direction: Bea stops Abe's notes but can still write to him.
    EXPECT_EQ(sendAnswer(b, a, "I can still write"), 1);
    const Json blocks = request(blocksRequest, b).reply["list"];
    ASSERT_EQ(blocks.array_items().size(), 1u);
    EXPECT_EQ(blocks[0]["buid"].int64_value(), a.uid);
    EXPECT_EQ(blocks[0]["bname"].string_value(), "Abe");
    request(unblockRequest, b, withUid("buid", a.uid));
    EXPECT_TRUE(request(blocksRequest, b).reply["list"].array_items().empty());
    EXPECT_EQ(sendAnswer(a, b, "hello again"), 1);
    // The two are the 200-character note and the one sent after unblocking; none of the refused
    // ones left a trace either.
    EXPECT_EQ(page(inboxRequest, b, 0)["count"].int_value(), 2) << "the blocked note never arrived";
}

TEST_F(NotesTest, BoxesPageByTenNewestFirstAndDeleteOnlyFromTheirOwner)
{
    const Account a = named("Abe");
    const Account b = named("Bea");
    for (int i = 1; i <= 25; ++i)
        ASSERT_EQ(sendAnswer(a, b, "note " + std::to_string(i)), 1);
    // With 25 notes, skipping 20 leaves 5 rows that begin at "note 5". Skipping 30 runs past the
    // end and gives an empty list, not an error, and count stays at the full 25 on every page.
    const struct {
        int skip;
        std::size_t rows;
        const char* first;
    } pages[] = {{0, 10, "note 25"}, {10, 10, "note 15"}, {20, 5, "note 5"}, {30, 0, ""}};
    for (const auto& each : pages) {
        const Json inbox = page(inboxRequest, b, each.skip);
        EXPECT_EQ(inbox["count"].int_value(), 25);
        // This has to be an ASSERT, since the first row is read next and must exist.
        ASSERT_EQ(inbox["list"].array_items().size(), each.rows) << each.skip;
        if (each.rows > 0) {
            EXPECT_EQ(inbox["list"][0]["text"].string_value(), each.first) << each.skip;
        }
    }
    EXPECT_EQ(request(inboxRequest, b, withUid("skip", -5)).status, 400);
    const Json newest = page(inboxRequest, b, 0)["list"][0];
    const Json older = page(inboxRequest, b, 0)["list"][1];
    // The test does not move the clock between sends, so the order of notes has to come from this
    // index and not from their time.
    EXPECT_GT(newest["noteTmIdx"].int64_value(), older["noteTmIdx"].int64_value());

    // Expects 200 even when the fuid matches nothing, so only the counts checked afterwards show
    // whether a note was deleted.
    const auto deleting = [&](int number, const Account& who, const Json& fuid) {
        Json body;
        body["fuid"] = fuid;
        EXPECT_EQ(request(number, who, body).status, 200);
    };
    // The sender tries to delete the recipient's copy through its own inbox, which does not hold
    // that note.
    deleting(inboxDeleteRequest, a, newest["fuid"]);
    deleting(inboxDeleteRequest, b, "");
    deleting(inboxDeleteRequest, b, "12345678");
    // This text must be compared as a plain value; read as an SQL condition it would match every
    // row.
    deleting(inboxDeleteRequest, b, "1 OR 1=1");
    EXPECT_EQ(page(inboxRequest, b, 0)["count"].int_value(), 25) << "nothing named a note of this inbox";
    deleting(inboxDeleteRequest, b, newest["fuid"]);
    EXPECT_EQ(page(inboxRequest, b, 0)["count"].int_value(), 24);
    // A fuid has to be a string, so a number is refused instead of converted.
    EXPECT_EQ(request(inboxDeleteRequest, b, withUid("fuid", 7)).status, 400);

    // A missing fuid and an empty one differ: the empty string above deleted nothing, while
    // leaving the field out clears the whole box.
    request(sentDeleteRequest, a, Json());
    EXPECT_EQ(page(sentRequest, a, 0)["count"].int_value(), 0) << "no body empties the box";
    EXPECT_EQ(page(inboxRequest, b, 0)["count"].int_value(), 24) << "and only the sender's own";
    request(inboxDeleteRequest, b, Json());
    EXPECT_EQ(page(inboxRequest, b, 0)["count"].int_value(), 0);
}

TEST_F(NotesTest, FavouritesAreOthersListedOnceUpToTheLimit)
{
    server::ServerConfig config;
    config.notes.maxFavourites = 2;
    // Starting with this config first puts all the accounts below on the server with the lowered
    // limit.
    start(config);
    const Account a = named("Abe");
    const Account b = named("Bea");
    const Account c = named("Cal");
    const Account d = named("Dot");
    // The order of the rows matters. The three refusals with -1 take up no place, so Bea still
    // fits as the second of two, and Dot then meets the full list and gets 0.
    const struct {
        const char* what;
        std::int64_t uid;
        int ret;
    } adds[] = {{"a first", c.uid, 1},  {"again", c.uid, -1},   {"oneself", a.uid, -1},
                {"nobody", 999999, -1}, {"a second", b.uid, 1}, {"beyond the limit", d.uid, 0}};
    for (const auto& each : adds)
        EXPECT_EQ(request(addFavouriteRequest, a, withUid("zuid", each.uid)).reply["ret"].int_value(), each.ret)
            << each.what;
    const Json list = request(favouritesRequest, a).reply["list"];
    ASSERT_EQ(list.array_items().size(), 2u);
    // Cal was added before Bea but has the higher uid, so the list does not follow the order of
    // adding.
    EXPECT_EQ(list[0]["uid"].int64_value(), b.uid) << "in the order of their uids";
    EXPECT_EQ(list[0]["name"].string_value(), "Bea");
    EXPECT_EQ(list[1]["name"].string_value(), "Cal");
    EXPECT_EQ(list[1]["gname"].string_value(), "-");
    request(removeFavouriteRequest, a, withUid("zuid", b.uid));
    EXPECT_EQ(request(favouritesRequest, a).reply["list"].array_items().size(), 1u);
    // The removal freed a place, so the add that gave 0 before now succeeds.
    EXPECT_EQ(request(addFavouriteRequest, a, withUid("zuid", d.uid)).reply["ret"].int_value(), 1);
    EXPECT_TRUE(request(favouritesRequest, b).reply["list"].array_items().empty()) << "each keeps its own";
}

TEST_F(NotesTest, SearchFindsALiteralPartOfANameInAnyCase)
{
    const Account a = named("Alice");
    named("alicia");
    const Account bob = named("Bob");
    // These two names contain % and _, which are wildcards in an SQL LIKE pattern. A search for
    // either must find only the name holding that character, not everyone.
    named("50%off");
    named("a_b");
    // Alina lives in world 3 and would match "ALI", so her absence from the results shows that a
    // search stays within the searcher's world. named() takes no world, hence the login by hand.
    Account other = login(3);
    Json body;
    body["name"] = "Alina";
    request(setNameRequest, other, body);

    const struct {
        const char* keyword;
        std::set<std::string> found;
    } cases[] = {
        {"ALI", {"Alice", "alicia"}}, {"%", {"50%off"}}, {"_", {"a_b"}}, {"ob", {"Bob"}},
        {"' OR 1=1 --", {}},          {"\\", {}},        {"", {}},
    };
    for (const auto& each : cases) {
        const std::vector<std::string> names = searchNames(a, each.keyword);
        // Comparing sets ignores the order of the results, which this test leaves open.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), each.found) << each.keyword;
    }
    Json keyword;
    keyword["keyword"] = "bob";
    const Json row = request(searchRequest, a, keyword).reply["list"][0];
    // The types are checked apart from the values, because reading a missing member as an int
    // could look like a genuine 0.
    for (const char* member : {"uid", "guid", "maingster", "grade", "power", "gster", "tool"})
        EXPECT_TRUE(row[member].is_number()) << member;
    EXPECT_EQ(row["maingster"].int_value(), 100010001);
    EXPECT_EQ(row["gname"].string_value(), "-") << "no guild yet";
    EXPECT_EQ(row["grade"].int_value(), 0);

    Json guild;
    guild["gname"] = "Night Shift";
    guild["gdesc"] = "";
    guild["joinType"] = 0;
    guild["markBack"] = 0;
    guild["markIcon"] = 0;
    guild["power"] = "10.00";
    guild["gster"] = 1;
    guild["tool"] = 0;
    guild["maingster_r"] = 1;
    guild["maingster"] = 100010001;
    // Bob founds the guild but Alice searches, so the second row shows that the search reports
    // another player's current guild and grade. The remaining checks mean nothing without a guild,
    // hence the ASSERT.
    ASSERT_EQ(request(7002, bob, guild).reply["ret"].int_value(), 1);
    const Json founded = request(searchRequest, a, keyword).reply["list"][0];
    EXPECT_EQ(founded["gname"].string_value(), "Night Shift");
    EXPECT_EQ(founded["grade"].int_value(), 1) << "the founder is its master";
    EXPECT_GT(founded["guid"].int64_value(), 0);
}

} // namespace
} // namespace test
