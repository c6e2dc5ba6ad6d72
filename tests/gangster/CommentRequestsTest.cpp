/*
 * Sends numbered requests with JSON bodies to the server as two logged-in players and checks the
 * replies for comments, likes, skull spending and face-offs. The small builders make the bodies,
 * request() carries them under one account, and the ret field of the reply is 1 for success and 0
 * for refusal. A comment is addressed by the fuid that the server gives it, so tests that edit,
 * delete or like one must first write it and read the page. Names and balances that the replies
 * depend on are put straight into the server's database.
 */
#include "ServerFixture.h"
#include "server/Database.h"

#include <gtest/gtest.h>

namespace test {
namespace {

// These numbers select the request and go in as the first argument of request().
constexpr int spendSkulls = 72;
constexpr int faceOff = 73;
constexpr int deleteComment = 7504;
constexpr int likeComment = 7505;
constexpr int readPage = 7506;
constexpr int writeComment = 7507;
constexpr int editComment = 7508;
// Every comment body uses this one id, so whatever a test writes lands on the same board that it
// reads.
constexpr int gangster = 100010001;

/// Two named players on one world, and the board of one gangster.
class CommentServer : public ServerTest {
protected:
    void SetUp() override
    {
        // Both logins come before the updates, which find their rows by the uid that login
        // returns. The 50 skulls give the reader a known balance to which a reward can be added.
        author = login();
        reader = login();
        server::Database database(folder.path() / "server" / "server.sqlite");
        database.execute("UPDATE players SET name = 'Author' WHERE uid = ?", {author.uid});
        database.execute("UPDATE players SET name = 'Reader', skull = 50 WHERE uid = ?", {reader.uid});
    }

    // Builds the body for both writing and editing. The fuid is left out when empty, as a new
    // comment has none yet; an edit must pass the one read from the page.
    Json comment(const std::string& text, const std::string& fuid = {}) const
    {
        Json body;
        body["gsterid"] = gangster;
        // Deliberately neither player's name: a listing that shows "Author" proves that the server
        // did not take the name from the body.
        body["name"] = "Someone Else";
        body["text"] = text;
        body["maingster_r"] = 3;
        body["maingster"] = gangster;
        body["grade"] = 0;
        body["langCode"] = "en";
        if (!fuid.empty())
            body["fuid"] = fuid;
        return body;
    }

    Json page(int skip = 0) const
    {
        Json body;
        body["gsterid"] = gangster;
        body["skip"] = skip;
        body["langCode"] = "en";
        return body;
    }

    Json target(const std::string& fuid) const
    {
        Json body;
        body["gsterid"] = gangster;
        body["fuid"] = fuid;
        return body;
    }

