#pragma once

#include "league/LeagueRecords.h"
#include "league/MainBottomPvPLayer.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>
#include <string_view>

/// Steps that the league's journeys share: the league tab and the cards of its modes.
namespace leaguesteps {

inline constexpr float tabLimit = 15;
/// Where on the screen a card's buttons are dragged to before a tap, clear of the tab bar on every shape.
inline constexpr float cardsMiddle = 450;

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

/// Taps a button of a mode's card, scrolling the cards up first when the card stands below the fold.
inline void tapOnCard(test::GameDriver& game, int mode, std::string_view path)
{
    ASSERT_NE(card(mode), nullptr) << "no card of mode " << mode;
    engine::Node* button = card(mode)->child(path);
    ASSERT_NE(button, nullptr) << path;
    if (const float below = cardsMiddle - button->convertToWorldSpace({}).y; below > 0) {
        game.drag(card(leagueMode::pvp), {0, below}, 0.5f);
        game.advance(1);
    }
    game.tap(button);
}

} // namespace leaguesteps
