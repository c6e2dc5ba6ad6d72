#pragma once

#include "engine/ui/ScrollView.h"
#include "league/LeagueRecords.h"
#include "league/MainBottomPvPLayer.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>
#include <string_view>

/// Steps that the league's journeys share: the league tab and the cards of its modes.
namespace leaguesteps {

inline constexpr float tabLimit = 15;

/// The shown card of a league mode, or null.
inline engine::Node* card(int mode)
{
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

/// Opens the league tab and waits until its cards stand.
inline void openLeagueTab(test::GameDriver& game)
{
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  tabLimit));
    game.advance(0.5f);
}

/// Taps a button of a mode's card, scrolling the cards first while the button stands outside the list's view.
inline void tapOnCard(test::GameDriver& game, int mode, std::string_view path)
{
    ASSERT_NE(card(mode), nullptr) << "no card of mode " << mode;
    engine::Node* button = card(mode)->child(path);
    ASSERT_NE(button, nullptr) << path;
    engine::Node* view = card(mode);
    while (view && !dynamic_cast<engine::ScrollView*>(view))
        view = view->getParent();
    ASSERT_NE(view, nullptr) << "the cards lie in no list";
    const engine::Rect seen = test::screenBox(view);
    constexpr int tries = 4;
    for (int i = 0; i < tries; ++i) {
        const engine::Rect box = test::screenBox(button);
        if (box.bottom() >= seen.bottom() && box.top() <= seen.top())
            break;
        const float middle = (seen.bottom() + seen.top()) / 2;
        game.drag(view, {0, middle - (box.bottom() + box.top()) / 2}, 0.5f);
        game.advance(1);
    }
    game.tap(button);
}

} // namespace leaguesteps
