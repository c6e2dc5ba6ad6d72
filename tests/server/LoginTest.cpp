/*
 * Exercises the login request against the fixture's server: what a new account receives, when an
 * existing one is handed back, and which sessions stay valid. Most tests log in through the
 * fixture's helpers and keep the returned Account, then send timeRequest with its session as a
 * probe of whether the server still accepts it. Where fields of the login reply itself matter, the
 * body is built by hand and sent with an empty session.
 */
#include "ServerFixture.h"
#include "server/Database.h"

namespace test {
namespace {

constexpr int loginWire = wire::loginRequest;
constexpr int timeRequest = 30;

TEST_F(ServerTest, ServerSelectionNamesTheSuggestedServer)
{
    const HttpPeer::Reply reply = postRaw(R"({"p":1,"select":1,"pf":3})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(Json::tryParse(reply.body).value()["idx"].int_value(), 2);
}

TEST_F(ServerTest, NewAccountsGetFreshIdsAndSecrets)
{
    const Account first = login();
    const Account second = login();
    EXPECT_GE(first.uid, 1001);
    EXPECT_GT(second.uid, first.uid);
    EXPECT_GE(first.uuid.size(), 32u);
    EXPECT_GE(first.session.size(), 32u);
    EXPECT_NE(first.uuid, second.uuid);
    EXPECT_NE(first.session, second.session);
}

TEST_F(ServerTest, AProvenLoginKeepsTheAccountAndReplacesTheSession)
{
    const Account first = login();
    const Account again = relogin(first);
    EXPECT_EQ(again.uid, first.uid);
    EXPECT_EQ(again.uuid, first.uuid);
    EXPECT_NE(again.session, first.session);
    // The second login ends the first session at once: the same harmless request now gets 401 with
    // the old session and 200 with the new one.
    EXPECT_EQ(request(timeRequest, first).status, 401);
    EXPECT_EQ(request(timeRequest, again).status, 200);
}

TEST_F(ServerTest, ALoginThatProvesNothingNeverReachesAnotherAccount)
{
    const Account owner = login(5);
    struct Case {
        const char* what;
        int world;
        std::int64_t uid;
        std::string uuid;
    };
    // Each row spoils one part of the owner's proof. The rows run in order and each adds an
    // account, so the offset of 100 must stay larger than the uids handed out before that row.
    const Case cases[] = {
        {"wrong uuid", 5, owner.uid, "0123456789abcdef"},
        {"empty uuid", 5, owner.uid, ""},
        {"unknown uid", 5, owner.uid + 100, owner.uuid},
        {"other world", 3, owner.uid, owner.uuid},
    };
    for (const Case& c : cases) {
        // A failed proof is not an error to the client: the server answers with a fresh account,
        // so the check compares ids instead of a status.
        const Account fresh = login(c.world, c.uid, c.uuid);
        EXPECT_GT(fresh.uid, owner.uid) << c.what;
        EXPECT_NE(fresh.uuid, owner.uuid) << c.what;
    }
    EXPECT_EQ(relogin(owner).uid, owner.uid);
}

TEST_F(ServerTest, LoginReplyCarriesWhatTheGameApplies)
{
    const Json body = [] {
        Json login;
        login["uid"] = 0;
        login["uuid"] = "";
        return login;
    }();
    const Answer answer = request(wire::loginRequest, "", body, 5);
    ASSERT_EQ(answer.status, 200);
    const Json& reply = answer.reply;
    EXPECT_EQ(reply["err"].int_value(), 0);
    // An exact time can be expected only while the server's clock does not follow the wall clock.
    EXPECT_EQ(reply["tm"].string_value(), "2027-01-01T00:00:00");
    EXPECT_EQ(reply["bz_value"].int_value(), 10000);
    EXPECT_EQ(reply["isAutoSave"].int_value(), 100);
    EXPECT_EQ(reply["mail"].int_value(), static_cast<int>(server::ServerConfig().welcomePosts.size()))
        << "the welcome posts";
    EXPECT_EQ(reply["united"].int_value(), 0);
    EXPECT_FALSE(reply.has("monthPackage"));
    EXPECT_EQ(reply["idle_min"].int_value(), 0);
}

TEST_F(ServerTest, TheAlternativePortServesEveryWorldBySessionButTakesNoLogin)
{
    HttpPeer alternative(gameServer->port(server::Channel::alternative));
    Json body;
    body["uid"] = 0;
    EXPECT_EQ(alternative.post(wire::requestEnvelope(loginWire, "", body).dump()).status, 404);
    // The sessions come from the ordinary login and the envelope names no world, so the session
    // alone has to lead to the right one.
    for (const int world : {2, 3, 5}) {
        const Account account = login(world);
        const HttpPeer::Reply reply =
            alternative.post(wire::requestEnvelope(timeRequest, account.session, Json()).dump());
        EXPECT_EQ(reply.status, 200) << world;
    }
}

TEST_F(ServerTest, AForcedRestoreWithoutMemoryIsServedOnce)
{
    const Account account = login();
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        // The key is written straight into the server's database; the first login hands it out and
        // the second finds it gone.
        db.transaction(
            [&] { db.execute("UPDATE players SET load_key = 'K1', load_key_type = 4 WHERE uid = ?", {account.uid}); });
    }
    Json body;
    body["uid"] = account.uid;
    body["uuid"] = account.uuid;
    const Answer first = request(wire::loginRequest, "", body, 5);
    EXPECT_EQ(first.reply["loadKey"].string_value(), "K1");
    EXPECT_EQ(first.reply["loadKeyType"].int_value(), 4);
    const Answer second = request(wire::loginRequest, "", body, 5);
    EXPECT_EQ(second.reply["loadKey"].string_value(), "");
}

} // namespace
} // namespace test
