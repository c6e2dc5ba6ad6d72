/*
 * Drives the fame shop of the guild lobby by taps against a scripted server, and checks the state,
 * the popup and the lobby's fame line that each reply leaves behind. SetUp fills the main scene's
 * guildSummary and hosts the lobby; a test then calls openShop, and buy stores its reply before it
 * taps, because the request goes out during the taps. Results are read from BottomModalPopupLayer,
 * whose okButton is tapped before the next purchase. The language tests at the end use no fixture:
 * they build their own driver and port and save a picture.
 */
#include "../items/ShopTestWorld.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

namespace {

// Request numbers that pick the scripted reply in server.replies; server.count is asked by the
// same number how often a request went out.
constexpr int buyRequest = 7701;
constexpr int giftRequest = 7702;
/// The waiting indicator gives up after half a minute, and only then lets the back key through.
constexpr float indicatorGivesUp = 31;

/// A guild member with the lobby open and this much fame, talking to a scripted server.
class WarShop : public shoptest::OnMainScene {
protected:
    // The base set-up comes first, as it provides the main scene used here. The guild is filled in
    // before the lobby is created, so the lobby starts with a guild and its fame. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        shoptest::OnMainScene::SetUp();
        GuildSummary& guild = MainScene::layer->guildSummary;
        guild.guid = 5;
        guild.grade = 5;
        guild.info.gname = "Dock Kings";
        guild.fame.set(100000);
        MainScene::layer->hostScreen(GuildLobbyPopup::create(), true);
        game.advance(0.2f);
        ASSERT_NE(GuildLobbyPopup::layer, nullptr);
    }

    // Needs the lobby on screen, whose button it taps. The helpers row and buy read
    // GuildWarShopPopup::layer without a check, so this has to run before them.
    void openShop()
    {
        game.tap("button11");
        game.advance(0.2f);
        ASSERT_NE(GuildWarShopPopup::layer, nullptr);
    }

    /// The row of the good of this kind.
    GuildWarShopPopup::Container& row(int kind)
    {
        // The search goes by the good's kind and not by position, so the order of the list does
        // not matter. An unknown kind records a failure and falls back on the first row, since a
        // reference must be returned; the list must not be empty.
        for (const auto& each : GuildWarShopPopup::layer->vContainer)
            if (each->good->warShopType == kind)
                return *each;
        ADD_FAILURE() << "no good of kind " << kind;
        return *GuildWarShopPopup::layer->vContainer.front();
    }

    // Runs a whole purchase: reply ready, row scrolled into view, buy, yes. The last advance gives
    // the reply time to arrive and its popup time to open.
    void buy(int kind, engine::ValueMap reply)
    {
        server.replies[buyRequest] = std::move(reply);
        // The last goods lie below the list's bottom edge.
        auto* list = static_cast<engine::ScrollView*>(game.find("scrollView", GuildWarShopPopup::layer));
        // Relies on the numeric order of the kinds: GemAdd and those above it are taken as the
        // lower rows. The jump to the top undoes the one an earlier purchase in the same test may
        // have made.
        if (kind >= WarShopType::GemAdd)
            list->jumpToBottom();
        else
            list->jumpToTop();
        game.advance(0.1f);
        game.tap(row(kind).buyButton);
        game.tap("yesButton");
        game.advance(0.2f);
    }

    // With no popup open this gives an empty string, so a missing popup shows up as a failed
    // comparison and not as a null access.
    std::string shown(std::string_view part)
    {
        return BottomModalPopupLayer::layer ? game.text(part, BottomModalPopupLayer::layer) : "";
    }

    // Expected texts come from the game's own text table, so a reworded message does not break a
    // test.
    static std::string text(std::string_view key) { return DataLoader::getInstance()->getTextkeyData(key); }
    static std::string counted(std::string_view key, std::int64_t count) { return formatText(text(key), {count}); }
};

