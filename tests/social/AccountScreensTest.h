#pragma once

#include "app/MainScene.h"
#include "app/TitleScene.h"
#include "social/TopOptionPopup.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

namespace test {

/// Waits for the main scene, then opens the options from the top menu.
inline void openOptions(GameDriver& game)
{
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(0.5f);
    game.tap("topButton1");
    game.advance(0.5f);
    ASSERT_NE(TopOptionPopup::layer, nullptr);
}

/// Waits for a restart at the title and for the game to stand again.
inline void waitForRestart(GameDriver& game)
{
    ASSERT_TRUE(game.advanceUntil([] { return TitleScene::layer != nullptr; }, 5));
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(0.5f);
}

} // namespace test
