/*
 * Drives the picker popups through a running game and checks what the player sees against what the
 * opener gets back. A picker is created, given its kind, limit and delegate, and put on the main
 * scene; the tests then tap entries, drag the slider and press the buttons by name. Chosen rows
 * land in a static list of the picker class, which outlives the popup and is read when the
 * delegate is called. Since that list and the selected kind are shared by successive pickers, the
 * tests also cover what one leaves behind for the next.
 */
#include "app/BottomModalPopupLayer.h"
#include "app/FullSelectPopup.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float settleSeconds = 0.2f;
// Tint expected on an entry that can no longer be picked because the limit is used up.
constexpr engine::Color leftOut{75, 75, 75, 255};

/// Writes down what a picker handed back, as an opener would read it.
struct Recorder : SelectDelegate {
    // Keeps a reference, not a copy, so the list must outlive the recorder; the pickers' static
    // lists do.
    explicit Recorder(const std::vector<stGangster*>& picks) : picks(picks) {}
    void seleceEnd() override
    {
        ++calls;
        // Ids are copied out at the moment of the call, so they stay readable after a later picker
        // empties the list, and they describe the latest call alone.
        ids.clear();
        for (const stGangster* row : picks)
            ids.push_back(row->id);
    }
    const std::vector<stGangster*>& picks;
    int calls = 0;
    std::vector<int> ids;
};

class Pickers : public testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so `open` can rely on the
    // main scene's layer.
    void SetUp() override { ASSERT_TRUE(game.waitForMainScene()); }

    /// Opens a picker as the game's openers do: made, set, then put on the main scene.
    template <class Picker>
    Picker* open(int kind, int limit, bool exact, SelectDelegate* delegate = nullptr)
    {
        auto picker = Picker::create();
        // The kind is static while the other settings belong to the instance; all of them are in
        // place before the picker joins the scene.
        Picker::selectType = kind;
        picker->setCountLimit(limit);
        picker->exactCount = exact;
        picker->delegate = delegate;
        MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
        // Gives the picker game time to build before a caller reads its entries.
        game.advance(settleSeconds);
        return picker;
    }

    void tapEntry(const TablePicker* picker, std::size_t index) { game.tap(picker->entries().at(index)->iconButton); }

    GameDriver game;
};

} // namespace

TEST_F(Pickers, AnExactChoiceOfOneEndsOnTheFirstTapAndHandsTheRowBack)
{
    Recorder recorder(FullSelectPopup::vGster);
    auto* picker = open<FullSelectPopup>(TablePicker::kindGangster, 1, true, &recorder);
    ASSERT_GE(picker->entries().size(), 3U);
    // The id is copied now, because the entry may be gone once the picker closes.
    const int first = picker->entries()[0]->gangster->id;
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("endButton"))->isEnabled());

    tapEntry(picker, 0);
    // The limit of one is already used, so this tap must change nothing: the count stays 1 and the
    // second entry gets no number.
    tapEntry(picker, 1);
    game.advance(1);
    EXPECT_EQ(picker->getSelectCount(), 1);
    EXPECT_EQ(game.text("countValue"), "1/1");
    EXPECT_EQ(picker->entries()[0]->xLabel->getString(), "1");
    EXPECT_EQ(picker->entries()[1]->widget->getColor(), leftOut);
    EXPECT_FALSE(picker->entries()[1]->xLabel->isVisible());
    game.savePicture("picker-gangsters");

    game.tap("endButton");
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.ids, std::vector<int>{first});
    EXPECT_EQ(FullSelectPopup::layer, nullptr);
}

TEST_F(Pickers, TheSameEntryTwiceCountsTwiceAndAnExactChoiceWaitsForItsLastUnit)
{
    Recorder recorder(FullSelectPopup::vGster);
    auto* picker = open<FullSelectPopup>(TablePicker::kindGangster, 3, true, &recorder);
    const int first = picker->entries().at(0)->gangster->id;
    tapEntry(picker, 0);
    tapEntry(picker, 0);
    // Two of three units are chosen, and an exact choice keeps the button disabled until the
    // third.
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("endButton"))->isEnabled());

    tapEntry(picker, 0);
    game.tap("endButton");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(recorder.ids, (std::vector<int>{first, first, first}));

    // The back key closes without a choice and leaves the lists; the next picker empties them before it builds.
    picker = open<FullSelectPopup>(TablePicker::kindGangster, 3, true, &recorder);
    tapEntry(picker, 1);
    game.back();
    EXPECT_EQ(FullSelectPopup::layer, nullptr);
    EXPECT_EQ(FullSelectPopup::vGster.size(), 1U);
    open<FullSelectPopup>(TablePicker::kindGangster, 3, true, &recorder);
    EXPECT_TRUE(FullSelectPopup::vGster.empty());
}

