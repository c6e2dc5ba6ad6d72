/*
 * Runs the whole game through `GameDriver` and checks the main scene's top bar by what stands on
 * the screen: which buttons show, what a tap opens, how boxes and draw order relate. The tests
 * write into the shared `UserDataManager` and then build the scene again, because the bar takes
 * the login's events and the menu style from there. Positions are compared in world coordinates,
 * so that nodes under different parents can be measured against each other. The layout tests start
 * a driver of their own for each screen shape.
 */
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Button.h"
#include "items/TopPostboxPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"
#include "tests/driver/ScreenShapes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using test::GameDriver;

namespace {

using test::onMainScene;

/// Builds the main scene again, as the loading scene does, so that it reads the player's state afresh.
void rebuildMainScene(GameDriver& game)
{
    // Node pointers fetched before this call belong to the replaced scene, so callers look their
    // nodes up by name again afterwards. The three steps run in order with a frame between them.
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
    for (int step = 0; step < 3; ++step) {
        MainScene::layer->initStep(step);
        game.advance(GameDriver::frameSeconds);
    }
    // A failed ASSERT in a helper leaves only the helper: the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(game.waitForMainScene());
}

engine::Text* label(GameDriver& game, std::string_view path)
{
    // The cast gives null both for a missing node and for a node that is no text, so either one is
    // recorded as a failure with its path.
    auto* text = dynamic_cast<engine::Text*>(game.find(path));
    EXPECT_NE(text, nullptr) << path;
    return text;
}

// Measures the middle of the node rather than its position, so neither the anchor point nor a
// change of width about the same centre counts as a move.
float screenX(engine::Node* node)
{
    return node->convertToWorldSpace({node->getContentSize().width / 2, 0}).x;
}

/// The shop signs of every street's back picture start this far below its top, as a share of its height.
constexpr float signTopShare = 196.0f / 360;

/// A button's box less the point of its edge by which the simple row's guild and event buttons, 67 apart, touch.
engine::Rect inner(const engine::Rect& box)
{
    // Two boxes 67 wide at 0 to 67 and 67 to 134 shrink to 1 to 66 and 68 to 133, which leaves a
    // gap of 2 instead of a shared edge.
    constexpr float edge = 1;
    return {{box.left() + edge, box.bottom() + edge}, {box.size.width - 2 * edge, box.size.height - 2 * edge}};
}

} // namespace

TEST(TopMenu, TheEventButtonsShowWhileTheLoginSaysSoAndOpenTheirEventsScreens)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    for (const char* name : {"chusukButton", "ostButton", "giftButton"})
        EXPECT_EQ(game.find(name), nullptr) << name << " without an event";

    // What a login with all three events running leaves for the screens.
    auto& login = UserDataManager::getInstance()->login;
    login.chusukEvent = 1;
    login.onestGift = 100;
    login.chusukGift = 100;
    std::vector<MainScene::EventScreen> opened;
    // Each factory notes its own kind and returns an empty node. `kind` is captured by value
    // because the loop goes on changing it; `opened` is captured by reference, so it has to
    // outlive the factories, which stay in a static table until they are cleared at the end of the
    // test.
    for (int kind = 0; kind < MainScene::eventScreenCount; ++kind)
        MainScene::eventScreens[static_cast<std::size_t>(kind)] = [&opened, kind] {
            opened.push_back(static_cast<MainScene::EventScreen>(kind));
            return engine::make<engine::Node>();
        };
    rebuildMainScene(game);
    game.advance(2);
    game.savePicture("main-event-buttons");
    struct Case {
        const char* button;
        MainScene::EventScreen opens;
    };
    for (const Case& tap : {Case{"chusukButton", MainScene::eventChusuk}, Case{"ostButton", MainScene::eventOneStGift},
                            Case{"giftButton", MainScene::eventChusukGift}}) {
        // Emptied before every tap, so that a size of one proves that this tap asked for exactly
        // one screen.
        opened.clear();
        game.tap(tap.button);
        ASSERT_EQ(opened.size(), 1U) << tap.button;
        EXPECT_EQ(opened.front(), tap.opens) << tap.button;
    }

    // The event's later stages open other screens; during a league event the button wears its face and opens none.
    for (const auto& [stage, screen] : std::initializer_list<std::pair<int, int>>{
             {3, MainScene::eventSecondInfo}, {4, MainScene::eventOtherInfo}, {2, -1}}) {
        // The stage is read when the scene is built, so each one needs a rebuild before the tap.
        login.chusukEvent = stage;
        rebuildMainScene(game);
        opened.clear();
        game.tap("chusukButton");
        EXPECT_EQ(opened.size(), screen < 0 ? 0U : 1U) << "stage " << stage;
        // EXPECT carries on after a failure, so the second condition keeps `front()` from being
        // called on an empty vector.
        if (screen >= 0 && !opened.empty()) {
            EXPECT_EQ(opened.front(), screen);
        }
    }
    // Stage 2 stands last in the list above, so the scene still on show here is the one with the
    // league event. The button is looked up again because every rebuild made a new one.
    auto* event = dynamic_cast<engine::Button*>(game.find("chusukButton"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getTextureName(), "main_pvp_event.png");
    game.savePicture("main-league-event-button");

    // A fight that fills the screen hides them, and they come back with the menu.
    MainScene::layer->hideTopMenu();
    // A hidden button counts as gone when `find` gives null for it, the same result as for a
    // button that was never built.
    EXPECT_EQ(game.find("giftButton"), nullptr);
    MainScene::layer->showTopMenu();
    EXPECT_NE(game.find("giftButton"), nullptr);

    // Without the events' screens the buttons open nothing.
    MainScene::eventScreens = {};
    // An empty entry in the table must make the tap do nothing: the main scene still stands after
    // both taps.
    game.tap("giftButton");
    game.tap("ostButton");
    EXPECT_TRUE(onMainScene());
}

