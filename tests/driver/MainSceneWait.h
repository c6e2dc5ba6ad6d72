#pragma once

#include "app/MainScene.h"

namespace test {

/// The main scene stands and runs: the game has come through its start.
inline bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning();
}

/// On the main scene, with the player come into the game itself.
inline bool inTheGame()
{
    return onMainScene() && MainScene::gameEntered;
}

} // namespace test
