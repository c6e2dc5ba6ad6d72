#pragma once

#include "GuildSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildWarHomeSelectPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "guildwar/GuildWarSMainPopup.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

/// Steps that the war's journeys share: a home for the guild, the lists of the war lobby, the map and the arena.
namespace warsteps {

using guildsteps::replyLimit;

inline constexpr int homeRequest = 7700;

/// Makes `region` the guild's home, as an earlier visit to the home choice would have, and lets the lobby show it.
inline void homeAt(test::GameDriver& game, GuildWarReadyPopup& lobby, int region)
{
    bool homed = false;
    sendRequest(homeRequest, {{"home", engine::Value(region)}},
                [&homed](int, bool ok, const engine::ValueMap& reply) { homed = ok && intOf(reply, "ret") == 1; });
    ASSERT_TRUE(game.advanceUntil([&] { return homed; }, replyLimit));
    lobby.httpPostWarInfo({});
    ASSERT_TRUE(game.advanceUntil([&] { return MainScene::layer->guildSummary.warHomeRegion == region; }, replyLimit));
    ASSERT_TRUE(game.advanceUntil([&] { return !lobby.getListNode()->getChildByTag(loadingTag); }, replyLimit));
}

inline void openHomeChoice(test::GameDriver& game)
{
    game.tap("homeButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarHomeSelectPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
}

/// Opens a list by its button and waits until its first answer shows it.
template <class Popup>
void openList(test::GameDriver& game, std::string_view button)
{
    game.tap(button);
    ASSERT_TRUE(
        game.advanceUntil([] { return Popup::layer && Popup::layer->getScrollNode()->isVisible(); }, replyLimit))
        << button;
    game.advance(0.3f);
}

/// Whether a text under `node` reads `wanted`.
inline bool shows(const engine::Node* node, const std::string& wanted)
{
    if (const auto* label = dynamic_cast<const engine::Text*>(node); label && label->getString() == wanted)
        return true;
    for (const auto& child : node->getChildren())
        if (shows(child.get(), wanted))
            return true;
    return false;
}

/// Plays the game until `done`, for `limit` seconds of its clock and at least twenty of the wall clock: what the war
/// channel answers travels on a socket, which the game's clock does not wait for, and a loaded machine is slow to
/// carry it.
/// `pace` holds each frame back that long, for a wait whose game clock must not run out before the socket answers,
/// such as a fight's that ends on its own.
inline bool playUntil(test::GameDriver& game, const std::function<bool()>& done, float limit,
                      std::chrono::milliseconds pace = std::chrono::milliseconds(0))
{
    const auto floor = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (float spent = 0; spent < limit || std::chrono::steady_clock::now() < floor;
         spent += test::GameDriver::frameSeconds) {
        if (done())
            return true;
        game.advance(test::GameDriver::frameSeconds);
        if (spent >= limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else if (pace.count() > 0)
            std::this_thread::sleep_for(pace);
    }
    return done();
}

/// Waits after an attack until the fight's overlay counts the attackers; false when it did not, or when the fight
/// ended before its overlay stood, which no fight may.
inline bool waitForTheWarFight(test::GameDriver& game, float limit,
                               std::chrono::milliseconds pace = std::chrono::milliseconds(0))
{
    bool stood = false;
    playUntil(
        game,
        [&] {
            stood = stood || (GuildWarInGameLayer::layer && GuildWarInGameLayer::layer->getCount(0).total > 0);
            return stood || GuildWarResultFullPopup::layer != nullptr;
        },
        limit, pace);
    return stood;
}

/// Opens the map's region list and waits until its rows stand.
inline void openTheRegionList(test::GameDriver& game)
{
    game.tap(findNamed(GuildWarPopup::layer, "regionButton"));
    ASSERT_TRUE(playUntil(
        game, [] { return GuildWarRegionPopup::layer && GuildWarRegionPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
}

/// Taps the lobby's Enter and waits for the map, checking the connecting notice on the way.
inline void enterTheMap(test::GameDriver& game)
{
    game.tap(findNamed(GuildWarReadyPopup::layer, "enterButton"));
    auto* waiting = dynamic_cast<FullLoadingPopup*>(MainScene::layer->getChildByTag(loadingTag));
    ASSERT_NE(waiting, nullptr) << "the channel connects behind a waiting indicator";
    EXPECT_TRUE(shows(waiting, guildsteps::text("#ConnectWar")));
    ASSERT_TRUE(playUntil(
        game,
        [] {
            return GuildWarPopup::layer && GuildWarPopup::layer->isRunning() &&
                   !MainScene::layer->getChildByTag(loadingTag);
        },
        replyLimit));
    game.advance(0.5f);
}

/// Waits for the arena, entered from the map's region list or opened on the channel, until its first opponents stand.
inline void waitForTheArena(test::GameDriver& game)
{
    ASSERT_TRUE(playUntil(
        game,
        [] {
            return GuildWarSMainPopup::layer && GuildWarSMainPopup::layer->isRunning() &&
                   !GuildWarSMainPopup::vContainer.empty() &&
                   GuildWarSMainPopup::vContainer.front()->widget->isVisible();
        },
        replyLimit));
    game.advance(0.5f);
}

} // namespace warsteps