TEST_F(Pickers, OnlyRowsOfRarityFiveAndUpAreListedAndLaterOnesStayOutWhenAsked)
{
    // Rows on either side of the cut-offs, copied from real ones.
    DataLoader* data = DataLoader::getInstance();
    for (const int id : {TablePicker::lastEarlyGangster, TablePicker::lastEarlyGangster + 1}) {
        // The row is copied whole and only its id changed, so the two rows differ in nothing but
        // the side of the cut-off they fall on.
        stGangster row = data->gangsterTable.at(100010071);
        row.id = id;
        data->gangsterTable[id] = row;
    }
    for (const int id : {TablePicker::lastEarlyTool, TablePicker::lastEarlyTool + 1}) {
        stTool row = data->toolTable.at(100020018);
        row.id = id;
        data->toolTable[id] = row;
    }
    struct Case {
        int kind;
        bool later;
        int excluded;
        std::vector<int> expectedIn;
        std::vector<int> expectedOut;
    };
    // An `excluded` of 0 leaves nobody out: 100010071 is missing from the first case, which
    // excludes it, and present in the second.
    const Case cases[] = {
        {TablePicker::kindGangster, false, 100010071, {100010128, 100010072}, {100010129, 100010071, 100010001}},
        {TablePicker::kindGangster, true, 0, {100010128, 100010129, 100010071}, {100010051}},
        {TablePicker::kindTool, false, 0, {100020074, 100020018}, {100020075, 100020017}},
        {TablePicker::kindTool, true, 0, {100020074, 100020075}, {100020011}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", later rows " << c.later);
        auto picker = FullSelectPopup::create();
        FullSelectPopup::selectType = c.kind;
        picker->includeLaterGangsters = c.later;
        picker->includeLaterTools = c.later;
        picker->excludeGangsterId = c.excluded;
        MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
        game.advance(settleSeconds);
        std::vector<int> listed;
        // An entry carries either a gangster or a tool, and a null gangster marks it as a tool.
        for (const auto& entry : picker->entries()) {
            const int rarity = entry->gangster ? entry->gangster->startRarity : entry->tool->rarity;
            EXPECT_GE(rarity, TablePicker::minimumRarity);
            listed.push_back(entry->gangster ? entry->gangster->id : entry->tool->id);
        }
        EXPECT_TRUE(std::ranges::is_sorted(listed));
        for (const int id : c.expectedIn)
            EXPECT_NE(std::ranges::find(listed, id), listed.end()) << id;
        for (const int id : c.expectedOut)
            EXPECT_EQ(std::ranges::find(listed, id), listed.end()) << id;
        if (c.kind == TablePicker::kindTool && c.later)
            game.savePicture("picker-tools");
        // Closes this picker before the next case opens its own.
        game.tap("closeButton");
    }
}

TEST_F(Pickers, TheSliderSetsTheLastEntrysCountAndTheListComesBackWhereItWasLeft)
{
    Recorder recorder(FullSimulSelectPopup::vGster);
    auto* picker = open<FullSimulSelectPopup>(TablePicker::kindGangster, 4, false, &recorder);
    const int second = picker->entries().at(1)->gangster->id;

    // Down to nothing: the entry shows 0 and there is nothing to confirm.
    tapEntry(picker, 0);
    game.drag("sliderCount", {-400, 0});
    EXPECT_EQ(picker->entries()[0]->xLabel->getString(), "0");
    // An entry brought down to 0 keeps its number visible, unlike one that was never picked.
    EXPECT_TRUE(picker->entries()[0]->xLabel->isVisible());
    EXPECT_EQ(picker->getSelectCount(), 0);
    game.tap("endButton");
    // Fatal, because the next check searches inside this layer.
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer),
              DataLoader::getInstance()->getTextkeyData("#SelectError"));
    game.tap("okButton");
    // Dismissing the message leaves the same picker open, with the delegate still not called.
    ASSERT_EQ(FullSimulSelectPopup::layer, picker);
    EXPECT_EQ(recorder.calls, 0);

    // Up to the limit: every unit is of the last entry tapped.
    tapEntry(picker, 1);
    game.drag("sliderCount", {400, 0});
    // The first entry stays at 0, so the second supplies all four units: 0 + 4 = 4.
    EXPECT_EQ(picker->getSelectCount(), 4);
    EXPECT_EQ(game.text("countValue"), "4/4");
    game.savePicture("picker-practice");
    game.tap("endButton");
    EXPECT_EQ(recorder.ids, std::vector<int>(4, second));

    picker = open<FullSimulSelectPopup>(TablePicker::kindGangster, 4, false, &recorder);
    game.drag("scrollView", {0, 300});
    game.advance(1);
    const int left = picker->getScrollPercent();
    // Without a real scroll, the comparisons below would also hold for a position that was never
    // saved, as 0 equals 0.
    EXPECT_GT(left, 0);
    game.tap("closeButton");
    // Closing stores the position in the user data, from which the next picker takes it up.
    EXPECT_EQ(UserDataManager::getInstance()->getScrollSimul(), left);
    picker = open<FullSimulSelectPopup>(TablePicker::kindGangster, 4, false, &recorder);
    EXPECT_EQ(picker->getScrollPercent(), left);
}

// Stands apart from the fixture because its driver needs its own frame size and language.
TEST(PickersInKorean, TheGridAndItsButtonsReadInKorean)
{
    GameDriver game({768, 1024}, GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.waitForMainScene());
    auto picker = FullSelectPopup::create();
    FullSelectPopup::selectType = TablePicker::kindTool;
    MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
    game.advance(settleSeconds);
    // The label is looked up under the button, so another node of the same name can't answer for
    // it.
    EXPECT_EQ(game.text("label", game.find("endButton")), "완료");
    game.savePicture("picker-tools-ko-768x1024");
}
