/*
 * Plays guild rewards from end to end: the driver taps through the real screens while a local
 * server answers from its own database. Each journey founds a guild, writes the wanted state
 * straight into the server's tables, and then opens the screens again so that they load it. After
 * claiming or buying, a journey checks the popup's text and the totals in the player's data and
 * the guild summary, then restarts the game to see what was kept. The popups are reached through
 * their static layer pointers, which are null while a popup is closed, so a journey waits for the
 * pointer before it reads a screen.
 */
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildGiftboxPopup.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildMissionPopup.h"
#include "guild/GuildShopPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "items/TopPostboxPopup.h"
#include "net/wire/Envelope.h"
#include "server/Database.h"
#include "server/features/Posts.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/Naming.h"

#include <ctime>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// The longest wait for a screen or a reply, in seconds of game time; a wait that runs out fails
// its assertion instead of hanging.
constexpr float replyLimit = 10;

// Expected messages are looked up by key in the game's own text table, so rewording a text does
// not break a journey.
std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

// Gives an empty string when no modal is open, so a missing popup shows up as a failed comparison
// and not as a null access.
std::string message(GameDriver& game)
{
    return BottomModalPopupLayer::layer ? game.text("title", BottomModalPopupLayer::layer) : "";
}

/// Names the player, founds a guild from the list and waits for its lobby.
void foundAGuild(GameDriver& game, std::string_view player, std::string_view guild)
{
    // A failed ASSERT leaves only this helper, not the test that called it. The callers therefore
    // check the guild's or the member's number before they go on.
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    game.tap("eventButton");
    test::nameThroughThePopup(game, player);
    ASSERT_TRUE(game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    game.tap("inputName");
    game.type(guild);
    game.tap("checkButton");
    // The answer about the name comes as a modal, which has to be confirmed before the create
    // button beneath it can be tapped.
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    game.tap("createButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
}

/// How many of this tool the player owns.
int owned(int tool)
{
    // Uses find because operator[] would insert an empty entry into the player's live tool map. A
    // tool with no entry counts as 0.
    const auto found = UserDataManager::mapToolData.find(tool);
    return found == UserDataManager::mapToolData.end() ? 0 : found->second.count.get();
}

/// Waits until no request is waiting for its reply.
bool answered(GameDriver& game)
{
    // Returns false if the loading popup is still up when the limit runs out. With no popup
    // showing it returns true at once, so call it after the tap that sends the request.
    return game.advanceUntil([] { return BottomLoadingPopup::layer == nullptr; }, replyLimit);
}

} // namespace

// Follows one sum across three places: 40 fame held by the guild plus 12 from the post must read
// 52 in the post box, in the lobby and after a restart.
TEST(GuildRewardsJourney, FameClaimedFromThePostBoxIsTheGuildsInTheLobbyAndAfterARestart)
{
    GameDriver game(test::Player().rebirths(1).gems(10), GameDriver::Network::LocalServer);
    foundAGuild(game, "Nico", "Pier Lords");
    const int guid = MainScene::layer->guildSummary.guid;
    ASSERT_GT(guid, 0);
    {
        // The guild has fame from its war, and a fame post is all that waits for the player.
        server::Database db(game.folder() / "server" / "server.sqlite");
        // A missing member row becomes 0 through value_or, and the assertion below catches it
        // before anything is written for a player who does not exist.
        const std::int64_t uid =
            db.integer("SELECT uid FROM guild_members WHERE guid = ? AND uid > 0", {guid}).value_or(0);
        ASSERT_GT(uid, 0);
        // The order matters. The insert makes sure the guild has a war row for the update to
        // change, and the old posts are marked claimed before the new one is seeded, or it would
        // be marked claimed as well.
        db.transaction([&] {
            db.execute("INSERT OR IGNORE INTO war_guilds (guid) VALUES (?)", {std::int64_t{guid}});
            db.execute("UPDATE war_guilds SET fame = 40 WHERE guid = ?", {std::int64_t{guid}});
            db.execute("UPDATE posts SET claimed = 1 WHERE uid = ?", {uid});
            server::seedPost(db, uid, {.kind = 14, .value = 12, .title = "Fame"}, game.now() / 1000);
        });
    }
    game.tap("closeButton");
    game.advance(0.2f);
    game.tap("topButton2");
    // The popup exists before its list has arrived, so the journey waits for the layer first and
    // for the reply second.
    ASSERT_TRUE(game.advanceUntil([] { return TopPostboxPopup::layer != nullptr; }, replyLimit));
    ASSERT_TRUE(answered(game));
    game.advance(0.2f);
    // Stays null when no visible row holds a post of type 14. A row may have no post, which is why
    // the pointer is tested before the type is read.
    TopPostboxPopup::PostList* famePost = nullptr;
    for (auto& row : TopPostboxPopup::layer->rows())
        if (row.post && row.widget->isVisible() && row.post->type.get() == 14)
            famePost = &row;
    ASSERT_NE(famePost, nullptr);
    game.tap(famePost->rewardButton);
    ASSERT_TRUE(answered(game));
    game.advance(0.2f);
    EXPECT_EQ(game.text("fameValue", TopPostboxPopup::layer), "52") << "the guild's 40 and the post's 12";
    game.savePicture("postbox-guild-fame-en");
    // The search starts at the post box, so that a button of the same name on another screen
    // cannot be hit.
    game.tap(game.find("closeButton", TopPostboxPopup::layer));
    game.advance(0.2f);

    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    ASSERT_TRUE(answered(game));
    game.advance(0.5f);
    EXPECT_EQ(game.text("fameValue", GuildLobbyPopup::layer), "52");

    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    // Read from the main scene without opening the lobby, so the value can only have come with the
    // start of the game.
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 52) << "the game's start brings the guild's fame";
}

