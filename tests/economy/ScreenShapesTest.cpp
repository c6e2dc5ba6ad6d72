#include "tests/driver/ScreenShapes.h"
#include "app/MainScene.h"
#include "core/GameMaster.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/MainBottomNawabariLayer.h"
#include "economy/TopMissionBookLayer.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/TopGsterCollectionLayer.h"
#include "items/MainBottomShopLayer.h"
#include "items/MainBottomTool2Layer.h"
#include "items/TopMedalInventoryPopup.h"
#include "items/TopPostboxPopup.h"
#include "items/TopTicketPopup.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using test::GameDriver;

namespace {

constexpr float startLimit = 60;
constexpr float settle = 0.6f;
constexpr const char* litTabPicture = "button_gold.png";
/// The mission for the highest round, and rounds enough for its first steps.
constexpr int roundQuest = 2;
constexpr int roundsDone = 175;

/// A screen reached from the main screen: what opens it, how to tell it stands, and how it goes again.
struct Screen {
    const char* picture;
    std::function<void(GameDriver&)> open;
    std::function<engine::Node*()> shown;
    /// A tab stays; a popup closes through its own close button.
    bool closes;
    /// What must hold while it stands, besides fitting.
    std::function<void()> holds = [] {};
};

/// The raids' first-time note covers none of the buttons of their list.
void expectTheRaidsNoteClear()
{
    const engine::Node* note = TopOutgoingPopup::layer->getListNode()->getChildByName("titlePanel");
    ASSERT_NE(note, nullptr);
    std::vector<std::string> covered;
    test::buttonsMeeting(TopOutgoingPopup::layer->getScrollNode(), test::screenBox(note), covered);
    EXPECT_TRUE(!note->isShown() || covered.empty()) << "the note covers " << testing::PrintToString(covered);
}

/// The raids' two campaigns leave no bare panel under them: where the list has room, they share it, and each shows
/// its raid's street over its name, inside its row.
void expectTheRaidsListFilled()
{
    const engine::Node* list = TopOutgoingPopup::layer->getScrollNode()->child("scrollView");
    const auto& rows = TopOutgoingPopup::vContainer;
    ASSERT_EQ(rows.size(), 2u);
    // Under the lowest row stands no more than room for the rows' gaps and a street too low to show.
    constexpr float mostBare = 100;
    const float bare = test::screenBox(rows.back()->widget).bottom() - test::screenBox(list).bottom();
    EXPECT_LT(bare, mostBare) << "bare panel under the raids";
    for (const auto& row : rows) {
        const engine::Node* scene = row->widget->getChildByName("scene");
        ASSERT_NE(scene, nullptr);
        if (!scene->isShown())
            continue;
        const engine::Rect window = test::screenBox(scene);
        const engine::Rect box = test::screenBox(row->widget);
        EXPECT_GT(window.size.height, 0);
        EXPECT_LE(window.top(), box.top());
        EXPECT_GE(window.left(), box.left());
        EXPECT_LE(window.right(), box.right());
        EXPECT_GE(window.bottom(), test::screenBox(row->title).top()) << "the street covers the raid's name";
    }
}

/// The turf tab leaves no bare panel under its rows: where they end above the foot of the list, the city stands in the
/// room between, over the quick button's reach.
void expectTheTurfListFilled()
{
    const auto* tab = MainBottomNawabariLayer::layer;
    const engine::Node* list = tab->getScrollNode()->child("scrollView");
    const engine::Node* city = list->findChild("city");
    ASSERT_NE(city, nullptr);
    float rowsFoot = 1e6f;
    for (const MainBottomNawabariLayer::Container* row : MainBottomNawabariLayer::vContainer)
        rowsFoot = std::min(rowsFoot, test::screenBox(row->widget).bottom());
    constexpr float gap = 10;
    const float foot = test::screenBox(list).bottom() + MainBottomLayer::quickButtonReach;
    if (rowsFoot - foot <= gap)
        return;
    // What the city leaves is a gap on either side of it, or too little room for it to show.
    constexpr float leastCity = 80;
    if (!city->isShown()) {
        EXPECT_LT(rowsFoot - foot, leastCity + 2 * gap) << rowsFoot - foot << " points of bare panel under the rows";
        return;
    }
    const engine::Rect box = test::screenBox(city);
    EXPECT_LE(box.top(), rowsFoot) << "the city stands over the rows";
    EXPECT_LE(rowsFoot - box.top(), gap) << "bare panel over the city";
    EXPECT_NEAR(box.bottom(), foot, gap) << "bare panel under the city";
}

/// The dim behind a screen of the tab area reaches from the list line to the bottom of the screen.
void expectTheDimDownToTheBottom()
{
    const engine::Node* dim = MainScene::layer->getPopupNode()->getChildByName("popupBack");
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->isVisible());
    EXPECT_LE(dim->convertToWorldSpace({0, 0}).y, 0.5f);
}

