/*
 * Walks the guild's screens once per screen shape and per language, with a game and a local server
 * of their own for each shape. Two tables of `ShapedScreen` entries describe how to open a screen,
 * which layer it stands on and, for some, how to leave it; `test::walkTheScreens` receives them.
 * The entries lean on one another: one without a closing step leaves its screen open for those
 * after it, so their order matters. The first table needs a player without a guild, the second a
 * founded guild with its lobby open, and `standOnEveryShape` builds that state between the two
 * walks.
 */
#include "GuildSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "guild/BottomChatPopup.h"
#include "guild/GuildBanSettingPopup.h"
#include "guild/GuildBuildingPopup.h"
#include "guild/GuildFeedPopup.h"
#include "guild/GuildGiftboxPopup.h"
#include "guild/GuildHistoryPopup.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildMarkSelectPopup.h"
#include "guild/GuildMissionPopup.h"
#include "guild/GuildOthersPopup.h"
#include "guild/GuildRankPopup.h"
#include "guild/GuildReorganizationPopup.h"
#include "guild/GuildReqListPopup.h"
#include "guild/GuildSettingPopup.h"
#include "guild/GuildShopPopup.h"
#include "guild/GuildUserListPopup.h"
#include "guild/GuildUserRankPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"
#include "tests/support/ChatPeer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace guildsteps;
using test::closing;
using test::GameDriver;
using test::ShapedScreen;
using test::shownLayer;

