/*
 * Drives a started game through the gangster roster and checks the rows, the purse and the saved
 * entries against each other. Tests on the OnRoster fixture begin with the main scene up and the
 * battle paused; two others build their own driver for a short Korean screen and a tall one. State
 * is often set straight in UserDataManager, then taken over by the layer (dataReset, dataSetGold),
 * and the widgets are read after that. The layers are reached through static pointers, so nothing
 * may use them before waitForMainScene has succeeded.
 */
#include "TapHelper.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/RosterRules.h"
#include "state/Tables.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Game time, in seconds, that the tests let pass after a tap or a change before they read the
// widgets.
constexpr float settle = 0.5f;

/// A started game on the roster, with the street fight held so that no loot changes the purse.
class OnRoster : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use the roster's
        // static pointer without checking it again.
        ASSERT_TRUE(game.waitForMainScene());
        ASSERT_NE(MainBottomGsterELayer::layer, nullptr);
        // A missing battle is no failure here. The one test that needs the fight asserts the layer
        // itself and resumes it.
        if (ActionLayer::layer)
            ActionLayer::layer->pause();
    }

    static UserDataManager* user() { return UserDataManager::getInstance(); }
    static MainBottomGsterELayer* roster() { return MainBottomGsterELayer::layer; }

    /// The first row showing a gangster, as the list is sorted.
    void tapNode(engine::Node* node) { ::tapNode(game, node); }

    // Walks the rows in their present order, so a re-sort can change the answer. The pointer is
    // borrowed from the layer's list and must not be kept across a dataReset that deletes rows; it
    // is null when no row holds a gangster.
    static MainBottomGsterELayer::Container* firstGangsterRow()
    {
        for (const auto& row : roster()->getRows())
            if (row->kind == MainBottomGsterELayer::kindGangster)
                return row.get();
        return nullptr;
    }

    // Writes the purse directly, tells the main scene about it, then lets time pass so that the
    // level-up buttons reflect the new amount. The amount must be zero or more: the cast to
    // unsigned would turn a negative one into a huge purse.
    void setGold(std::int64_t gold)
    {
        user()->setGoldV2(bingint::uint128_t(static_cast<std::uint64_t>(gold)));
        MainScene::layer->dataSetGold();
        game.advance(settle);
    }

    // Brought back to a signed 64-bit number so that it compares with plain literals and with
    // roster costs.
    std::int64_t gold() const { return static_cast<std::int64_t>(user()->getGold()); }

    GameDriver game;
};

int count(const MainBottomGsterELayer& layer, int kind)
{
    return static_cast<int>(
        std::ranges::count_if(layer.getRows(), [kind](const auto& row) { return row->kind == kind; }));
}

} // namespace

// The numbers hang together: 7 gangsters and 9 empty slots fill the 16 slots, and the purchase row
// makes 17 rows.
TEST_F(OnRoster, ANewPlayerSeesSevenGangstersThenEmptySlotsThenThePurchaseRow)
{
    EXPECT_EQ(game.text("gsterCnt"), "7/16");
    const auto& rows = roster()->getRows();
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(count(*roster(), MainBottomGsterELayer::kindGangster), 7);
    EXPECT_EQ(count(*roster(), MainBottomGsterELayer::kindEmptySlot), 9);
    EXPECT_EQ(rows.back()->kind, MainBottomGsterELayer::kindSlotPurchase);
    EXPECT_EQ(rows.back()->slotPrice.get(), 280) << "the seventeenth slot";
    game.savePicture("roster");
}

TEST_F(OnRoster, OnlyAnEmptySlotRowShowsTheFaintPlaceAndAHireInItTakesThePlaceAway)
{
    // A row without a widget counts as unmarked, so the loop below also fails for an empty slot
    // that has been given no widget.
    const auto marked = [](const MainBottomGsterELayer::Container& row) {
        const engine::Node* mark = row.widget ? row.widget->getChildByName("emptyMark") : nullptr;
        return mark && mark->isVisible();
    };
    for (const auto& row : roster()->getRows()) {
        SCOPED_TRACE(row->index);
        EXPECT_EQ(marked(*row), row->kind == MainBottomGsterELayer::kindEmptySlot);
    }
    const auto firstEmpty = std::ranges::find(roster()->getRows(), MainBottomGsterELayer::kindEmptySlot,
                                              [](const auto& row) { return row->kind; });
    ASSERT_NE(firstEmpty, roster()->getRows().end());
    // The row is kept by pointer because the hire must turn this same object from an empty slot
    // into a gangster row, not put another in its place.
    MainBottomGsterELayer::Container* row = firstEmpty->get();
    roster()->addGster(&tables::gangsters().begin()->second, false, false, false);
    EXPECT_EQ(row->kind, MainBottomGsterELayer::kindGangster);
    EXPECT_FALSE(marked(*row));
}

