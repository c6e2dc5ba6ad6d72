/*
 * Tests the gift box, the missions and the guild shop against a scripted server, whose replies can
 * be refused, failed or held back at will. The fixture puts a guild into the main scene's summary
 * and opens the lobby; a test then sets the reply for a request number, taps, lets time pass and
 * compares the player's data with the guild summary. Replies have to be scripted before the tap
 * that asks for them. Further tests start their own game in other screen shapes and languages,
 * with twelve gifts waiting.
 */
#include "../items/ShopTestWorld.h"
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildGiftboxPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildMissionPopup.h"
#include "guild/GuildShopPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/ScreenShapes.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// The scripted server files its replies, its failures and its counts under these request numbers.
constexpr int giftListRequest = 7020;
constexpr int takeRequest = 7021;
constexpr int missionListRequest = 7025;
constexpr int claimRequest = 7127;
constexpr int buyRequest = 7027;
constexpr int refreshRequest = 7023;
/// The waiting indicator gives up after half a minute, and only then lets the back key through.
constexpr float indicatorGivesUp = 31;

/// A guild member on the main scene with the lobby open, talking to a scripted server.
class GuildRewards : public shoptest::OnMainScene {
protected:
    // The summary is filled in before the lobby is created, so the lobby opens as that of a guild
    // member with a gift waiting, badge included.
    void SetUp() override
    {
        shoptest::OnMainScene::SetUp();
        GuildSummary& guild = MainScene::layer->guildSummary;
        guild.guid = 5;
        guild.grade = 5;
        guild.gift = 1;
        guild.info.gname = "Dock Kings";
        MainScene::layer->hostScreen(GuildLobbyPopup::create(), true);
        game.advance(0.2f);
        ASSERT_NE(GuildLobbyPopup::layer, nullptr);
    }

    /// Lists these gifts as the server would and opens the box from the lobby.
    void openBox(const std::vector<engine::ValueMap>& gifts)
    {
        // Stands in for the keys a test leaves out. openBox({{}}) lists one gift of type 1 worth
        // 500, {{"value", 70}} changes only the worth, and openBox({}) lists no gift at all.
        const engine::ValueMap gift{
            {"title", "Gift"}, {"desc", "From the guild"}, {"type", 1}, {"value", 500}, {"min", 600}, {"icon", 1}};
        // Set before the tap, because the box asks for its list as it opens.
        server.replies[giftListRequest] = {{"ret", 1}, {"list", shoptest::postList(gifts, gift)}};
        game.tap("button6");
        game.advance(0.2f);
        ASSERT_NE(GuildGiftboxPopup::layer, nullptr);
    }

    GuildGiftboxPopup::PostList& giftRow(int index)
    {
        // The index counts the rows on screen, not the gifts in the list: after turning the page,
        // row 0 shows another gift.
        return GuildGiftboxPopup::layer->rows()[static_cast<std::size_t>(index)];
    }

    void openMissions(engine::ValueVector missions)
    {
        // The missions are taken by value and moved into the reply, so the caller's list is not
        // needed afterwards.
        server.replies[missionListRequest] = {{"ret", 1}, {"list", std::move(missions)}};
        game.tap("button4");
        game.advance(0.2f);
        ASSERT_NE(GuildMissionPopup::layer, nullptr);
    }

    std::string message()
    {
        // An empty string means no modal is open, so a popup that did not appear fails the
        // comparison.
        return BottomModalPopupLayer::layer ? game.text("title", BottomModalPopupLayer::layer) : "";
    }

    void closeTop(engine::Node* screen)
    {
        // Looks for the button inside the given screen, since the lobby underneath may have one of
        // the same name.
        game.tap(game.find("closeButton", screen));
        game.advance(0.2f);
    }
};

// Builds one mission entry. The three arguments are written last and replace keys of the same name
// in the extra map.
engine::ValueMap mission(int id, int enable, int complete, engine::ValueMap more = {})
{
    more["id"] = id;
    more["enable"] = enable;
    more["complete"] = complete;
    return more;
}

} // namespace