// Takes a gift, buys a tool and claims the attendance in one run, then restarts. The later steps
// build on the earlier ones: the skull total goes from 1000 to 700 in the shop.
TEST(GuildRewardsJourney, AGiftAToolAndAnAttendanceArriveAndSurviveARestart)
{
    GameDriver game(test::Player().rebirths(1).gems(10), GameDriver::Network::LocalServer);
    foundAGuild(game, "Vito", "Dock Kings");
    const int guid = MainScene::layer->guildSummary.guid;
    ASSERT_GT(guid, 0);
    {
        // A guild event has left the player a gift, and his skulls have piled up.
        server::Database db(game.folder() / "server" / "server.sqlite");
        const std::int64_t uid =
            db.integer("SELECT uid FROM guild_members WHERE guid = ? AND uid > 0", {guid}).value_or(0);
        ASSERT_GT(uid, 0);
        const std::int64_t now = game.now() / 1000;
        db.transaction([&] {
            // The placeholders take the uid, the guid, the creation time and the expiry in that
            // order. Times are in seconds, and 7 * 86400 puts the expiry a week ahead, so the gift
            // is still valid when the box lists it.
            db.execute("INSERT INTO guild_gifts (uid, guid, sender, title, desc, type, value, icon, created, expires) "
                       "VALUES (?, ?, 'Sonny', 'Rebirth donation', 'Sonny was reborn and gave to the guild.', 1, 500, "
                       "1, ?, ?)",
                       {uid, std::int64_t{guid}, now, now + 7 * 86400});
            // The gift's row and the member's gift flag are set together: the first fills the box,
            // the second is what the lobby's badge is checked against.
            db.execute("UPDATE guild_members SET gift = 1 WHERE uid = ?", {uid});
            db.execute("UPDATE players SET skull = 1000 WHERE uid = ?", {uid});
        });
    }
    // The open lobby was loaded before the rows changed. Closing and opening it again brings in
    // the badge and the 1000 skulls.
    game.tap("closeButton");
    game.advance(0.2f);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    EXPECT_TRUE(game.find("button6/gmark")) << "a gift waits";
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 1000);
    game.savePicture("guild-lobby-gift-en");

    UserDataManager* user = UserDataManager::getInstance();
    // Gems are compared with this starting amount, so the check does not depend on what the player
    // had after founding the guild.
    const int gems = user->getGem();
    game.tap("button6");
    // The layer is tested before its rows are read, and a visible first row means that the list
    // has arrived.
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildGiftboxPopup::layer && GuildGiftboxPopup::layer->rows()[0].widget->isVisible(); },
        replyLimit));
    GuildGiftboxPopup::PostList& gift = GuildGiftboxPopup::layer->rows()[0];
    EXPECT_EQ(gift.rewardValue->getString(), "500");
    // These buttons are looked up under the lobby itself, and the press has to report that it did
    // not get through to them.
    for (const char* below : {"button9", "button13"})
        EXPECT_FALSE(game.press(findNamed(GuildLobbyPopup::layer, below)))
            << "the lobby's " << below << " lies dimmed beneath the box";
    game.savePicture("guild-giftbox-journey-en");
    game.tap(gift.rewardButton);
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(user->getGem(), gems + 500);
    game.tap(game.find("closeButton", GuildGiftboxPopup::layer));
    game.advance(0.2f);
    EXPECT_EQ(game.find("button6/gmark"), nullptr) << "the box was emptied";

    game.tap("button5");
    ASSERT_NE(GuildShopPopup::layer, nullptr);
    game.advance(0.5f);
    // Keeps the first offer priced at 300; later rows with the same price are passed over.
    GuildShopPopup::Container* offer = nullptr;
    for (const auto& row : GuildShopPopup::vContainer)
        if (!offer && row->tool->skull.get() == 300)
            offer = row.get();
    ASSERT_NE(offer, nullptr) << "the shop sells a 300-skull tool";
    EXPECT_EQ(offer->buyValue->getString(), "300");
    // Copied out because the offer belongs to the shop's rows, while the number is needed again
    // after the shop is closed and the game restarted.
    const int toolId = offer->tool->id;
    const int held = owned(toolId);
    game.tap(offer->buyButton);
    game.tap("yesButton");
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(message(game), text("#ThankBilling"));
    // 1000 skulls less the price of 300 leaves 700.
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 700) << "the server's price, the server's total";
    EXPECT_EQ(owned(toolId), held + 1);
    game.savePicture("guild-shop-bought-en");
    game.tap("okButton");
    game.tap(game.find("closeButton", GuildShopPopup::layer));
    game.advance(0.2f);

    game.tap("button4");
    ASSERT_NE(GuildMissionPopup::layer, nullptr);
    ASSERT_TRUE(answered(game));
    game.advance(0.2f);
    GuildMissionPopup& missions = *GuildMissionPopup::layer;
    // The player has not attended yet, so the count stands at 0 of 15 and the tool reward is
    // locked. Claiming the attendance below moves it to 1/15.
    EXPECT_EQ(missions.row(GuildMissionPopup::tools).count->getString(), "0/15");
    EXPECT_FALSE(missions.row(GuildMissionPopup::tools).rewardButton->isEnabled());
    game.savePicture("guild-missions-en");
    const int beforeAttending = user->getGem();
    game.tap(missions.row(GuildMissionPopup::attend).rewardButton);
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(message(game), text("#MissionComplete"));
    EXPECT_EQ(missions.row(GuildMissionPopup::tools).count->getString(), "1/15");
    // Only a rise is required, so the size of the attendance reward can change without breaking
    // the journey.
    EXPECT_GT(user->getGem(), beforeAttending);
    game.tap("okButton");
    game.advance(0.2f);
    EXPECT_EQ(missions.row(GuildMissionPopup::attend).rewardLabel->getString(), text("#MissionComplete"));
    game.savePicture("guild-missions-attended-en");
    // Both totals are read after the last claim, so whatever the attendance added is part of what
    // the restart has to bring back.
    const int gemsKept = user->getGem();
    const std::int64_t skullsKept = MainScene::layer->guildSummary.skull.get();

    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    // Fetched again so that nothing from before the restart is used.
    user = UserDataManager::getInstance();
    EXPECT_EQ(user->getGem(), gemsKept);
    EXPECT_EQ(owned(toolId), held + 1);

    // The missions of the day stay claimed; the server's skulls come back with the guild.
    game.advance(1);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), skullsKept);
    game.advance(0.5f);
    game.tap("button4");
    ASSERT_TRUE(answered(game));
    game.advance(0.2f);
    EXPECT_FALSE(GuildMissionPopup::layer->row(GuildMissionPopup::attend).rewardButton->isEnabled());
    EXPECT_EQ(GuildMissionPopup::layer->row(GuildMissionPopup::tools).count->getString(), "1/15");
}

