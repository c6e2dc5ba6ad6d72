/*
 * Plays the shop in a running game and checks what a purchase, a rewarded video or a refusal does
 * to the player's gold, gems, skulls and buffs. Opening the shop builds its rows into the static
 * vContainer, so a test opens it first and then looks its rows up there; where the round matters,
 * it is set before the opening. A row is worked by a tap on its button or by a direct call to its
 * touch method. The outcome is read back from the shared managers and the row's own labels. Server
 * replies are posted to the game thread, so the game has to advance before their effect can be
 * checked.
 */
#include "ShopTestWorld.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/RewardGrant.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "items/MainBottomShopLayer.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

namespace {

using Shop = shoptest::OnMainScene;
using Row = MainBottomShopLayer::Container2;

// The request numbers are keys into ScriptedPort: they pick the scripted reply, mark a request as
// failing and count what was sent.
constexpr int gameSpeedRequest = 72;
constexpr int videoSkullRequest = 59;
// Upper bound for advanceUntil, so a video that never pays fails its assertion instead of running
// on.
constexpr float videoLimit = 10;

// Returns the first items row whose record has this reward type. The shop must have been built,
// since the fallback takes the front row of the tab.
Row& itemRow(int rewardType)
{
    for (const auto& row : MainBottomShopLayer::vContainer[MainBottomShopLayer::tabItems]) {
        // The cast is unchecked and holds only for the items tab; the gem and skull tabs have row
        // types of their own.
        auto& item = static_cast<Row&>(*row);
        if (item.record && item.record->rewardType == rewardType)
            return item;
    }
    // ADD_FAILURE marks the test as failed but carries on, which a function returning a reference
    // needs: the fatal macros return without a value.
    ADD_FAILURE() << "no shop row of kind " << rewardType;
    return static_cast<Row&>(*MainBottomShopLayer::vContainer[MainBottomShopLayer::tabItems].front());
}

/// The title of the question or message on screen.
std::string askedText(test::GameDriver& game)
{
    // Without a popup the result is empty, so a comparison with an expected text fails instead of
    // searching under a null node.
    engine::Node* popup = game.find("popup");
    return popup ? game.text("title", popup) : std::string();
}

} // namespace

// Follows one gold video from the offer to the running cooldown.
TEST_F(Shop, AWatchedGoldVideoPaysTheRoundsAmountAndWaitsFifteenMinutes)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setRoundValue(10);
    game.tap("bottomMenu6");
    Row& row = itemRow(RewardType::Gold);
    // The 64-bit first factor makes the whole product 64-bit. At round 10 a table amount of 3
    // would come to 2 * 10 * 10 * 3 = 600.
    const std::int64_t amount = std::int64_t{2} * 10 * 10 * row.record->rewardAmount.get();
    EXPECT_EQ(row.amount, amount);
    EXPECT_NE(row.desc->getString().find(GameMaster::toStringHarfText(amount)), std::string::npos);

    const auto before = user->getGold();
    game.tap(row.buyButton);
    // Waits for any change of the gold; the next check then demands the exact sum.
    ASSERT_TRUE(game.advanceUntil([&] { return user->getGold() != before; }, videoLimit));
    EXPECT_EQ(user->getGold(), before + static_cast<std::uint64_t>(amount));
    EXPECT_TRUE(row.remain->isVisible());
    EXPECT_FALSE(row.buyButton->isEnabled());
    EXPECT_EQ(row.remain->getString(), "15:00");
    // The saved value is the moment the cooldown ends, not its length, written as decimal text. It
    // is worked out before the game advances again, so the current time still matches that of the
    // payout.
    const std::int64_t stamp = TimeManager::getInstance()->getUtcTime() + MainBottomShopLayer::videoCooldown;
    EXPECT_EQ(user->getTimeVideoGold(), std::to_string(stamp)) << "the cooldown is kept for the next start";
    // Two seconds off 15:00 leave 898 seconds, which is 14:58.
    game.advance(2);
    EXPECT_EQ(row.remain->getString(), "14:58");
    game.savePicture("shop-items");
}

