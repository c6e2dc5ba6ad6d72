/*
 * Opens the wanted popup against a local server and checks what it shows with a held list and
 * without one. The fixture waits for the running main scene, and openWanted waits until the popup
 * stands and the loading indicator is gone, so the texts are read after the server has replied.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/FullSubePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Upper bounds in seconds of game time; advanceUntil fails the assertion when the condition has
// not come true by then.
constexpr float startLimit = 60;
constexpr float replyLimit = 20;

class WantedList : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
    }

    void openWanted()
    {
        MainScene::layer->touchTopButton(MainScene::topMenuWanted);
        ASSERT_TRUE(game.advanceUntil([this] { return game.find("okButton") && FullSubePopup::layer; }, replyLimit));
        // The popup can exist while the child with tag 7777 still covers the scene, so both waits
        // are needed before a tap or a read.
        ASSERT_TRUE(game.advanceUntil([] { return !MainScene::layer->getChildByTag(7777); }, replyLimit));
    }

    static UserDataManager* user() { return UserDataManager::getInstance(); }

    GameDriver game{{750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer};
};

} // namespace

TEST_F(WantedList, TwoCopiesOfOneWantedGangsterEarnSixtyPerCent)
{
    const stGangster* owned = UserDataManager::mapGangsterData.begin()->second->row;
    user()->addGangsterData(owned);
    // The owned gangster goes in first because the test later looks for its name in "sube1". The
    // other places go to gangsters nobody holds, so the count of 2 can come only from its two
    // copies.
    std::vector<int> list{owned->id};
    for (const auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        // Compares addresses: an owned gangster points at its row in the table, so the same row
        // means the same kind of gangster.
        const bool held = std::ranges::any_of(UserDataManager::mapGangsterData,
                                              [&row](const auto& entry) { return entry.second->row == &row; });
        if (!held && list.size() < 3)
            list.push_back(id);
    }
    ASSERT_TRUE(user()->setSube(list, 3));
    // The server has no list this week: a reply of week 0 leaves the held list as it is.
    openWanted();
    const std::string value = game.text("subeValue");
    EXPECT_TRUE(value.ends_with("60%")) << value;
    EXPECT_TRUE(game.text("subeCount").ends_with("2"));
    EXPECT_EQ(game.text("gsterName", game.find("sube1")), owned->name);
    game.savePicture("wanted");
    game.tap("okButton");
    game.advance(0.5f);
    EXPECT_EQ(FullSubePopup::layer, nullptr);
}

TEST_F(WantedList, WithoutAListThePopupSaysSo)
{
    openWanted();
    EXPECT_NE(game.find("noSube"), nullptr);
    EXPECT_EQ(game.find("subeValue"), nullptr);
    EXPECT_EQ(game.find("gsterName", game.find("sube1")), nullptr);
}
