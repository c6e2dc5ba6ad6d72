#pragma once

#include "engine/scene/Director.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

/// Presses and releases one widget at its centre, as a finger does, for lists where many widgets share a name;
/// fails when something else takes the touch.
inline void tapNode(test::GameDriver& game, engine::Node* node)
{
    ASSERT_NE(node, nullptr);
    const engine::Size size = node->getContentSize();
    const engine::Vec2 place = node->convertToWorldSpace({size.width / 2, size.height / 2});
    engine::Director* director = engine::Director::getInstance();
    director->dispatchTouch(engine::TouchPhase::Began, place);
    EXPECT_EQ(director->getTouchOwner(), node) << node->getName() << " did not take the touch";
    game.advance(test::GameDriver::frameSeconds);
    director->dispatchTouch(engine::TouchPhase::Ended, place);
    game.advance(test::GameDriver::frameSeconds);
}