/// The details panel stands whole between the list line and the tab bar, covering neither, however short the screen.
void expectTheDetailsInTheTabArea()
{
    expectTheDimDownToTheBottom();
    const engine::Node* panel = BottomGsterInfoELayer::layer->getListNode()->getChildByName("popupBack");
    ASSERT_NE(panel, nullptr);
    const engine::Rect box = test::screenBox(panel);
    // The tip line over the tabs may go under it.
    const float tabBar = MainBottomLayer::bottomBarHeight - MainBottomLayer::tipBarHeight;
    EXPECT_GE(box.bottom(), tabBar - 1) << "the details cover the tab bar";
    const float line = MainScene::layer->getListNode()->convertToWorldSpace({0, 0}).y;
    EXPECT_LE(box.top(), line + 1) << "the details rise over the list line";
}

/// The business tab leaves no bare panel under its rows: where they end above the foot of the list, the street
/// stands under them at that foot, with its night filling the room between them.
void expectTheBusinessListFilled()
{
    const auto* tab = MainBottomBussLayer::layer;
    const engine::Node* list = tab->getScrollNode()->child("scrollView");
    const engine::Node* street = list->getChildByPath("counter/street");
    const engine::Node* night = list->getChildByPath("counter/night");
    ASSERT_TRUE(street && night);
    float rowsFoot = 1e6f;
    for (const MainBottomBussLayer::Container* row : MainBottomBussLayer::vContainer)
        if (row->workplace->isVisible())
            rowsFoot = std::min(rowsFoot, test::screenBox(row->workplace).bottom());
    // What lies between the rows, the street and the foot of the list is their gap, or night.
    constexpr float gap = 10;
    const float foot = test::screenBox(list).bottom();
    if (rowsFoot - foot <= gap)
        return;
    const engine::Rect ground = test::screenBox(street);
    EXPECT_LE(ground.top(), rowsFoot + 1) << "the street stands over the rows";
    EXPECT_LE(ground.bottom() - foot, MainBottomLayer::quickButtonReach + gap) << "bare panel under the street";
    if (rowsFoot - ground.top() > gap) {
        ASSERT_TRUE(night->isShown()) << rowsFoot - ground.top() << " points of bare panel over the street";
        EXPECT_GE(test::screenBox(night).top(), rowsFoot);
    }
}

/// Every shown business row is a shop with its front: a sign in its top that no button of its tables reaches, and a
/// different name from the row above it.
void expectEveryBusinessRowAShop()
{
    std::string above;
    for (const MainBottomBussLayer::Container* row : MainBottomBussLayer::vContainer) {
        if (!row->workplace->isVisible())
            continue;
        const auto* sign = row->workplace->findChild<engine::ImageView>("sign");
        ASSERT_NE(sign, nullptr) << "row " << row->index << " has no shop front";
        EXPECT_TRUE(sign->isShown());
        const engine::Rect box = test::screenBox(sign);
        EXPECT_GE(box.bottom(), test::screenBox(row->workplace).center().y) << "the front stands low in its row";
        std::vector<std::string> covered;
        test::buttonsMeeting(row->workplace, box, covered);
        EXPECT_TRUE(covered.empty()) << "the front meets " << testing::PrintToString(covered);
        EXPECT_NE(sign->getTextureName(), above) << "two rows in turn wear one front";
        above = sign->getTextureName();
    }
}