TEST_F(Shop, AMarkRowOffersAHundredthOfWhatARebirthWouldGiveNow)
{
    UserDataManager* user = UserDataManager::getInstance();
    constexpr int lateRound = 3000;
    user->setRoundValue(lateRound);
    // The round banner works out the rebirth reward; the last rebirth's own reward has been paid out.
    MainScene::layer->showStartRoundEffect(0, 0);
    MainScene::rebirthMarkValue = 0;
    const std::int64_t preview = MainScene::rebirthMarkPreviewFor(lateRound);
    // Ties the preview held by the scene to the formula for this round; the row is compared with
    // that number below.
    ASSERT_EQ(MainScene::layer->getRebirthMarkPreview(), preview);
    game.tap("bottomMenu6");
    Row& row = itemRow(RewardType::Mark);
    // Without this the row could match for the wrong reason. The division drops the remainder, so
    // a preview of 12345 would offer 123.
    ASSERT_GT(preview / 100, row.record->rewardAmount.get()) << "a round late enough to pass the table amount";
    EXPECT_EQ(row.amount, preview / 100);
    EXPECT_NE(row.desc->getString().find(GameMaster::toStringCommaEx(preview / 100)), std::string::npos);
}

TEST_F(Shop, ADayOfGoldRushIsAskedForChargedAndDoublesTheGoldRows)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setRoundValue(10);
    user->setGem(1000);
    game.tap("bottomMenu6");
    Row& rush = itemRow(RewardType::GoldupDay);
    // A copy of the number, taken before the purchase, because the row's own amount changes with
    // the buff.
    const std::int64_t plain = itemRow(RewardType::Gold).amount;

    // touchBuyButton only asks; the gems go once the question is answered with yes.
    // touchBuyButtonHandler, used further down, buys without asking.
    rush.touchBuyButton();
    EXPECT_EQ(askedText(game), textOf("#BuyQuestion"));
    game.tap("yesButton");
    EXPECT_EQ(user->getGem(), 1000 - rush.record->buyPrice.get());
    EXPECT_EQ(GameMaster::globalBuffGoldup, 2.0);
    EXPECT_EQ(TimeManager::getInstance()->getRemainGlobalBuffGoldupTime(), 86400);
    // Slightly more than a second, so that the rows' periodic refresh has surely run.
    game.advance(1.1f);
    EXPECT_EQ(itemRow(RewardType::Gold).amount, 2 * plain) << "the gold rows follow the buff within a second";
    EXPECT_TRUE(rush.remain->isVisible());

    // Buying again starts the day over; it does not add a second one.
    game.advance(100);
    // Only the factor is reset, the time left is not. About 86,300 seconds remain here, so adding
    // a day would give roughly 172,700 instead of 86,400.
    GameMaster::globalBuffGoldup = 1;
    rush.touchBuyButtonHandler();
    EXPECT_EQ(TimeManager::getInstance()->getRemainGlobalBuffGoldupTime(), 86400);

    // Too few gems for the price: the handler shows the shortage and takes nothing.
    user->setGem(10);
    rush.touchBuyButtonHandler();
    EXPECT_EQ(askedText(game), textOf("#GemNeed"));
    EXPECT_EQ(user->getGem(), 10);
}

// One buff row stands for the goods that need the server, and the gold row for those that do not.
TEST_F(Shop, OfflineOnlyTheGoldRowsSell)
{
    server.online = false;
    UserDataManager::getInstance()->setGem(1000);
    game.tap("bottomMenu6");
    itemRow(RewardType::Goldup3Hour).touchBuyButton();
    EXPECT_EQ(askedText(game), textOf("#ReqNetwork"));
    // The message has to be closed, or the last check would find this popup instead of proving
    // that no new one came.
    game.tap("okButton");
    itemRow(RewardType::Gold).touchBuyButton();
    EXPECT_EQ(game.find("popup"), nullptr) << "the gold video needs no network";
}

