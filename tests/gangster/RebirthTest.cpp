/*
 * Takes a player at round 80 through the rebirth popup against a local server and checks what is
 * reset, what is kept and what is paid. Each test opens the popup, taps one of its buttons and,
 * where a request is sent, waits for the popup to vanish or for a refusal. A successful rebirth
 * starts the main scene again and loads the gangsters anew, so pointers taken before it must not
 * be used after it. The round is written directly, both to qualify for a rebirth and to provoke a
 * refusal.
 */
#include "app/MainScene.h"
#include "battle/ABullet.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "gangster/BottomGsterRebirthPopup.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/RosterRules.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 60;
constexpr float replyLimit = 20;
constexpr float settle = 0.5f;

/// A game logged in to the local server, at round 80.
class Rebirth : public testing::Test {
protected:
    void SetUp() override
    {
        // The layer pointer is tested first because it can be null while the game starts.
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
        ASSERT_TRUE(user()->isEnableNet());
        if (ActionLayer::layer)
            ActionLayer::layer->pause();
        // Set after the pause, so that the fight does not move the round on. It must be at least
        // 50 for the server to accept a rebirth.
        user()->setRoundValue(80);
    }

    void openRebirth()
    {
        game.tap("rebirthButton");
        game.advance(settle);
        ASSERT_NE(BottomGsterRebirthPopup::layer, nullptr);
    }

    static UserDataManager* user() { return UserDataManager::getInstance(); }

    GameDriver game{{750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer};
};

} // namespace

TEST_F(Rebirth, TheRoundBecomesMarksAndTheGameStartsAgainAtRoundOne)
{
    // Valid only until the rebirth replaces the gangsters. The uid is therefore copied as a
    // string, and the gangster is looked up again by it at the end.
    stGangsterData* first = UserDataManager::mapGangsterData.begin()->second.get();
    first->setLevel(30);
    first->setEnhance(12);
    const std::string uid = first->uidText;
    const std::int64_t marks = user()->getMarkValue();
    // Some gold is needed for the later check of zero to prove a reset.
    user()->setGoldV2(5'000);
    openRebirth();
    // Round 80 lies in the stage whose bonus is 1.1875: 80 x 2,500 x 1.1875.
    EXPECT_EQ(game.text("value"), "237,500");
    game.savePicture("rebirth");
    game.tap("execButton");
    game.advance(settle);
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#QuestionRebirth"));
    game.tap("yesButton");
    // The order of the two waits matters: before the rebirth the old main scene is still running
    // and would satisfy the second condition at once. The popup's end shows that the reply has
    // been handled.
    ASSERT_TRUE(game.advanceUntil([] { return BottomGsterRebirthPopup::layer == nullptr; }, replyLimit));
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));

    EXPECT_EQ(user()->getRoundValue(), 1);
    EXPECT_EQ(user()->getGold(), bingint::uint128_t(0));
    EXPECT_EQ(user()->getMarkValue(), marks + 237'500);
    EXPECT_EQ(user()->getRebirth(), 1);
    const stGangsterData* again = UserDataManager::mapGangsterData.at(uid).get();
    EXPECT_EQ(again->getLevel(), 1);
    EXPECT_EQ(again->getEnhance(), 12) << "enhancements stay";
}

TEST_F(Rebirth, AFightInFullSwingStopsBeforeTheGangIsReborn)
{
    // Shots in flight and fighters on the street point at the gangsters that the rebirth loads anew.
    user()->setRoundValue(1);
    // SetUp paused the fight, so it has to be resumed before a shot can be fired. Round 80 is
    // restored only once a bullet is in the air, in time for the popup.
    ActionLayer::layer->resume();
    ASSERT_TRUE(game.advanceUntil([] { return !ABullet::bullets.empty(); }, 60));
    user()->setRoundValue(80);
    openRebirth();
    game.tap("execButton");
    game.advance(settle);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomGsterRebirthPopup::layer == nullptr; }, replyLimit));
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
    // Lets the new game run for a while, so that a shot or fighter still holding an old gangster
    // would have the chance to show itself before the last checks.
    game.advance(10);
    EXPECT_EQ(user()->getRebirth(), 1);
    EXPECT_EQ(user()->getRoundValue(), 1);
}

TEST_F(Rebirth, ARefusedDoubledRebirthGivesItsGemsBack)
{
    // The gems must cover the doubled rebirth. Finding exactly 500 again at the end means that
    // whatever was taken has been returned.
    user()->setGem(500);
    openRebirth();
    // Kept for the check after the refusal, which leaves the popup open; a successful rebirth
    // would close it and end this pointer's use.
    BottomGsterRebirthPopup* popup = BottomGsterRebirthPopup::layer;
    // The server refuses a rebirth before round 50.
    user()->setRoundValue(49);
    game.tap("exec2xButton");
    game.advance(settle);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([this] { return game.find("yesButton") != nullptr; }, replyLimit));
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#GuildModFail"));
    EXPECT_EQ(user()->getGem(), 500);
    EXPECT_TRUE(popup->isBusy()) << "the player closes and opens the popup to try again";
    EXPECT_EQ(user()->getRebirth(), 0);
}

TEST_F(Rebirth, ChangeAllPassesLeadToTheExtendedRebirthWhichDoublesTheMultipliedBase)
{
    // The count of two set here is the figure that the info text must end with.
    user()->login.changeAllTool = 2;
    user()->eventToken2X = 0;
    openRebirth();
    game.tap("execExpButton");
    game.advance(settle);
    ASSERT_EQ(BottomGsterRebirthPopup::layer, nullptr);
    ASSERT_NE(BottomGsterRebirthXPopup::layer, nullptr);
    // A reference to the new popup, taken only after the assertion above has ruled out null.
    const BottomGsterRebirthXPopup& extended = *BottomGsterRebirthXPopup::layer;
    EXPECT_GE(extended.getMultiplier(), 1);
    // The multiplier is not fixed by the test, so the expected reward is computed from the one the
    // popup reports. With a multiplier of 1 it would be 2 x 237,500 = 475,000.
    EXPECT_EQ(extended.getReward(), roster::extendedRebirthReward(237'500, extended.getMultiplier(), false));
    EXPECT_TRUE(game.text("info").ends_with("2"));
    game.savePicture("rebirth-extended");
}
