/*
 * Plays the hire screen in a running game: taps its buttons, then compares what the screen shows
 * with the user data behind it. The fixture waits for the main scene and halts the fight, and
 * openHire is the way into the screen for each test. The rows are then read through the static
 * vContainer, so a test has to open the screen before it looks at an offer. Slots, marks, gems and
 * the refresh time are written straight into the user data when a test needs a state that play
 * would reach slowly.
 */
#include "TapHelper.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/TopGsterInfoLayer.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Time run after a tap so that a screen can open or close before the next check.
constexpr float settle = 0.5f;

class Hiring : public testing::Test {
protected:
    void SetUp() override
    {
        // The main scene has to be up before anything is tapped. The fight layer may be null,
        // hence the check, and it is paused because the tests compare exact balances that a
        // running fight could disturb.
        ASSERT_TRUE(game.waitForMainScene());
        if (ActionLayer::layer)
            ActionLayer::layer->pause();
    }

    void openHire()
    {
        // A failing ASSERT inside this helper ends only the helper; the calling test continues
        // with its next line.
        game.tap("hireButton");
        game.advance(settle);
        ASSERT_NE(BottomGsterHireLayer::layer, nullptr);
    }

    static int offersShown()
    {
        // The size of vContainer is not the number of offers: a row counts only while it holds a
        // gangster and its widget is visible, which is how a hired offer drops out.
        return static_cast<int>(std::ranges::count_if(BottomGsterHireLayer::vContainer, [](const auto& row) {
            return row->gangster && row->widget->isVisible();
        }));
    }

    static UserDataManager* user() { return UserDataManager::getInstance(); }

    GameDriver game;
};

} // namespace

TEST_F(Hiring, TheFirstHireIsFreeAndLeavesFiveOffersThatStayAfterReopening)
{
    // Seven gangsters in sixteen slots is the starting state that the slot numbers in the next
    // test rely on too.
    EXPECT_EQ(game.text("gsterCnt"), "7/16");
    EXPECT_EQ(game.text("text", game.find("talkBox")),
              DataLoader::getInstance()->getTextkeyData("#Tut_GsterHireButton"));
    openHire();
    EXPECT_EQ(game.text("text", game.find("talkBox")), DataLoader::getInstance()->getTextkeyData("#Tut_GsterHireFree"));
    EXPECT_EQ(offersShown(), BottomGsterHireLayer::offerCount);
    // A plain pointer into a row that vContainer owns. It is used only until the screen closes;
    // after reopening, the front row is fetched again.
    BottomGsterHireLayer::Container* first = BottomGsterHireLayer::vContainer.front().get();
    EXPECT_EQ(first->hireValue->getString(), "0");
    game.savePicture("hire");
    // Taken before the hire, so that an equal balance afterwards shows that nothing was charged.
    const std::int64_t marks = user()->getMarkValue();
    tapNode(game, first->hireButton);
    game.advance(settle);
    EXPECT_EQ(offersShown(), 5);
    EXPECT_EQ(user()->getMarkValue(), marks);
    EXPECT_FALSE(user()->isShowTutorial(BottomGsterHireLayer::freeHireTutorial));

    game.tap("closeButton");
    game.advance(settle);
    EXPECT_EQ(BottomGsterHireLayer::layer, nullptr);
    EXPECT_EQ(game.text("gsterCnt"), "8/16");
    openHire();
    EXPECT_EQ(offersShown(), 5);
    EXPECT_NE(BottomGsterHireLayer::vContainer.front()->hireValue->getString(), "0") << "the house pays once";
    // SetUp does not run again after a restart, so the wait for the main scene is repeated here.
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    openHire();
    EXPECT_EQ(offersShown(), 5) << "the shorter list is saved";
    tapNode(game, BottomGsterHireLayer::vContainer.front()->iconButton);
    game.advance(settle);
    ASSERT_NE(TopGsterInfoLayer::layer, nullptr) << "an offer's portrait opens its view";
    EXPECT_EQ(TopGsterInfoLayer::layer->getRow(), BottomGsterHireLayer::vContainer.front()->gangster);
}

