/*
 * Plays the practice screen from saved teams to a fight and back against the local server. The
 * teams are written to the user data before the screen opens, changed on the screen, and saved
 * back when it closes, so the test ends by opening it again. On the way it checks that a start
 * with a short team costs no heart and that a start with two full ones costs one.
 */
#include "app/FullSelectPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "economy/TopGsterSimulIngamePopup.h"
#include "economy/TopGsterSimulationPopup.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 60;
constexpr int firstGangster = 100010001;

using test::onMainScene;

/// A saved team of `size` units of the table's first gangsters, each at rank `p`.
engine::ValueVector savedTeam(int size, int p)
{
    // Ids repeat after twenty: in a team of 30 the last ten units are the first ten gangsters
    // again, so a team may hold the same one twice.
    engine::ValueVector team;
    for (int i = 0; i < size; ++i)
        team.emplace_back(engine::ValueMap{{"id", firstGangster + i % 20}, {"p", p}});
    return team;
}

// Hosts the screen directly instead of tapping through the menus. The teams must already be in the
// user data, because the screen shows them as soon as it stands.
void openPractice(GameDriver& game)
{
    MainScene::layer->hostScreen(TopGsterSimulationPopup::create(), true);
    ASSERT_TRUE(game.advanceUntil(
        [] { return TopGsterSimulationPopup::layer && TopGsterSimulationPopup::layer->isRunning(); }, 5));
}

} // namespace

TEST(Practice, TeamsBelowThirtyCannotStartAndAFullPairFightsForAHeart)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
    UserDataManager* user = UserDataManager::getInstance();
    *user->simulInfo1 = savedTeam(30, 0);
    // A rank outside the three stands first.
    *user->simulInfo2 = savedTeam(29, 7);
    openPractice(game);
    EXPECT_EQ(game.text("countValue"), "30/30");

    // The first team is full, but the second has 29, so the start is refused and all five hearts
    // stay.
    game.tap("startButton");
    EXPECT_EQ(game.text("title"), textOf("#SimulError"));
    game.tap("okButton");
    EXPECT_EQ(user->getHeartSimulCount(), 5);

    game.tap("menu2");
    EXPECT_EQ(game.text("countValue"), "29/30");
    // Index 1 is the second team; its saved rank of 7 has become 0.
    EXPECT_EQ(TopGsterSimulationPopup::layer->getTeam(1).units.front()->p, 0);
    game.tap("addButton");
    ASSERT_NE(FullSimulSelectPopup::layer, nullptr);
    // The choice is made by hand: the selection screen is taken away, its result list is filled
    // with one gangster, and seleceEnd adds that list to the team on show, 29 + 1 = 30.
    FullSimulSelectPopup::layer->removeFromParent();
    FullSimulSelectPopup::vGster = {DataLoader::getInstance()->getGangsterData(firstGangster)};
    TopGsterSimulationPopup::layer->seleceEnd();
    EXPECT_EQ(game.text("countValue"), "30/30");
    game.savePicture("practice");

    game.tap("startButton");
    ASSERT_TRUE(game.advanceUntil(
        [] { return TopGsterSimulIngamePopup::layer && TopGsterSimulIngamePopup::layer->isVisible(); }, 5));
    EXPECT_EQ(user->getHeartSimulCount(), 4);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::practice);
    EXPECT_EQ(game.text("countValue1"), "30/30");
    EXPECT_EQ(game.text("countValue2"), "30/30");
    // The fight takes the top menu and the first start's hint away.
    for (const char* hidden : {"topButton1", "chatButton", "tutorial1"})
        EXPECT_EQ(game.find(hidden), nullptr) << hidden;
    game.advance(3);
    game.savePicture("practice-fight");

    game.tap("closeButton");
    game.tap("yesButton");
    // Only the fight's screen goes; the practice screen under it has to outlive it.
    ASSERT_TRUE(game.advanceUntil([] { return TopGsterSimulIngamePopup::layer == nullptr; }, 3));
    ASSERT_NE(TopGsterSimulationPopup::layer, nullptr) << "the practice screen stays with its teams";
    EXPECT_TRUE(game.advanceUntil([&game] { return game.find("topButton1") != nullptr; }, 3))
        << "the top menu comes back with the rounds";

    // Closing saves the teams as they stand.
    TopGsterSimulationPopup::layer->removeFromParent();
    game.advance(0.2f);
    ASSERT_EQ(user->simulInfo2->size(), 30U);
    // The added gangster is saved last. The 29th unit of the saved team had the id 100010009, so
    // finding the first id here shows that the new unit was appended and stored.
    EXPECT_EQ(engine::valueAt(user->simulInfo2->back().asValueMap(), "id").asInt(), firstGangster);
    openPractice(game);
    game.tap("menu2");
    EXPECT_EQ(game.text("countValue"), "30/30");
}
