/*
 * Runs the game from its title through the loading scene and checks what a login leaves in the
 * user data and on the screen. In most tests a scripted request port answers in place of a server;
 * one test uses the driver's local server and one begins offline. The port registers itself with
 * the user data singleton, so a test creates it and fills in its replies before the GameDriver
 * starts sending requests. Replies come back through the game thread, which is why the tests
 * advance the game before they look at a result.
 */
#include "StandInHost.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "app/TranserScene.h"
#include "engine/base/Tasks.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;

/// Answers the title's and the loading scene's requests as a server would, and remembers what it was sent.
class ScriptedServer : public RequestPort {
public:
    // Registration lasts as long as the object. Locals are destroyed in reverse order, so a server
    // declared ahead of the GameDriver stays registered until that driver is gone.
    ScriptedServer() { UserDataManager::getInstance()->setRequestPort(this); }
    ~ScriptedServer() override { UserDataManager::getInstance()->setRequestPort(nullptr); }

    bool isEnableNet() const override { return online; }
    void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool) override
    {
        // The selection and the login go out under the same request number; only the "select" key
        // in the body tells them apart.
        const bool selection = body.contains("select");
        sent.push_back({request, body});
        engine::ValueMap answer;
        if (selection)
            answer = selectReply;
        else if (request == TranserScene::loginRequest)
            answer = loginReply;
        else if (const auto scripted = replies.find(request); scripted != replies.end())
            answer = scripted->second;
        // Every request other than the selection follows the login's flag, so with `loginAnswers`
        // false the guild and enter requests fail as well.
        const bool ok = selection ? selectAnswers : loginAnswers;
        // The port counts as online from the moment an answerable login is posted, before its
        // reply has run.
        if (ok && !selection && request == TranserScene::loginRequest)
            online = true;
        // The reply is queued and not called here, so the sender gets control back first. The
        // lambda owns its copies because this call's locals are gone by the time it runs. A failed
        // request hands over an empty map, whatever was scripted.
        engine::gameThread::post(
            [request, ok, answer, reply = std::move(reply)] { reply(request, ok, ok ? answer : engine::ValueMap{}); });
    }
    void goOffline() override
    {
        online = false;
        wentOffline = true;
    }

    /// The body of the first request of that number, as the selection or the login.
    const engine::ValueMap* body(bool selection) const
    {
        // The result points into `sent`. A later request may reallocate that vector, so read the
        // body before the game advances again.
        for (const auto& [request, body] : sent)
            if (request == TranserScene::loginRequest && body.contains("select") == selection)
                return &body;
        return nullptr;
    }

    // This idx is not the index that gets stored: the new player's test reads server index 3 after
    // a selection answered with 1.
    engine::ValueMap selectReply{{"idx", 1}};
    engine::ValueMap loginReply;
    /// The answers to the other requests, by number; an unlisted one is answered with an empty object.
    std::map<int, engine::ValueMap> replies;
    bool selectAnswers = true;
    bool loginAnswers = true;
    bool online = false;
    bool wentOffline = false;
    std::vector<std::pair<int, engine::ValueMap>> sent;
};

using test::onMainScene;

} // namespace

TEST(Login, ANewPlayerTakesTheChosenServerAndTheServersPlayerId)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 4242}, {"sskey", "s1"},   {"uuid", "u-4242"}, {"tm", "2026-12-28T12:00:00"},
                         {"idle_r", 0}, {"name", "Vinnie"}};
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager* user = UserDataManager::getInstance();
    EXPECT_EQ(user->serverIndex.get(), 3);
    EXPECT_EQ(user->userId.get(), 4242);
    EXPECT_EQ(user->getUuid(), "u-4242");
    EXPECT_EQ(game.text("name"), "Vinnie");
    // The false picks the login and not the selection, which is sent under the same number.
    const engine::ValueMap* login = server.body(false);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(engine::valueAt(*login, "newPlayer").asInt(), 1);
    EXPECT_FALSE(server.wentOffline);
}

