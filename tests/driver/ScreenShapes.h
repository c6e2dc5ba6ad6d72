#pragma once

#include "app/MainScene.h"
#include "engine/base/Geometry.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <array>
#include <gtest/gtest.h>

namespace test {

/// A screen shape that the pictures are taken on, named by its frame.
struct ScreenShape {
    const char* name;
    engine::Size frame;
};

/// A short tablet, a phone and a tall phone: every screen is to stand on each.
inline const std::array<ScreenShape, 3> screenShapes{
    {{"768x1024", {768, 1024}}, {"750x1334", {750, 1334}}, {"1080x2340", {1080, 2340}}}};

/// Waits for the main scene and the server, then names the player, so that every menu opens without the naming popup.
inline void standNamedOnTheServer(GameDriver& game, float limit)
{
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, limit));
    ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, limit));
    UserDataManager::getInstance()->setNickName("Vinnie");
    UserDataManager::getInstance()->setRenameCount(1);
}

} // namespace test
