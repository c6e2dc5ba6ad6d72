// The openings of the long runs that begin on the online screens: each taps its way there from the main scene as a
// player would, naming the player first where the game asks for a name.
#include "Monkey.h"

#include "../guild/GuildSteps.h"
#include "../social/EventSettings.h"

#include "app/BottomModalPopupLayer.h"
#include "app/ScreenTools.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "league/MainBottomPvPLayer.h"
#include "server/Config.h"
#include "social/EventInfoPopups.h"
#include "social/FullNotePopup.h"
#include "social/RenamePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/Naming.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <functional>

namespace test {

namespace {

constexpr float replyLimit = 15;
/// The event whose information the run begins on: the one that builds its rows from the reply.
constexpr int otherEvent = 4;

/// Taps the button and waits for `reached`; a player without a name names himself first through the popup that
/// the button brings, then taps again if the game did not go on by itself.
void tapThrough(GameDriver& game, std::string_view button, const std::function<bool()>& reached)
{
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    game.tap(button);
    game.advance(0.5f);
    if (CommonRenamePopup::layer) {
        nameThroughThePopup(game, UserDataManager::getInstance()->getNickName(), replyLimit);
        if (!game.advanceUntil(reached, 2)) {
            game.advance(0.5f);
            game.tap(button);
        }
    }
    ASSERT_TRUE(game.advanceUntil(reached, replyLimit)) << "tapping " << button;
    game.advance(0.5f);
}

bool listShown()
{
    return GuildListPopup::layer != nullptr;
}

/// A lobby standing with its first figures.
bool lobbyShown()
{
    return GuildLobbyPopup::layer != nullptr && !BottomModalPopupLayer::layer;
}

} // namespace

void openGuildLobby(GameDriver& game)
{
    tapThrough(game, "eventButton", listShown);
    // The browsing tab lists the world's guilds, the built-in ones among them; one that lets anyone in is joined.
    game.tap("topMenu/menu2");
    GuildRow* open = nullptr;
    ASSERT_TRUE(game.advanceUntil(
        [&] {
            const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
            for (const auto& row : GuildListPopup::layer->browsing().getRows()) {
                const engine::Vec2 at = row->joinButton->convertToWorldSpace({0, 0});
                if (row->widget->isVisible() && row->guild.joinType == 0 && at.y > 0 && at.y < screen.height) {
                    open = row.get();
                    break;
                }
            }
            return open != nullptr;
        },
        replyLimit))
        << "no guild of the list lets anyone in";
    game.tap(open->joinButton);
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil(lobbyShown, replyLimit));
    game.advance(1);
}

void openWarLobby(GameDriver& game)
{
    tapThrough(game, "eventButton", listShown);
    // A guild of his own, founded from the list's first tab.
    guildsteps::foundGuild(game, "Night Shift");
    if (testing::Test::HasFatalFailure())
        return;
    game.tap(findNamed(GuildLobbyPopup::layer, "button9"));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarReadyPopup::layer && GuildWarReadyPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.advance(0.5f);
}

void openLeagueTab(GameDriver& game)
{
    tapThrough(game, "bottomMenu5", [] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); });
}

void openNotes(GameDriver& game)
{
    tapThrough(game, "noteButton", [] { return FullNotePopup::layer != nullptr; });
}

void openEvent(GameDriver& game)
{
    tapThrough(game, "chusukButton", [] { return FullEventOtherInfoPopup::layer != nullptr; });
}

server::ServerConfig eventRunning()
{
    return eventOf(otherEvent);
}

std::unique_ptr<GameDriver> startAt(const Start& start, std::uint64_t seed)
{
    const auto driverSeed = static_cast<std::int64_t>(seed);
    auto game = start.settings
                    ? std::make_unique<GameDriver>(start.player(), start.settings(), driverSeed)
                    : std::make_unique<GameDriver>(start.player(), GameDriver::Network::LocalServer, driverSeed);
    if (start.open) {
        SCOPED_TRACE(fmt::format("opening the {} start", start.name));
        const bool failedBefore = testing::Test::HasFatalFailure();
        start.open(*game);
        if (!failedBefore && testing::Test::HasFatalFailure())
            return nullptr;
    }
    return game;
}

void reportScreens(const Monkey& monkey, const Start& start)
{
    std::printf("the %s start stood on: %s\n", start.name, monkey.screensLine().c_str());
    std::fflush(stdout);
    if (start.screen) {
        EXPECT_TRUE(monkey.screensSeen().contains(start.screen)) << "the run never stood on " << start.screen;
    }
}

} // namespace test