TEST(TopMenu, WithEveryEventRunningTheTopBarsButtonsKeepOffEachOtherAndOffTheShopSigns)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        for (const bool simple : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (simple ? " simple" : " labelled"));
            GameDriver game(shape.frame);
            ASSERT_TRUE(game.waitForMainScene());
            UserDataManager* user = UserDataManager::getInstance();
            // Set before the rebuild, since the new scene chooses between the labelled and the
            // simple row. The ASSERT further down makes sure the choice took, or both passes would
            // measure the same layout.
            user->setSimpleTopMenu(simple ? 1 : 0);
            auto& login = user->login;
            login.chusukEvent = 1;
            login.onestGift = 100;
            login.chusukGift = 100;
            rebuildMainScene(game);
            game.advance(1);
            ASSERT_EQ(MainScene::layer->isTopMenuLabel, !simple);
            game.savePicture(std::string("main-event-buttons-") + shape.name + (simple ? "-simple" : ""));

            // The first child of the back layer is taken as the street's picture, so there must be
            // one before `front()` is called.
            ASSERT_TRUE(ActionLayer::layer && !ActionLayer::layer->getBackLayer()->getChildren().empty());
            const engine::Rect back = test::screenBox(ActionLayer::layer->getBackLayer()->getChildren().front().get());
            // The y axis points up. A back picture 360 high with its top at 1000 puts the signs'
            // top at 1000 - 196 = 804, and a button may reach down to that line but not below it.
            const float signTop = back.top() - signTopShare * back.size.height;
            // The icon is entered by hand because the loop below takes only visible children that
            // are Buttons. A box entered twice would meet itself and fail the pair check.
            std::vector<std::pair<std::string, engine::Rect>> shown{
                {"iconButton", inner(test::screenBox(game.find("topLNode/iconButton")))}};
            for (const char* corner : {"topLNode", "topRNode"})
                for (const auto& child : game.find(corner)->getChildren())
                    if (dynamic_cast<engine::Button*>(child.get()) && child->isVisible())
                        shown.emplace_back(child->getName(), inner(test::screenBox(child.get())));
            // Without this a missing event button would pass unnoticed, as the checks below look
            // only at the boxes that were collected.
            for (const char* event : {"chusukButton", "ostButton", "giftButton"})
                EXPECT_TRUE(std::ranges::any_of(shown, [event](const auto& each) { return each.first == event; }))
                    << event;
            // Starting the inner loop at `one + 1` compares each pair once and no box with itself:
            // ten boxes make 45 comparisons.
            for (std::size_t one = 0; one < shown.size(); ++one) {
                EXPECT_GE(shown[one].second.bottom(), signTop) << shown[one].first << " lies over the signs";
                for (std::size_t other = one + 1; other < shown.size(); ++other)
                    EXPECT_FALSE(test::meet(shown[one].second, shown[other].second))
                        << shown[one].first << " and " << shown[other].first;
            }
        }
    }
}