TEST_F(Hiring, AMarkOfferWithoutMarksSaysSoAndAFullRosterAsksForASlot)
{
    // With the free hire already used up, the offers ask for their real price and the refusals
    // below can occur.
    user()->doneTutorial(BottomGsterHireLayer::freeHireTutorial);
    openHire();
    BottomGsterHireLayer::Container* markOffer = nullptr;
    // There is no break, so the last row priced in marks is the one kept.
    for (const auto& row : BottomGsterHireLayer::vContainer)
        if (row->gangster && !row->payWithGems)
            markOffer = row.get();
    ASSERT_NE(markOffer, nullptr) << "the low draws always offer mark gangsters";
    // Time runs before the tap so that the question is up, and after it so that the outcome is on
    // screen.
    const auto answerYes = [this] {
        game.advance(settle);
        game.tap("yesButton");
        game.advance(settle);
    };
    markOffer->touchHireButton();
    answerYes();
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#MarkNeed"));
    game.tap("okButton");

    // A million marks rule out the previous refusal, and seven slots for seven gangsters make the
    // roster full, so only the missing slot can stop the hire. The balance must still be exactly
    // 1,000,000 afterwards.
    user()->setMarkValue(1'000'000);
    user()->setGsterSlotValue(7);
    markOffer->touchHireButton();
    answerYes();
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#SlotAddNeed"));
    game.tap("okButton");
    EXPECT_EQ(user()->getMarkValue(), 1'000'000);

    user()->setGsterSlotValue(16);
    // Looked up before the hire, because the row may no longer hold its gangster afterwards.
    // Sixteen slots leave room, so the roster goes from seven to eight.
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(markOffer->gangster->startRarity);
    markOffer->touchHireButton();
    answerYes();
    EXPECT_EQ(user()->getMarkValue(), 1'000'000 - price->buyMarkPrice.get());
    EXPECT_EQ(UserDataManager::mapGangsterData.size(), 8u);
}

TEST_F(Hiring, APaidRefreshAsksOnceThenOffersTheShopWithoutGems)
{
    openHire();
    // Time left on the list is what makes the refresh a paid one; at zero it is free.
    ASSERT_GT(BottomGsterHireLayer::layer->getRemainSeconds(), 0);
    // The flag belongs to the class and outlives the layer, so an earlier test in the same process
    // could have left it set.
    BottomGsterHireLayer::renewalAsked = false;
    game.tap("reflashButton");
    game.advance(settle);
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#ReflashConfirm"));
    // Two different questions are answered with the same button name: this yes confirms the
    // refresh, the next one accepts the way to the shop.
    game.tap("yesButton");
    game.advance(settle);
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#GemNeed"));
    game.tap("yesButton");
    game.advance(settle);
    EXPECT_EQ(BottomGsterHireLayer::layer, nullptr);
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabShop);

    // The question comes once a run: the next paid refresh goes straight on.
    MainScene::layer->touchBottomMenuHandler(MainScene::tabRoster);
    user()->setGem(100);
    openHire();
    const auto before = user()->hireList;
    game.tap("reflashButton");
    game.advance(settle);
    EXPECT_EQ(user()->getGem(), 100 - DataLoader::getInstance()->getEtcData(2)->buyGem.get());
    // Up to a second may have passed while the screen settled, hence the allowance of one.
    EXPECT_GE(BottomGsterHireLayer::layer->getRemainSeconds(), BottomGsterHireLayer::renewalSeconds - 1);
}

TEST_F(Hiring, AnExpiredListRenewsForFree)
{
    openHire();
    game.tap("closeButton");
    game.advance(settle);
    // Moving the stored time back by a full period makes the list expire without waiting. The
    // remaining time then reads 0 and not a negative number.
    user()->reflashHireTime -= BottomGsterHireLayer::renewalSeconds;
    openHire();
    EXPECT_EQ(BottomGsterHireLayer::layer->getRemainSeconds(), 0);
    EXPECT_EQ(game.text("timeRemain"), "0:00:00");
    user()->setGem(50);
    // No time is advanced after this tap, so the new list must show the full period, without the
    // allowance used for the paid refresh.
    game.tap("reflashButton");
    EXPECT_EQ(user()->getGem(), 50);
    EXPECT_EQ(BottomGsterHireLayer::layer->getRemainSeconds(), BottomGsterHireLayer::renewalSeconds);
}