TEST_F(Shop, FastForwardForSkullsIsChargedByTheServer)
{
    // One purchase attempt: the skulls held, the scripted reply, whether a request goes out,
    // whether the buff starts, and the skulls shown afterwards.
    struct Case {
        std::int64_t skulls;
        engine::ValueMap reply;
        bool sent;
        bool granted;
        std::int64_t skullsAfter;
    };
    // In order: a sale where the server's 970 replaces the count; too few skulls, stopped before
    // any request; a refusal that still corrects the count to 10; a refusal without a count, which
    // leaves 1000 as it was.
    const std::vector<Case> cases{
        {1000, {{"ret", 1}, {"text", "GameSpeed3Hour"}, {"skull", 970}}, true, true, 970},
        {20, {}, false, false, 20},
        {1000, {{"ret", 0}, {"text", "GameSpeed3Hour"}, {"skull", 10}}, true, false, 10},
        {1000, {{"ret", 0}}, true, false, 1000},
    };
    game.tap("bottomMenu6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skulls);
        MainScene::layer->dataSetSkull(c.skulls);
        // Clears the buff's time and factor, since the sale in the first case would otherwise make
        // the refused ones look granted.
        UserDataManager::getInstance()->globalBuffTime[static_cast<std::size_t>(GlobalBuff::GameSpeed)] = 0;
        GameMaster::globalBuffGameSpeed = 1;
        server.replies[gameSpeedRequest] = c.reply;
        // Emptied for each case, so that the count below covers this attempt alone.
        server.sent.clear();
        Row& row = itemRow(RewardType::GameSpeed3Hour);
        row.touchBuyButton();
        game.tap("yesButton");
        // Gives the posted reply time to be handled.
        game.advance(0.2f);
        EXPECT_EQ(server.count(gameSpeedRequest), c.sent ? 1 : 0);
        EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), c.skullsAfter);
        EXPECT_EQ(GameMaster::globalBuffGameSpeed, c.granted ? 2 : 1);
        EXPECT_EQ(TimeManager::getInstance()->getRemainGlobalBuffGameSpeedTime(), c.granted ? 21600 : 0);
        // A shortage found locally and a refusal by the server end in the same message. It is
        // closed so that the next case starts without a popup.
        if (!c.granted) {
            EXPECT_EQ(askedText(game), textOf("#SkullNeed"));
            game.tap("okButton");
        }
    }
}

TEST_F(Shop, ASkullVideoWaitsItsCooldownEvenWhenTheServerFails)
{
    // ScriptedPort now answers this request with ok false and an empty object.
    server.failing.insert(videoSkullRequest);
    MainScene::layer->dataSetSkull(40);
    game.tap("bottomMenu6");
    game.tap("menu4");
    auto& row = static_cast<MainBottomShopLayer::Container4&>(
        *MainBottomShopLayer::vContainer[MainBottomShopLayer::tabSkulls].front());
    game.tap(row.buyButton);
    // Waits for the request itself, as the skull count never changes when the request fails.
    ASSERT_TRUE(game.advanceUntil([&] { return server.count(videoSkullRequest) == 1; }, videoLimit));
    // Lets the failed reply arrive; checked earlier, the missing popup would prove nothing.
    game.advance(0.5f);
    EXPECT_TRUE(row.remain->isVisible());
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 40);
    EXPECT_EQ(game.find("popup"), nullptr) << "no reward is announced for a failed request";
    EXPECT_NE(UserDataManager::getInstance()->getTimeVideoSkull(), "0");
    game.savePicture("shop-skulls");
}

// The same button starts and stops the buff: while it runs, touchBuyButton asks about cancelling
// instead of buying.
TEST_F(Shop, TheRunningTrainingBuffCanBeStoppedFromItsRow)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(1000);
    game.tap("bottomMenu6");
    Row& training = itemRow(RewardType::Levelup3Hour);
    training.touchBuyButton();
    game.tap("yesButton");
    ASSERT_EQ(GameMaster::globalBuffLevelup, 2);
    EXPECT_TRUE(training.buyButton->isEnabled()) << "the button stays to stop the buff";

    training.touchBuyButton();
    EXPECT_EQ(askedText(game), textOf("#QuestionLevelupCancel"));
    game.tap("yesButton");
    EXPECT_EQ(GameMaster::globalBuffLevelup, 1);
    EXPECT_TRUE(TimeManager::isLevelupCanceled);
    // The stored end time goes back to "0", so no remaining time is left in the player's data.
    EXPECT_EQ(user->getGlobalBuffLevelupTime(), "0");
    EXPECT_EQ(user->getGem(), 1000 - training.record->buyPrice.get()) << "stopping costs nothing";
}