// Runs through three ways a hand-over can go wrong, and each must leave gems, skulls and badge as
// they were. A confirmed hand-over then pays out and clears the badge.
TEST_F(GuildRewards, OnlyAHandOverTheServerConfirmedGrantsTheGiftOrClearsTheBadge)
{
    UserDataManager* user = UserDataManager::getInstance();
    // A total other than zero, so that reading a missing or unconfirmed skull value as 0 would
    // show.
    MainScene::layer->dataSetSkull(40);
    struct Case {
        const char* what;
        engine::ValueMap reply;
        bool fails;
    };
    // A list that did not come tells nothing of the gifts that wait.
    server.failing.insert(giftListRequest);
    // The box opens on a failed request and so has no rows, which must not be taken for a box
    // whose gifts were all handed over.
    openBox({});
    server.failing.clear();
    closeTop(GuildGiftboxPopup::layer);
    EXPECT_EQ(MainScene::layer->guildSummary.gift, 1);

    // The second reply has totals but no ret, so its zeros must not be copied into the summary.
    // The third never arrives as a reply at all.
    const Case refusals[] = {
        {"a refusal", {{"ret", 0}}, false},
        {"an answer without a verdict", {{"skull", 0}, {"fame", 0}}, false},
        {"a failed request", {}, true},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        user->setGem(5);
        // Two gifts of different types, so that neither kind is granted without a confirmation.
        openBox({{}, {{"pid", "9"}, {"type", 7}, {"value", 3}, {"icon", 7}}});
        if (c.fails)
            server.failing.insert(takeRequest);
        server.replies[takeRequest] = c.reply;
        for (int row = 0; row < 2; ++row) {
            game.tap(giftRow(row).rewardButton);
            game.advance(0.2f);
        }
        // Cleared here so that a failure set for this case cannot reach the requests that follow.
        server.failing.clear();
        EXPECT_EQ(user->getGem(), 5);
        EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 40) << "no total is zeroed from a missing key";
        EXPECT_FALSE(giftRow(0).rewardButton->isEnabled()) << "spent until the box opens again";
        closeTop(GuildGiftboxPopup::layer);
        EXPECT_EQ(MainScene::layer->guildSummary.gift, 1) << "the gifts still wait";
        EXPECT_TRUE(game.find("button6/gmark"));
    }

    user->setGem(5);
    // The only gift is handed over this time: 5 + 500 makes 505, and with nothing left in the box
    // the badge goes.
    openBox({{}});
    game.savePicture("guild-giftbox-en");
    server.replies[takeRequest] = {{"ret", 1}};
    game.tap(giftRow(0).rewardButton);
    game.advance(0.2f);
    EXPECT_EQ(user->getGem(), 505);
    closeTop(GuildGiftboxPopup::layer);
    EXPECT_EQ(MainScene::layer->guildSummary.gift, 0);
    EXPECT_EQ(game.find("button6/gmark"), nullptr) << "the badge goes once every gift was handed over";
}

// The grant must hang on the request and not on the open box: the reply comes after the box is
// gone, and the gems still have to arrive exactly once.
TEST_F(GuildRewards, AHandOverThatArrivesAfterTheBoxClosedIsGrantedOnceAndSaved)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(5);
    openBox({{}, {{"pid", "2"}, {"value", 70}}});
    // Holding starts after the box has its list, so only the reply to the hand-over is kept back.
    server.holding = true;
    server.replies[takeRequest] = {{"ret", 1}};
    game.tap(giftRow(0).rewardButton);
    game.advance(indicatorGivesUp);
    game.back();
    game.advance(0.2f);
    ASSERT_EQ(GuildGiftboxPopup::layer, nullptr);
    ASSERT_NE(GuildLobbyPopup::layer, nullptr);
    server.release();
    game.advance(0.5f);
    // The first gift is worth 500 and the second 70, so 505 shows that the right one was granted;
    // mixing them up would give 75.
    EXPECT_EQ(user->getGem(), 505) << "the first gift's own value, kept with its request";
    // The save has to be finished before it is read back, or the load could still see the old
    // amount.
    UserDataManager::waitForSaves();
    user->loadUserInfo();
    EXPECT_EQ(user->getGem(), 505) << "the grant reached the save";
    EXPECT_EQ(server.count(takeRequest), 1);
}

