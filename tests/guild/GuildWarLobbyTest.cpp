/*
 * Plays the guild war's lobby and its region log against a local server: choosing a home, changing
 * league, entering the war, paging the log and opening the shop. Each test founds a guild through
 * `openWarLobby` and then mixes real taps with direct calls to the popups' own handlers, which
 * produce refusals and log lines on demand. Most steps wait on static `layer` pointers or loading
 * indicators, so a message or popup left open can satisfy the next wait too early.
 */
#include "GuildSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "net/ANetManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using namespace guildsteps;
using test::GameDriver;

namespace {

// Sets the guild's home region, given as `home`; a `ret` of 1 means that it was accepted.
constexpr int homeRequest = 7700;
constexpr int harbor = 1;

// Searches only beneath the war lobby, which therefore has to be open.
std::string lobbyText(GameDriver& game, std::string_view name)
{
    return game.text(name, GuildWarReadyPopup::layer);
}

} // namespace

TEST(GuildWarLobby, AHomelessGuildIsToldToChooseAHomeAndAHomedOneMovesLeagueAndEnters)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    EXPECT_EQ(lobbyText(game, "homeValue"), "-");
    EXPECT_EQ(lobbyText(game, "leagueValue"), text("#League2")) << "a guild in no league fights in league 2";
    EXPECT_EQ(lobbyText(game, "captiveLabel"), "Held captive(0)");
    EXPECT_TRUE(game.find("noCaptive", &lobby)->isVisible()) << "an empty captive box says that it holds nobody";
    EXPECT_EQ(lobbyText(game, "noCaptive"), "None of your gangsters is held captive.");
    EXPECT_EQ(lobbyText(game, "guildValue"), "Family");
    // The pattern must have been filled in: a label still showing its raw `%s` never received the
    // remaining time.
    EXPECT_NE(lobbyText(game, "remain"), "Ends in %s");
    game.savePicture("guildwar-lobby-en");

    // Without a home, entering, moving and the home's log all ask for one first.
    for (const char* button : {"enterButton", "moveButton", "homeHistoryButton"}) {
        game.tap(button);
        ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit)) << button;
        EXPECT_EQ(message(game), text("#FirstHome")) << button;
        // Compared as a `string_view` so that the characters count and not the pointers. One
        // picture is enough, as all three buttons bring the same message.
        if (std::string_view(button) == "enterButton")
            game.savePicture("guildwar-lobby-firsthome-en");
        // The message has to be gone before the next button is tapped, or the wait at the top of
        // the loop would be met by the old one.
        game.tap("okButton");
        game.advance(0.5f);
    }

    // The first home is free; the lobby shows it once the war's figures come again.
    bool homed = false;
    // Sent past the lobby, straight to the server, so the lobby does not learn of the home by
    // itself. A failed request and a refusal both leave `homed` false, and the wait below then
    // runs out.
    sendRequest(homeRequest, {{"home", engine::Value(harbor)}},
                [&homed](int, bool ok, const engine::ValueMap& reply) { homed = ok && intOf(reply, "ret") == 1; });
    ASSERT_TRUE(game.advanceUntil([&] { return homed; }, replyLimit));
    // Makes the lobby ask for the war's figures again; the name and `warRegion` checked below come
    // with that answer.
    lobby.httpPostWarInfo({});
    ASSERT_TRUE(game.advanceUntil([&] { return lobbyText(game, "homeValue") == "Harbor"; }, replyLimit));
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, harbor);

    // A guild in no league moves for free, and not into the league it fights in already.
    game.tap("moveButton");
    // Shown but disabled: league 2 is where a guild in no league already fights, so only the other
    // league can be chosen.
    auto* second = findNamed(&lobby, "league2Button");
    ASSERT_TRUE(second->isVisible());
    EXPECT_FALSE(static_cast<engine::Button*>(second)->isEnabled());
    game.tap("league1Button");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#LeagueMoveQ"));
    game.savePicture("guildwar-lobby-leaguemove-en");
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([&] { return MainScene::layer->guildSummary.league.get() == 1; }, replyLimit));
    EXPECT_EQ(lobbyText(game, "leagueValue"), text("#League1"));
    // This indicator hangs on the lobby's list node, whereas the one for entering hangs on
    // `MainScene::layer`. Waiting here keeps the refresh from overlapping the entry that follows.
    ASSERT_TRUE(game.advanceUntil([&] { return !lobby.getListNode()->getChildByTag(loadingTag); }, replyLimit))
        << "the move asks for the war's figures again";

    // Enter: the channel connects, the entry goes with the squad, and the accepted answer reaches the map's opener.
    std::optional<Json> opened;
    // The opener is a static hook, replaced here so that the entry's answer is recorded in
    // `opened`, which stays empty until the hook is called.
    GuildWarReadyPopup::openWarMap = [&opened](const Json& entry) { opened = entry; };
    game.tap("enterButton");
    ASSERT_TRUE(game.advanceUntil([&] { return opened.has_value(); }, replyLimit));
    // The hook refers to a local variable and would outlive this test, so it is cleared as soon as
    // the answer is in.
    GuildWarReadyPopup::openWarMap = {};
    EXPECT_EQ((*opened)["ret"].int_value(), 1);
    EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr) << "the entry's answer took the indicator away";
    game.savePicture("guildwar-lobby-home-en");
    // Entering connected the war's channel on the shared `ANetManager`, so the test closes it
    // again before it ends.
    ANetManager::getInstance()->sioWarClose();
}

