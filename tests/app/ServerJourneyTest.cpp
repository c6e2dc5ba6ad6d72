/*
 * Runs whole sessions against a server on the local machine and judges them by the numbered
 * requests that server heard. Each test first waits until the enter request has arrived, so that
 * what follows starts from a game known to be online. From there the tests send the game to the
 * background and back, leave it, or restart it against a server that answers with a web page.
 * Requests arrive over a real connection, so the tests poll for them up to a limit instead of
 * expecting them in a given frame.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/scene/Director.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"
#include "tests/support/CannedHttpServer.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;
constexpr float replyLimit = 15;
// Requests are matched by the full sum, so the login is heard as 35008. The exit save is the
// exception here: it is matched by its plain number, without the added 35007.
constexpr int login = 1 + 35007;
constexpr int enter = 7100 + 35007;
constexpr int leaving = 39 + 35007;
constexpr int serverTime = 30 + 35007;
constexpr int returning = 40 + 35007;
constexpr int exitSave = 38;

using test::onMainScene;

// Keeps the order in which the requests were heard, repeats included.
std::vector<int> numbers(const GameDriver& game)
{
    std::vector<int> found;
    for (const auto& [number, session] : game.requestsHeard())
        found.push_back(number);
    return found;
}

// Looks through everything heard by this game so far, so it stays true once the number has arrived
// and cannot tell a second request from the first.
bool heard(const GameDriver& game, int number)
{
    const std::vector<int> found = numbers(game);
    return std::ranges::find(found, number) != found.end();
}

} // namespace

TEST(ServerJourney, AnOnlineStartLeavesAndReturnsWithItsSessionAndAnOutageTakesTheGameOffline)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, enter); }, replyLimit));
    game.background();
    // The player stays away long enough for the leave to arrive before the return.
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, leaving); }, replyLimit));
    game.foreground();

    // The journey's requests arrive in its order, whatever else the game asks between them.
    const std::vector<int> journey{login, enter, leaving, serverTime, returning};
    std::vector<std::pair<int, std::string>> matched;
    ASSERT_TRUE(game.advanceUntil(
        [&] {
            // Each poll matches again from the first request, since the list has grown meanwhile.
            // Requests other than the next expected one are passed over: login, something else,
            // enter gives two matches and goes on waiting for the leave. The size is tested first
            // so that the index never runs past the journey.
            matched.clear();
            for (const auto& request : game.requestsHeard())
                if (matched.size() < journey.size() && request.first == journey[matched.size()])
                    matched.push_back(request);
            return matched.size() == journey.size();
        },
        replyLimit));
    const std::string& session = ANetManager::getInstance()->sessionKey;
    ASSERT_FALSE(session.empty());
    // Starts at 1 because the login goes out before there is a session to carry.
    for (std::size_t i = 1; i < matched.size(); ++i)
        EXPECT_EQ(matched[i].second, session) << matched[i].first << " carries the login's session";

    // The server goes away: the next return finds no time, and the game plays on offline.
    game.stopServer();
    game.background();
    game.foreground();
    ASSERT_TRUE(game.advanceUntil([&] { return game.find("noNetwork") != nullptr; }, replyLimit));
    game.savePicture("network-off-after-return");
    UserDataManager::getInstance()->setRenameCount(1);
    game.tap("chatButton");
    // The search is limited to the modal node, so the title found is that of the popup the tap has
    // opened.
    EXPECT_EQ(game.text("title", MainScene::layer->getModalNode()),
              DataLoader::getInstance()->getTextkeyData("#ReqNetwork"));
}

TEST(ServerJourney, LeavingByTheBackKeyUploadsTheSaveBeforeTheGameEndsWhenAutomaticSavesAreOn)
{
    for (const bool autoSave : {true, false}) {
        SCOPED_TRACE(autoSave ? "automatic saves on" : "automatic saves off");
        // Built inside the loop, so each setting gets a game and a request list of its own; a save
        // heard in the first pass cannot count in the second.
        GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        ASSERT_TRUE(game.advanceUntil([&] { return heard(game, enter); }, replyLimit));
        UserDataManager::getInstance()->isAutoSaveUser = autoSave;
        game.back();
        game.tap("yesButton");
        EXPECT_TRUE(engine::Director::getInstance()->isEnding());
        // Heard before the game's last frame: the ending waited for what it sent.
        EXPECT_EQ(heard(game, exitSave), autoSave);
        if (!autoSave) {
            EXPECT_TRUE(heard(game, leaving)) << "without the save the leave goes alone";
        }
    }
}

TEST(ServerJourney, ALoginAnsweredWithAPageStartsOfflineAndKeepsTheAccount)
{
    // Declared before the game, so it is destroyed after it and can answer for as long as the game
    // runs.
    test::CannedHttpServer canned;
    // The status is a success and only the body is no game reply, so the login has to be given up
    // over its content and not over a failed connection.
    canned.answer(200, "<html><body>Down for maintenance</body></html>");
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, enter); }, replyLimit));
    UserDataManager* user = UserDataManager::getInstance();
    const std::int64_t uid = user->getUid();
    const std::string uuid = user->getUuid();
    ASSERT_GT(uid, 1000);

    // The addresses are changed before the restart, so the new login goes to the canned page while
    // the account from the first start is already known.
    for (const int world : {2, 3, 5})
        ANetManager::getInstance()->setServerUrl(ANetManager::httpAddresses + world,
                                                 "http://127.0.0.1:" + std::to_string(canned.port()) + "/");
    game.restart();
    float waited = 0;
    constexpr float step = 0.5f;
    // Steps by hand because the time spent is itself checked. It is counted in whole steps, which
    // is why the check below allows one step less than 12 seconds: 11.5 is enough.
    while (!onMainScene() && waited < startLimit) {
        game.advance(step);
        waited += step;
    }
    ASSERT_TRUE(onMainScene());
    EXPECT_GE(waited, 12 - step) << "the loading scene waits for its fallback";
    EXPECT_NE(game.find("noNetwork"), nullptr);
    // A trip to the background and back is made before comparing, so the account must survive that
    // as well as the failed login.
    game.background();
    game.foreground();
    EXPECT_EQ(user->getUid(), uid);
    EXPECT_EQ(user->getUuid(), uuid);
}
