#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/GameMaster.h"
#include "social/TopOptionPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning();
}

} // namespace

TEST(Options, TheScreensOpenFromTheTopMenu)
{
    GameDriver game;
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    game.tap("topButton1");
    game.advance(0.5f);
    ASSERT_NE(TopOptionPopup::layer, nullptr);
    game.savePicture("options");
    game.tap("perfButton");
    game.advance(0.5f);
    game.savePicture("options-performance");
    game.back();
    game.advance(0.5f);
    game.tap("langButton");
    game.advance(0.5f);
    game.savePicture("options-language");
    game.back();
    game.advance(0.5f);
    game.tap("optionButton7");
    game.advance(0.5f);
    game.savePicture("options-guide");
}
