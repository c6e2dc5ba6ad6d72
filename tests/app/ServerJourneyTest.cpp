#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/scene/Director.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/CannedHttpServer.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;
constexpr float replyLimit = 15;
constexpr int login = 1 + 35007;
constexpr int enter = 7100 + 35007;
constexpr int leaving = 39 + 35007;
constexpr int serverTime = 30 + 35007;
constexpr int returning = 40 + 35007;
constexpr int exitSave = 38;

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning();
}

std::vector<int> numbers(const GameDriver& game)
{
    std::vector<int> found;
    for (const auto& [number, session] : game.requestsHeard())
        found.push_back(number);
    return found;
}

bool heard(const GameDriver& game, int number)
{
    const std::vector<int> found = numbers(game);
    return std::ranges::find(found, number) != found.end();
}

} // namespace

TEST(ServerJourney, AnOnlineStartLeavesAndReturnsWithItsSessionAndAnOutageTakesTheGameOffline)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, enter); }, replyLimit));
    game.background();
    // The player stays away long enough for the leave to arrive before the return.
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, leaving); }, replyLimit));
    game.foreground();
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, returning); }, replyLimit));

    // The journey's requests arrive in its order, whatever else the game asks between them.
    const auto requests = game.requestsHeard();
    const std::string& session = ANetManager::getInstance()->sessionKey;
    ASSERT_FALSE(session.empty());
    auto next = requests.begin();
    for (const int number : {login, enter, leaving, serverTime, returning}) {
        next = std::find_if(next, requests.end(), [number](const auto& request) { return request.first == number; });
        ASSERT_NE(next, requests.end()) << number << " is missing or out of order";
        if (number != login) {
            EXPECT_EQ(next->second, session) << number << " carries the login's session";
        }
        ++next;
    }

    // The server goes away: the next return finds no time, and the game plays on offline.
    game.stopServer();
    game.background();
    game.foreground();
    ASSERT_TRUE(game.advanceUntil([&] { return game.find("noNetwork") != nullptr; }, replyLimit));
    game.savePicture("network-off-after-return");
    UserDataManager::getInstance()->setRenameCount(1);
    game.tap("chatButton");
    EXPECT_EQ(game.text("title", MainScene::layer->getModalNode()),
              DataLoader::getInstance()->getTextkeyData("#ReqNetwork"));
}

TEST(ServerJourney, LeavingByTheBackKeyUploadsTheSaveBeforeTheGameEndsWhenAutomaticSavesAreOn)
{
    for (const bool autoSave : {true, false}) {
        SCOPED_TRACE(autoSave ? "automatic saves on" : "automatic saves off");
        GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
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
    test::CannedHttpServer canned;
    canned.answer(200, "<html><body>Down for maintenance</body></html>");
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    ASSERT_TRUE(game.advanceUntil([&] { return heard(game, enter); }, replyLimit));
    UserDataManager* user = UserDataManager::getInstance();
    const std::int64_t uid = user->getUid();
    const std::string uuid = user->getUuid();
    ASSERT_GT(uid, 1000);

    for (const int world : {2, 3, 5})
        ANetManager::getInstance()->setServerUrl(ANetManager::httpAddresses + world,
                                                 "http://127.0.0.1:" + std::to_string(canned.port()) + "/");
    game.restart();
    float waited = 0;
    constexpr float step = 0.5f;
    while (!onMainScene() && waited < startLimit) {
        game.advance(step);
        waited += step;
    }
    ASSERT_TRUE(onMainScene());
    EXPECT_GE(waited, 12 - step) << "the loading scene waits for its fallback";
    EXPECT_NE(game.find("noNetwork"), nullptr);
    game.background();
    game.foreground();
    EXPECT_EQ(user->getUid(), uid);
    EXPECT_EQ(user->getUuid(), uuid);
}
