/*
 * Plays the turf tab through its buttons and checks the result both in the player's records and in
 * the rows on screen. The fixture waits for the main scene and keeps pointers to the player and
 * the first area held; tests set rarity, gold or gems on the records, open the tab and tap. Two
 * tests restart the game to see that levels and bought areas were saved. The Korean test starts a
 * game of its own, because the language is chosen when the driver is built.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "economy/BottomGsterAllocLayer.h"
#include "economy/EconomyRules.h"
#include "economy/MainBottomNawabariLayer.h"
#include "engine/ui/Button.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float settleSeconds = 0.3f;

/// The game on its main scene; the turf tab opens on demand.
class TurfTab : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.waitForMainScene());
        user = UserDataManager::getInstance();
        ASSERT_FALSE(UserDataManager::mapAreaData.empty()) << "a new player holds the first area";
        // Points into the loaded map. After a restart the tests look the area up again by key
        // instead of following this pointer.
        area = &UserDataManager::mapAreaData.begin()->second;
    }

    void openTab()
    {
        game.tap("bottomMenu4");
        game.advance(settleSeconds);
        ASSERT_NE(MainBottomNawabariLayer::layer, nullptr);
    }

    // Needs an open tab. The front row shows the first area held, the one that the fixture's area
    // points to; the back row offers the next area for sale.
    MainBottomNawabariLayer::Container& firstRow() const { return *MainBottomNawabariLayer::vContainer.front(); }

    void quickMenu(const char* entry)
    {
        // The menu has to be open and settled before its entry can be tapped, hence a wait after
        // each of the two taps.
        game.tap("quickButton");
        game.advance(settleSeconds);
        game.tap(entry);
        game.advance(settleSeconds);
    }

    GameDriver game;
    UserDataManager* user = nullptr;
    stAreaData* area = nullptr;
};

} // namespace

TEST_F(TurfTab, ACrewShortOfThreeWaitsForATapBetweenPayouts)
{
    openTab();
    // An empty slot's hire button opens the allocation layer, and tapping an icon there puts that
    // gangster to work in the area.
    game.tap(firstRow().slots.front().hireButton);
    game.advance(settleSeconds);
    ASSERT_NE(BottomAreaAllocLayer::layer, nullptr);
    game.tap("iconButton");
    game.advance(settleSeconds);
    ASSERT_EQ(area->gsters.size(), 1u);
    EXPECT_TRUE(firstRow().touchPanel->isVisible());

    // Longer than a whole cycle, so an area that did work would have time on its clock or a payout
    // behind it.
    game.advance(area->cycleTime + 2);
    EXPECT_EQ(area->elapsed, 0) << "a waiting area does not work";

    // The tap releases the crew for one cycle: waitFullCrew drops to 0 and returns to 1 once the
    // payout is made.
    game.tap(firstRow().touchPanel);
    EXPECT_EQ(area->waitFullCrew, 0);
    // The battle earns gold too, so the payout shows as at least the area's income.
    const bingint::uint128_t before = user->getGold();
    game.advance(area->cycleTime + 1);
    EXPECT_GE(user->getGold(), before + bingint::uint128_t(static_cast<std::uint64_t>(area->income.get())));
    EXPECT_EQ(area->waitFullCrew, 1) << "after one payout the crew waits again";
    EXPECT_TRUE(firstRow().touchPanel->isVisible());
}

TEST_F(TurfTab, AFullCrewShortensTheCycleByItsMeanRarity)
{
    // With the same rarity for everyone, the mean is 4 whichever three gangsters the quick menu
    // picks.
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
        gangster->setRarity(4);
    openTab();
    quickMenu("quick3");
    ASSERT_EQ(area->gsters.size(), 3u);
    EXPECT_EQ(area->waitFullCrew, 0);
    EXPECT_FALSE(firstRow().touchPanel->isVisible());
    const std::string bonus = firstRow().buffText1->getString();
    // Only the last four characters count, so the wording before the figure may change.
    EXPECT_EQ(bonus.substr(bonus.size() - 4), ":32%");
    // A cool value of 100 would give a cycle of 68.
    EXPECT_FLOAT_EQ(area->cycleTime, area->row->cool * (1 - 0.32f));
    // Each crew member's stars read as stars, just over the figure's head.
    for (const auto& slot : firstRow().slots) {
        ASSERT_TRUE(slot.firstStar && slot.skeleton);
        const engine::Rect star = test::screenBox(slot.firstStar);
        // The skeleton's box is in its parent's space, so the parent's world transform brings it
        // to where it can be compared with the star's box. Y grows upwards, so a star above the
        // head has its bottom over the figure's top.
        const engine::Rect figure = slot.skeleton->getParent()->getTransformToWorld() * slot.skeleton->getBoundingBox();
        EXPECT_GE(star.size.height, 14);
        EXPECT_GT(star.bottom(), figure.top());
        EXPECT_LT(star.bottom() - figure.top(), 40) << "the stars float far over the crew";
    }
    game.savePicture("turf-tab");

    // Emptying the crew must clear both sides of the link: the area's list and the part that each
    // gangster holds.
    quickMenu("quick4");
    EXPECT_TRUE(area->gsters.empty());
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        EXPECT_EQ(gangster->part, assignment::none);
}

TEST_F(TurfTab, ThreeLevelTapsOpenTheQuickLevelMenu)
{
    const std::int64_t base = area->row->levelupWeight;
    const std::int64_t level = area->level.get();
    // Enough for the three taps and then a few more levels.
    const bingint::uint128_t gold = economy::levelRunCost(level, base, 7);
    user->setGoldV2(gold);
    openTab();
    for (int tap = 0; tap < 3; ++tap)
        game.tap(firstRow().levelupButton);
    EXPECT_EQ(area->level.get(), level + 3);
    EXPECT_EQ(user->getGold(), gold - economy::levelRunCost(level, base, 3));
    ASSERT_TRUE(firstRow().levelMenu->isVisible());
    // What is left after the taps is the price of exactly four levels, so the menu offers +4 and
    // the button for 20 stays disabled.
    EXPECT_EQ(firstRow().levelallValue->getString(), "+4");
    EXPECT_FALSE(firstRow().level20Button->isEnabled());
    game.savePicture("turf-level-menu");

    game.tap(firstRow().levelMenu);
    EXPECT_EQ(area->level.get(), level + 7);
    EXPECT_EQ(user->getGold(), bingint::uint128_t(0));
    EXPECT_FALSE(firstRow().levelMenu->isVisible());

    // Copied before the restart, since area points into the map that is loaded anew.
    const int key = area->key;
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(UserDataManager::mapAreaData.at(key).level.get(), level + 7) << "the levels are saved";
}

TEST_F(TurfTab, BuyingTheNextAreaAsksThenOffersTheOneAfter)
{
    const stArea* next = DataLoader::getInstance()->getAreaData(area->key + 1);
    ASSERT_NE(next, nullptr);
    // Exactly the price, so the purchase must leave 0 gems, which the last step of this test
    // relies on.
    user->setGem(next->slotGem.get());
    openTab();
    const std::size_t rows = MainBottomNawabariLayer::vContainer.size();
    game.tap("slotAddButton");
    game.advance(settleSeconds);
    game.tap("yesButton");
    game.advance(settleSeconds);
    EXPECT_EQ(user->getGem(), 0);
    EXPECT_EQ(UserDataManager::mapAreaData.count(next->seq), 1u);
    // The offered row becomes an owned one and a new offer joins at the end, so the list grows by
    // one.
    ASSERT_EQ(MainBottomNawabariLayer::vContainer.size(), rows + 1);
    EXPECT_EQ(MainBottomNawabariLayer::vContainer.back()->areaRow->seq, next->seq + 1);
    // The new area is not waiting on a zero-length cycle.
    EXPECT_EQ(UserDataManager::mapAreaData.at(next->seq).cycleTime, next->cool);
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(UserDataManager::mapAreaData.count(next->seq), 1u) << "the bought area is saved";
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), 0);
    // The restart closed the tab, so it is opened again before its buttons are tapped.
    openTab();
    quickMenu("quick1");

    // Without gems the next one offers the shop.
    game.tap("slotAddButton");
    game.advance(settleSeconds);
    game.tap("yesButton");
    game.advance(settleSeconds);
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabShop);
}

TEST(TurfInKorean, TheRowsSpeakThePlayersLanguage)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.waitForMainScene());
    game.tap("bottomMenu4");
    game.advance(settleSeconds);
    ASSERT_NE(MainBottomNawabariLayer::layer, nullptr);
    // The text states the rule tested above: a crew of three does not rest between payouts.
    EXPECT_EQ(MainBottomNawabariLayer::vContainer.front()->buffText2->getString(), "3명이면 쉬지 않음");
    EXPECT_EQ(MainBottomNawabariLayer::layer->buffLabel, "시간 단축");
    game.savePicture("turf-tab-korean");
    game.tap("bottomMenu2");
    game.advance(settleSeconds);
    EXPECT_EQ(game.text("workLabel"), "근무 중");
    game.savePicture("business-tab-korean");
}
