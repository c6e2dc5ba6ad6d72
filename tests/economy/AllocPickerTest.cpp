/*
 * Puts gangsters to work through the picker of the business tab in a running game: taps go in,
 * game time passes, and the widgets, the roster and the static layer pointer are read back. The
 * fixture brings each test to the business tab, and openPicker goes on from there with the widget
 * that the first table offers in its present state. A null BottomBussAllocLayer::layer stands for
 * a closed picker, so whatever reads cells or candidates has to open it first. Roster entries and
 * the sort mode are prepared while the picker is still closed.
 */
#include "app/MainScene.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "economy/BottomGsterAllocLayer.h"
#include "economy/MainBottomBussLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

using test::GameDriver;

namespace {

// Game time that passes after a tap, so that a layer has opened or closed before the checks look
// at it.
constexpr float settleSeconds = 0.3f;

/// The business tab open, its first table free, and the picker one tap away.
class AllocPicker : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // tab.
        ASSERT_TRUE(game.waitForMainScene());
        game.tap("bottomMenu2");
        game.advance(settleSeconds);
        ASSERT_NE(MainBottomBussLayer::layer, nullptr);
    }

    // Looked up afresh on each call, so the state read is the current one. The tab must be open
    // and hold a container.
    MainBottomBussLayer::Container::Table& firstTable() const
    {
        return MainBottomBussLayer::vContainer.front()->tables.front();
    }

    void openPicker()
    {
        // A working table is reached through its worker, a free one through its hire button.
        game.tap(firstTable().state == MainBottomBussLayer::Container::Table::working ? firstTable().workerHolder
                                                                                      : firstTable().hireButton);
        game.advance(settleSeconds);
        ASSERT_NE(BottomBussAllocLayer::layer, nullptr);
    }

    // Counts the whole roster and adds the same table row again and again; a roster that is
    // already large enough stays as it is.
    static void idleGangstersUpTo(std::size_t count)
    {
        auto* user = UserDataManager::getInstance();
        const stGangster* row = &DataLoader::getInstance()->gangsterTable.begin()->second;
        while (UserDataManager::mapGangsterData.size() < count)
            user->addGangsterData(row);
    }

    static std::size_t cellsWithWidgets()
    {
        const auto& cells = BottomBussAllocLayer::layer->cells();
        return static_cast<std::size_t>(
            std::ranges::count_if(cells, [](const auto* cell) { return cell->widget != nullptr; }));
    }

    GameDriver game;
};

} // namespace

TEST_F(AllocPicker, OneIdleGangsterStaysToFight)
{
    bool kept = false;
    // The first gangster in map order is passed over and the others go to an area, which leaves
    // exactly one idle.
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        if (kept)
            gangster->setAssignment(assignment::area, 0);
        kept = true;
    }
    openPicker();
    EXPECT_NE(game.find("failLabel"), nullptr);
    EXPECT_EQ(game.find("scrollView", BottomBussAllocLayer::layer), nullptr);
    game.tap("closeButton");
    game.advance(settleSeconds);
    EXPECT_EQ(BottomBussAllocLayer::layer, nullptr);
}

// With 79 candidates one cell has to wait for a widget: 78 are in use before and after scrolling,
// and closing pools 78 - 1 = 77 of them.
TEST_F(AllocPicker, ALongGridRecyclesItsWidgetsAndPoolsThemOnClosing)
{
    idleGangstersUpTo(79);
    openPicker();
    BottomBussAllocLayer* picker = BottomBussAllocLayer::layer;
    ASSERT_EQ(picker->getCandidates().size(), 79u);
    EXPECT_EQ(cellsWithWidgets(), 78u);
    EXPECT_EQ(picker->cells().back()->widget, nullptr);

    // Scrolling to the end hands the last cell a widget.
    auto* list = dynamic_cast<engine::ScrollView*>(game.find("scrollView", picker));
    ASSERT_NE(list, nullptr);
    list->jumpToPercentVertical(100);
    game.advance(settleSeconds);
    // Takes the same 100 per cent as the jump, so the widgets are dealt out for the end of the
    // list.
    picker->battleScrollViewDataReset(100);
    EXPECT_NE(picker->cells().back()->widget, nullptr) << "the last cell takes a widget near the end";
    EXPECT_EQ(cellsWithWidgets(), 78u) << "by taking one from a cell far above";
    game.savePicture("business-picker-long");

    game.tap("closeButton");
    game.advance(settleSeconds);
    // Read before the picker opens again, because that empties the pool.
    const std::size_t pooled = AUtil::tumbleGsterCell.size();
    EXPECT_EQ(pooled, 77u) << "every widget but the template's";

    openPicker();
    EXPECT_EQ(AUtil::tumbleGsterCell.size(), 0u) << "the next picker takes its widgets from the pool";
}

TEST_F(AllocPicker, SendingAWorkerHomeKeepsThePickerOpenForTheNextOne)
{
    openPicker();
    game.tap("iconButton");
    game.advance(settleSeconds);
    ASSERT_EQ(firstTable().state, MainBottomBussLayer::Container::Table::working);
    // Kept from before the table is freed, so the same gangster can be checked once it is home.
    stGangsterData* first = firstTable().gangster;

    openPicker();
    game.tap("freeButton");
    game.advance(settleSeconds);
    EXPECT_EQ(firstTable().state, MainBottomBussLayer::Container::Table::free);
    EXPECT_EQ(first->part, assignment::none);
    EXPECT_TRUE(TimeManager::getInstance()->businessList.empty());
    ASSERT_NE(BottomBussAllocLayer::layer, nullptr);
    // A hidden button and a disabled one both pass; only one that is shown and enabled fails.
    EXPECT_FALSE(game.find("freeButton")->isShown() &&
                 dynamic_cast<engine::Button*>(game.find("freeButton"))->isEnabled());

    // Tapped without openPicker, which works only because the picker has stayed open.
    game.tap("iconButton");
    game.advance(settleSeconds);
    EXPECT_EQ(firstTable().state, MainBottomBussLayer::Container::Table::working);
    EXPECT_EQ(game.text("businessCnt"), "1/1");
}

TEST_F(AllocPicker, TheGridFollowsTheRostersSortSetting)
{
    auto& owned = UserDataManager::mapGangsterData;
    // With three entries the first, second and last gangster are different ones, so each mode has
    // its own expected winner.
    ASSERT_GE(owned.size(), 3u);
    stGangsterData* boss = std::next(owned.begin())->second.get();
    stGangsterData* enhanced = owned.rbegin()->second.get();
    boss->beBoss.set(bossMarker);
    enhanced->setEnhance(9999);
    struct Case {
        int mode;
        stGangsterData* first;
    };
    // Enhance first, then bosses first, then the order they were hired in.
    for (const Case c : {Case{4, enhanced}, Case{15, boss}, Case{0, owned.begin()->second.get()}}) {
        SCOPED_TRACE(c.mode);
        UserDataManager::getInstance()->setSortGster(c.mode);
        openPicker();
        EXPECT_EQ(BottomBussAllocLayer::layer->getCandidates().front(), c.first);
        game.tap("closeButton");
        game.advance(settleSeconds);
    }
}
