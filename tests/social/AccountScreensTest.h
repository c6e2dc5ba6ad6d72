#pragma once

#include "app/MainScene.h"
#include "app/TitleScene.h"
#include "social/TopOptionPopup.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

namespace test {

/// Long enough for the title's time-outs and the loading scene without a server.
inline constexpr float startLimit = 40;

inline bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning();
}

/// Waits for the main scene, then opens the options from the top menu.
inline void openOptions(GameDriver& game)
{
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    game.advance(0.5f);
    game.tap("topButton1");
    game.advance(0.5f);
    ASSERT_NE(TopOptionPopup::layer, nullptr);
}

/// Waits for a restart at the title and for the game to stand again.
inline void waitForRestart(GameDriver& game)
{
    ASSERT_TRUE(game.advanceUntil([] { return TitleScene::layer != nullptr; }, 5));
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    game.advance(0.5f);
}

} // namespace test