TEST_F(OnRoster, GoldThatFliesInFromTheStreetLightsTheLevelUpButtons)
{
    // With no gold the first level-up cannot be paid, so the button starts disabled and its later
    // change can only come from the loot.
    setGold(0);
    MainBottomGsterELayer::Container* row = roster()->getRows().front().get();
    ASSERT_FALSE(row->levelupButton->isEnabled());
    // Loot that reaches the counter rolls it up, and the battle's next one-second tick checks the buttons.
    ASSERT_NE(ActionLayer::layer, nullptr);
    // SetUp paused the battle, and its tick is what checks the buttons again. The 1.1 seconds
    // below are just enough to be sure of one such tick.
    ActionLayer::layer->resume();
    MainScene::layer->showGoldUpEffect(std::uint64_t{10'000});
    game.advance(1.1f);
    EXPECT_TRUE(row->levelupButton->isEnabled());
}

// The figures fit a cost of 100 × n × (n + 1) for leaving level n. Three taps cost 200 + 600 +
// 1,200 = 2,000, which leaves 98,000. The ten levels from 4 to 14 cost 89,000, which leaves 9,000,
// while leaving level 14 would take 21,000.
TEST_F(OnRoster, LevellingThreeTimesOpensTheMenuAndTenLevelsCostTheirSum)
{
    setGold(100'000);
    MainBottomGsterELayer::Container* row = roster()->getRows().front().get();
    ASSERT_EQ(row->kind, MainBottomGsterELayer::kindGangster);
    stGangsterData* g = row->gangster;
    ASSERT_EQ(g->getLevel(), 1);
    for (int tap = 0; tap < 3; ++tap) {
        // Checked before the tap, so the menu must still be closed after two level-ups and open
        // only with the third.
        EXPECT_FALSE(row->levelMenu->isVisible()) << "tap " << tap;
        tapNode(row->levelupButton);
    }
    EXPECT_EQ(game.text("levelLabel", row->widget), "Lv.4");
    EXPECT_EQ(gold(), 98'000);
    EXPECT_TRUE(row->levelMenu->isVisible());
    game.savePicture("roster-levelup-menu");

    // Despite its name, this button buys ten levels here, from 4 to 14.
    tapNode(row->level20Button);
    EXPECT_EQ(game.text("levelLabel", row->widget), "Lv.14");
    EXPECT_EQ(gold(), 9'000);
    EXPECT_EQ((*g->entry)["levelC"].asString(), g->level.getText()) << "the level is written for the next save";
    EXPECT_FALSE(row->levelupButton->isEnabled()) << "9,000 gold does not pay for level 15";
    EXPECT_FALSE(row->levelMenu->isVisible()) << "an unaffordable level closes the menu";

    // Copied out before the restart, because the row and the gangster belong to the game that is
    // about to end. The uid is what finds the same gangster again in the reloaded map.
    const std::string uid = g->uidText;
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(UserDataManager::mapGangsterData.at(uid)->getLevel(), 14) << "the levels survive a restart";
}

// One gold piece decides the case: 43,999 pays the 33,000 for nine levels, but the 10,999 left
// over falls short of the 11,000 for the tenth. The menu is shown and hidden again without buying,
// so both cases count from level 1.
TEST_F(OnRoster, TheMenuCountsWhatTheGoldPaysFor)
{
    struct Case {
        std::int64_t gold;
        bool tenEnabled;
        std::string all;
    };
    // Levels 1 to 11 cost 200 + 600 + ... + 11,000 = 44,000.
    const Case cases[] = {{44'000, true, "+10"}, {43'999, false, "+9"}};
    MainBottomGsterELayer::Container* row = firstGangsterRow();
    ASSERT_NE(row, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        setGold(c.gold);
        row->showLevelupMenu();
        EXPECT_EQ(row->level20Button->isEnabled(), c.tenEnabled);
        EXPECT_EQ(row->levelallValue->getString(), c.all);
        row->hideLevelupMenu();
    }
    // The last case left 43,999, so the full price is set again. Spending it exactly must end at
    // level 11 with an empty purse.
    setGold(44'000);
    row->touchLevel20Button();
    EXPECT_EQ(row->gangster->getLevel(), 11);
    EXPECT_EQ(gold(), 0);
}

TEST_F(OnRoster, ARowThatIsDeletedIsForgottenByTheLayer)
{
    user()->setGsterSlotValue(40);
    roster()->dataReset();
    // Forty slots and the purchase row make 41 rows, so index 35 exists and lies past the thirty
    // that are kept. Both remembered pointers are aimed at it to see whether the reset clears
    // them.
    MainBottomGsterELayer::Container* far = roster()->getRows()[35].get();
    roster()->menuRow = far;
    roster()->detailRow = far;
    // Businesses release their gangsters this way: rows past the first thirty are deleted and made anew.
    user()->setGsterSlotValue(16);
    roster()->dataReset();
    EXPECT_EQ(roster()->menuRow, nullptr);
    EXPECT_EQ(roster()->detailRow, nullptr);
    // The layer must go on working with no remembered row, and a new touch must set menuRow
    // afresh. The 1,000 gold covers the 200 that the first level costs.
    roster()->reloadEnhance();
    setGold(1'000);
    firstGangsterRow()->touchListLevelup();
    EXPECT_EQ(roster()->menuRow, firstGangsterRow());
}

TEST_F(OnRoster, SortingByNamePutsEmptyRowsAndThePurchaseRowLast)
{
    game.tap("quickButton");
    game.advance(settle);
    game.savePicture("roster-quick-menu");
    game.tap("quick7");
    game.advance(settle);
    // The choice has to reach both the layer, which sorts by it now, and the user data, which
    // holds the player's setting.
    EXPECT_EQ(roster()->getSortMode(), 7);
    EXPECT_EQ(user()->getSortGster(), 7);
    const auto& rows = roster()->getRows();
    // An empty string sorts before any name, so the first comparison passes. Equal names may stand
    // side by side, since the check is for less or equal.
    std::string previous;
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_EQ(rows[i]->kind, MainBottomGsterELayer::kindGangster);
        EXPECT_LE(previous, rows[i]->gangster->row->name);
        previous = rows[i]->gangster->row->name;
    }
    EXPECT_EQ(rows.back()->kind, MainBottomGsterELayer::kindSlotPurchase);
    // A row's index must follow its place after the sort, not the place it had before.
    EXPECT_EQ(rows.back()->index, static_cast<int>(rows.size()) - 1);
}

TEST_F(OnRoster, AGangsterJoinsTheFirstEmptyRowAndFiringEmptiesItAndRefunds)
{
    const stGangster* offer = &DataLoader::getInstance()->gangsterTable.begin()->second;
    stGangsterData* hired = roster()->addGster(offer, true, true, false);
    ASSERT_NE(hired, nullptr);
    EXPECT_EQ(game.text("gsterCnt"), "8/16");
    // Rows 0 to 6 hold the seven starting gangsters, so the hire lands in row 7.
    EXPECT_EQ(roster()->getRows()[7]->gangster, hired) << "no re-sort: the first empty row";

    // Read before the firing, so that the check measures the refund alone, whatever the player
    // held. The caller passes the refund in, and fire must add exactly that amount.
    const std::int64_t marks = user()->getMarkValue();
    roster()->fire(hired, 1'062);
    EXPECT_EQ(game.text("gsterCnt"), "7/16");
    EXPECT_EQ(user()->getMarkValue(), marks + 1'062);
    EXPECT_EQ(roster()->rowOf(hired), nullptr);
    EXPECT_EQ(count(*roster(), MainBottomGsterELayer::kindEmptySlot), 9);
}

TEST_F(OnRoster, BuyingASlotAsksThenAppendsAnEmptyRow)
{
    user()->setGem(20'000);
    // The purchase row is the last one, so the list is scrolled to its end to bring the button
    // into view for the tap.
    roster()->jumpToPercent(100);
    game.advance(settle);
    game.tap("slotAddButton");
    game.advance(settle);
    game.tap("yesButton");
    game.advance(settle);
    EXPECT_EQ(game.text("gsterCnt"), "7/17");
    // 20,000 gems less the 280 for the seventeenth slot. The new purchase row then asks 440 for
    // the next.
    EXPECT_EQ(user()->getGem(), 19'720);
    EXPECT_EQ(count(*roster(), MainBottomGsterELayer::kindEmptySlot), 10);
    EXPECT_EQ(roster()->getRows().back()->slotPrice.get(), 440);
}

TEST_F(OnRoster, RebirthWaitsForRoundFifty)
{
    game.tap("rebirthButton");
    game.advance(settle);
    // A new player is below the required round, so the tap brings up the notice instead of the
    // rebirth popup. The Korean test further down sets round 60 to get past this rule.
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#Rebirth50Min"));
    game.tap("okButton");
}

TEST_F(OnRoster, ScrollingGivesTheFarRowsWidgetsFromTheNearOnes)
{
    user()->setGsterSlotValue(400);
    roster()->dataReset();
    const auto& rows = roster()->getRows();
    ASSERT_EQ(rows.size(), 401u);
    // Counts anew at each call, because rows is captured by reference: once before the jump and
    // once after it.
    const auto withWidgets = [&rows] {
        return std::ranges::count_if(rows, [](const auto& row) { return row->widget != nullptr; });
    };
    const auto holders = withWidgets();
    roster()->jumpToPercent(100);
    // Read with no time passed since the jump, so jumpToPercent itself has to hand the widgets
    // over.
    EXPECT_NE(rows.back()->widget, nullptr);
    EXPECT_EQ(rows.front()->widget, nullptr);
    EXPECT_EQ(withWidgets(), holders) << "widgets move between rows; none are made";
    game.advance(settle);
    game.savePicture("roster-bottom");
}

TEST_F(OnRoster, AWorkingGangsterShowsItsWorkAndTheButtonSendsItHome)
{
    MainBottomGsterELayer::Container* row = roster()->getRows().front().get();
    stGangsterData* g = row->gangster;
    // The button must be enabled before the gangster goes to work. Otherwise the check after the
    // purse is emptied could not tell a button left alone from one that was enabled again.
    setGold(1'000);
    ASSERT_TRUE(row->levelupButton->isEnabled());
    g->setAssignment(assignment::business, 3);
    roster()->setGsterPart(g, false);
    game.advance(settle);
    EXPECT_TRUE(row->partButton->isVisible());
    EXPECT_FALSE(row->levelupButton->isVisible());
    EXPECT_EQ(row->partValue->getString(), DataLoader::getInstance()->getTextkeyData("#GsterBussingS"));
    setGold(0);
    EXPECT_TRUE(row->levelupButton->isEnabled()) << "the level-up check leaves a working gangster alone";

    tapNode(row->partButton);
    // Sending the gangster home must clear the assignment in the live object and in its saved
    // entry alike, or a later load could put it back to work.
    EXPECT_EQ(g->part, assignment::none);
    EXPECT_EQ((*g->entry)["part"].asInt(), assignment::none);
    EXPECT_FALSE(row->partButton->isVisible());
    EXPECT_TRUE(row->levelupButton->isVisible());
}

TEST_F(OnRoster, ThePositionButtonStepsThroughTheLinesOfTheModeShown)
{
    MainBottomGsterELayer::Container* row = roster()->getRows().front().get();
    stGangsterData* g = row->gangster;
    const int line = g->line;
    const int league = g->linePvP;
    tapNode(row->portraitButton);
    EXPECT_EQ(g->line, (line + 1) % 3);
    EXPECT_EQ((*g->entry)["portrait"].asInt(), g->line);
    roster()->setProtrait();
    tapNode(row->portraitButton);
    EXPECT_EQ(g->line, (line + 1) % 3) << "league positions are edited apart";
    EXPECT_EQ(g->linePvP, (league + 1) % 3);
    EXPECT_EQ(row->portraitLabel->getString(),
              DataLoader::getInstance()->getTextkeyData("#Portrait_" + std::to_string(g->linePvP + 1)));
}

TEST_F(OnRoster, TheRoundEndLevelsTheFreeGangstersEvenlyAndMarksTheFileChanged)
{
    stGangsterData* working = roster()->getRows()[1]->gangster;
    working->setAssignment(assignment::area, 1);
    setGold(100'000);
    // Cleared after the purse and the assignment are set, so that only allLevelup can raise it
    // again.
    user()->gangsterDirty = false;
    BattleHost& host = *MainScene::layer;
    ASSERT_TRUE(host.allLevelup());
    EXPECT_TRUE(user()->gangsterDirty) << "the next save must store the new levels with the spent gold";
    EXPECT_EQ(working->getLevel(), 1) << "a gangster at work is left alone";
    // Both start outside the range of levels expected here, so the first free gangster replaces
    // them.
    int lowest = 1'000'000;
    int highest = 0;
    for (const auto& [uid, g] : UserDataManager::mapGangsterData) {
        if (g.get() == working)
            continue;
        lowest = std::min(lowest, g->getLevel());
        highest = std::max(highest, g->getLevel());
        EXPECT_EQ((*g->entry)["levelC"].asString(), g->level.getText());
    }
    // If the six free gangsters all start at level 1, raising them to 7 takes 6 × 11,200 = 67,200.
    // Five further steps at 5,600 leave 4,800, too little for a sixth, so the levels end at 7 and
    // 8.
    EXPECT_GT(lowest, 1);
    EXPECT_LE(highest - lowest, 1);
    EXPECT_LT(gold(), roster::levelCost(lowest)) << "the gold left pays for no further level";
}

// Chiefly takes pictures for the eye to judge. It builds its own driver for the language and the
// 750 by 1000 screen, so the battle is not paused as it is in the fixture.
TEST(RosterLook, TheRosterAndItsPopupsReadInKoreanAndOnAShortScreen)
{
    GameDriver game({750, 1000}, GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(game.text("gsterCnt"), "7/16");
    game.savePicture("roster-korean-short");
    game.tap("hireButton");
    game.advance(settle);
    game.savePicture("hire-korean-short");
    game.tap("closeButton");
    game.advance(settle);
    UserDataManager::getInstance()->setRoundValue(60);
    game.tap("rebirthButton");
    game.advance(settle);
    game.savePicture("rebirth-korean-short");
}

TEST_F(OnRoster, EnhancingAllAsksThenSpendsTheMarksEvenlyAndClearsTheLeaguePowers)
{
    user()->setMarkValue(1'000);
    // Any value other than 0 will do: it has to be there beforehand for the clearing to show.
    LeaguePowers::myPower.set(12'345);
    roster()->quickMenuAction(MainBottomGsterELayer::quickEnhanceAll);
    game.advance(settle);
    game.tap("yesButton");
    game.advance(settle);
    // Starts at the upper limit so that the first gangster's enhancement can only lower it or
    // match it.
    int lowest = roster::maxEnhance;
    int highest = 0;
    for (const auto& [uid, g] : UserDataManager::mapGangsterData) {
        lowest = std::min(lowest, g->getEnhance());
        highest = std::max(highest, g->getEnhance());
        EXPECT_EQ((*g->entry)["enhanceC"].asString(), g->enhance.getText());
    }
    EXPECT_GT(highest, 0);
    EXPECT_LE(highest - lowest, 1);
    EXPECT_LT(user()->getMarkValue(), 1'000);
    EXPECT_EQ(LeaguePowers::myPower.get(), 0) << "the league must work its power out again";
}

TEST_F(OnRoster, AHintOnARowGoesWithItAsTheListScrollsAndGoesOnceTheRowLeavesTheView)
{
    MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
    engine::Node* target = firstGangsterRow()->levelupButton;
    hint.dataSet(target, "#Tut_GsterLevelup", false, 0);
    game.advance(settle);
    // Takes the centre in world coordinates, because the hint and the button sit under different
    // parents and their own positions cannot be compared.
    const auto middle = [](const engine::Node* node) {
        return (node->getTransformToWorld() * engine::Rect{{0, 0}, node->getContentSize()}).center();
    };
    auto* list = roster()->getScrollNode()->findChild<engine::ScrollView>("scrollView");
    ASSERT_NE(list, nullptr);
    // Two per cent moves the list a little and keeps the first row in view; the jump to 100
    // further down carries it out.
    list->jumpToPercentVertical(2);
    game.advance(settle);
    ASSERT_TRUE(hint.frame->isVisible());
    EXPECT_NEAR(middle(hint.frame).y, middle(target).y, 1);
    list->jumpToPercentVertical(100);
    game.advance(settle);
    EXPECT_FALSE(hint.frame->isVisible());
}

TEST_F(OnRoster, TheFirstHireHintGoesWhenAnotherTabIsShown)
{
    const MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
    const std::string hireHint = DataLoader::getInstance()->getTextkeyData("#Tut_GsterHireButton");
    // The hint must be up with this very text at the start, or the loop below would pass without
    // proving anything.
    ASSERT_TRUE(hint.frame->isVisible());
    ASSERT_EQ(game.text("text", hint.frame), hireHint);
    // Each tab may show a hint of its own, but never the roster's first one.
    for (const char* tab : {"bottomMenu3", "bottomMenu6", "bottomMenu2", "bottomMenu1"}) {
        SCOPED_TRACE(tab);
        game.tap(tab);
        game.advance(settle);
        // The frame is shared by several hints, so being visible is no failure on its own; only
        // the frame together with the hire text is.
        EXPECT_FALSE(hint.frame->isVisible() && game.text("text", hint.frame) == hireHint);
    }
}

TEST(TallRoster, ScrolledToItsEndShowsAGangsterInEveryVisibleRow)
{
    GameDriver game({1080, 2340});
    ASSERT_TRUE(game.waitForMainScene());
    if (ActionLayer::layer)
        ActionLayer::layer->pause();
    MainBottomGsterELayer* roster = MainBottomGsterELayer::layer;
    ASSERT_NE(roster, nullptr);
    UserDataManager* user = UserDataManager::getInstance();
    // A full roster of sixty gangsters, then the row that buys a slot.
    constexpr int gangsters = 60;
    // The slots come first, to make room for the hires. The loop then counts the gangsters already
    // owned towards the sixty and stops there.
    user->setGsterSlotValue(gangsters);
    for (const auto& [id, row] : tables::gangsters()) {
        if (static_cast<int>(UserDataManager::mapGangsterData.size()) >= gangsters)
            break;
        roster->addGster(&row, false, false, false);
    }
    ASSERT_EQ(static_cast<int>(UserDataManager::mapGangsterData.size()), gangsters);
    roster->dataReset();
    roster->jumpToPercent(100);
    game.advance(settle);

    // The rows whose box meets the view, found from where the rows and the list stand.
    const auto* list = dynamic_cast<const engine::ScrollView*>(game.find("scrollView", roster));
    ASSERT_NE(list, nullptr);
    // The inner container moves against the view: at y -300 the view's lower edge stands at 300 in
    // the rows' own coordinates.
    const float viewBottom = -list->getInnerContainerPosition().y;
    const float viewTop = viewBottom + list->getContentSize().height;
    const auto& rows = roster->getRows();
    int visible = 0;
    for (const auto& row : rows) {
        const float height = row->widget ? row->widget->getContentSize().height : 0;
        // A row's position is its top edge and its box reaches down by its height; a row that
        // merely touches the edge is skipped. Without a widget the height is 0, so such a row
        // still counts when its top lies inside the view, and the assertion below then fails.
        if (row->position.y <= viewBottom || row->position.y - height >= viewTop)
            continue;
        SCOPED_TRACE(row->index);
        ++visible;
        ASSERT_NE(row->widget, nullptr);
        EXPECT_TRUE(row->widget->isVisible());
        if (row.get() == rows.back().get()) {
            EXPECT_EQ(row->kind, MainBottomGsterELayer::kindSlotPurchase);
            continue;
        }
        EXPECT_EQ(row->kind, MainBottomGsterELayer::kindGangster);
        ASSERT_NE(row->gsterName, nullptr);
        EXPECT_TRUE(row->gsterName->isVisible());
        EXPECT_FALSE(row->gsterName->getString().empty());
    }
    // Keeps the test from passing when the loop has found hardly any row to check.
    EXPECT_GE(visible, 5);
    game.savePicture("roster-tall-bottom");
}
