/*
 * Takes the two event gifts through their popups and compares the player's stock before and after.
 * Each test offers a single gift, records a Stock, picks entries through the shared picker and
 * sends the request with the receive button. The checks cover the picker's limits, the refusal of
 * an incomplete choice, the grant itself, its survival of a restart and a reply that arrives when
 * the popup is already gone.
 */
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/FullSelectPopup.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "social/EventGiftPopups.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float replyLimit = 10;
constexpr float settleSeconds = 0.3f;
// The number as requestsHeard lists it: 6105 + 35007 = 41112 here, and 41115 for the holiday gift.
constexpr int firstStageGiftWire = 6105 + 35007;
constexpr int holidayGiftWire = 6108 + 35007;

std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

// Sets one of the two gifts and leaves the other at its default, so a test meets only the button
// it is about.
server::ServerConfig offering(bool firstStage)
{
    server::ServerConfig settings;
    (firstStage ? settings.events.onestGift : settings.events.chusukGift) = 100;
    return settings;
}

/// Picks the entries `from` to `to` in the picker that the button opened and confirms; answers the picker's limit.
int pick(GameDriver& game, std::string_view button, std::size_t from, std::size_t to)
{
    game.tap(button);
    game.advance(settleSeconds);
    // Without a picker the failure is recorded and 0 is returned, so the caller's check of the
    // limit fails too and no null pointer is followed.
    FullSelectPopup* picker = FullSelectPopup::layer;
    EXPECT_NE(picker, nullptr);
    if (!picker)
        return 0;
    // Read before anything is tapped, so it tells the room left by earlier rounds and not by this
    // one.
    const int limit = picker->getCountLimit();
    for (std::size_t index = from; index < to; ++index)
        game.tap(picker->entries().at(index)->iconButton);
    // Confirms the choice; only then do the picks count in the gift popup.
    game.tap("endButton");
    game.advance(settleSeconds);
    return limit;
}

// Looks at the number alone, whichever session sent the request.
bool heard(const GameDriver& game, int wire)
{
    for (const auto& [number, session] : game.requestsHeard())
        if (number == wire)
            return true;
    return false;
}

// What a gift can change, taken at one moment so that two moments can be compared.
struct Stock {
    std::size_t gangsters;
    std::size_t tools;
    int gangsterSlots;
    int toolSlots;
    int gems;
    std::size_t bosses;

    // An entry without a gangster counts towards the size but not towards the bosses.
    static Stock now()
    {
        UserDataManager* user = UserDataManager::getInstance();
        std::size_t bosses = 0;
        for (const auto& [key, gangster] : UserDataManager::mapGangsterData)
            bosses += gangster && gangster->isBeBoss() ? 1 : 0;
        // The values fill the fields by position, so their order has to follow the declarations
        // above.
        return {UserDataManager::mapGangsterData.size(),
                UserDataManager::mapToolData.size(),
                user->gsterSlot.get(),
                user->toolSlot.get(),
                user->getGem(),
                bosses};
    }
};

TEST(Gifts, TheFirstStageGiftFillsTenSlotsAndComesOnce)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, offering(true));
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    const Stock before = Stock::now();
    game.tap("ostButton");
    ASSERT_NE(FullEventOneStGiftPopup::layer, nullptr);
    // Gangsters and tools share ten slots: the first round sees 10, three picks leave 7, two more
    // leave 5 for the tools, and five tools leave none.
    EXPECT_EQ(pick(game, "gsterSelectButton", 0, 3), 10);
    EXPECT_EQ(pick(game, "gsterSelectButton", 3, 5), 7) << "the free slots are the limit";
    EXPECT_EQ(pick(game, "toolSelectButton", 0, 5), 5);
    // Good only while the popup is open; the okButton tap below closes it, and the checks after
    // that go through the static layer.
    FullEventOneStGiftPopup& popup = *FullEventOneStGiftPopup::layer;
    EXPECT_EQ(popup.pickedGangsters().size(), 5u) << "a second round of picking adds to the first";
    EXPECT_EQ(popup.pickedTools().size(), 5u);
    EXPECT_EQ(popup.freeSlots(), 0);
    game.savePicture("gift-first-stage");

    game.tap("recvButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    // The answer popup alone would not prove that the server was asked.
    EXPECT_TRUE(heard(game, firstStageGiftWire));
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), text("#GiftRecvOk"));
    game.savePicture("gift-first-stage-taken");
    game.tap("okButton");
    game.advance(settleSeconds);
    EXPECT_EQ(FullEventOneStGiftPopup::layer, nullptr);
    EXPECT_FALSE(game.find("ostButton")) << "the gift's button goes";

    // Slots grow by as many as were granted, so the gift takes up none of the player's own room.
    // The skulls are compared with a fixed sum, not with a value from before.
    const auto check = [&before](const char* when) {
        const Stock after = Stock::now();
        EXPECT_EQ(after.gangsters, before.gangsters + 5) << when;
        EXPECT_EQ(after.tools, before.tools + 5) << when;
        EXPECT_EQ(after.gangsterSlots, before.gangsterSlots + 5) << when;
        EXPECT_EQ(after.toolSlots, before.toolSlots + 5) << when;
        EXPECT_EQ(after.gems, before.gems + 100000) << when;
        EXPECT_EQ(after.bosses, before.bosses) << when << ": none of them a boss";
        EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 100000) << when;
    };
    check("at once");
    // Starts again from what was saved, so a grant that lived only in memory would fail the checks
    // below.
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    EXPECT_FALSE(game.find("ostButton")) << "taken, also after a restart";
    const Stock after = Stock::now();
    EXPECT_EQ(after.gangsters, before.gangsters + 5);
    EXPECT_EQ(after.toolSlots, before.toolSlots + 5);
}