// The rows live in a static container, so a destroyed shop must empty it; otherwise itemRow could
// hand out rows of the old shop.
TEST_F(Shop, ANewShopBuildsItsOwnRowsAfterTheOldOneIsGone)
{
    {
        // The handle keeps this shop alive until the end of the block, where it is released.
        auto old = MainBottomShopLayer::create();
        ASSERT_TRUE(old);
        EXPECT_FALSE(MainBottomShopLayer::vContainer[MainBottomShopLayer::tabItems].empty());
    }
    for (const auto& rows : MainBottomShopLayer::vContainer)
        EXPECT_TRUE(rows.empty());
    UserDataManager::getInstance()->setRoundValue(3);
    game.tap("bottomMenu6");
    const auto before = UserDataManager::getInstance()->getGold();
    game.tap(itemRow(RewardType::Gold).buyButton);
    ASSERT_TRUE(game.advanceUntil([&] { return UserDataManager::getInstance()->getGold() != before; }, videoLimit));
    game.tap("menu3");
    EXPECT_EQ(MainBottomShopLayer::layer->currentTab(), MainBottomShopLayer::tabGems);
}

TEST_F(Shop, TheMonthPackageMakesTrainingFreeToStopAndRestartAndHoldsTheOtherBuffs)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(1000);
    // Granted before the shop opens, so the rows are built with the package running. The value is
    // thirty days in seconds: 30 * 86,400.
    reward::grant(reward::MonthPackage, 1, {{"monthPackage", 2'592'000}});
    ASSERT_TRUE(UserDataManager::isMonthPackage);
    game.tap("bottomMenu6");
    EXPECT_FALSE(itemRow(RewardType::Goldup3Hour).buyButton->isEnabled());
    EXPECT_FALSE(itemRow(RewardType::GameSpeed15Min).buyButton->isEnabled());
    Row& training = itemRow(RewardType::Levelup3Hour);
    ASSERT_TRUE(training.buyButton->isEnabled());
    // The buff may be on or off at this point, so the expected label is taken from its state.
    EXPECT_EQ(training.buyValue->getString(), textOf(GameMaster::globalBuffLevelup == 2 ? "#Stop" : "#Restart"));

    // The row lies below the fold; its button is pressed as its tap would.
    if (GameMaster::globalBuffLevelup == 2) {
        training.touchBuyButton();
        game.tap("yesButton");
    }
    EXPECT_EQ(GameMaster::globalBuffLevelup, 1);
    EXPECT_EQ(training.buyValue->getString(), textOf("#Restart"));
    // No question is answered here: with the package the restart takes effect at once.
    training.touchBuyButton();
    EXPECT_EQ(GameMaster::globalBuffLevelup, 2);
    EXPECT_EQ(training.buyValue->getString(), textOf("#Stop"));
    EXPECT_EQ(user->getGem(), 1000) << "training is free while the package runs";
    game.savePicture("shop-month-package");
}

TEST_F(Shop, AGemVideoPaysSavesItsCooldownAndSaysWhatItGave)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(7);
    game.tap("bottomMenu6");
    game.tap("menu3");
    auto& row = static_cast<MainBottomShopLayer::Container3&>(
        *MainBottomShopLayer::vContainer[MainBottomShopLayer::tabGems].front());
    // Read before the video, so the expected sum does not depend on the row afterwards.
    const int reward = row.gemRecord->rewardAmount.get();
    game.tap(row.buyButton);
    ASSERT_TRUE(game.advanceUntil([&] { return user->getGem() != 7; }, videoLimit));
    EXPECT_EQ(user->getGem(), 7 + reward);
    EXPECT_EQ(askedText(game), textOf("#RewardCharged"));
    // Straight after the payout the label has an hours field; a second later it is in the short
    // form.
    EXPECT_EQ(row.remain->getString(), "0:15:00");
    game.savePicture("shop-gems");
    game.tap("okButton");
    game.advance(1);
    EXPECT_EQ(row.remain->getString(), "14:59");
    // Pending saves must finish before loadUserInfo replaces the values in memory, or an older
    // save could be read back.
    UserDataManager::waitForSaves();
    const std::string stamp = user->getTimeVideoGem();
    user->loadUserInfo();
    EXPECT_EQ(user->getTimeVideoGem(), stamp) << "the cooldown reached the save";
    EXPECT_EQ(user->getGem(), 7 + reward);
}