TEST(Login, ADamagedReplyNeverTradesThePlayersAccountForAnother)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 4242}, {"sskey", "s1"}, {"uuid", "u-4242"}, {"idle_r", 0}};
    GameDriver game;
    // This first login establishes account 4242 with its secret, the state that each damaged reply
    // below is measured against.
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    UserDataManager* user = UserDataManager::getInstance();
    // The replies vary one thing at a time: the type of the secret, the secret under a known id,
    // the id under a known secret, and the sign of the id. Id 77 is refused both with the old
    // secret and with a number in its place.
    const std::pair<const char*, engine::ValueMap> damaged[] = {
        {"a number for the secret", {{"uid", 4242}, {"sskey", "s2"}, {"uuid", 1e35}}},
        {"another secret for the proven account", {{"uid", 4242}, {"sskey", "s2"}, {"uuid", "u-other"}}},
        {"another account without a secret of its own", {{"uid", 77}, {"sskey", "s2"}, {"uuid", "u-4242"}}},
        {"another account with a number for the secret", {{"uid", 77}, {"sskey", "s2"}, {"uuid", 5}}},
        {"a negative player id", {{"uid", -4242}, {"sskey", "s2"}, {"uuid", "u-new"}}},
    };
    for (const auto& [what, reply] : damaged) {
        SCOPED_TRACE(what);
        server.loginReply = reply;
        // The restart logs in again over the account kept from before, so a reply that got through
        // would show as a changed id or secret.
        game.restart();
        ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
        EXPECT_EQ(user->userId.get(), 4242);
        EXPECT_EQ(user->getUuid(), "u-4242");
    }
    // An account the server really made anew, because the old one could not be proven, comes with its secret.
    server.loginReply = {{"uid", 5000}, {"sskey", "s3"}, {"uuid", "u-5000"}};
    game.restart();
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    EXPECT_EQ(user->userId.get(), 5000);
    EXPECT_EQ(user->getUuid(), "u-5000");
}

TEST(Login, AReplyWithoutAPlayerIdChangesNothingAndPlaysOffline)
{
    ScriptedServer server;
    // The request itself succeeds and the port is already online, so going offline has to follow
    // from the absent uid and not from a failed request.
    server.loginReply = {{"uuid", ""}, {"country", ""}, {"name", "Nobody"}};
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_TRUE(server.wentOffline);
    EXPECT_NE(UserDataManager::getInstance()->getNickName(), "Nobody");
    EXPECT_NE(game.find("noNetwork"), nullptr);
}

TEST(Login, AnUnansweredSelectionEndsOnTheDefaultServerAndAFailedLoginWaitsForTheFallback)
{
    ScriptedServer server;
    server.selectAnswers = false;
    server.loginAnswers = false;
    GameDriver game;
    // Waits for the loading scene to run, so that the login's time is counted from about its
    // start.
    ASSERT_TRUE(game.advanceUntil([] { return TranserScene::layer && TranserScene::layer->isRunning(); }, startLimit));
    EXPECT_EQ(UserDataManager::getInstance()->serverIndex.get(), TitleScene::defaultServer);
    // Stops one second short of the timeout. The main scene must not be there yet, and the last
    // line gives it three more seconds to come.
    game.advance(TranserScene::loginTimeout - 1);
    EXPECT_FALSE(onMainScene()) << "the main scene came before the login's time was up";
    EXPECT_TRUE(server.wentOffline);
    ASSERT_TRUE(game.advanceUntil(onMainScene, 3));
}

TEST(Login, TheMarkTotalJoinsItsPartsAtAHundredMillion)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 7}};
    GameDriver game;
    ASSERT_TRUE(game.advanceUntil([] { return TranserScene::layer != nullptr; }, startLimit));
    UserDataManager* user = UserDataManager::getInstance();
    user->setMarkHighSum(3);
    user->setMarkSum(25);
    // The body is built directly from the figures just set, so it does not matter what the login
    // already sent: 3 x 100,000,000 + 25 = 300,000,025.
    const engine::ValueMap body = TranserScene::loginBody();
    EXPECT_DOUBLE_EQ(engine::valueAt(body, "markSum").asDouble(), 300'000'025.0);
}

TEST(Login, AServerMessageHoldsTheLoadingSceneUntilItIsAnswered)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 9}, {"msg", 1}, {"msg_title", "#BlockUser"}, {"msg_height", 0}};
    GameDriver game;
    ASSERT_TRUE(game.advanceUntil([&] { return game.find("okButton") != nullptr; }, startLimit));
    EXPECT_EQ(game.text("title"), textOf("#BlockUser"));
    // As long a wait as the one allowed for the main scene after the answer, so a loading scene
    // that ignored the message would be expected to have moved on.
    game.advance(3);
    EXPECT_FALSE(onMainScene());
    // The back key answers a message as OK does.
    game.back();
    EXPECT_TRUE(game.advanceUntil(onMainScene, 3));
}

