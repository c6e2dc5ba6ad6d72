/*
 * Follows a player's tools through buying, selling, adding slots, renewing the shop's list and
 * sorting. The tests act through the buttons on screen, then compare the labels with the player's
 * data and with the price functions of the rules. Tools are added directly where a test needs
 * certain ones, without going through the shop. The tab's rows and the shop's offers sit in
 * separate static containers, and an empty row stays in its container without a tool.
 */
#include "ToolTestWorld.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "items/BottomToolBuyLayer.h"
#include "items/MainBottomTool2Layer.h"
#include "items/ToolRules.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::OnToolsTab;

// The cases sit around the points where the pricing changes. From 25 to 355 slots they fit 800 a
// slot: 17,000 + 330 * 800 = 281,000. One slot more would make 281,800 on that line, but costs
// 444,800.
TEST(ToolRules, SlotPricesRiseInThreePieces)
{
    const std::pair<int, std::int64_t> cases[] = {{5, 200},    {6, 280},      {10, 1400},   {25, 17000},
                                                  {26, 17800}, {355, 281000}, {356, 444800}};
    for (const auto& [slots, price] : cases)
        EXPECT_EQ(toolSlotPrice(slots), price) << slots << " slots";
}

TEST_F(OnToolsTab, ANewPlayerHasSixEmptyRowsAndBuyingFromTheShopFillsOne)
{
    EXPECT_EQ(game.text("toolCnt"), "0/6");
    EXPECT_EQ(MainBottomTool2Layer::vContainer.size(), 6u);
    EXPECT_EQ(shownRows(), 0);
    game.savePicture("tools-tab-empty");

    // Plenty of both currencies, since the first offer may be priced in either.
    user()->setMarkValue(1'000'000);
    user()->setGem(10'000);
    game.tap("buyButton");
    ASSERT_NE(BottomToolBuyLayer::layer, nullptr);
    game.advance(0.2f);
    EXPECT_EQ(game.text("timeRemain"), "1:00:00");
    game.savePicture("tool-shop");
    BottomToolBuyLayer::Container& first = *BottomToolBuyLayer::vContainer.front();
    // The tool and its price are kept from before the purchase, because the row loses its tool
    // when it moves to the end.
    const stTool* offered = first.tool;
    ASSERT_NE(offered, nullptr);
    const ToolOffer price = toolOfferPrice(*offered);
    const std::size_t listed = user()->toolList.size();

    first.touchBuyButton();
    game.tap("yesButton");
    EXPECT_EQ(user()->toolList.size(), listed - 1);
    EXPECT_EQ(UserDataManager::mapToolData.count(offered->id), 1u);
    // Only the currency named by the offer is checked, against the amount set above.
    if (price.inGems)
        EXPECT_EQ(user()->getGem(), 10'000 - price.price);
    else
        EXPECT_EQ(user()->getMarkValue(), 1'000'000 - price.price);
    // The bought row went to the end, hidden.
    EXPECT_EQ(BottomToolBuyLayer::vContainer.back()->tool, nullptr);
    game.tap("closeButton");
    // The closed shop needs a moment to go away; its layer pointer is null only afterwards.
    game.advance(0.5f);
    EXPECT_EQ(BottomToolBuyLayer::layer, nullptr);
    EXPECT_EQ(game.text("toolCnt"), "1/6");
    EXPECT_EQ(shownRows(), 1);
    game.savePicture("tools-tab-one");
}

TEST_F(OnToolsTab, SellingOnePieceOfSeveralLowersTheCountAndTheLastEmptiesTheRow)
{
    const stTool* tool = DataLoader::getInstance()->getToolData(100020001);
    ASSERT_NE(tool, nullptr);
    // Adding the same tool twice must raise the count of one row, not fill two.
    MainBottomTool2Layer::layer->addTool(tool, true, true);
    MainBottomTool2Layer::layer->addTool(tool, true, true);
    EXPECT_EQ(shownRows(), 1);
    EXPECT_EQ(game.text("count"), "2");
    const std::int64_t marks = user()->getMarkValue();
    // The price of a single piece; the sale below must show and pay this, though two are held.
    const int price = toolSellMarks(*tool);

    game.tap("sellButton");
    EXPECT_EQ(game.text("value"), std::to_string(price));
    game.tap("yesButton");
    EXPECT_EQ(user()->getMarkValue(), marks + price);
    EXPECT_EQ(game.text("count"), "1");
    game.tap("sellButton");
    game.tap("yesButton");
    // Selling the last piece removes the entry altogether and does not leave one with a count of
    // zero.
    EXPECT_EQ(UserDataManager::mapToolData.count(tool->id), 0u);
    EXPECT_EQ(shownRows(), 0);
    EXPECT_EQ(game.text("toolCnt"), "0/6");
}

TEST_F(OnToolsTab, ASlotCostsGemsAndIsRefusedWithoutThem)
{
    user()->setGem(100);
    game.tap("slotButton");
    // The price for a player with six slots, as in the price cases above; 1000 gems therefore
    // leave 720 further down.
    EXPECT_EQ(game.text("value"), "280");
    game.tap("closeButton");
    EXPECT_EQ(user()->toolSlot.get(), 6);
    EXPECT_EQ(user()->getGem(), 100);

    user()->setGem(1000);
    game.tap("slotButton");
    game.tap("yesButton");
    EXPECT_EQ(user()->toolSlot.get(), 7);
    EXPECT_EQ(user()->getGem(), 720);
    // The label catches up with the new slot count while the game runs on.
    game.advance(1);
    EXPECT_EQ(game.text("toolCnt"), "0/7");
}

TEST_F(OnToolsTab, AnHourOldListIsRenewedForFreeAndOnlyTheFirstPaidRenewalAsks)
{
    user()->setGem(1000);
    game.tap("buyButton");
    ASSERT_NE(BottomToolBuyLayer::layer, nullptr);
    game.tap("closeButton");
    game.advance(0.3f);

    // An hour later the stored list waits for a free renewal.
    user()->reflashToolTime -= BottomToolBuyLayer::listSeconds;
    // A copy, so the comparison below shows that opening the shop alone does not renew an expired
    // list.
    const std::vector<const stTool*> old = user()->toolList;
    game.tap("buyButton");
    game.advance(0.2f);
    EXPECT_EQ(BottomToolBuyLayer::layer->secondsLeft(), 0);
    EXPECT_EQ(game.text("timeRemain"), "0:00:00");
    EXPECT_EQ(user()->toolList, old);
    game.tap("reflashButton");
    // The free renewal starts a full period again and leaves the gems alone.
    EXPECT_EQ(BottomToolBuyLayer::layer->secondsLeft(), BottomToolBuyLayer::listSeconds);
    EXPECT_EQ(user()->getGem(), 1000);

    const int price = DataLoader::getInstance()->getEtcData(2)->buyGem.get();
    // The flag is static and may have been cleared earlier, so it is set here; answering yes once
    // stops the question for later renewals.
    BottomToolBuyLayer::askBeforePaidRefresh = true;
    game.tap("reflashButton");
    game.tap("yesButton");
    EXPECT_EQ(user()->getGem(), 1000 - price);
    game.tap("reflashButton");
    EXPECT_EQ(user()->getGem(), 1000 - 2 * price) << "the second paid renewal asks nothing";
}

TEST_F(OnToolsTab, TheQuickMenuSortsByRarityOrNameAndKeepsTheChoice)
{
    // Three different tools fill three rows, so that there is something to sort.
    for (const int id : {100020001, 100020018, 100020037})
        MainBottomTool2Layer::layer->addTool(DataLoader::getInstance()->getToolData(id), true, true);
    game.tap("quickButton");
    game.tap("quick2");
    EXPECT_EQ(user()->getSortTool(), MainBottomTool2Layer::sortByRarity);
    std::vector<int> rarities;
    for (const auto& row : MainBottomTool2Layer::vContainer)
        if (row->record)
            rarities.push_back(row->record->row->rarity);
    // With greater the order must fall, and equal neighbours are allowed: 3, 2, 2 passes.
    EXPECT_TRUE(std::ranges::is_sorted(rarities, std::greater<>()));
    EXPECT_EQ(game.find("quickMenu3"), nullptr) << "the menu closes";

    game.tap("quickButton");
    game.tap("quick3");
    EXPECT_EQ(user()->getSortTool(), MainBottomTool2Layer::sortByName);
    std::vector<std::string> names;
    for (const auto& row : MainBottomTool2Layer::vContainer)
        if (row->record)
            names.push_back(row->record->row->name);
    EXPECT_TRUE(std::ranges::is_sorted(names));
}

// If the hint is still visible after a second, the failure prints its text to show which one it
// was.
TEST_F(OnToolsTab, NoRosterHintStaysOverTheTab)
{
    game.advance(1);
    const MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
    EXPECT_FALSE(hint.frame->isVisible()) << game.text("text", hint.frame);
}