// Sends two claims, closes the missions and only then lets both replies through. Each reward must
// be granted once and reach the save.
TEST_F(GuildRewards, AClaimThatArrivesAfterTheMissionsClosedIsGrantedOnce)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(5);
    user->setRoundValue(500);
    openMissions({mission(11, 1, 0), mission(7, 1, 0, {{"jumpR", 10}})});
    // Read while the screen is still open. The reply has to name this same jump, because one that
    // differs is refused.
    const std::int64_t jump = GuildMissionPopup::layer->jumpOnOffer();
    server.holding = true;
    // One scripted reply answers both claims. The gems still go only from 5 to 15, so the jump's
    // reply must not pay them a second time.
    server.replies[claimRequest] = {{"ret", 1}, {"gem", 10}, {"skull", 4}, {"jumpR", jump}};
    // With the missions gone, the lobby asks for the guild itself.
    server.replies[refreshRequest] = {
        {"guid", 5}, {"grade", 5}, {"skull", 4}, {"info", engine::ValueMap{{"gname", "Dock Kings"}}}};
    game.tap(GuildMissionPopup::layer->row(GuildMissionPopup::attend).rewardButton);
    // The first claim's indicator has to give up before the second button can be reached.
    game.advance(indicatorGivesUp);
    game.tap(GuildMissionPopup::layer->row(GuildMissionPopup::jump).rewardButton);
    game.advance(indicatorGivesUp);
    game.back();
    game.advance(0.2f);
    ASSERT_EQ(GuildMissionPopup::layer, nullptr);
    // The gang fights on meanwhile: the jump counts from where it stands when the reply comes.
    const int round = user->getRoundValue();
    server.release();
    game.advance(0.2f);
    EXPECT_EQ(user->getGem(), 15);
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 4);
    EXPECT_EQ(user->getRoundValue(), round + jump) << "the jump asked for, kept with its request";
    // Two replies arrive after the screen has closed, yet the guild is asked for only once.
    EXPECT_EQ(server.count(refreshRequest), 1);
    UserDataManager::waitForSaves();
    user->loadUserInfo();
    EXPECT_EQ(user->getGem(), 15);
    EXPECT_EQ(user->getRoundValue(), round + jump);
}

TEST_F(GuildRewards, AMarksGiftCountsInTheLifetimeTotalAndCarriesAtAHundredMillion)
{
    UserDataManager* user = UserDataManager::getInstance();
    // The low part sits 10 short of a hundred million. Adding 25 gives 100,000,015, which carries
    // one into the high part and leaves 15, so the total is 3 * 100,000,000 + 15.
    user->setMarkSum(99'999'990);
    user->setMarkHighSum(2);
    openBox({{{"type", 2}, {"value", 25}, {"icon", 2}}});
    server.replies[takeRequest] = {{"ret", 1}};
    game.tap(giftRow(0).rewardButton);
    game.advance(0.2f);
    EXPECT_EQ(user->lifetimeMarks(), 300'000'015u);
}

TEST_F(GuildRewards, ToolGiftsCheckTheRoomBeforeTheyAreSentAndGrantWhatTheServerGaveUp)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Leaves room for exactly two tools: the first gift of three does not fit, the second gift of
    // two does.
    user->setToolSlotValue(user->getToolCount() + 2);
    openBox({{{"type", 4}, {"value", 3}, {"icon", 4}}, {{"pid", "2"}, {"type", 4}, {"value", 2}, {"icon", 4}}});
    game.tap(giftRow(0).rewardButton);
    // The check runs in the game before anything is sent, so the gift is not spent and its button
    // stays usable.
    EXPECT_EQ(message(), textOf("#SlotAddNeed"));
    EXPECT_EQ(server.count(takeRequest), 0);
    EXPECT_TRUE(giftRow(0).rewardButton->isEnabled());
    game.tap("okButton");

    server.holding = true;
    server.replies[takeRequest] = {{"ret", 1}};
    game.tap(giftRow(1).rewardButton);
    const int tools = user->getToolCount();
    // The slots fill up while the reply is on its way; the server has spent the gift all the same.
    user->setToolSlotValue(tools);
    server.release();
    game.advance(0.2f);
    EXPECT_EQ(user->getToolCount(), tools + 2);
    game.savePicture("guild-giftbox-tools-en");
}