// Spends and earns fame in a fixed order: 250 buys gems and leaves 50, a second purchase is turned
// down, the gift lifts it to 550, and the monthly limit then stops a purchase that fame alone
// would not.
TEST(GuildRewardsJourney, FameBuysAWarShopGoodWithinItsMonthlyLimitAndTheFameGiftComesOnce)
{
    GameDriver game(test::Player().rebirths(1).gems(10), GameDriver::Network::LocalServer);
    foundAGuild(game, "Vito", "Dock Kings");
    const int guid = MainScene::layer->guildSummary.guid;
    {
        // The guild's wars have won the player 250 fame, and this month's skull sacks are all bought.
        server::Database db(game.folder() / "server" / "server.sqlite");
        const std::int64_t uid =
            db.integer("SELECT uid FROM guild_members WHERE guid = ? AND uid > 0", {guid}).value_or(0);
        ASSERT_GT(uid, 0);
        const auto now = static_cast<std::time_t>(game.now() / 1000);
        std::tm parts{};
        gmtime_r(&now, &parts);
        // Numbers the months in one unbroken row in UTC, so December is followed directly by
        // January. March 2000 gives (100 + 1900) * 12 + 2 = 24002.
        const std::int64_t month = (std::int64_t{parts.tm_year} + 1900) * 12 + parts.tm_mon;
        db.transaction([&] {
            db.execute("INSERT OR IGNORE INTO war_guilds (guid) VALUES (?)", {std::int64_t{guid}});
            db.execute("UPDATE war_guilds SET fame = 250 WHERE guid = ?", {std::int64_t{guid}});
            // Ten purchases of good 5 are entered for the current month, the same ten that the
            // limit message names further down.
            db.execute("INSERT INTO warshop_buys (uid, good, month, count) VALUES (?, '5', ?, 10)", {uid, month});
        });
    }
    game.tap("closeButton");
    game.advance(0.2f);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    ASSERT_EQ(MainScene::layer->guildSummary.fame.get(), 250);

    game.tap("button11");
    ASSERT_NE(GuildWarShopPopup::layer, nullptr);
    game.advance(0.5f);
    game.savePicture("guild-warshop-en");
    // Finds the shop row of a kind, or gives the first row when none matches. The reference
    // belongs to the open shop and must not be kept once it closes.
    const auto row = [](int kind) -> GuildWarShopPopup::Container& {
        for (const auto& each : GuildWarShopPopup::layer->vContainer)
            if (each->good->warShopType == kind)
                return *each;
        return *GuildWarShopPopup::layer->vContainer.front();
    };
    // Counts the buy requests the server has heard since the game began. Numbers on the wire are
    // shifted by requestOffset, so the same shift is added before comparing.
    const auto purchases = [&game] {
        int n = 0;
        for (const auto& [number, body] : game.requestsHeard())
            n += number == GuildWarShopPopup::buyRequest + wire::requestOffset;
        return n;
    };
    UserDataManager* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    game.tap(row(WarShopType::GemAdd).buyButton);
    EXPECT_EQ(message(game), text("#BuyQuestion"));
    game.savePicture("guild-warshop-question-en");
    game.tap("yesButton");
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(message(game), text("#ThankBilling"));
    EXPECT_EQ(game.text("value", BottomModalPopupLayer::layer), "100");
    // The purchase turns 200 fame into 100 gems: 250 falls to 50 on the next line.
    EXPECT_EQ(user->getGem(), gems + 100);
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 50) << "the server's price";
    game.savePicture("guild-warshop-bought-en");
    game.tap("okButton");
    // The 50 fame left is less than the 200 this good costs, so the game answers by itself and the
    // count of purchases stays at 1.
    game.tap(row(WarShopType::GemAdd).buyButton);
    EXPECT_EQ(message(game), text("#NeedFame"));
    EXPECT_EQ(purchases(), 1) << "too little fame asks the server nothing";
    game.tap("okButton");

    game.tap(game.find("eventButton", GuildWarShopPopup::layer));
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(message(game), text("#GiftRecvOk"));
    // The gift adds 500 to the 50 that were left. The refusal that follows is thus about the
    // month's limit, and the fame must still be 550 after it.
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 550);
    game.savePicture("guild-warshop-gift-en");
    game.tap("okButton");
    game.tap(row(WarShopType::SkullAdd).buyButton);
    game.tap("yesButton");
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(message(game), formatText(text("#MonthLimit3"), {10}));
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 550);
    game.savePicture("guild-warshop-limit-en");
    game.tap("okButton");

    // Opened again in the same run the shop offers the gift again, which the server has given away.
    game.tap(game.find("closeButton", GuildWarShopPopup::layer));
    game.advance(0.2f);
    game.tap("button11");
    game.advance(0.5f);
    game.tap(game.find("eventButton", GuildWarShopPopup::layer));
    ASSERT_TRUE(answered(game));
    EXPECT_EQ(message(game), text("#GiftEnded"));
    game.tap("okButton");

    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    // The gems bought before the restart are still there, and nothing since has changed them.
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), gems + 100);
    game.advance(1);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(MainScene::layer->guildSummary.fame.get(), 550);
    game.tap("button11");
    game.advance(0.5f);
    EXPECT_FALSE(findNamed(GuildWarShopPopup::layer, "eventButton")->isVisible()) << "the login says it was taken";
    EXPECT_TRUE(findNamed(GuildWarShopPopup::layer, "fameIcon")->isVisible());
    game.savePicture("guild-warshop-taken-en");
}
