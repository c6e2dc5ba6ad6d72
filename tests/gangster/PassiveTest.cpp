/*
 * Rerolls a gangster's passive from the details view, once for gems and ten at a time for skulls,
 * with the game connected to a local server. The fixture first gives the gangster a kind whose
 * passive is in the data table, then opens its details, because the popups start from there. The
 * single roll is checked right after a short advance, while the ten-roll is awaited as a server
 * reply. Skulls are written into the server's database, since the server decides whether the
 * player can pay.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/BottomGsterInfoPassivePopup.h"
#include "gangster/MainBottomGsterELayer.h"
#include "server/Database.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// The longest that advanceUntil may run, here for the login and below for one server reply.
constexpr float startLimit = 40;
constexpr float replyLimit = 10;

/// A grand gangster's details, online, with the reroll at hand.
class OnReroll : public testing::Test {
protected:
    OnReroll() : game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer) {}

    void SetUp() override
    {
        // The scene comes first because the roster rows are read from one of its layers; the
        // connection is awaited separately, as the scene can be up before the network is enabled.
        ASSERT_TRUE(game.waitForMainScene());
        ASSERT_TRUE(game.advanceUntil([] { return UserDataManager::getInstance()->isEnableNet(); }, startLimit));
        const auto& rows = MainBottomGsterELayer::layer->getRows();
        ASSERT_FALSE(rows.empty());
        gangster = rows.front()->gangster;
        ASSERT_NE(gangster, nullptr);
        // A kind whose first passive is in the table, as a face-off would give it.
        for (auto& [id, row] : DataLoader::getInstance()->gangsterTable)
            if (DataLoader::getInstance()->getPassive(row.passive7)) {
                // The loop variable is a reference, so this points into the table itself and stays
                // valid as long as the table entry does. The id in the saved entry is changed
                // along with it to keep the two in agreement.
                gangster->row = &row;
                (*gangster->entry)["id"] = engine::Value(id);
                break;
            }
        // The passive is taken from the row chosen above, so the row must be set first. All of
        // this happens before the icon is tapped, so that the details open on the changed
        // gangster.
        gangster->setRarity(7);
        gangster->setPassive(gangster->row->passive7, 1);
        game.tap(rows.front()->iconButton);
        game.advance(0.5f);
        ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    }

    void serverSets(const std::string& column, std::int64_t value)
    {
        // Writes to the server's own file, not to the client's copy. The UPDATE has no WHERE and
        // so sets the column for every player in it. A column name cannot be a bound parameter,
        // which is why it is joined into the text while the value is bound.
        server::Database database(game.folder() / "server" / "server.sqlite");
        database.execute("UPDATE players SET " + column + " = ?", {value});
    }

    GameDriver game;
    stGangsterData* gangster = nullptr;
};

} // namespace

TEST_F(OnReroll, OneRollForGemsDrawsANewPassiveAtOnce)
{
    UserDataManager::getInstance()->setGem(100);
    const stEtc* price = DataLoader::getInstance()->getEtcData(BottomGsterInfoELayer::rerollPriceKey);
    ASSERT_NE(price, nullptr);
    // The same name is tapped twice: this tap reaches the button in the details and opens the
    // popup, the next one reaches the popup's button and rolls.
    game.tap("resetButton");
    ASSERT_NE(BottomGsterInfoPassivePopup::layer, nullptr);
    game.savePicture("gangster-reroll");
    game.tap("resetButton");
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoPassivePopup::layer, nullptr);
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), 100 - price->buyGem.get());
    EXPECT_EQ(gangster->passiveCount, 1);
    // Looked up after the roll, because the roll may change the id. The value has to lie within
    // the range of the new passive, both ends included.
    const stPassive* passive = DataLoader::getInstance()->getPassive(gangster->passiveId.get());
    ASSERT_NE(passive, nullptr);
    EXPECT_GE(gangster->passiveValue.get(), passive->minValue.get());
    EXPECT_LE(gangster->passiveValue.get(), passive->maxValue.get());
}

TEST_F(OnReroll, TenRollsCostSkullsOnTheServerAndThePlayerKeepsOne)
{
    UserDataManager::getInstance()->setGem(100);
    game.tap("resetButton");

    // Without skulls the server refuses, and the reroll closes.
    game.tap("reset10Button");
    ASSERT_TRUE(game.advanceUntil([this] { return game.find("okButton") != nullptr; }, replyLimit));
    // The search for the title starts at the parent of the OK button, so a title elsewhere on
    // screen cannot be picked up.
    EXPECT_EQ(game.text("title", game.find("okButton")->getParent()),
              DataLoader::getInstance()->getTextkeyData("#SkullNeed"));
    game.tap("okButton");
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoPassivePopup::layer, nullptr);

    // Set once, so the 5,000 skulls have to pay for both ten-rolls below.
    serverSets("skull", 5000);
    game.tap("resetButton");
    game.tap("reset10Button");
    ASSERT_TRUE(game.advanceUntil([] { return BottomGsterInfoPassiveRetPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    EXPECT_LT(MainScene::layer->guildSummary.skull.get(), 5000);
    game.savePicture("gangster-reroll-results");

    // Keeping none leaves the passive as it was.
    game.tap("closeButton");
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoPassiveRetPopup::layer, nullptr);
    // Closing the results uncovers the reroll popup, still open, so the second ten-roll starts
    // without another tap on resetButton.
    ASSERT_NE(BottomGsterInfoPassivePopup::layer, nullptr);
    EXPECT_EQ(gangster->passiveCount, 0);

    game.tap("reset10Button");
    ASSERT_TRUE(game.advanceUntil([] { return BottomGsterInfoPassiveRetPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    // Read before the tap, because choosing closes the results. Both lookups are confined to
    // list1, so the text and the button belong to the same result.
    const std::string chosen = game.text("label1", game.find("list1"));
    game.tap(game.find("selectButton", game.find("list1")));
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoPassivePopup::layer, nullptr);
    EXPECT_EQ(gangster->passiveCount, 1);
    EXPECT_EQ(game.text("passiveDesc"), chosen);
}