/// The hint that points at a mission's reward leaves that mission's name, description and progress readable.
void expectTheMissionHintOffItsRow()
{
    const MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
    ASSERT_TRUE(hint.frame && hint.frame->isShown()) << "no hint for the mission done";
    const engine::Rect box = test::screenBox(hint.talkBox);
    for (const auto& row : TopMissionBookLayer::containers)
        if (row->claimable())
            for (const engine::Text* text : {row->name, row->desc, row->quantityLabel}) {
                EXPECT_FALSE(test::meet(box, test::screenBox(text)))
                    << "the hint hides \"" << text->getString() << "\"";
            }
}

/// The tab buttons that show the lit picture.
std::vector<std::string> litTabs(GameDriver& game)
{
    std::vector<std::string> lit;
    for (int tab = 1; tab <= 6; ++tab) {
        const std::string name = "bottomMenu" + std::to_string(tab);
        if (const auto* button = dynamic_cast<const engine::Button*>(game.find(name));
            button && button->getTextureName() == litTabPicture)
            lit.push_back(name);
    }
    return lit;
}

/// Opens a screen by tapping the named button of the main screen.
std::function<void(GameDriver&)> tapping(const char* name)
{
    return [name](GameDriver& game) { game.tap(name); };
}

/// Neither at the top of a tab's list, where it rests, nor at its end does a button of its rows lie under the quick
/// button; a picture shows that end, and the list goes back to its top afterwards.
void expectRowsScrollClearOfTheQuickButton(GameDriver& game, engine::Node* tab, const std::string& picture)
{
    const auto* quick = dynamic_cast<const engine::Widget*>(game.find("quickButton"));
    const auto* panel = dynamic_cast<const MainBottomLayer*>(tab);
    if (!quick || !quick->isEnabled() || !panel)
        return;
    auto* list = panel->getScrollNode()->findChild<engine::ScrollView>("scrollView");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> covered;
    test::buttonsMeeting(list, test::screenBox(quick), covered);
    EXPECT_TRUE(covered.empty()) << "under the quick button at rest: " << testing::PrintToString(covered);
    list->jumpToPercentVertical(100);
    game.advance(settle);
    covered.clear();
    test::buttonsMeeting(list, test::screenBox(quick), covered);
    EXPECT_TRUE(covered.empty()) << "under the quick button: " << testing::PrintToString(covered);
    game.savePicture(picture + "-end");
    list->jumpToPercentVertical(0);
    game.advance(settle);
}

} // namespace