// Each of the first four gifts covers one case of the row's text: a value below 1 is shown as 1, a
// league rank with level 0 or level 1 selects one of two descriptions, and a level without a rank
// is added as Lv.3.
TEST_F(GuildRewards, GiftRowsShowTheirValueAndTheLeagueTheyCameFrom)
{
    openBox({{{"value", -4}},
             {{"pid", "2"}, {"leagueRank", 2}, {"level", 0}},
             {{"pid", "3"}, {"leagueRank", 2}, {"level", 1}},
             {{"pid", "4"}, {"level", 3}},
             {{"pid", "5"}},
             {{"pid", "6"}},
             {{"pid", "7"}},
             {{"pid", "8"}}});
    EXPECT_EQ(giftRow(0).rewardValue->getString(), "1");
    EXPECT_EQ(giftRow(1).desc->getString(),
              formatText(AUtil::formatEnglishSt(textOf("#LeagueTrainRewardDesc"), 2), {2}));
    EXPECT_EQ(giftRow(2).desc->getString(), formatText(AUtil::formatEnglishSt(textOf("#LeagueRewardDesc"), 2), {2}));
    EXPECT_EQ(giftRow(3).desc->getString(), "From the guild Lv.3");
    // The lobby has raised the list line, and the box under it has room for its longest page.
    ASSERT_EQ(GuildGiftboxPopup::layer->getPageSize(), 7);
    EXPECT_EQ(game.text("page"), "1/2");
    game.tap("rightButton");
    EXPECT_EQ(game.text("page"), "2/2");
    EXPECT_TRUE(giftRow(0).widget->isVisible());
    EXPECT_FALSE(giftRow(1).widget->isVisible());
}

// Checks the missions screen at the edges of the fifteen attendances, and then the rule for the
// offered jump on its own.
TEST_F(GuildRewards, MissionsShowTheAttendancesAndTheJumpOnOffer)
{
    struct Case {
        std::int64_t attendances;
        const char* count;
        bool toolOpen;
    };
    // One short of the goal keeps the tool reward locked, reaching it opens it, and a count beyond
    // it is shown as 15+ and not as 22.
    for (const Case& c : {Case{14, "14/15", false}, Case{15, "15/15", true}, Case{22, "15+/15", true}}) {
        SCOPED_TRACE(c.attendances);
        // The first row follows mission 1, given here as complete, the tools row follows mission 4
        // and the jump row mission 7.
        openMissions({mission(1, 0, 1), mission(4, 1, 0, {{"guild_attend_sum", c.attendances}}),
                      mission(7, 1, 0, {{"jumpR", 10}, {"guild_jump_sum", 3}, {"jumpBase", 10}, {"jumpX", 1}})});
        GuildMissionPopup& screen = *GuildMissionPopup::layer;
        EXPECT_EQ(screen.row(GuildMissionPopup::tools).count->getString(), c.count);
        EXPECT_EQ(screen.row(GuildMissionPopup::tools).rewardButton->isEnabled(), c.toolOpen);
        EXPECT_FALSE(screen.row(GuildMissionPopup::attend).rewardButton->isEnabled()) << "id 1 drives the first row";
        EXPECT_EQ(screen.row(GuildMissionPopup::attend).rewardLabel->getString(), textOf("#MissionComplete"));
        closeTop(GuildMissionPopup::layer);
    }
    struct Jump {
        std::int64_t offered, round, best, jump;
    };
    // At round 500 with a best of 505 the jump is cut from 10 to the 5 that remain. Standing at
    // the best gives the full 10, an offer of 0 counts as 10, and 30 passes whole when the best is
    // far away.
    for (const Jump& j : {Jump{10, 500, 505, 5}, Jump{10, 505, 505, 10}, Jump{0, 20, 900, 10}, Jump{30, 1, 900, 30}})
        EXPECT_EQ(GuildMissionPopup::offeredJump(j.offered, j.round, j.best), j.jump) << j.round << " " << j.best;
}

