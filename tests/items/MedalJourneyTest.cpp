/*
 * Follows a medal from being won to its card, the inventory, the sale, the collection and the drop
 * history. Most tests give the player medals directly and then work the real screens by name,
 * reading counts and cells back from them. Callbacks are counted to show that closing a card
 * answers exactly once. The history tests stand apart, one using a local server and the other
 * checking how a single entry from the server is read.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Text.h"
#include "items/ItemRequests.h"
#include "items/ToolRules.h"
#include "items/TopMedalCollectPopup.h"
#include "items/TopMedalDropHistoryPopup.h"
#include "items/TopMedalInfoLayer.h"
#include "items/TopMedalInventoryPopup.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

/// A started game on its main scene.
class OnMainScene : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running without a main scene.
    void SetUp() override { ASSERT_TRUE(game.waitForMainScene()); }

    static UserDataManager* user() { return UserDataManager::getInstance(); }

    /// A medal of the grade, added to the player as a fight would.
    static stMedalData* winMedal(int grade) { return GameMaster::genMedalRarity(grade, true, false); }

    static int shownCells()
    {
        int shown = 0;
        // The container also holds cells that are empty or hidden, so both conditions are needed;
        // each cell that meets them adds one.
        for (const auto& cell : TopMedalInventoryPopup::vContainer)
            shown += cell->medal != nullptr && cell->widget->isVisible();
        return shown;
    }

    GameDriver game;
};

} // namespace

TEST_F(OnMainScene, AWonMedalIsReportedShownAndClosesOnceAfterTheCardIsGone)
{
    stMedalData* medal = winMedal(5);
    ASSERT_NE(medal, nullptr);
    int closed = 0;
    MainScene::layer->httpPostMedalDropInfo(medal, MedalDropType::PvPElite, false, [&closed] {
        // By the time the caller is told, the card must already be gone and its pointer cleared.
        EXPECT_EQ(TopMedalInfoLayer::layer, nullptr);
        ++closed;
    });
    ASSERT_NE(TopMedalInfoLayer::layer, nullptr);
    game.advance(0.3f);
    // A medal of grade 5 has both lights; TheLightsFollowTheGrade checks the lower grades.
    EXPECT_TRUE(game.find("light1")->isVisible());
    EXPECT_TRUE(game.find("light2")->isVisible());
    game.savePicture("medal-detail");
    game.tap("closeButton");
    EXPECT_EQ(closed, 1);

    // The back key closes the card the same way: what waits for it hears once.
    MainScene::layer->httpPostMedalDropInfo(winMedal(5), MedalDropType::PvPNormal, false, [&closed] { ++closed; });
    game.advance(0.3f);
    game.back();
    game.advance(0.3f);
    // Two and not three: the first card's callback did not run again when the second closed.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(TopMedalInfoLayer::layer, nullptr);

    // Checks the body of the report without sending it: the place goes out as a text key and the
    // grade as "r". The "text" entry is left out altogether, not sent empty.
    const engine::ValueMap body = medalDropBody(*medal, MedalDropType::PvPElite, 0);
    EXPECT_EQ(body.at("whereStr").asString(), "#PvPElite");
    EXPECT_EQ(body.at("r").asInt(), 5);
    EXPECT_EQ(body.count("text"), 0u);
}

TEST_F(OnMainScene, WithoutAVideoTheOfferSaysSoAndClosingItAnswersNoOnce)
{
    stMedalData* medal = winMedal(4);
    ASSERT_NE(medal, nullptr);
    // A list rather than a flag, so that a second answer would show as a second entry.
    std::vector<bool> answers;
    auto offer = TopMedalAdsInfoLayer::create();
    offer->dataSet(medal, [&answers](bool watched) {
        EXPECT_EQ(TopMedalAdsInfoLayer::layer, nullptr);
        answers.push_back(watched);
    });
    MainScene::layer->getModalNode()->addChild(offer, TopMedalInfoLayer::modalZ);
    // The test keeps no handle of its own past this point, so the offer's life rests with the node
    // it was added to.
    offer = nullptr;
    game.advance(0.3f);
    // With no video to watch, the button stays but cannot be pressed, and a note explains why.
    EXPECT_FALSE(static_cast<engine::Widget*>(game.find("adsButton"))->isEnabled());
    EXPECT_NE(game.find("noAds"), nullptr);
    game.savePicture("medal-video-offer");
    game.tap("closeButton");
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(OnMainScene, TheLightsFollowTheGrade)
{
    // One grade below the first light, one with only the first and one with both.
    for (const int grade : {3, 4, 5}) {
        stMedalData* medal = winMedal(grade);
        ASSERT_NE(medal, nullptr);
        auto card = TopMedalInfoLayer::create();
        // An empty callback is allowed: nobody has to wait for the card to close.
        card->dataSet(medal, {});
        MainScene::layer->getModalNode()->addChild(card, TopMedalInfoLayer::modalZ);
        EXPECT_EQ(game.find("light1", card) != nullptr, grade >= 4) << grade;
        EXPECT_EQ(game.find("light2", card) != nullptr, grade >= 5) << grade;
        // Taken away before the next grade, so the cards do not pile up on the modal node.
        card->removeFromParent();
    }
}

TEST_F(OnMainScene, TheInventoryListsFreeMedalsNewestFirstAndSellsTheChosenOnes)
{
    game.tap("medalButton");
    ASSERT_NE(TopMedalInventoryPopup::layer, nullptr);
    game.advance(0.3f);
    // Looks at the empty inventory first, so the later "2/100" is known to come from the two
    // medals won here.
    EXPECT_EQ(game.text("medalCount"), "0/100");
    EXPECT_TRUE(game.find("emptyText")->isVisible());
    game.tap("closeButton");
    game.advance(0.3f);

    // Both have the same grade, so the sale price is the same whichever of the two gets chosen
    // below.
    stMedalData* older = winMedal(2);
    stMedalData* newer = winMedal(2);
    ASSERT_TRUE(older && newer);
    // Won 40 minutes ago: no longer new.
    older->newUntil = TimeManager::getInstance()->getUtcTime() - 600;
    game.tap("medalButton");
    game.advance(0.3f);
    EXPECT_EQ(game.text("medalCount"), "2/100");
    EXPECT_EQ(shownCells(), 2);
    // The medal won last stands first, and only that one still carries the mark for new.
    EXPECT_EQ(TopMedalInventoryPopup::vContainer[0]->medal, newer);
    EXPECT_TRUE(TopMedalInventoryPopup::vContainer[0]->nMark->isVisible());
    EXPECT_FALSE(TopMedalInventoryPopup::vContainer[1]->nMark->isVisible());
    game.savePicture("medal-inventory");

    const std::int64_t marks = user()->getMarkValue();
    game.tap("selectButton");
    // Kept because the taps below work on this one popup, which stays open through the sale.
    TopMedalInventoryPopup* popup = TopMedalInventoryPopup::layer;
    // The name finds the same cell each time, so one tap chooses it and the next lets it go. Two
    // taps leave nothing chosen and the sale disabled; the third chooses it again.
    game.tap("iconButton");
    game.tap("iconButton");
    EXPECT_EQ(popup->chosenCount(), 0u);
    EXPECT_FALSE(static_cast<engine::Widget*>(game.find("sellButton"))->isEnabled());
    game.tap("iconButton");
    EXPECT_EQ(popup->chosenCount(), 1u);
    game.savePicture("medal-inventory-selecting");

    // Looks up the chosen cell by its flag instead of assuming which one the taps hit.
    const stMedalData* sold = nullptr;
    for (const auto& cell : TopMedalInventoryPopup::vContainer)
        if (cell->selected)
            sold = cell->medal;
    ASSERT_NE(sold, nullptr);
    const stMedalData* kept = sold == newer ? older : newer;
    // Worked out before the sale, as the sold medal must not be read afterwards.
    const std::int64_t price = medalSalePrice({sold});
    // A medal sells for ten times the mark price that the gangster table gives for its grade, here
    // 2.
    EXPECT_EQ(price, 10 * DataLoader::getInstance()->getGangsterPriceData(2)->sellMarkPrice.get());
    game.tap("sellButton");
    EXPECT_EQ(game.text("value"), GameMaster::toStringCommaEx(price));
    game.tap("yesButton");
    // The balance grows by just the price that the question showed, and the other medal stays.
    EXPECT_EQ(user()->getMarkValue(), marks + price);
    EXPECT_EQ(game.text("medalCount"), "1/100");
    EXPECT_EQ(shownCells(), 1);
    EXPECT_EQ(TopMedalInventoryPopup::vContainer[0]->medal, kept);
    EXPECT_FALSE(popup->isSelecting());
}

TEST_F(OnMainScene, TheSortChoiceOrdersByGradeOrName)
{
    // Won in an order that matches neither result: newest first would read 2, 3, 1, so 3, 2, 1 can
    // only come from the sorting.
    for (const int grade : {1, 3, 2})
        ASSERT_NE(winMedal(grade), nullptr);
    game.tap("medalButton");
    game.advance(0.3f);
    game.tap("sortButton");
    game.tap("sortGradeButton");
    std::vector<int> grades;
    // Cells without a medal are passed over, as they have no grade to read.
    for (const auto& cell : TopMedalInventoryPopup::vContainer)
        if (cell->medal)
            grades.push_back(cell->medal->grade);
    EXPECT_EQ(grades, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(game.find("sortNameButton"), nullptr) << "the choice closes";

    game.tap("sortButton");
    game.tap("sortNameButton");
    std::vector<std::string> names;
    for (const auto& cell : TopMedalInventoryPopup::vContainer)
        if (cell->medal)
            names.push_back(cell->medal->row->name);
    // Medals that share a name may stand in any order among themselves.
    EXPECT_TRUE(std::ranges::is_sorted(names));
    // The choice closes by itself after a few seconds.
    game.tap("sortButton");
    // Six seconds is past the time after which the choice closes without a tap.
    game.advance(6);
    EXPECT_EQ(game.find("sortNameButton"), nullptr);
}

TEST_F(OnMainScene, TheCollectionLightsOwnedKindsAndCountsEachKindOnce)
{
    stMedalData* first = winMedal(3);
    ASSERT_NE(first, nullptr);
    // The table row stands for the kind, so adding two more from it makes three medals of one
    // kind.
    const stMedal* kind = first->row;
    user()->addMedalData(kind, 3, false);
    user()->addMedalData(kind, 3, false);
    game.tap("medalButton");
    game.advance(0.3f);
    game.tap("collButton");
    game.advance(0.3f);
    ASSERT_NE(TopMedalCollectPopup::layer, nullptr);
    const auto& table = DataLoader::getInstance()->medalTable;
    // Counts kinds and not medals: three medals of one row read as 1 out of the size of the table.
    EXPECT_EQ(game.text("countValue"), "1/" + std::to_string(table.size()));
    int lit = 0;
    // Only a visible cell whose count label also shows belongs to an owned kind; the cells of
    // missing kinds have no count showing.
    for (const auto& cell : TopMedalCollectPopup::vContainer)
        if (cell->medal && cell->widget->isVisible() && cell->xLabel->isVisible()) {
            ++lit;
            EXPECT_EQ(cell->medal, kind);
            EXPECT_EQ(cell->xLabel->getString(), "x3");
        }
    EXPECT_EQ(lit, 1);
    game.savePicture("medal-collection");
    game.tap("closeButton");
    game.advance(0.3f);
    // Closing the collection goes back to the inventory beneath it and does not close both.
    EXPECT_EQ(TopMedalCollectPopup::layer, nullptr);
    EXPECT_NE(TopMedalInventoryPopup::layer, nullptr);
}

TEST(MedalDropHistory, AReportedDropShowsInTheRaidsHistoryWithThePlayersNameInYellow)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    // Made directly, and then reported to the local server so that the history has something to
    // list.
    stMedalData* medal = GameMaster::genMedalRarity(4, true, false);
    ASSERT_NE(medal, nullptr);
    MainScene::layer->httpPostMedalDropInfo(medal, MedalDropType::OutClub, true, {});
    game.advance(0.5f);
    game.tap("closeButton");

    // The raid is given the place under which the drop was reported, so that its history is the
    // one holding that drop.
    stOutgoing* raid = &DataLoader::getInstance()->outgoingData[0];
    raid->outType = MedalDropType::OutClub;
    MainScene::layer->hostScreen(TopMedalDropHistoryPopup::create(raid), true);
    // The rows come with the server's reply, so the wait is for a filled list. The layer is
    // checked first because it may still be null.
    ASSERT_TRUE(game.advanceUntil(
        [] { return TopMedalDropHistoryPopup::layer && !TopMedalDropHistoryPopup::layer->rows().empty(); }, 10));
    game.advance(0.3f);
    // Refers into the popup's rows, so it is read only before the page turns and they are emptied.
    const stMedalDropHistory& drop = TopMedalDropHistoryPopup::layer->rows().front();
    EXPECT_EQ(drop.id, medal->row->id);
    EXPECT_EQ(drop.rarity, 4);
    EXPECT_EQ(drop.uid, UserDataManager::getInstance()->userId.get());
    auto* name = static_cast<engine::Text*>(game.find("name", TopMedalDropHistoryPopup::layer));
    ASSERT_NE(name, nullptr);
    // Yellow is red and green without blue, so a blue part of zero tells it from white.
    EXPECT_EQ(name->getTextColor().b, 0) << "the player's own drop is yellow";
    EXPECT_FALSE(static_cast<engine::Widget*>(game.find("leftButton"))->isEnabled());
    game.savePicture("medal-history");

    // Past the last page only the way back remains.
    game.tap("rightButton");
    // The next page holds nothing, as a single drop was reported.
    ASSERT_TRUE(game.advanceUntil([] { return TopMedalDropHistoryPopup::layer->rows().empty(); }, 10));
    EXPECT_TRUE(game.find("noData") != nullptr);
    EXPECT_TRUE(static_cast<engine::Widget*>(game.find("leftButton"))->isEnabled());
    EXPECT_FALSE(static_cast<engine::Widget*>(game.find("rightButton"))->isEnabled());
    // The active tab asks nothing again.
    game.tap("menu1");
    // Pages count from zero, so this is still the second one: a tab that loaded again would have
    // gone back to the first.
    EXPECT_EQ(TopMedalDropHistoryPopup::layer->getPage(), 1);
}

TEST(MedalDropHistory, ADropWithoutAColourIsDroppedAndAnUnknownLevelReadsAsTheFirst)
{
    struct Case {
        int rarity;
        int level;
        bool kept;
        int levelRead;
    };
    // Rarities 9 and -1 are refused. Levels 7 and -2 are out of range but only fall back to 0, and
    // the entry is kept.
    const Case cases[] = {{3, 1, true, 1}, {9, 0, false, 0}, {-1, 0, false, 0}, {5, 7, true, 0}, {4, -2, true, 0}};
    for (const Case& c : cases) {
        // A new record for each case, so no level can be left over from the one before.
        stMedalDropHistory drop;
        const bool kept = readMedalDrop({{"rarity", c.rarity}, {"level", c.level}, {"name", "Rocco"}}, drop);
        EXPECT_EQ(kept, c.kept) << c.rarity;
        EXPECT_EQ(drop.level, c.levelRead) << c.level;
    }
}