/// Opens every screen on each of the three screen shapes and leaves a picture of each. The game keeps its first
/// language for the whole process, so each language has a test of its own.
static void visitEveryScreen(GameDriver::Speaks language, const char* languageName)
{
    const Screen screens[] = {
        {"roster", [](GameDriver&) {}, [] { return MainBottomGsterELayer::layer; }, false},
        {"hire", tapping("hireButton"), [] { return BottomGsterHireLayer::layer; }, true},
        {"details", [](GameDriver& g) { g.tap(MainBottomGsterELayer::layer->getRows().front()->iconButton); },
         [] { return BottomGsterInfoELayer::layer; }, true, expectTheDetailsInTheTabArea},
        {"book", tapping("topButton6"), [] { return TopGsterCollectionLayer::layer; }, true},
        {"business", tapping("bottomMenu2"), [] { return MainBottomBussLayer::layer; }, false,
         [] {
             expectTheBusinessListFilled();
             expectEveryBusinessRowAShop();
         }},
        {"turf", tapping("bottomMenu4"), [] { return MainBottomNawabariLayer::layer; }, false, expectTheTurfListFilled},
        {"raids", tapping("outgoingButton"), [] { return TopOutgoingPopup::layer; }, true,
         [] {
             expectTheRaidsNoteClear();
             expectTheRaidsListFilled();
         }},
        {"missions",
         [](GameDriver& g) {
             // A mission done brings its one-time hint beside the reward to claim.
             UserDataManager::getInstance()->setQuestInfo(roundQuest, roundsDone, false, false);
             g.tap("topButton4");
         },
         [] { return TopMissionBookLayer::layer; }, true, expectTheMissionHintOffItsRow},
        {"tools", tapping("bottomMenu3"), [] { return MainBottomTool2Layer::layer; }, false},
        {"post", tapping("topButton2"), [] { return TopPostboxPopup::layer; }, true},
        {"tickets", tapping("topButton3"), [] { return TopTicketPopup::layer; }, true},
        {"medals", tapping("medalButton"), [] { return TopMedalInventoryPopup::layer; }, true},
        {"shop", tapping("bottomMenu6"), [] { return MainBottomShopLayer::layer; }, false},
    };
    struct Shape {
        engine::Size frame;
        const char* name;
    };
    const Shape shapes[] = {{{768, 1024}, "short"}, {{750, 1334}, "phone"}, {{1080, 2340}, "tall"}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
        ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
        UserDataManager* user = UserDataManager::getInstance();
        user->setNickName("Vinnie");
        user->setRenameCount(1);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.picture);
            screen.open(game);
            ASSERT_TRUE(game.advanceUntil([&screen] { return screen.shown() != nullptr; }, 5));
            game.advance(settle);
            const std::string picture = std::string("shape-") + shape.name + "-" + languageName + "-" + screen.picture;
            game.savePicture(picture);
            screen.holds();
            test::expectTheHintClear(true);
            if (!screen.closes) {
                expectRowsScrollClearOfTheQuickButton(game, screen.shown(), picture);
                continue;
            }
            game.tap(game.find("closeButton", screen.shown()));
            ASSERT_TRUE(game.advanceUntil([&screen] { return screen.shown() == nullptr; }, 5));
            game.advance(settle);
        }
    }
}

TEST(ScreenShapes, EveryScreenStandsOnEachShapeInKorean)
{
    visitEveryScreen(GameDriver::Speaks::Korean, "ko");
}

TEST(ScreenShapes, EveryScreenStandsOnEachShapeInEnglish)
{
    visitEveryScreen(GameDriver::Speaks::English, "en");
}

TEST(ScreenShapes, EveryScreenStandsOnEachShapeInRussian)
{
    visitEveryScreen(GameDriver::Speaks::Russian, "ru");
}

/// The inventory's window shows its grid down to its last whole line, or to the end of the medals' last line where
/// they overflow it: after the `owned` medals come empty places; without a medal the first line holds the message.
static void expectEmptyPlacesDownTheWindow(GameDriver& game, int owned)
{
    auto* list = static_cast<engine::ScrollView*>(game.find("scrollView", TopMedalInventoryPopup::layer));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    int places = 0;
    int shown = 0;
    float lowest = 1e6f;
    float height = 0;
    for (const auto& child : list->getInnerContainer()->getChildren()) {
        if (child->getName() != "emptyPlace")
            continue;
        // The first line's places give way to the message.
        EXPECT_EQ(child->isVisible(), owned > 0 || places >= 2);
        ++places;
        shown += child->isVisible();
        const engine::Rect box = test::screenBox(child.get());
        lowest = std::min(lowest, box.bottom());
        height = box.size.height;
    }
    ASSERT_GE(places, owned > 0 ? 1 : 2);
    EXPECT_EQ((owned + places) % 2, 0) << "the places fill the medals' last line";
    // The grid's area is the window, or more where the medals overflow it.
    const float gridBottom = test::screenBox(list->getInnerContainer()).bottom();
    EXPECT_GE(lowest, gridBottom);
    EXPECT_LT(lowest - gridBottom, height);
    int cells = 0;
    for (const auto& cell : TopMedalInventoryPopup::vContainer)
        cells += cell->medal != nullptr && cell->widget->isVisible();
    EXPECT_EQ(cells, owned);
}