// The offer was built from a jump of 10 and the server answers with 12. Although ret is 1, the
// mismatch must be reported and the round must stay at 40.
TEST_F(GuildRewards, AJumpTheServerWorkedOutOtherwiseIsRefused)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setRoundValue(40);
    openMissions({mission(7, 1, 0, {{"jumpR", 10}})});
    server.replies[claimRequest] = {{"ret", 1}, {"jumpR", 12}};
    game.tap(GuildMissionPopup::layer->row(GuildMissionPopup::jump).rewardButton);
    game.advance(0.2f);
    EXPECT_EQ(message(), textOf("#GuildModFail"));
    EXPECT_EQ(user->getRoundValue(), 40);
}

// Tries the same tool with too few skulls, with no slot, against a refusal and with exactly the
// price, and ends with the way from the shop to the tab that sells skulls.
TEST_F(GuildRewards, TheShopSellsAToolForItsSkullsOrSaysWhatIsMissing)
{
    UserDataManager* user = UserDataManager::getInstance();
    game.tap("button5");
    game.advance(0.2f);
    ASSERT_NE(GuildShopPopup::layer, nullptr);
    // An empty shop would let the loop below pass without checking anything, and front() would
    // have no element to return.
    ASSERT_FALSE(GuildShopPopup::vContainer.empty());
    for (const auto& row : GuildShopPopup::vContainer)
        EXPECT_NE(row->tool->skull.get(), 0) << row->tool->id;
    GuildShopPopup::Container& first = *GuildShopPopup::vContainer.front();
    const int price = first.tool->skull.get();
    struct Case {
        const char* what;
        std::int64_t skulls;
        int freeSlots;
        engine::ValueMap reply;
        std::string said;
        bool sent;
        int toolsAdded;
    };
    // The first two cases are decided in the game and send nothing. The refusal is sent but adds
    // no tool, and the last shows that skulls equal to the price are enough.
    const Case cases[] = {
        {"too few skulls", price - 1, 5, {}, textOf("#SkullNeed"), false, 0},
        {"no free slot", price, 0, {}, textOf("#SlotAddNeed"), false, 0},
        {"a refusal", price, 5, {{"ret", 0}, {"skull", price}}, textOf("#GuildModFail"), true, 0},
        {"skulls equal to the price", price, 5, {{"ret", 1}, {"skull", 0}}, textOf("#ThankBilling"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene::layer->dataSetSkull(c.skulls);
        // Slots are set relative to the tools owned now, so each case starts with the free room it
        // names.
        user->setToolSlotValue(user->getToolCount() + c.freeSlots);
        server.replies[buyRequest] = c.reply;
        // The server's count runs on from case to case, so only the difference is compared.
        const int sent = server.count(buyRequest);
        const int tools = user->getToolCount();
        game.tap(first.buyButton);
        game.tap("yesButton");
        game.advance(0.2f);
        EXPECT_EQ(message(), c.said);
        EXPECT_EQ(server.count(buyRequest), sent + (c.sent ? 1 : 0));
        EXPECT_EQ(user->getToolCount(), tools + c.toolsAdded);
        // The message about missing skulls is left by its close button, because its yes button
        // would lead away to the shop tab. The other messages have an OK button.
        game.tap(game.find(c.said == textOf("#SkullNeed") ? "closeButton" : "okButton", BottomModalPopupLayer::layer));
        game.advance(0.2f);
    }
    // The last case spent everything, which also leaves the player short for the next tap.
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 0);
    game.savePicture("guild-shop-en");

    // Short of skulls, the player may go to the shop tab for more: the lobby gives way to it.
    game.tap(first.buyButton);
    game.tap("yesButton");
    ASSERT_EQ(message(), textOf("#SkullNeed"));
    game.tap(game.find("yesButton", BottomModalPopupLayer::layer));
    game.advance(0.5f);
    EXPECT_EQ(GuildLobbyPopup::layer, nullptr);
    EXPECT_EQ(GuildShopPopup::layer, nullptr);
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabShop);
}