namespace {

// The request that bars a member: `set_uid` names the member, and a `ret` of 1 is the success that
// the walk insists on.
constexpr int banRequest = 7016;

/// Waits until the screen's first answer came and its waiting indicator went.
bool settled(GameDriver& game)
{
    // A scene that has no indicator passes as well, so callers first wait for the popup itself.
    // The result is kept so that the half second still runs after a timeout, and it is returned
    // instead of asserted because `ASSERT_TRUE` cannot stand in a function returning a value.
    const bool done = game.advanceUntil([] { return !MainScene::layer->getChildByTag(loadingTag); }, replyLimit);
    game.advance(0.5f);
    return done;
}

/// A lobby button that opens `Popup`, up to its first answer.
template <class Popup>
std::function<void(GameDriver&)> fromTheLobby(const char* button)
{
    // Captures the bare pointer, which outlives this call because the callers pass string
    // literals. A failed ASSERT leaves only this lambda, not the test that runs it.
    return [button](GameDriver& game) {
        game.tap(findNamed(GuildLobbyPopup::layer, button));
        ASSERT_TRUE(game.advanceUntil([] { return Popup::layer != nullptr; }, replyLimit)) << button;
        ASSERT_TRUE(settled(game));
    };
}

/// A button of the guild menu that opens `Popup`.
template <class Popup>
std::function<void(GameDriver&)> fromTheMenu(const char* button)
{
    // Looks for the button beneath `GuildOthersPopup::layer`, so the guild menu must still be
    // open: entries using this belong between "menu" and "bans", which closes the menu.
    return [button](GameDriver& game) {
        game.tap(game.find(button, GuildOthersPopup::layer));
        ASSERT_TRUE(game.advanceUntil([] { return Popup::layer != nullptr; }, replyLimit)) << button;
        ASSERT_TRUE(settled(game));
    };
}

/// The screens of the guild list before the player has a guild: its creation tab, the emblem picker and the search.
std::vector<ShapedScreen> listScreens()
{
    // "create" has nothing to open, since the list already stands on its creation tab when the
    // walk begins.
    return {
        {"create", [](GameDriver&) {}, shownLayer<GuildListPopup>, true},
        {"emblem",
         [](GameDriver& game) {
             game.tap("selectButton");
             ASSERT_TRUE(game.advanceUntil([] { return GuildMarkSelectPopup::layer != nullptr; }, replyLimit));
             game.advance(0.5f);
         },
         shownLayer<GuildMarkSelectPopup>, true,
         [](GameDriver& game) {
             // The picker's button shares its name with the one on the creation tab that opened
             // it, so the search is limited to the picker's layer.
             game.tap(game.find("selectButton", GuildMarkSelectPopup::layer));
             game.advance(0.5f);
         }},
        {"search",
         [](GameDriver& game) {
             game.tap("topMenu/menu3");
             game.tap("input");
             game.type("Corner");
             game.tap("searchButton");
             ASSERT_TRUE(game.advanceUntil(
                 [] {
                     // The rows are checked for emptiness before `front()` is read, and the first
                     // row must also be visible: a row that exists but is hidden does not count as
                     // a result.
                     const auto& rows = GuildListPopup::layer->searching().getRows();
                     return !rows.empty() && rows.front()->widget->isVisible();
                 },
                 replyLimit));
             game.advance(0.5f);
         },
         shownLayer<GuildListPopup>, true,
         [](GameDriver& game) {
             // Goes back to the creation tab, because `foundGuild` starts by tapping that tab's
             // name field once this walk is over.
             game.tap("topMenu/menu1");
             game.advance(0.3f);
         }},
    };
}

/// The screens that the master reaches from the lobby of a guild of three, one of whom is barred.
std::vector<ShapedScreen> lobbyScreens()
{
    // The lobby stays open beneath nearly all of these screens, as their buttons are found under
    // `GuildLobbyPopup::layer`. Only "buildings" closes it, so a new entry that starts from a
    // lobby button has to come before that one.
    return {
        {"lobby", [](GameDriver&) {}, shownLayer<GuildLobbyPopup>, false},
        {"members",
         [](GameDriver& game) {
             game.tap(findNamed(GuildLobbyPopup::layer, "button1"));
             // Waits for the member rows too, since the popup's presence alone does not show that
             // there is a list to look at.
             ASSERT_TRUE(game.advanceUntil(
                 [] { return GuildUserListPopup::layer && !GuildUserListPopup::vGuildUser.empty(); }, replyLimit));
             game.advance(0.5f);
         },
         shownLayer<GuildUserListPopup>, false},
        {"requests",
         [](GameDriver& game) {
             game.tap(game.find("reqButton", GuildUserListPopup::layer));
             ASSERT_TRUE(game.advanceUntil([] { return GuildReqListPopup::layer != nullptr; }, replyLimit));
             ASSERT_TRUE(settled(game));
         },
         shownLayer<GuildReqListPopup>, false,
         [](GameDriver& game) {
             // Closes the requests first and then the member list beneath, which "members" left
             // open because the button for the requests is on it.
             closing<GuildReqListPopup>()(game);
             closing<GuildUserListPopup>()(game);
         }},
        {"menu",
         [](GameDriver& game) {
             game.tap(findNamed(GuildLobbyPopup::layer, "button3"));
             ASSERT_TRUE(game.advanceUntil([] { return GuildOthersPopup::layer != nullptr; }, replyLimit));
             game.advance(0.5f);
         },
         shownLayer<GuildOthersPopup>, false},
        {"settings", fromTheMenu<GuildSettingPopup>("button4"), shownLayer<GuildSettingPopup>, false,
         closing<GuildSettingPopup>()},
        {"ranking",
         [](GameDriver& game) {
             game.tap(game.find("button3", GuildOthersPopup::layer));
             ASSERT_TRUE(game.advanceUntil(
                 [] { return GuildRankPopup::layer && !GuildRankPopup::layer->getRows().empty(); }, replyLimit));
             game.advance(0.5f);
         },
         shownLayer<GuildRankPopup>, false, closing<GuildRankPopup>()},
        {"reorganization",
         [](GameDriver& game) {
             game.tap(game.find("button6", GuildOthersPopup::layer));
             ASSERT_TRUE(game.advanceUntil(
                 [&game] {
                     // The layer is tested first, so the search never starts from a null layer
                     // while the popup is still to come.
                     return GuildReorganizationPopup::layer && game.find("countValue", GuildReorganizationPopup::layer);
                 },
                 replyLimit));
             game.advance(0.5f);
         },
         shownLayer<GuildReorganizationPopup>, false, closing<GuildReorganizationPopup>()},
        {"bans", fromTheMenu<GuildBanSettingPopup>("button7"), shownLayer<GuildBanSettingPopup>, false,
         [](GameDriver& game) {
             // The last entry reached from the guild menu, so it closes the menu after itself and
             // leaves the lobby's own buttons for "board" and the rest.
             closing<GuildBanSettingPopup>()(game);
             closing<GuildOthersPopup>()(game);
         }},
        {"board", fromTheLobby<GuildFeedPopup>("button2"), shownLayer<GuildFeedPopup>, false,
         closing<GuildFeedPopup>()},
        {"missions", fromTheLobby<GuildMissionPopup>("button4"), shownLayer<GuildMissionPopup>, false,
         closing<GuildMissionPopup>()},
        {"shop", fromTheLobby<GuildShopPopup>("button5"), shownLayer<GuildShopPopup>, false, closing<GuildShopPopup>()},
        {"giftbox", fromTheLobby<GuildGiftboxPopup>("button6"), shownLayer<GuildGiftboxPopup>, false,
         closing<GuildGiftboxPopup>()},
        {"history", fromTheLobby<GuildHistoryPopup>("button7"), shownLayer<GuildHistoryPopup>, false,
         closing<GuildHistoryPopup>()},
        {"member-ranking",
         [](GameDriver& game) {
             game.tap(findNamed(GuildLobbyPopup::layer, "button8"));
             ASSERT_TRUE(game.advanceUntil(
                 [] { return GuildUserRankPopup::layer && !GuildUserRankPopup::layer->getRows().empty(); },
                 replyLimit));
             game.advance(0.5f);
             // The names' column is headed by the word for members, not by the name of the lowest grade.
             const auto* head =
                 dynamic_cast<const engine::Text*>(test::namedUnder(GuildUserRankPopup::layer, "nameHead"));
             // Null covers both a missing node and one that is not a `Text`; stopping here keeps
             // the next line from dereferencing it.
             ASSERT_NE(head, nullptr);
             EXPECT_NE(head->getString(), textOf("#GuildGrade_5"));
         },
         shownLayer<GuildUserRankPopup>, false, closing<GuildUserRankPopup>()},
        {"warshop", fromTheLobby<GuildWarShopPopup>("button11"), shownLayer<GuildWarShopPopup>, false,
         closing<GuildWarShopPopup>()},
        {"buildings", fromTheLobby<GuildBuildingPopup>("button12"), shownLayer<GuildBuildingPopup>, false,
         [](GameDriver& game) {
             // Takes the lobby away as well, since "chat" starts from a button outside it.
             closing<GuildBuildingPopup>()(game);
             closing<GuildLobbyPopup>()(game);
         }},
        {"chat",
         [](GameDriver& game) {
             // The chat layer can exist without being shown, so its existence alone would not
             // prove that the tap opened it.
             game.tap("chatButton");
             ASSERT_TRUE(game.advanceUntil([] { return BottomChatPopup::layer && BottomChatPopup::layer->isShown(); },
                                           replyLimit));
             game.tap("menu2");
             game.advance(1);
         },
         [] { return static_cast<engine::Node*>(BottomChatPopup::layer); }, false},
    };
}

/// Walks the guild's screens on every shape in the device's language: the list's, then those of a guild that two
/// other players joined, one of whom wrote on the board and one of whom was barred since.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    // Each turn builds a new driver, so naming the player, founding the guild and the other
    // players' requests are all repeated for each shape.
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        // Set before `openTheList`, whose tap on the event button brings the guild list to a
        // player with a rebirth.
        UserDataManager::getInstance()->rebirth.set(1);
        openTheList(game, "Nico");
        // An ASSERT that fails inside a helper returns from that helper only. Without this check,
        // and the ones after the other steps, the walk would go on from a screen that never
        // opened.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        test::walkTheScreens(game, listScreens(), "guild-", shape, tongue, true);
        ASSERT_FALSE(testing::Test::HasFatalFailure());