TEST(Gifts, TheHolidayGiftBringsFiveBossesAndFiveToolsOnce)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, offering(false));
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    const Stock before = Stock::now();
    game.tap("giftButton");
    ASSERT_NE(FullEventChusukGiftPopup::layer, nullptr);
    // Here the gangsters have a limit of their own, five, unlike the ten shared slots of the other
    // gift.
    EXPECT_EQ(pick(game, "gsterSelectButton", 0, 5), 5);
    game.tap("recvButton");
    // Gives a request time to go out, so that not hearing one means something.
    game.advance(settleSeconds);
    EXPECT_FALSE(heard(game, holidayGiftWire)) << "five gangsters without tools are not enough";
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), text("#GuildModFail"));
    // Closes only the notice. The gift popup keeps the five gangsters, so adding the tools
    // completes the choice.
    game.tap("okButton");
    pick(game, "toolSelectButton", 0, 5);
    game.savePicture("gift-holiday");
    game.tap("recvButton");
    // This gift ends in a popup of its own, which takes the place of the gift popup.
    ASSERT_TRUE(game.advanceUntil([] { return FullEventXMasEndPopup::layer != nullptr; }, replyLimit));
    EXPECT_EQ(FullEventChusukGiftPopup::layer, nullptr);
    game.savePicture("gift-holiday-end");
    game.tap("closeButton");
    game.advance(1);
    game.savePicture("gift-holiday-roster");
    EXPECT_FALSE(game.find("giftButton"));
    const Stock after = Stock::now();
    EXPECT_EQ(after.gangsters, before.gangsters + 5);
    // All five count as bosses, whereas the first-stage gift adds none.
    EXPECT_EQ(after.bosses, before.bosses + 5);
    EXPECT_EQ(after.tools, before.tools + 5);
    EXPECT_EQ(after.toolSlots, before.toolSlots + 5);

    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    EXPECT_FALSE(game.find("giftButton"));
    EXPECT_EQ(Stock::now().gangsterSlots, before.gangsterSlots + 5) << "the slots were saved with the gangsters";
    EXPECT_EQ(Stock::now().toolSlots, before.toolSlots + 5);
}

TEST(Gifts, AReplyAfterThePopupClosedStillGrantsWhatTheServerGaveUp)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, offering(true));
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    const Stock before = Stock::now();
    game.tap("ostButton");
    // Ten tools use up every slot, and this gift may be taken without a single gangster.
    pick(game, "toolSelectButton", 0, 10);
    // The button's handler and the close in one frame: a tap steps frames, in which a quick reply may come.
    ASSERT_NE(FullEventOneStGiftPopup::layer, nullptr);
    FullEventOneStGiftPopup::layer->touchRecvButton();
    // No frame runs between the two calls, so the reply is bound to find the popup closed and the
    // ten picks have to be granted without it.
    FullEventOneStGiftPopup::layer->removeFromParent();
    // With the popup gone no answer appears on screen, so the wait watches the stock itself.
    ASSERT_TRUE(game.advanceUntil([&] { return Stock::now().tools == before.tools + 10; }, replyLimit));
    EXPECT_EQ(Stock::now().toolSlots, before.toolSlots + 10);
    EXPECT_EQ(Stock::now().gangsters, before.gangsters) << "no gangster was picked";
    EXPECT_FALSE(game.find("ostButton"));
}

} // namespace