namespace {

/// Starts the game in this shape and language with the lobby open and twelve gifts waiting.
struct LobbyWithGifts {
    LobbyWithGifts(engine::Size shape, test::GameDriver::Speaks language) : game(shape, language)
    {
        // Uses EXPECT because a fatal assertion returns from its function in a way a constructor
        // does not allow.
        EXPECT_TRUE(game.waitForMainScene());
        UserDataManager::getInstance()->setRequestPort(&server);
        MainScene::layer->guildSummary.guid = 5;
        MainScene::layer->guildSummary.gift = 1;
        MainScene::layer->hostScreen(GuildLobbyPopup::create(), true);
        game.advance(0.2f);
        engine::ValueVector list;
        // Every third gift, from index 0 on, has type and icon 14 and the others 1. Values run
        // from 10 to 120, so the rows can be told apart.
        for (int index = 0; index < 12; ++index)
            list.emplace_back(engine::ValueMap{{"pid", std::to_string(index)},
                                               {"title", "Rebirth donation"},
                                               {"desc", "A member was reborn and gave to the guild."},
                                               {"type", index % 3 == 0 ? 14 : 1},
                                               {"value", 10 * (index + 1)},
                                               {"min", 600 * index},
                                               {"icon", index % 3 == 0 ? 14 : 1}});
        server.replies[giftListRequest] = {{"ret", 1}, {"list", std::move(list)}};
    }
    // Takes the port back before the members are destroyed. The server goes before the game, which
    // would otherwise be left pointing at a port that no longer exists.
    ~LobbyWithGifts() { UserDataManager::getInstance()->setRequestPort(nullptr); }

    test::GameDriver game;
    shoptest::ScriptedPort server;
};

} // namespace