TEST(TopMenu, OnAShortScreenTheBackLanesHeadsAndBarsStayUnderTheLabelledTopBar)
{
    GameDriver game({768, 1024});
    ASSERT_TRUE(game.waitForMainScene());
    ASSERT_TRUE(MainScene::layer->isTopMenuLabel);
    // Both sides need a fighter on the street, or the loop over them at the end would have nothing
    // to check.
    ASSERT_TRUE(game.advanceUntil([] { return !AObject::objects[0].empty() && !AObject::objects[1].empty(); }, 20));
    game.advance(1);
    // The lowest of the bar's buttons and labels.
    float lowest = std::numeric_limits<float>::max();
    for (const char* corner : {"topLNode", "topRNode"})
        for (const auto& child : game.find(corner)->getChildren()) {
            // Hidden buttons take up no room on the bar and are skipped. Of a visible button both
            // its own box and its visible texts count, since a label can hang below the button.
            if (!child->isVisible() || !dynamic_cast<engine::Button*>(child.get()))
                continue;
            lowest = std::min(lowest, test::screenBox(child.get()).bottom());
            for (const auto& part : child->getChildren())
                if (part->isVisible() && dynamic_cast<engine::Text*>(part.get()))
                    lowest = std::min(lowest, test::screenBox(part.get()).bottom());
        }
    // Every fighter of the street, stood in the back lane, as high as its bar and its hat reach.
    constexpr float backLane = 130;
    // The fighters are moved, measured and put back without a frame in between, so the fight never
    // sees them in the back lane.
    for (const auto& side : AObject::objects)
        for (const engine::Ref<AObject>& fighter : side) {
            const float y = fighter->getPositionY();
            fighter->setPositionY(backLane);
            // The higher of bar and body decides. The body's box is in the fighter's own
            // coordinates and has to be converted before the two can be compared; a fighter
            // without a skeleton is judged by its bar alone.
            float top = test::screenBox(fighter->getHpBarBack()).top();
            if (const engine::Skeleton* body = fighter->getSkeleton())
                top = std::max(top, fighter->convertToWorldSpace({0, body->getBoundingBox().top()}).y);
            EXPECT_LT(top, lowest) << fighter->getGangster()->id;
            fighter->setPositionY(y);
        }
}

TEST(TopMenu, EachLanguageAdjustsTheLabelledTopMenuAndTheTabLabels)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager* user = UserDataManager::getInstance();
    user->login.chusukEvent = 1;
    rebuildMainScene(game);
    // The English positions are kept as plain numbers, because the nodes themselves do not outlast
    // the restarts below.
    const float wantedX = screenX(game.find("subeButton"));
    const float eventX = screenX(game.find("chusukButton"));
    const float notesX = screenX(game.find("noteButton"));
    // English keeps the books' captions and evens the labels of tickets and tools with that of the missions.
    EXPECT_EQ(game.text("topButton5/top"), "Book");
    EXPECT_EQ(label(game, "topButton3/label")->getFontSize(), label(game, "topButton4/label")->getFontSize());

    struct Case {
        int language;
        /// Whether the tools book keeps its caption, which then reads "#ToolTopMenu" in the language.
        bool captioned;
        /// How far the notes, wanted and event buttons move from where they stand in English.
        float notesMove, wantedMove, eventMove;
        /// The options label's size, where the language sets it.
        float optionsLabel;
        // Path of the one label whose size this language is checked for. A size of -1, here or for
        // the options label, means that no size is checked, so the Japanese row tests only the
        // captions and the moves.
        const char* sizedLabel;
        float labelSize;
    };
    const Case cases[] = {
        {Language::German, true, 0, 12, 20, 14, "medalButton/label", 16},
        {Language::French, true, 0, 12, 33, 18, "subeButton/label", 16},
        {Language::Indonesian, true, -5, -3, 0, -1, "noteButton/label", 16},
        {Language::Spanish, true, 10, 12, 20, -1, "chatButton/chatLabel", 16},
        {Language::Thai, true, 0, 12, 20, -1, "subeButton/label", 14},
        {Language::Japanese, false, -40, -43, -50, -1, "bottomMenu5/label", -1},
    };
    for (const Case& expect : cases) {
        SCOPED_TRACE(expect.language);
        // The language has to be saved before the restart for the game to start in it. The event
        // is set again after the restart, and the scene rebuilt, so that the event button is there
        // to be measured.
        user->setLocalLanguage(expect.language);
        user->saveSettingFile(true);
        game.restart();
        user->login.chusukEvent = 1;
        rebuildMainScene(game);
        // Stops here if the language did not take, since the moves below would otherwise be
        // measured on the wrong layout.
        ASSERT_EQ(DataLoader::getInstance()->language, expect.language);
        if (expect.captioned) {
            EXPECT_EQ(game.text("topButton5/top"), textOf("#ToolTopMenu"));
            // The caption says what the button holds; it never repeats the label under it.
            for (const char* button : {"topButton5", "topButton6"})
                EXPECT_NE(game.text(std::string(button) + "/top"), game.text(std::string(button) + "/label"));
        } else
            EXPECT_EQ(game.find("topButton5/top"), nullptr);
        // Moves are signed, with right as positive: in French the wanted button must stand 12 and
        // the event button 33 to the right of its English place, within half a point.
        EXPECT_NEAR(screenX(game.find("noteButton")) - notesX, expect.notesMove, 0.5f);
        EXPECT_NEAR(screenX(game.find("subeButton")) - wantedX, expect.wantedMove, 0.5f);
        EXPECT_NEAR(screenX(game.find("chusukButton")) - eventX, expect.eventMove, 0.5f);
        if (expect.optionsLabel > 0) {
            EXPECT_EQ(label(game, "topButton1/label")->getFontSize(), expect.optionsLabel);
        }
        if (expect.labelSize > 0) {
            EXPECT_EQ(label(game, expect.sizedLabel)->getFontSize(), expect.labelSize);
        }
    }
}