TEST_F(WarShop, EachGoodIsAppliedByItsKindAndTheLobbyShowsTheNewFame)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Two free slots before the purchase become three after it, the 3 expected in the first case.
    // That reply carries no slot number, so the client has to count the new slot itself.
    user->setToolSlotValue(user->getToolCount() + 2);
    // The figure is read after the purchase, while expected is worked out before the first one. An
    // empty desc or value means that this part of the popup is not checked, not that it must be
    // empty.
    struct Case {
        int kind;
        engine::ValueMap reply;
        std::function<std::int64_t()> figure;
        std::int64_t expected;
        std::string desc;
        std::string value;
    };
    // Free room after the purchase: with 10 slots and 7 gangsters it is 10 + 1 - 7 = 4. The cast
    // keeps the unsigned size from turning the subtraction unsigned.
    const std::int64_t gangsterRoom =
        user->gsterSlot.get() + 1 - static_cast<std::int64_t>(UserDataManager::mapGangsterData.size());
    const int gems = user->getGem();
    // Replies differ in meaning: skull is the new total, stored as 77 while the popup shows 50,
    // but gem is an amount added to what the player has.
    const Case cases[] = {
        {WarShopType::ToolSlot,
         {},
         [user] { return user->toolSlot.get() - user->getToolCount(); },
         3,
         counted("#FreeSlot", 3),
         ""},
        {WarShopType::GsterSlot,
         {},
         [user] { return user->gsterSlot.get(); },
         user->gsterSlot.get() + 1,
         counted("#FreeSlot", gangsterRoom),
         ""},
        {WarShopType::GsterFaceoff,
         {{"faceOff", 4}},
         [user] { return user->login.faceOff; },
         4,
         counted("#GsterFaceoff", 4),
         ""},
        {WarShopType::GsterBoss,
         {{"beBoss", 2}},
         [user] { return user->login.beBoss; },
         2,
         counted("#GsterBoss", 2),
         ""},
        {WarShopType::SkullAdd,
         {{"skull", 77}},
         [] { return MainScene::layer->guildSummary.skull.get(); },
         77,
         "",
         "50"},
        {WarShopType::GemAdd, {{"gem", 100}}, [user] { return user->getGem(); }, gems + 100, "", "100"},
        {WarShopType::ChangeGemTool,
         {{"changeGemTool", 3}},
         [user] { return user->login.changeGemTool; },
         3,
         counted("#ChangeGemTool", 3),
         ""},
        {WarShopType::ChangeAllTool,
         {{"changeAllTool", 6}},
         [user] { return user->login.changeAllTool; },
         6,
         counted("#ChangeAllTool", 6),
         ""},
    };
    openShop();
    // Each reply names a fame one lower, whatever the good costs: 99999 after the first case,
    // 99992 after the eighth. A lobby line left over from the case before would therefore not
    // match.
    std::int64_t fame = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::ValueMap reply = c.reply;
        reply["ret"] = 1;
        reply["fame"] = --fame;
        buy(c.kind, reply);
        EXPECT_EQ(c.figure(), c.expected);
        EXPECT_EQ(shown("title"), text("#ThankBilling"));
        if (!c.desc.empty()) {
            EXPECT_EQ(shown("desc"), c.desc);
        }
        if (!c.value.empty()) {
            EXPECT_EQ(shown("value"), c.value);
        }
        EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), fame);
        EXPECT_EQ(game.text("fameBack/fameValue", GuildLobbyPopup::layer), GameMaster::toStringCommaEx(fame));
        game.tap("okButton");
        game.advance(0.2f);
    }
    // One request for each of the eight cases, so no purchase was sent twice.
    EXPECT_EQ(server.count(buyRequest), 8);
}

TEST_F(WarShop, TooLittleFameAsksNothingAndTheServersRefusalsSayWhy)
{
    openShop();
    GuildWarShopPopup::Container& gems = row(WarShopType::GemAdd);
    // One below the price is the highest fame that is still too little.
    MainScene::layer->guildSummary.fame.set(gems.good->fame.get() - 1);
    game.tap(gems.buyButton);
    EXPECT_EQ(shown("title"), text("#NeedFame"));
    game.tap("okButton");
    EXPECT_EQ(server.count(buyRequest), 0) << "no request";

    GuildWarShopPopup::Container& skulls = row(WarShopType::SkullAdd);
    // Exactly the price gets past the client's own check, so the refusals below are the server's.
    MainScene::layer->guildSummary.fame.set(skulls.good->fame.get());
    struct Case {
        int code;
        std::string message;
    };
    // Codes 0 and 2 have messages of their own; with 10 and 3 the code itself is the number put
    // into the text.
    for (const Case& c : {Case{0, text("#GuildModFail")}, Case{2, text("#NeedFame")},
                          Case{10, counted("#MonthLimit3", 10)}, Case{3, counted("#MonthLimit3", 3)}}) {
        SCOPED_TRACE(c.code);
        // The refusal also carries a fame of 5, which the client has to ignore.
        server.replies[buyRequest] = {{"ret", 0}, {"err_code", c.code}, {"fame", 5}};
        game.tap(skulls.buyButton);
        EXPECT_EQ(shown("title"), text("#BuyQuestion")) << "fame equal to the price is enough";
        game.tap("yesButton");
        game.advance(0.2f);
        EXPECT_EQ(shown("title"), c.message);
        EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), skulls.good->fame.get()) << "a refusal keeps the fame";
        game.tap("okButton");
        game.advance(0.2f);
    }
}