TEST(ScreenShapes, TheMedalInventoryShowsItsEmptyPlacesDownTheWindowUnderAFewMedals)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame);
        ASSERT_TRUE(game.waitForMainScene());
        for (const int owned : {0, 3}) {
            SCOPED_TRACE(owned);
            while (TopMedalInventoryPopup::freeMedalCount() < owned)
                ASSERT_NE(GameMaster::genMedalRarity(2, true, false), nullptr);
            game.tap("medalButton");
            ASSERT_TRUE(game.advanceUntil([] { return TopMedalInventoryPopup::layer != nullptr; }, 5));
            game.advance(settle);
            expectEmptyPlacesDownTheWindow(game, owned);
            if (owned > 0)
                game.savePicture(std::string("medal-inventory-few-") + shape.name);
            game.tap(game.find("closeButton", TopMedalInventoryPopup::layer));
            ASSERT_TRUE(game.advanceUntil([] { return TopMedalInventoryPopup::layer == nullptr; }, 5));
        }
    }
}

TEST(ScreenShapes, TopMenuScreensCoverTheTabAreaDownToTheTabBarAndGiveTheTabBack)
{
    struct Cover {
        const char* button;
        std::function<MainBottomLayer*()> shown;
        const char* back;
    };
    const Cover covers[] = {
        {"topButton4", [] { return static_cast<MainBottomLayer*>(TopMissionBookLayer::layer); }, "popupBack"},
        {"outgoingButton", [] { return static_cast<MainBottomLayer*>(TopOutgoingPopup::layer); }, "popupBack"},
        {"medalButton", [] { return static_cast<MainBottomLayer*>(TopMedalInventoryPopup::layer); }, "back"},
    };
    for (const engine::Size frame : {engine::Size{768, 1024}, engine::Size{1080, 2340}}) {
        SCOPED_TRACE(frame.height);
        GameDriver game(frame, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
        ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
        UserDataManager::getInstance()->setNickName("Vinnie");
        UserDataManager::getInstance()->setRenameCount(1);
        engine::Node* roster = MainBottomGsterELayer::layer->getScrollNode();
        for (const Cover& cover : covers) {
            SCOPED_TRACE(cover.button);
            game.tap(cover.button);
            ASSERT_TRUE(game.advanceUntil([&cover] { return cover.shown() != nullptr; }, 5));
            game.advance(settle);
            EXPECT_FALSE(roster->isVisible());
            // No tab is lit under a screen that is none of them, and the tab under it lights again once it goes.
            EXPECT_EQ(litTabs(game), std::vector<std::string>{});
            const engine::Node* back = cover.shown()->getListNode()->getChildByName(cover.back);
            ASSERT_NE(back, nullptr);
            EXPECT_NEAR(back->convertToWorldSpace({0, 0}).y, MainBottomLayer::bottomBarHeight, 1);
            if (cover.shown() == TopMedalInventoryPopup::layer)
                expectEmptyPlacesDownTheWindow(game, 0);
            game.tap(game.find("closeButton", cover.shown()));
            ASSERT_TRUE(game.advanceUntil([&cover] { return cover.shown() == nullptr; }, 5));
            EXPECT_TRUE(roster->isVisible());
            EXPECT_EQ(litTabs(game), std::vector<std::string>{"bottomMenu1"});
        }
    }
}