        foundGuild(game, "Dock Kings");
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // Read only after `foundGuild` has seen the lobby; the other players need this number to
        // join the same guild.
        const int guid = MainScene::layer->guildSummary.guid;
        test::ChatPeer bruno(game.httpPort(), "Bruno");
        test::ChatPeer carla(game.httpPort(), "Carla");
        // The accepted codes differ by request: joining answers 0, while writing and barring
        // answer 1. `otherRequest` gives -100 when no reply came, so a silent server fails here
        // too.
        ASSERT_EQ(joinOver(game, bruno, guid), 0);
        ASSERT_EQ(joinOver(game, carla, guid), 0);
        ASSERT_EQ(writeOver(game, bruno, "Meet at the docks at nine, and bring the whole crew."), 1);
        // Tells three cases apart: -1 while no answer has come, 0 for a failed request, and
        // otherwise the server's `ret`. The wait ends on any change from -1, and the next
        // assertion accepts only 1.
        int barred = -1;
        sendRequest(banRequest, {{"set_uid", carla.uid}, {"banEver", 1}},
                    [&barred](int, bool ok, const engine::ValueMap& reply) { barred = ok ? intOf(reply, "ret") : 0; });
        ASSERT_TRUE(game.advanceUntil([&barred] { return barred != -1; }, replyLimit));
        ASSERT_EQ(barred, 1);
        // Opened again, the lobby counts the new member.
        closing<GuildLobbyPopup>()(game);
        // The same button brought the guild list while the player had no guild; now it leads to
        // the lobby.
        game.tap("eventButton");
        ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
        ASSERT_TRUE(settled(game));
        test::walkTheScreens(game, lobbyScreens(), "guild-", shape, tongue, true);
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(GuildScreenShapes, TheGuildsScreensStandOnEveryShapeInEnglish)
{
    // The language is given twice, to the driver as an enum and to the walk as a code. Nothing
    // here ties the two together, so change them as a pair.
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(GuildScreenShapes, TheGuildsScreensStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