    Account author;
    Account reader;
};

TEST_F(CommentServer, OnlyTheAuthorEditsOrDeletesAndNamesComeFromTheSession)
{
    // Nothing below makes sense without this comment, hence ASSERT here and EXPECT afterwards.
    ASSERT_EQ(request(writeComment, author, comment("first")).reply["ret"].int_value(), 1);
    const Json listed = request(readPage, reader, page()).reply;
    EXPECT_EQ(listed["count"].int_value(), 1);
    const Json& entry = listed["list"].array_items().at(0);
    EXPECT_EQ(entry["name"].string_value(), "Author");
    EXPECT_EQ(entry["uid"].int64_value(), author.uid);
    // Copied out as a string, because the edit and delete requests below need it after the page
    // itself has changed.
    const std::string fuid = entry["fuid"].string_value();

    // The reader sends a valid fuid, so the refusals can only come from who is asking. The page is
    // read again because ret alone would not show whether the text had changed.
    EXPECT_EQ(request(editComment, reader, comment("hijacked", fuid)).reply["ret"].int_value(), 0);
    EXPECT_EQ(request(deleteComment, reader, target(fuid)).reply["ret"].int_value(), 0);
    EXPECT_EQ(request(readPage, reader, page()).reply["list"].array_items().at(0)["text"].string_value(), "first");

    EXPECT_EQ(request(editComment, author, comment("second", fuid)).reply["ret"].int_value(), 1);
    EXPECT_EQ(request(readPage, reader, page()).reply["list"].array_items().at(0)["text"].string_value(), "second");
    EXPECT_EQ(request(deleteComment, author, target(fuid)).reply["ret"].int_value(), 1);
    EXPECT_EQ(request(readPage, reader, page()).reply["count"].int_value(), 0);
}

TEST_F(CommentServer, EmptyOrOverlongCommentsAreRefused)
{
    // The limit is inclusive: 200 characters pass and 201 do not. The accepted text comes last,
    // after both refusals.
    for (const std::string& text : {std::string(), std::string(201, 'a'), std::string(200, 'a')}) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(request(writeComment, author, comment(text)).reply["ret"].int_value(), text.size() == 200 ? 1 : 0);
    }
}

TEST_F(CommentServer, APlayerLikesACommentOnceAndTheFirstLikeOfADayPays)
{
    ASSERT_EQ(request(writeComment, author, comment("like me")).reply["ret"].int_value(), 1);
    const std::string fuid = request(readPage, reader, page()).reply["list"].array_items().at(0)["fuid"].string_value();

    const Json first = request(likeComment, reader, target(fuid)).reply;
    EXPECT_EQ(first["ret"].int_value(), 1);
    EXPECT_EQ(first["like"].int_value(), 1);
    EXPECT_EQ(first["skullValue"].int_value(), 1000);
    // The reader starts with 50 skulls from SetUp and the first like pays 1000, which makes 1050.
    // The second like is refused, yet its reply still carries the unchanged count of 1.
    EXPECT_EQ(first["skull"].int_value(), 1050);
    const Json again = request(likeComment, reader, target(fuid)).reply;
    EXPECT_EQ(again["ret"].int_value(), 0);
    EXPECT_EQ(again["like"].int_value(), 1);

    // A fuid that is no number has to end in an ordinary refusal with a reply, not in an error.
    EXPECT_EQ(request(likeComment, reader, target("not a number")).reply["ret"].int_value(), 0);
}

TEST_F(CommentServer, AnEvolutionCostsAListedPriceWithinTheBalanceAndTheTextComesBack)
{
    {
        server::Database database(folder.path() / "server" / "server.sqlite");
        database.execute("UPDATE players SET skull = 1500 WHERE uid = ?", {reader.uid});
    }
    struct Case {
        std::int64_t amount;
        int ret;
        std::int64_t left;
    };
    // The order matters, since all cases draw on one balance: the four refusals each leave 1500,
    // and only the last takes 1000 and leaves 500. An amount of 20 is affordable but not a listed
    // price, while 2000 is more than the reader has.
    for (const Case& c :
         {Case{0, 0, 1500}, Case{-5, 0, 1500}, Case{20, 0, 1500}, Case{2000, 0, 1500}, Case{1000, 1, 500}}) {
        SCOPED_TRACE(c.amount);
        Json body;
        body["text"] = "Evolution";
        body["skull"] = c.amount;
        const Json reply = request(spendSkulls, reader, body).reply;
        EXPECT_EQ(reply["ret"].int_value(), c.ret);
        EXPECT_EQ(reply["skull"].int64_value(), c.left);
        // The text returns on refusals too, so the client can tell which purchase a reply belongs
        // to.
        EXPECT_EQ(reply["text"].string_value(), "Evolution");
    }

    // Without a ticket the face-off is refused and says how many are left.
    Json body;
    body["gsterName"] = "Benny Knuckles";
    const Json refused = request(faceOff, reader, body).reply;
    EXPECT_EQ(refused["ret"].int_value(), 0);
    EXPECT_EQ(refused["faceOff"].int_value(), 0);
}

} // namespace
} // namespace test