TEST(GuildWarLobby, RefusalsNeitherStrandTheIndicatorNorKeepTheWarShut)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);

    // A refused arena entry has no packet after it: the indicator goes with the refusal.
    MainScene::layer->addChild(FullLoadingPopup::create(), FullLoadingPopup::sceneZ, loadingTag);
    // The handler gets the refusal directly, with the indicator put up by hand above, so no
    // channel has to be connected for this case.
    lobby.ioWarSEnter(Json::object{{"ret", 0}});
    game.advance(0.2f);
    EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(message(game), text("#GuildModFail"));
    game.tap("okButton");

    // A failed war information shuts the door; the next good one opens it again.
    lobby.onWarInfoReply(false, {});
    // The reply handler is called in place, so the button is already disabled without any game
    // time passing. The next check needs a wait because its answer comes from the server.
    EXPECT_FALSE(lobby.getEnterButton()->isEnabled());
    lobby.httpPostWarInfo({});
    ASSERT_TRUE(game.advanceUntil([&] { return lobby.getEnterButton()->isEnabled(); }, replyLimit));
}

TEST(GuildWarLobby, TheHomesLogPagesForwardAndNeverBackPastTheFirstPage)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    bool homed = false;
    sendRequest(homeRequest, {{"home", engine::Value(harbor)}},
                [&homed](int, bool ok, const engine::ValueMap& reply) { homed = ok && intOf(reply, "ret") == 1; });
    ASSERT_TRUE(game.advanceUntil([&] { return homed; }, replyLimit));
    lobby.httpPostWarInfo({});
    ASSERT_TRUE(game.advanceUntil([&] { return lobbyText(game, "homeValue") == "Harbor"; }, replyLimit));

    game.tap("homeHistoryButton");
    ASSERT_TRUE(game.advanceUntil(
        [] {
            // The scroll node becoming visible marks the log's first page as loaded; the layer
            // alone appears earlier.
            return GuildWarRegionHistoryPopup::layer && GuildWarRegionHistoryPopup::layer->getScrollNode()->isVisible();
        },
        replyLimit));
    GuildWarRegionHistoryPopup& log = *GuildWarRegionHistoryPopup::layer;
    game.advance(0.5f);
    game.savePicture("guildwar-regionlog-en");
    auto* back = static_cast<engine::Button*>(findNamed(&log, "leftButton"));
    auto* forward = static_cast<engine::Button*>(findNamed(&log, "rightButton"));
    EXPECT_FALSE(back->isEnabled()) << "the first page has none before it";
    // Holds whichever way the server answers: the note is visible exactly when the log has no
    // lines.
    EXPECT_EQ(findNamed(&log, "noData")->isVisible(), log.history.empty());

    // On a later page with no lines the way back stays open; a step back that the server never answers leaves the
    // buttons as they were, and a second tap must not ask for a page before the first.
    log.page = 1;
    // `dataSet` works out the buttons from `page` and `history`. With page 1 and no lines, back is
    // enabled because a page lies before it, and forward is disabled because an empty page ends
    // the log.
    log.history.clear();
    log.dataSet();
    EXPECT_FALSE(forward->isEnabled()) << "paging stops at the first empty page";
    ASSERT_TRUE(back->isEnabled());
    // With the server gone, the tap lowers the page from 1 to 0 but no answer arrives to redraw
    // the buttons.
    game.stopServer();
    game.tap(back);
    ASSERT_TRUE(game.advanceUntil([&] { return !log.getListNode()->getChildByTag(loadingTag); }, replyLimit));
    EXPECT_EQ(log.page, 0);
    // Back is therefore still enabled on page 0. That is the state the second tap needs: the page
    // must stay at 0 through the handler's own check, not through a disabled button.
    ASSERT_TRUE(back->isEnabled());
    game.tap(back);
    game.advance(0.5f);
    EXPECT_EQ(log.page, 0);
}

