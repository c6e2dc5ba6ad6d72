#pragma once

#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "items/MainBottomTool2Layer.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

namespace test {

/// A new player's game on the tools tab.
class OnToolsTab : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.waitForMainScene());
        game.tap("bottomMenu3");
        ASSERT_NE(MainBottomTool2Layer::layer, nullptr);
    }

    static UserDataManager* user() { return UserDataManager::getInstance(); }

    static const stTool* tool(int id)
    {
        const stTool* row = DataLoader::getInstance()->getToolData(id);
        EXPECT_NE(row, nullptr) << id;
        return row;
    }

    /// Pieces owned of a tool.
    static int owned(int id)
    {
        const auto found = UserDataManager::mapToolData.find(id);
        return found == UserDataManager::mapToolData.end() ? 0 : found->second.getCount();
    }

    /// Rows of the tab that show a tool.
    static int shownRows()
    {
        int rows = 0;
        for (const auto& row : MainBottomTool2Layer::vContainer)
            rows += row->state == MainBottomTool2Layer::Container::showsTool;
        return rows;
    }

    /// Adds pieces through the tab, as the tool shop does.
    static void give(int id, int pieces)
    {
        for (int piece = 0; piece < pieces; ++piece)
            MainBottomTool2Layer::layer->addTool(tool(id), true, true);
    }

    GameDriver game;
};

} // namespace test
