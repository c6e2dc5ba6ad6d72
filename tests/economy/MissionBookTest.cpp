/*
 * Claims quest rewards in the mission book, twice against a local server and once offline.
 * Progress is written with setQuestInfo, the book is opened, and a tap on the reward button of a
 * row starts the claim; gems, reward step, goal and labels are then compared. The rows live in the
 * static containers of TopMissionBookLayer and are found by quest key. With the server, a test has
 * to wait for both the main scene and the connection before it goes on.
 */
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "economy/TopMissionBookLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"

#include <ctime>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Upper bound in seconds for reaching the main scene, and again for the connection.
constexpr float startLimit = 60;
// Key of a cumulative quest, whose goal grows with each step; the next key is a daily quest that
// pays once a day.
constexpr int roundQuest = 2;
constexpr int rebirthQuest = 5;

using test::onMainScene;

// The day stamp of a quest: the day of the year, counted from 0, times ten, in local time. 1
// February is day 31 and gives 310.
int today()
{
    const auto now = static_cast<std::time_t>(TimeManager::getInstance()->getUtcTime());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_yday * 10;
}

TopMissionBookLayer::Container& rowOf(int seq)
{
    // Rows without a quest are passed over, and a key that no row has throws instead of returning
    // a wrong row.
    for (const auto& row : TopMissionBookLayer::containers)
        if (row->quest && row->quest->key == seq)
            return *row;
    throw std::out_of_range("no row for that quest");
}

void openBook(GameDriver& game)
{
    game.tap("topButton4");
    ASSERT_TRUE(
        game.advanceUntil([] { return TopMissionBookLayer::layer && TopMissionBookLayer::layer->isRunning(); }, 5));
}

} // namespace

TEST(MissionBook, ACumulativeQuestPaysEveryStepItCoversInOneRun)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
    UserDataManager* user = UserDataManager::getInstance();
    stQuestData& rounds = UserDataManager::mapQuestData.at(roundQuest);
    // The table asks 50 rounds and 50 more a step, for 15 gems: 175 covers three steps.
    user->setQuestInfo(roundQuest, 175, false, false);
    // Found before the book opens and kept, because its visibility is checked again after the book
    // has closed.
    engine::Node* mark = game.find("missionNew");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    const int gems = user->getGem();
    openBook(game);
    game.advance(0.5f);
    // The label still shows the goal of the first step although the progress already covers the
    // goals 50, 100 and 150.
    EXPECT_EQ(game.text("quantityLabel", rowOf(roundQuest).widget), "175/50");
    // The first reward waiting gets the one-time hint.
    const MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
    ASSERT_NE(hint.text, nullptr);
    EXPECT_EQ(hint.text->getString(), textOf("#Tut_MissionComplete"));
    // Showing the hint uses up its bit, so it will not come again.
    EXPECT_FALSE(user->isShowTutorial(TopMissionBookLayer::tutorialBit));
    game.savePicture("mission-book");

    game.tap(rowOf(roundQuest).rewardButton);
    // The row counts as running until its claim is through, so the amounts are read only after
    // that.
    ASSERT_TRUE(game.advanceUntil([] { return !rowOf(roundQuest).running; }, 5));
    EXPECT_EQ(user->getGem(), gems + 3 * 15);
    EXPECT_EQ(rounds.rewardStep.get(), 3);
    // After three steps the goal is 50 + 3 x 50 = 200, which 175 does not reach, so the button
    // goes dead.
    EXPECT_EQ(rounds.quantityGoal.get(), 200);
    EXPECT_EQ(game.text("quantityLabel", rowOf(roundQuest).widget), "175/200");
    EXPECT_EQ(game.text("name", rowOf(roundQuest).widget), "Street Climber-4");
    EXPECT_FALSE(rowOf(roundQuest).rewardButton->isEnabled());
    EXPECT_EQ(game.find("loading"), nullptr);

    // Nothing is left to claim, so leaving the book takes the mark away.
    game.tap(game.find("closeButton", TopMissionBookLayer::layer));
    ASSERT_TRUE(game.advanceUntil([] { return TopMissionBookLayer::layer == nullptr; }, 5));
    EXPECT_FALSE(mark->isVisible());
}

TEST(MissionBook, ProgressOfANewDayIsKeptAndADailyQuestPaysOnce)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
    UserDataManager* user = UserDataManager::getInstance();
    stQuestData& rebirths = UserDataManager::mapQuestData.at(rebirthQuest);
    // Claimed yesterday; the game ran past midnight and a rebirth came today.
    rebirths.dayStamp.set(today() == 0 ? 3640 : today() - 10);
    // Marks yesterday's reward as taken; the new day must open the claim again without losing the
    // new progress.
    rebirths.rewardStep.set(1);
    user->setQuestInfo(rebirthQuest, 1, true, false);
    EXPECT_EQ(rebirths.progress.get(), 1);
    openBook(game);
    EXPECT_EQ(rebirths.progress.get(), 1) << "opening the book wiped today's progress";
    ASSERT_TRUE(rowOf(rebirthQuest).rewardButton->isEnabled());
    const int gems = user->getGem();
    // Brings the row of the daily quest into view, so that the tap can reach its button.
    dynamic_cast<engine::ScrollView*>(game.find("scrollView"))->jumpToBottom();
    game.advance(0.1f);
    game.tap(rowOf(rebirthQuest).rewardButton);
    game.advance(0.5f);
    EXPECT_EQ(user->getGem(), gems + 20);
    EXPECT_FALSE(rowOf(rebirthQuest).rewardButton->isEnabled());
    EXPECT_EQ(rebirths.dayStamp.get(), today());
}

TEST(MissionBook, OfflineAClaimIsRefusedAndTheBookCloses)
{
    // Built without the local server, so there is no connection for the claim.
    GameDriver game({750, 1334}, GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    UserDataManager* user = UserDataManager::getInstance();
    // 60 of 50 covers the first step, so only the lack of a network stands in the way of the
    // reward.
    user->setQuestInfo(roundQuest, 60, false, false);
    const int gems = user->getGem();
    openBook(game);
    game.savePicture("mission-book-ko");
    game.tap(rowOf(roundQuest).rewardButton);
    EXPECT_EQ(game.text("title"), textOf("#ReqNetwork"));
    game.tap("okButton");
    game.advance(0.5f);
    // Confirming the notice closes the book too, and the gems stay as they were.
    EXPECT_EQ(TopMissionBookLayer::layer, nullptr);
    EXPECT_EQ(user->getGem(), gems);
}