TEST_F(WarShop, APurchaseWhoseReplyComesAfterTheShopClosedStillPaysTheFameAndTheGood)
{
    UserDataManager* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    openShop();
    // Replies are held back until release, so buy returns here with its purchase still unanswered.
    server.holding = true;
    buy(WarShopType::GemAdd, {{"ret", 1}, {"fame", 800}, {"gem", 100}});
    game.advance(indicatorGivesUp);
    game.back();
    game.advance(0.2f);
    ASSERT_EQ(GuildWarShopPopup::layer, nullptr);
    // The reply now finds no shop: gems and fame must still be booked, but nothing may pop up.
    server.release();
    game.advance(0.2f);
    EXPECT_EQ(user->getGem(), gems + 100);
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 800);
    EXPECT_EQ(BottomModalPopupLayer::layer, nullptr) << "no popup without the shop";
    // Pending saves have to be finished before the reload, which could otherwise read the state
    // from before the gems.
    UserDataManager::waitForSaves();
    user->loadUserInfo();
    EXPECT_EQ(user->getGem(), gems + 100) << "the gems reached the save";
}

TEST_F(WarShop, TheFameGiftIsOfferedUntilTheLoginSaysItWasTaken)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->login.warshopGift = GuildWarShopPopup::giftTaken;
    openShop();
    EXPECT_FALSE(findNamed(GuildWarShopPopup::layer, "eventButton")->isVisible());
    EXPECT_TRUE(findNamed(GuildWarShopPopup::layer, "fameIcon")->isVisible());
    game.tap(game.find("closeButton", GuildWarShopPopup::layer));
    game.advance(0.2f);

    user->login.warshopGift = 100;
    openShop();
    // Here fame is the new total that is stored, and fameValue the amount that the popup shows.
    server.replies[giftRequest] = {{"ret", 1}, {"fame", 1500}, {"fameValue", 500}};
    game.tap(game.find("eventButton", GuildWarShopPopup::layer));
    game.advance(0.2f);
    EXPECT_EQ(shown("title"), text("#GiftRecvOk"));
    EXPECT_EQ(shown("value"), "500");
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 1500);
    EXPECT_FALSE(findNamed(GuildWarShopPopup::layer, "eventButton")->isVisible());
    EXPECT_TRUE(findNamed(GuildWarShopPopup::layer, "fameIcon")->isVisible());
    game.tap("okButton");
    game.tap(game.find("closeButton", GuildWarShopPopup::layer));
    game.advance(0.2f);

    // Opened again in the same run it offers the gift again, which the server has given away.
    openShop();
    // This refusal names no fame, so the 1500 of the first gift has to stand.
    server.replies[giftRequest] = {{"ret", 0}};
    game.tap(game.find("eventButton", GuildWarShopPopup::layer));
    game.advance(0.2f);
    EXPECT_EQ(shown("title"), text("#GiftEnded"));
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 1500);
}

/// Opens the shop in one language; the title reads in it, and the picture shows nothing cut off or overlapping.
void readsIn(test::GameDriver::Speaks language, const std::string& title, const std::string& picture)
{
    test::GameDriver game({750, 1334}, language);
    ASSERT_TRUE(game.waitForMainScene());
    shoptest::ScriptedPort server;
    UserDataManager::getInstance()->setRequestPort(&server);
    MainScene::layer->guildSummary.guid = 5;
    MainScene::layer->hostScreen(GuildLobbyPopup::create(), true);
    game.advance(0.2f);
    game.tap("button11");
    game.advance(0.5f);
    ASSERT_NE(GuildWarShopPopup::layer, nullptr);
    EXPECT_EQ(game.text("title", GuildWarShopPopup::layer), title);
    game.savePicture(picture);
    // The port is a local that is destroyed before the driver, so the manager has to let go of its
    // address first.
    UserDataManager::getInstance()->setRequestPort(nullptr);
}

TEST(WarShopLanguages, TheShopReadsInKorean)
{
    readsIn(test::GameDriver::Speaks::Korean, "전쟁 상점", "guild-warshop-ko");
}

TEST(WarShopLanguages, TheShopReadsInRussianTheLongestLanguage)
{
    readsIn(test::GameDriver::Speaks::Russian, "Военный магазин", "guild-warshop-ru");
}

} // namespace
