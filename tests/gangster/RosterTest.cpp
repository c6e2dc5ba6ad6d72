#include "app/MainScene.h"
#include "gangster/MainBottomGsterELayer.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;

class OnRoster : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
        ASSERT_NE(MainBottomGsterELayer::layer, nullptr);
    }

    GameDriver game;
};

} // namespace

TEST_F(OnRoster, ANewPlayerSeesSevenGangstersInSixteenSlots)
{
    EXPECT_EQ(game.text("gsterCnt"), "7/16");
    game.savePicture("roster");
}
