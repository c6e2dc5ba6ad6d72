#pragma once

#include "social/RenamePopup.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>
#include <string_view>

namespace test {

/// Names the player through the naming popup that a menu needing a name opens first.
inline void nameThroughThePopup(GameDriver& game, std::string_view name, float replyLimit = 10)
{
    ASSERT_NE(CommonRenamePopup::layer, nullptr) << "a player without a name is asked for one first";
    game.tap("input");
    game.type(name);
    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return CommonRenamePopup::layer->isNameApproved(); }, replyLimit));
    game.tap("okButton");
    game.tap("renameButton");
}

} // namespace test