TEST(GuildRewardsShapes, ATallerScreenShowsMoreGiftsAPage)
{
    struct Case {
        engine::Size shape;
        int pageSize;
        const char* counter;
        const char* picture;
    };
    // Twelve gifts at five a page need three pages, and at seven a page two.
    const Case cases[] = {
        {{768, 1024}, 5, "1/3", "guild-giftbox-short-en"},
        {{1080, 2340}, 7, "1/2", "guild-giftbox-tall-en"},
        {{750, 1800}, 7, "1/2", "guild-giftbox-seven-en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        LobbyWithGifts world(c.shape, test::GameDriver::Speaks::English);
        test::GameDriver& game = world.game;
        game.tap("button6");
        game.advance(0.2f);
        ASSERT_NE(GuildGiftboxPopup::layer, nullptr);
        EXPECT_EQ(GuildGiftboxPopup::layer->getPageSize(), c.pageSize);
        EXPECT_EQ(game.text("page"), c.counter);
        // The box reaches down to the tab bar, so that the lobby under it shows nowhere below it.
        const engine::Rect box = test::screenBox(findNamed(GuildGiftboxPopup::layer, "panelBack"));
        // The box must end above the tab bar, but with a gap of less than 20, so it neither covers
        // the bar nor leaves a strip of the lobby showing.
        EXPECT_GE(box.bottom(), MainBottomLayer::bottomBarHeight);
        EXPECT_LT(box.bottom() - MainBottomLayer::bottomBarHeight, 20) << "the lobby shows under the box";
        // Goes through every row the list owns, so the rows beyond the page size are checked to be
        // hidden.
        for (int index = 0; index < rewardlist::rowCount; ++index)
            EXPECT_EQ(GuildGiftboxPopup::layer->rows()[static_cast<std::size_t>(index)].widget->isVisible(),
                      index < c.pageSize)
                << index;
        game.savePicture(c.picture);
    }
}

namespace {

/// Opens the gift box, the missions and the shop in turn in one language; each shows its title in it.
void readsIn(test::GameDriver::Speaks language, const std::array<std::string, 3>& titles, const std::string& suffix)
{
    // The screens are opened one after another in a single game, each closed before the next so
    // that its lobby button can be reached.
    LobbyWithGifts world({750, 1334}, language);
    test::GameDriver& game = world.game;
    game.tap("button6");
    game.advance(0.2f);
    ASSERT_NE(GuildGiftboxPopup::layer, nullptr);
    EXPECT_EQ(game.text("title", GuildGiftboxPopup::layer), titles[0]);
    game.savePicture("guild-giftbox-" + suffix);
    game.tap(game.find("closeButton", GuildGiftboxPopup::layer));
    game.advance(0.2f);
    // Gives only missions 4 and 7 and leaves out the complete key, and the screen must still open
    // and show its title.
    world.server.replies[missionListRequest] = {
        {"ret", 1},
        {"list",
         engine::ValueVector{
             engine::ValueMap{{"id", 4}, {"enable", 0}, {"guild_attend_sum", 3}},
             engine::ValueMap{
                 {"id", 7}, {"enable", 1}, {"jumpR", 12}, {"jumpBase", 10}, {"jumpX", 1}, {"guild_jump_sum", 2}}}}};
    game.tap("button4");
    game.advance(0.2f);
    ASSERT_NE(GuildMissionPopup::layer, nullptr);
    EXPECT_EQ(game.text("title", GuildMissionPopup::layer), titles[1]);
    game.savePicture("guild-missions-" + suffix);
    game.tap(game.find("closeButton", GuildMissionPopup::layer));
    game.advance(0.2f);
    game.tap("button5");
    game.advance(0.2f);
    ASSERT_NE(GuildShopPopup::layer, nullptr);
    EXPECT_EQ(game.text("title", GuildShopPopup::layer), titles[2]);
    game.savePicture("guild-shop-" + suffix);
}

} // namespace

TEST(GuildRewardsLanguages, TheGiftBoxTheMissionsAndTheShopReadInKorean)
{
    readsIn(test::GameDriver::Speaks::Korean, {"길드 선물함", "길드 미션", "길드 상점"}, "ko");
}

TEST(GuildRewardsLanguages, TheGiftBoxTheMissionsAndTheShopReadInRussian)
{
    readsIn(test::GameDriver::Speaks::Russian, {"Подарки", "Задания гильдии", "Лавка гильдии"}, "ru");
}

// Like the late gift, but for the shop: the tool is paid for on the server, so it must be added
// and saved although the shop has closed.
TEST_F(GuildRewards, APurchaseThatArrivesAfterTheShopClosedStillAddsTheTool)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Five free slots keep the purchase from being turned down for lack of room.
    user->setToolSlotValue(user->getToolCount() + 5);
    game.tap("button5");
    game.advance(0.2f);
    ASSERT_NE(GuildShopPopup::layer, nullptr);
    // The price plus 49, so that the 49 skulls in the reply are just what the purchase leaves.
    MainScene::layer->dataSetSkull(GuildShopPopup::vContainer.front()->tool->skull.get() + 49);
    const int tools = user->getToolCount();
    server.holding = true;
    server.replies[buyRequest] = {{"ret", 1}, {"skull", 49}};
    game.tap(GuildShopPopup::vContainer.front()->buyButton);
    game.tap("yesButton");
    game.advance(indicatorGivesUp);
    game.back();
    game.advance(0.2f);
    ASSERT_EQ(GuildShopPopup::layer, nullptr);
    server.release();
    game.advance(0.2f);
    EXPECT_EQ(user->getToolCount(), tools + 1);
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 49);
    UserDataManager::waitForSaves();
    // Loads the tools again from the save, which must hold the one bought and not just the copy in
    // memory.
    user->loadToolInfo();
    EXPECT_EQ(user->getToolCount(), tools + 1) << "the tool reached the save";
}
