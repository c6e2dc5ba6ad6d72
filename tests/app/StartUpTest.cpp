#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "app/TranserScene.h"
#include "core/GameMaster.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

using test::onMainScene;

} // namespace

// The title does not yet leave its first frames under the driver: it never asks for its server. Enable these once
// the title reaches the loading scene here.

TEST(StartUp, AFirstStartWithoutAServerReachesTheMainSceneOnTheDefaultServer)
{
    GameDriver game;
    ASSERT_TRUE(game.advanceUntil([] { return TitleScene::layer && TitleScene::layer->isRunning(); }, 2));
    game.savePicture("title");
    ASSERT_TRUE(game.advanceUntil([] { return TranserScene::layer && TranserScene::layer->isRunning(); }, 30));
    game.savePicture("loading");
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(0.5f);
    EXPECT_EQ(UserDataManager::getInstance()->serverIndex.get(), TitleScene::defaultServer);
    EXPECT_EQ(game.text("roundLabel"), "ROUND 1");
    EXPECT_NE(game.find("noNetwork"), nullptr);
    game.savePicture("main");
}

TEST(StartUp, BackAsksToLeaveAnotherBackClosesTheQuestionAndLeavingSavesFirst)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    game.back();
    EXPECT_NE(game.find("yesButton"), nullptr);
    game.savePicture("main-exit-question");
    game.back();
    EXPECT_EQ(game.find("yesButton"), nullptr);
    EXPECT_TRUE(onMainScene());
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());

    // Back once more, and leave: the player's file is written again before the game ends.
    const std::filesystem::path userFile = UserDataManager::getInstance()->filePath(SaveFile::UserInfo);
    std::filesystem::remove(userFile);
    game.back();
    game.tap("yesButton");
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_TRUE(std::filesystem::exists(userFile));
}

TEST(StartUp, MinimisingWritesThePlayersFileAndTheRoundsGoOnAfterwards)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    const std::filesystem::path userFile = UserDataManager::getInstance()->filePath(SaveFile::UserInfo);
    std::filesystem::remove(userFile);
    game.background();
    EXPECT_TRUE(std::filesystem::exists(userFile));
    game.foreground();
    game.advance(5);
    EXPECT_TRUE(onMainScene());
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
}

TEST(StartUp, TabsSwitchByTouchAndTheLeagueWaitsForTheFirstRebirth)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    game.tap("bottomMenu5");
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabRoster);
    EXPECT_EQ(game.text("title"), textOf("#FirstRebirth"));
    game.tap("okButton");

    game.tap("bottomMenu6");
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabShop);
    auto* quick = dynamic_cast<engine::Widget*>(game.find("quickButton"));
    ASSERT_NE(quick, nullptr);
    EXPECT_FALSE(quick->isEnabled());

    game.tap("bottomMenu1");
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabRoster);
    EXPECT_TRUE(quick->isEnabled());
    game.tap("quickButton");
    EXPECT_NE(game.find("quickMenu1"), nullptr);
    game.tap("quickButton");
    EXPECT_EQ(game.find("quickMenu1"), nullptr);
}

/// Plays a first start on each screen shape in one language and leaves a picture of its title, loading and main
/// scenes.
void mainSceneOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame, language);
        const std::string suffix = std::string("-") + shape.name + "-" + tongue;
        ASSERT_TRUE(game.advanceUntil([] { return TitleScene::layer && TitleScene::layer->isRunning(); }, 2));
        game.advance(0.4f);
        game.savePicture("title" + suffix);
        ASSERT_TRUE(game.advanceUntil([] { return TranserScene::layer && TranserScene::layer->isRunning(); }, 30));
        game.advance(0.6f);
        game.savePicture("loading" + suffix);
        ASSERT_TRUE(game.waitForMainScene());
        // The tab bar stays whole on screen, under the list line.
        const engine::Node* tab = game.find("bottomMenu6");
        ASSERT_NE(tab, nullptr);
        EXPECT_GE(tab->convertToWorldSpace({0, 0}).y, 0);
        EXPECT_LT(tab->convertToWorldSpace({0, 0}).y, GameMaster::getInstance()->getListPos().y);
        // The round's banner crosses the street with its middle above the support call, on a short screen too.
        const engine::Node* banner = game.find("startBackImage");
        const engine::Node* support = game.find("supportPanel");
        ASSERT_NE(banner, nullptr);
        ASSERT_NE(support, nullptr);
        EXPECT_GT(banner->convertToWorldSpace({0, banner->getContentSize().height / 2}).y,
                  support->convertToWorldSpace({0, support->getContentSize().height}).y);
        // and its top keeps clear of the top bar's lowest labels.
        const engine::Node* medals = game.find("label", game.find("medalButton"));
        ASSERT_NE(medals, nullptr);
        EXPECT_LT(banner->convertToWorldSpace({0, banner->getContentSize().height}).y,
                  medals->convertToWorldSpace({0, 0}).y);
        // The gang is out on the street, and the first hint hides nothing the player may tap.
        game.advance(1);
        test::expectTheHintClear(true);
        game.savePicture("main" + suffix);
    }
}

TEST(StartUp, TheMainSceneFitsEveryScreenShapeInEnglish)
{
    mainSceneOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(StartUp, TheMainSceneFitsEveryScreenShapeInKorean)
{
    mainSceneOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