// Feeds the log one line of each kind and compares the result text and colour of each row. The
// lines are made by hand, so no war has to be fought to produce them.
TEST(GuildWarRegionLog, EachKindOfLineReadsItsResultInItsColour)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openWarLobby(game);
    auto popup = GuildWarRegionHistoryPopup::create();
    // Set before the popup is added to the lobby, so that it knows its region by the time it
    // loads.
    popup->region = DataLoader::getInstance()->geWarRegion(harbor);
    GuildWarReadyPopup::layer->getListNode()->addChild(popup, GuildWarReadyPopup::screenZ);
    // Waits for the popup's own first load, which could otherwise replace the lines written into
    // `history` below.
    ASSERT_TRUE(
        game.advanceUntil([] { return GuildWarRegionHistoryPopup::layer->getScrollNode()->isVisible(); }, replyLimit));
    // Builds a log line with the shared fields; `p` holds the kind, and `more` adds the numbers
    // that only some kinds carry.
    const auto line = [](int kind, std::initializer_list<std::pair<const char*, int>> more) {
        engine::ValueMap map{{"p", engine::Value(kind)},
                             {"name", engine::Value("Vito")},
                             {"gname", engine::Value("Family")},
                             {"min", engine::Value(3)}};
        for (const auto& [key, value] : more)
            map[key] = engine::Value(value);
        return map;
    };
    struct Case {
        engine::ValueMap line;
        std::string ret;
        engine::Color colour;
    };
    // Kind 9102 is decided by `succ`: 1 reads as success, and 0 as failure followed by " : ",
    // after which `type` 1 adds the giving up and `type` 0 adds nothing. In kind 9105 the `e` of 3
    // becomes "(+3)".
    const Case cases[] = {
        {line(9101, {}), text("IO_War_B_Attack"), {255, 78, 78, 255}},
        {line(9102, {{"succ", 1}}), text("IO_War_B_Attack_S"), {144, 238, 144, 255}},
        {line(9102, {{"succ", 0}, {"type", 1}}),
         text("IO_War_B_Attack_F") + " : " + text("#GiveUp"),
         {255, 192, 203, 255}},
        {line(9102, {{"succ", 0}, {"type", 0}}), text("IO_War_B_Attack_F") + " : ", {255, 192, 203, 255}},
        {line(9104, {}), text("IO_War_B_CaptiveOut"), {255, 162, 255, 255}},
        {line(9105, {{"id", 1}, {"e", 3}}), text("IO_War_B_CaptiveIn") + " : [  (+3) ]", {156, 156, 255, 255}},
        {line(9106, {}), text("IO_War_B_Conqure"), {255, 255, 0, 255}},
        {line(9107, {}), text("IO_War_B_Support"), {255, 126, 0, 255}},
    };
    GuildWarRegionHistoryPopup& log = *GuildWarRegionHistoryPopup::layer;
    log.history.clear();
    for (const Case& c : cases)
        log.history.push_back(c.line);
    log.dataSet();
    // Row `i` has to belong to line `i`, so the log must keep the order of `history` and give each
    // line a row.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto* ret = log.getRows()[i]->widget->child<engine::Text>("ret");
        EXPECT_EQ(ret->getString(), cases[i].ret) << i;
        EXPECT_EQ(ret->getColor(), cases[i].colour) << i;
    }
    game.advance(0.3f);
    game.savePicture("guildwar-regionlog-kinds-en");
}

TEST(GuildWarLobby, ItsShopButtonOpensTheWarShopOverTheLobby)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openWarLobby(game);
    game.tap("shopButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarShopPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    game.savePicture("guildwar-lobby-shop-en");
    ASSERT_NE(GuildWarReadyPopup::layer, nullptr) << "the war lobby stays beneath its shop";
    // Searched beneath the shop's layer, so that only the shop's own button can be the one tapped.
    game.tap(findNamed(GuildWarShopPopup::layer, "closeButton"));
    game.advance(0.2f);
    EXPECT_EQ(GuildWarShopPopup::layer, nullptr);
    EXPECT_NE(GuildWarReadyPopup::layer, nullptr);
}