TEST(TopMenu, TheGuildNeedsTheServerARebirthAndAnAnswerWithMembers)
{
    {
        // Offline, the guild button says so and sends nothing.
        GameDriver game;
        ASSERT_TRUE(game.waitForMainScene());
        game.tap("eventButton");
        EXPECT_EQ(game.text("title"), textOf("#ReqNetwork"));
        game.savePicture("main-offline-guild");
    }
    // The offline game has ended with its block, so this port serves only the second game.
    ScriptedServer server;
    server.loginReply = {{"uid", 51}};
    server.replies[MainScene::enterRequest] = {{"guid", 12}, {"skull", 300}, {"fame", 40}};
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    // The answer to the enter request is queued, and it needs some frames to reach the summary and
    // the skull counter.
    game.advance(0.5f);
    EXPECT_EQ(MainScene::layer->guildSummary.guid, 12);
    EXPECT_EQ(game.text("value", game.find("skullBack")), "300");

    game.tap("eventButton");
    EXPECT_EQ(game.text("title"), textOf("#FirstRebirth"));
    game.tap("okButton");

    // One rebirth gets past the message that was just closed, so the next tap sends the guild
    // request.
    UserDataManager::getInstance()->setRebirth(1);
    UserDataManager::getInstance()->setRenameCount(1);
    // An empty object is still a successful answer. The summary has to keep guid 12 and fame 40
    // from the enter request.
    server.replies[MainScene::guildRequest] = {};
    game.tap("eventButton");
    game.advance(0.5f);
    EXPECT_EQ(MainScene::layer->guildSummary.guid, 12) << "an empty answer cleared the guild";
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 40);
}

TEST(LocalServer, AFirstStartLogsInAndEntersTheStreetOnline)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    UserDataManager* user = UserDataManager::getInstance();
    EXPECT_GT(user->userId.get(), 0);
    EXPECT_TRUE(ANetManager::getInstance()->isEnableNet());
    EXPECT_EQ(game.find("noNetwork"), nullptr);
    EXPECT_EQ(game.text("roundLabel"), "ROUND 1");
    // Which server is chosen is left open; the test accepts any of these three indices.
    const int server = user->serverIndex.get();
    EXPECT_TRUE(server == 2 || server == 3 || server == 5) << server;
    game.savePicture("main-online");
}

TEST(TopMenu, AGuildAnswerThatDemandsAnUpdateEndsTheGameOnYesOnly)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 61}};
    server.replies[MainScene::guildRequest] = {{"version_c", 1}};
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager::getInstance()->setRebirth(1);
    UserDataManager::getInstance()->setRenameCount(1);
    game.tap("eventButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#UpdateRequireQ"));
    // Closing the question must leave the game running and the button usable, since the second tap
    // has to bring the same question up again.
    game.tap("closeButton");
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    game.tap("eventButton");
    game.advance(0.5f);
    game.tap("yesButton");
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST(Login, ASignedInPlayerSendsTheGameServiceAccountAlong)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 71}};
    StandInHost host;
    // The account is filled in before the game starts, because the login body goes out during
    // start-up.
    host.signedIn = true;
    host.id = "g-1001";
    host.name = "rocco";
    host.displayName = "Rocco the Quick";
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    const engine::ValueMap* login = server.body(false);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(textIn(*login, "sid"), "g-1001");
    EXPECT_EQ(textIn(*login, "sname"), "rocco");
    EXPECT_EQ(textIn(*login, "sdname"), "Rocco the Quick");
}

TEST(Login, TheHostsAnswerMarksAnAppPlayer)
{
    for (const bool appPlayer : {true, false}) {
        SCOPED_TRACE(appPlayer);
        ScriptedServer server;
        StandInHost host;
        host.appPlayer = appPlayer;
        // Set to the opposite of the host's answer, so the check can pass only if start-up writes
        // the flag.
        UserDataManager::getInstance()->appPlayer = !appPlayer;
        GameDriver game;
        ASSERT_TRUE(game.waitForMainScene());
        EXPECT_EQ(UserDataManager::getInstance()->appPlayer, appPlayer);
    }
}

TEST(Login, ANewWantedWeekSetsTheLeaguePowerFromTheTeam)
{
    ScriptedServer server;
    server.loginReply = {{"uid", 71}, {"sube_week", 9}, {"sube_list", engine::ValueVector{engine::Value(401)}}};
    // A marker value that the login has to replace with the team's power.
    LeaguePowers::myPower.set(1);
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(UserDataManager::getInstance()->subeWeek, 9);
    const std::int64_t power = ANetManager::getInstance()->getGangsterPower();
    EXPECT_GT(power, 0);
    EXPECT_EQ(LeaguePowers::myPower.get(), power);
}