TEST(TopMenu, ThePostBoxStandsOverTheRoundBannerAndDimsWhatItRisesOver)
{
    struct Shape {
        engine::Size frame;
        const char* picture;
    };
    for (const Shape shape : {Shape{{750, 1334}, "postbox-mid-round"}, Shape{{768, 1024}, "postbox-mid-round-short"},
                              Shape{{1080, 2340}, "postbox-mid-round-tall"}}) {
        SCOPED_TRACE(shape.picture);
        GameDriver game(shape.frame, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        game.advance(1);
        game.tap("topButton2");
        ASSERT_TRUE(game.advanceUntil([] { return TopPostboxPopup::layer != nullptr; }, 10));
        // Fetched while it may still be hidden, as the wait below has to poll the node itself
        // until it is visible and fully opaque.
        engine::Node* banner = game.find("topCNode")->getChildByName("startLabel");
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(game.advanceUntil([&] { return banner->isVisible() && banner->getOpacity() == 255; }, 60));
        game.savePicture(shape.picture);
        // Siblings draw in the order of their parent's children: the screen's node after the banner's.
        engine::Node* screens = TopPostboxPopup::layer->getParent();
        const auto& drawn = banner->getParent()->getParent()->getChildren();
        // Gives a node's place among the siblings, and `end()` for a node that is not among them.
        // The ASSERT on the common parent therefore has to come before the comparison, or a screen
        // standing elsewhere would count as drawn last.
        const auto at = [&](const engine::Node* node) {
            return std::find_if(drawn.begin(), drawn.end(), [&](const auto& each) { return each.get() == node; });
        };
        ASSERT_EQ(screens->getParent(), banner->getParent()->getParent());
        EXPECT_LT(at(banner->getParent()), at(screens)) << "the banner draws under the screen";

        // Where the panel rises over the name plate, the dim lies over all of it up to the screen's top.
        const auto top = [](const engine::Node* node) {
            return node->convertToWorldSpace({0, node->getContentSize().height}).y;
        };
        engine::Node* panel = game.find("panel", TopPostboxPopup::layer);
        engine::Node* plate = game.find("iconButton");
        engine::Node* dim = game.find("modalBack", TopPostboxPopup::layer);
        ASSERT_TRUE(panel && plate && dim);
        // Applies only where the panel's top edge is above the plate's bottom edge. On the 750 by
        // 1334 frame the dim must then reach a height of at least 1333.
        if (top(panel) > plate->convertToWorldSpace({0, 0}).y) {
            EXPECT_GE(top(dim), shape.frame.height - 1);
        }
    }
}

TEST(TopMenu, AShadeDimsTheStreetsUpperStoreysBehindTheWholeTopBar)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame);
        ASSERT_TRUE(game.waitForMainScene());
        const engine::Node* shade = game.find("topShade");
        ASSERT_TRUE(shade && shade->isShown());
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        // The shade has to touch the top edge and span the full width, each within half a point,
        // whatever the shape of the screen.
        const engine::Rect box = test::screenBox(shade);
        EXPECT_NEAR(box.top(), screen.height, 0.5f);
        EXPECT_NEAR(box.size.width, screen.width, 0.5f);
        // The second argument limits the search to the medal button, since other buttons have a
        // child named `label` too.
        const engine::Node* medals = game.find("label", game.find("medalButton"));
        ASSERT_NE(medals, nullptr);
        EXPECT_LT(box.bottom(), test::screenBox(medals).bottom()) << "the bar's lowest labels stand past the shade";
        // Over the street, under the bar.
        std::vector<const engine::Node*> order;
        test::drawOrder(engine::Director::getInstance()->getRunningScene(), order);
        // A node that is not drawn gets the index `order.size()`, which is less than no other
        // index, so a shade missing from the list fails the check against the top bar.
        const auto at = [&order](const engine::Node* node) { return std::ranges::find(order, node) - order.begin(); };
        EXPECT_LT(at(game.find("actionNode")), at(shade));
        EXPECT_LT(at(shade), at(game.find("topLNode")));
    }
}
