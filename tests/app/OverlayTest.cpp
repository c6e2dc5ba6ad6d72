/*
 * Brings the game to its main scene and checks what is laid over the street and the list: banners,
 * boxes, counters, hints, bubbles and dialogs. Tests act through taps, the back key or direct
 * calls on `MainScene::layer`, advance the game by a known time, and then look nodes up by name.
 * Questions of covering are settled by the draw order of the running scene together with world
 * boxes. Several tests plug their own functions into static members of MainScene; these outlive a
 * game, so each such test clears its hook before it ends.
 */
#include "StandInHost.h"
#include "app/BottomModalPopupLayer.h"
#include "app/CenterIdlePopup.h"
#include "app/MainScene.h"
#include "battle/ABullet.h"
#include "battle/ActionLayer.h"
#include "battle/TalkBubbles.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "economy/TopGsterSimulationPopup.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterRebirthPopup.h"
#include "items/BottomToolAbilityPopup.h"
#include "net/ANative.h"
#include "net/FightFigures.h"
#include "social/NoticePopups.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

using test::GameDriver;

namespace {

constexpr float replyLimit = 10;
constexpr engine::Color red{255, 0, 0, 255};
constexpr engine::Color green{150, 255, 150, 255};
constexpr engine::Color yellow{255, 255, 0, 255};

// Null both when no banner node is found and when the node is not a text.
engine::Text* bannerLabel(GameDriver& game)
{
    return dynamic_cast<engine::Text*>(game.find("startLabel"));
}

using test::drawOrder;
using test::inside;

// Maps the node's own rectangle into world space, so nodes with different parents can be compared.
engine::Rect screenBox(const engine::Node* node)
{
    return node->getTransformToWorld() * engine::Rect{{0, 0}, node->getContentSize()};
}

/// Whether something of `over`, drawn after `node`, lies on the middle of its box; a node not drawn counts.
bool drawnOver(const engine::Node* over, const engine::Node* node, const std::vector<const engine::Node*>& order)
{
    const engine::Vec2 middle = screenBox(node).center();
    const auto after = std::ranges::find(order, node);
    if (after == order.end())
        return true;
    // The search begins at the node itself, which is why the node is excluded. Only the middle
    // point counts: something that covers just a corner does not count as lying over it.
    return std::any_of(after, order.end(), [&](const engine::Node* drawn) {
        return drawn != node && inside(drawn, over) && screenBox(drawn).contains(middle);
    });
}

/// Whether something of `over`, drawn after the hint's box, lies on the middle of that box; a hint put away counts.
bool drawnOverTheHint(const engine::Node* over, const MainScene::Tutorial& hint)
{
    // The order is collected afresh on each call, since opening or closing anything changes it.
    std::vector<const engine::Node*> order;
    drawOrder(engine::Director::getInstance()->getRunningScene(), order);
    return drawnOver(over, hint.talkBox, order);
}

/// A dialog's dim back: the largest thing of it that is drawn.
const engine::Node* backOf(const engine::Node* dialog, const std::vector<const engine::Node*>& order)
{
    const auto area = [](const engine::Node* node) {
        const engine::Rect box = screenBox(node);
        return box.size.width * box.size.height;
    };
    const engine::Node* back = nullptr;
    // Only panels, images and sprites can be the back; texts and plain container nodes are passed
    // over even when they are larger. Of two equal areas the one drawn first is kept.
    for (const engine::Node* node : order)
        if (inside(node, dialog) &&
            (dynamic_cast<const engine::Panel*>(node) || dynamic_cast<const engine::ImageView*>(node) ||
             dynamic_cast<const engine::Sprite*>(node)) &&
            (!back || area(node) > area(back)))
            back = node;
    return back;
}

/// The names of the shown pieces of the main screen (the street, what the fight and its overlays put over it, the
/// top bar, the list and the tab bar) that lie under the dim back of `dialog` uncovered by it.
std::vector<std::string> screenOverTheDialog(const engine::Node* dialog)
{
    std::vector<const engine::Node*> order;
    drawOrder(engine::Director::getInstance()->getRunningScene(), order);
    const engine::Node* back = backOf(dialog, order);
    // Callers expect an empty list, so a dialog that draws no back is reported as an entry and
    // does not pass as covering everything.
    if (!back)
        return {"nothing of the dialog is shown"};
    const engine::Rect dim = screenBox(back);
    // The list's parent is taken as the root of the main screen, and only nodes inside it are
    // judged.
    const engine::Node* screen = MainScene::layer->getListNode()->getParent();
    std::vector<std::string> uncovered;
    for (const engine::Node* node : order) {
        const engine::Size size = node->getContentSize();
        // Nodes without an area are skipped, and so are those whose centre lies outside the dim,
        // since a dialog may dim the list alone. A node inside the dialog does not count against
        // it.
        if (inside(node, screen) && !inside(node, dialog) && size.width > 0 && size.height > 0 &&
            dim.contains(screenBox(node).center()) && !drawnOver(dialog, node, order))
            uncovered.push_back(node->getName());
    }
    return uncovered;
}

/// Whether the dim back of `dialog` lies over the whole visible area.
bool dimsTheWholeScreen(const engine::Node* dialog)
{
    std::vector<const engine::Node*> order;
    drawOrder(engine::Director::getInstance()->getRunningScene(), order);
    const engine::Node* back = backOf(dialog, order);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // Without a back the rectangle is empty, and the result is false through the `back` test. Half
    // a unit of slack on each side absorbs rounding.
    const engine::Rect dim = back ? screenBox(back) : engine::Rect{};
    return back && dim.left() <= 0.5f && dim.bottom() <= 0.5f && dim.right() >= size.width - 0.5f &&
           dim.top() >= size.height - 0.5f;
}

} // namespace

TEST(Overlays, TheBannerNamesTheRoundOrModeAndPreviewsTheMarksFromRoundFifty)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    struct Case {
        int kind;
        int variant;
        int round;
        std::string text;
        bool preview;
        std::optional<engine::Color> color;
    };
    // Rounds 49 and 50 stand on either side of the first preview. The other kinds run at round 100
    // and still show none, so the preview depends on the kind as well as the round. A case without
    // a colour leaves the colour unchecked.
    const Case cases[] = {
        {0, 0, 49, "ROUND 49", false, {}},        {0, 0, 50, "ROUND 50", true, {}},
        {0, 0, 100, "ROUND 100", true, red},      {1, 0, 100, "DEFENCE START", false, green},
        {24, 1, 100, "GO GO GO!", false, yellow}, {26, 0, 100, "SIMULATION", false, green},
    };
    UserDataManager* user = UserDataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The banner call is not given the round; it has to come from the user data.
        user->setRoundValue(c.round);
        MainScene::layer->showStartRoundEffect(c.kind, {}, c.variant);
        game.advance(0.5f);
        engine::Text* label = bannerLabel(game);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(game.find("rebirthMarkLabel") != nullptr, c.preview);
        if (c.color) {
            EXPECT_EQ(label->getTextColor(), *c.color);
        }
        if (c.round == 100 && c.kind == 0)
            game.savePicture("banner-round-100");
    }
    // Out of sight once it has crossed.
    game.advance(1.5f);
    // The label's left edge plus its width is its right edge, which must be at the left border of
    // the screen or beyond it.
    EXPECT_LT(bannerLabel(game)->convertToWorldSpace({}).x + bannerLabel(game)->getContentSize().width, 1);
}

TEST(Overlays, TheMarkPreviewGrowsWithTheRoundAndStopsAtTheLargestFigure)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    const double bonus = DataLoader::getInstance()->getStageData(100)->rebornBonus;
    // The fraction is dropped before the multiplication by 5. If the product were 1.5, the preview
    // would be 5 and not 7.
    EXPECT_EQ(MainScene::rebirthMarkPreviewFor(100), static_cast<std::int64_t>(std::trunc(100 * 500 * bonus)) * 5);
    const double saved = UserDataManager::rebornToolBuffRate;
    // A rate this large pushes the product far past 64 bits. Converting such a double to an
    // integer is undefined in C++, so the preview has to be capped before the conversion.
    UserDataManager::rebornToolBuffRate = 1e300;
    EXPECT_EQ(MainScene::rebirthMarkPreviewFor(100), std::numeric_limits<std::int64_t>::max());
    // The rate is static and would carry over into later tests. The checks above are EXPECTs,
    // which do not return early, so this line is reached even when one fails.
    UserDataManager::rebornToolBuffRate = saved;
}

TEST(Overlays, TheSupportCallCoolsDownForAMinute)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    MainScene::layer->startRound();
    game.advance(0.2f);
    // Counts only support shots that have a parent, because the shared bullet list may also hold
    // shots that are not on the street.
    const auto charges = [] {
        return std::ranges::count_if(ABullet::bullets, [](const auto& shot) {
            return shot->getKind() == bulletKind::support && shot->getParent();
        });
    };
    ASSERT_EQ(charges(), 0);
    game.tap("supportButton");
    EXPECT_EQ(charges(), 10) << "the call sends its charges down the street";
    EXPECT_EQ(game.text("supportRemain"), "01:00");
    EXPECT_EQ(game.find("supportLabel"), nullptr);
    // Slightly more than one second, so the display has certainly passed from 01:00 to 00:59 and
    // not yet to 00:58.
    game.advance(1.05f);
    EXPECT_EQ(game.text("supportRemain"), "00:59");
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("supportButton"))->isEnabled());
    game.savePicture("support-cooling");
    // Together with the 1.05 seconds before, this makes 60.55, just past the full minute.
    game.advance(59.5f);
    EXPECT_EQ(MainScene::layer->getSupportRemainSecs(), 0);
    // The charges may have ended the round meanwhile: the next one shows the call ready.
    MainScene::layer->startRound();
    // The label is absent while the call cools down, so finding it again means that the call is
    // ready.
    game.advance(0.2f);
    EXPECT_NE(game.find("supportLabel"), nullptr);
    game.tap("supportButton");
    EXPECT_EQ(game.text("supportRemain"), "01:00");
}

TEST(Overlays, AStrongBoxOffersAVideoOnceAndGoesBackUntouched)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    StandInHost host;
    MainScene::layer->showRewardStrongBox(RewardType::Gem, 10);
    game.advance(0.5f);
    EXPECT_EQ(game.text("label", game.find("movieButton")), DataLoader::getInstance()->getTextkeyData("#Get2X"));
    EXPECT_EQ(game.text("infoValue"), "10");
    game.savePicture("strong-box");
    game.tap("movieButton");
    // The box stops taking touches; a press that still reaches it asks for no second video.
    EXPECT_FALSE(game.find("movieButton")->isTouchEnabled());
    // Calling the handler directly goes round the disabled button, so the handler itself has to
    // refuse the second press.
    MainScene::layer->touchMovieStrongBox();
    EXPECT_EQ(host.shown, 1);

    // A new offer left alone is parked again, and the buttons beside it answer again.
    MainScene::layer->showRewardStrongBox(RewardType::Skull, 4);
    game.advance(0.3f);
    // The label depends on the reward: gems were offered doubled above, skulls are offered
    // tripled.
    EXPECT_EQ(game.text("label", game.find("movieButton")), DataLoader::getInstance()->getTextkeyData("#Get3X"));
    EXPECT_FALSE(game.find("chatButton")->isTouchEnabled());
    // With the 0.3 seconds before, the offer has stood for 5.6 seconds without a touch.
    game.advance(5.3f);
    EXPECT_FALSE(MainScene::layer->isStrongBoxOpen());
    EXPECT_TRUE(game.find("chatButton")->isTouchEnabled());
    EXPECT_GT(game.find("infoBox")->convertToWorldSpace({}).x, 749);
}

TEST(Overlays, AWatchedVideoTriplesTheSkullsOfTheBoxJustOpenedOnTheServer)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    StandInHost host;
    ActionLayer* battle = ActionLayer::layer;
    // The expected balance. It is raised by each payment the test accounts for, and the counter is
    // compared with it.
    std::int64_t opened = MainScene::layer->guildSummary.skull.get();
    // Rounds show boxes, each in a round of its own, until one holds skulls.
    for (int tries = 0; tries < 200 && battle->lastBoxReward != RewardType::Skull; ++tries) {
        // Moves the clock on before each attempt, so the boxes do not follow one another at the
        // same moment.
        game.jumpClock(5000);
        battle->strongBoxLevel = 4;
        battle->initRandomStrongBox();
        if (battle->isStrongBoxShown())
            battle->openStrongBox();
        game.advance(0.1f);
    }
    // The loop also ends after 200 tries, so the reward has to be checked before the payment is
    // worked out.
    ASSERT_EQ(battle->lastBoxReward, RewardType::Skull);
    // The bonus is held between 0 and 50, so a box pays 50 to 100 skulls: a value of 20 gives 70,
    // and a value of 80 gives 100.
    const std::int64_t box = 50 + std::clamp(UserDataManager::boxSkullValue.get(), 0, 50);
    ASSERT_TRUE(
        game.advanceUntil([&] { return MainScene::layer->guildSummary.skull.get() == opened + box; }, replyLimit))
        << "the server pays the box it saw shown";
    const engine::Node* skullBack = game.find("skullBack");
    ASSERT_NE(skullBack, nullptr);
    // The counter's own text is named "value" and is left out, so only a separate label with the
    // amount satisfies this.
    EXPECT_TRUE(std::ranges::any_of(skullBack->getChildren(), [&](const auto& child) {
        const auto* label = dynamic_cast<const engine::Text*>(child.get());
        return label && label->getName() != "value" && label->getString() == GameMaster::toStringShortText(box);
    })) << "the box's skulls float up over their counter";
    opened += box;
    ASSERT_TRUE(MainScene::layer->isStrongBoxOpen()) << "the box offers its video";
    game.advance(0.5f);
    EXPECT_EQ(game.text("label", game.find("movieButton")), DataLoader::getInstance()->getTextkeyData("#Get3X"));
    game.tap("movieButton");
    ASSERT_EQ(host.shown, 1);
    // Reports the video as watched to the end, using the placement that the host was asked to
    // show.
    ANative::getInstance()->unityAdsDidFinish(host.lastPlacement, ANative::completedFinish);
    // Waits for any change at all; the exact amount is checked next, so a wrong payment shows up
    // as a wrong figure and not as a timeout. `opened` is captured by value because it no longer
    // changes.
    ASSERT_TRUE(
        game.advanceUntil([opened] { return MainScene::layer->guildSummary.skull.get() != opened; }, replyLimit));
    // The box itself is already paid, so tripling adds two more. For a box of 60 the video brings
    // 120, and 180 in all.
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), opened + 2 * box);
    EXPECT_EQ(game.text("value", game.find("skullBack")), std::to_string(opened + 2 * box));

    // The same video once more, as a replayed reward would ask, pays nothing.
    MainScene::layer->rewardTouchMovieStrongBox();
    // Leaves time for an answer to arrive, so an unchanged balance is not merely a reply still
    // under way.
    game.advance(1);
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), opened + 2 * box);
}

TEST(Overlays, TheKillCounterReportsEveryThousandKills)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    std::vector<int> reported;
    // The function refers to a local vector and must be cleared before the test returns.
    MainScene::defenceKillsReported = [&reported](int kills) { reported.push_back(kills); };
    MainScene::layer->showKillLabel();
    // 999 lies below the first thousand and 1001 just past it. Only the exact multiples, 1000 and
    // 2000, are reported.
    for (const int kills : {999, 1000, 1001, 2000})
        MainScene::layer->setKillLabel(kills);
    game.advance(0.5f);
    EXPECT_EQ(game.text("killValue"), "2,000");
    EXPECT_EQ(reported, (std::vector<int>{1000, 2000}));
    MainScene::layer->hideKillLabel();
    EXPECT_EQ(game.find("killValue"), nullptr);
    // The hook is static; left set, it would refer to a vector that no longer exists.
    MainScene::defenceKillsReported = nullptr;
}

TEST(Overlays, AnOpponentsToolFiguresAreHeldInTheirRanges)
{
    using F = PvpFightFigures;
    // The figures are static and may hold values from an earlier fight, so the defaults are read
    // only after an empty answer has been applied.
    MainScene::setPvpTool({});
    // An empty answer: the multipliers and the shares come out at 1, everything else at 0.
    for (const double one : {F::ta, F::th, F::ts, F::spd, F::sad, F::lad, F::shd, F::lhd, F::ssd, F::lsd, F::cdd})
        EXPECT_EQ(one, 1);
    for (const double zero : {F::tct, F::tcd, F::tctd, F::spdd, F::ad, F::add, F::rd, F::lr, F::knock, F::acd})
        EXPECT_EQ(zero, 0);
    EXPECT_EQ(F::tcpd, 0);

    struct Case {
        const char* key;
        double given;
        // Points at the static figure, so the value is read after the answer has been applied and
        // not when the table is built.
        const double* read;
        double expected;
    };
    // A figure out of range does not always go to the nearest bound: "sad" comes out at 1 both for
    // 1.5 and for 0.1, while 0.5 is kept. "rd" stops at 0.09 and "lr" at 0.3. "ta" is raised to 1
    // from below, and 2.5 passes unchanged.
    const Case cases[] = {
        {"sad", 1.5, &F::sad, 1},  {"sad", 0.1, &F::sad, 1}, {"sad", 0.5, &F::sad, 0.5}, {"lsd", 0.06, &F::lsd, 0.06},
        {"rd", 0.2, &F::rd, 0.09}, {"lr", 0.5, &F::lr, 0.3}, {"knock", 2, &F::knock, 1}, {"tct", 3, &F::tct, 1},
        {"ta", 0.5, &F::ta, 1},    {"ta", 2.5, &F::ta, 2.5}, {"tcd", 2.5, &F::tcd, 2.5},
    };
    for (const Case& c : cases) {
        MainScene::setPvpTool({{c.key, c.given}});
        EXPECT_DOUBLE_EQ(*c.read, c.expected) << c.key << " " << c.given;
    }
    // This figure is a whole number held from 0 to 20: 25 becomes 20, -3 becomes 0 and 7 stays.
    for (const auto& [given, expected] : {std::pair{25, 20}, {-3, 0}, {7, 7}}) {
        MainScene::setPvpTool({{"tcpd", given}});
        EXPECT_EQ(F::tcpd, expected) << given;
    }
    // These two figures arrive in a nested map. Here 31 is cut to 30, and 0.5 is kept.
    MainScene::setPvpTool({{"ext1", engine::ValueMap{{"acp", 31}, {"acd", 0.5}}}});
    EXPECT_EQ(F::acp, 30);
    EXPECT_EQ(F::acd, 0.5);
}

TEST(TopMenu, FromTheThirdRebirthTheTopMenuIsARowOfIconsForGood)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_TRUE(MainScene::layer->isTopMenuLabel);
    UserDataManager* user = UserDataManager::getInstance();
    user->setRebirth(3);
    // With every event running, as a login may say.
    user->login.chusukEvent = 1;
    user->login.onestGift = 100;
    user->login.chusukGift = 100;
    // The form is chosen as the scene is built, as after the rebirth that brings the third.
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
    // The scene was put in place directly, so the test runs its building steps 0, 1 and 2 itself,
    // with a frame after each.
    for (int step = 0; step < 3; ++step) {
        MainScene::layer->initStep(step);
        game.advance(GameDriver::frameSeconds);
    }
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(2);
    EXPECT_FALSE(MainScene::layer->isTopMenuLabel);
    // The choice is also written to the user data, which the last check of this test depends on.
    EXPECT_EQ(user->getSimpleTopMenu(), 1);
    struct Place {
        const char* button;
        float x;
    };
    // Screen x of each button's centre: the right row from the options leftwards, the post box at the left.
    for (const Place& place :
         {Place{"topButton1", 709}, Place{"topButton3", 639}, Place{"subeButton", 499}, Place{"topButton6", 359},
          Place{"topButton2", 35}, Place{"eventButton", 105}, Place{"medalButton", 702}, Place{"noteButton", 562},
          Place{"chatButton", 492}, Place{"chusukButton", 172}, Place{"ostButton", 242}, Place{"giftButton", 312}}) {
        engine::Node* button = game.find(place.button);
        ASSERT_NE(button, nullptr) << place.button;
        const engine::Size size = button->getContentSize();
        // The middle is taken from the content size and then mapped to the screen, so the result
        // does not depend on the button's anchor point.
        EXPECT_NEAR(button->convertToWorldSpace({size.width / 2, size.height / 2}).x, place.x, 1) << place.button;
        // In the row of icons the buttons carry no caption.
        EXPECT_EQ(game.find("label", button), nullptr) << place.button;
    }
    // The leader's name back makes room for the row.
    EXPECT_EQ(game.find("topLNode/iconButton")->getContentSize(), engine::Size(235, 90));
    game.savePicture("main-simple-top-menu");

    // Back at no rebirths, a newly created scene still takes the icon form, so the stored choice
    // outweighs the current count.
    user->setRebirth(0);
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
    EXPECT_FALSE(MainScene::layer->isTopMenuLabel);
}

namespace {

/// A tab panel that writes down which quick-menu entries were tapped.
class RecordingPanel : public MainBottomLayer {
public:
    void touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase) override
    {
        // A tap also sends earlier touch phases; recording only the end gives one entry per tap.
        if (phase == engine::TouchPhase::Ended)
            tapped.push_back(static_cast<int>(sender->getUserData()));
    }
    // Static because the scene creates and holds the panel, and the test has no pointer to it.
    inline static std::vector<int> tapped;
};

} // namespace

TEST(QuickMenu, ATabsMenuOpensFromTheQuickButtonAndHandsItsEntriesToThePanel)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    // After start-up, whose plug-ins set the real turf tab; the tab is made on its first tap.
    MainScene::tabPanels[MainScene::tabTurf] = [] {
        return engine::Ref<MainBottomLayer>(engine::make<RecordingPanel>());
    };
    // Opening the tab alone must not open its menu; that takes the quick button.
    game.tap("bottomMenu4");
    EXPECT_EQ(game.find("quickMenu4"), nullptr);
    game.tap("quickButton");
    ASSERT_NE(game.find("quickMenu4"), nullptr);
    // Each entry carries its number as user data, which the panel reads to tell the entries apart.
    // The turf menu has four entries, so there is no fifth.
    for (int entry = 1; entry <= 4; ++entry)
        EXPECT_EQ(game.find("quick" + std::to_string(entry))->getUserData(), entry);
    EXPECT_EQ(game.find("quick5"), nullptr);
    game.savePicture("quick-menu-turf");
    game.tap("quick3");
    EXPECT_EQ(RecordingPanel::tapped, (std::vector<int>{3}));
    // The menu itself is entry 0.
    EXPECT_EQ(game.find("quickMenu4")->getUserData(), 0);
    game.tap("quickButton");
    EXPECT_EQ(game.find("quickMenu4"), nullptr);
    // The table of panels is static; clearing the entry keeps this recorder out of games started
    // later.
    MainScene::tabPanels[MainScene::tabTurf] = nullptr;
}

TEST(TopBar, TheRebirthsMarksFlyIntoTheirCounterOnceAndGoldRollsUp)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager* user = UserDataManager::getInstance();
    // The balance already includes the 500 marks that are about to fly, so the counter begins at
    // 1,500 - 500 = 1,000 and reaches 1,500 when they land.
    user->setMarkValue(1500);
    MainScene::rebirthMarkValue = 500;
    MainScene::layer->checkRebirthMarkEffect();
    EXPECT_EQ(game.text("value", game.find("markBack")), "1,000");
    game.advance(2);
    EXPECT_EQ(game.text("rebirthValue"), "500");
    // After 3.5 seconds in all the flight is over. The pending amount has to be zero by then, or
    // the same marks would fly again at the next check.
    game.advance(1.5f);
    EXPECT_EQ(MainScene::rebirthMarkValue, 0);
    EXPECT_EQ(game.find("rebirthValue"), nullptr);
    EXPECT_EQ(game.text("value", game.find("markBack")), "1,500");

    // Gold rolls from the old figure to the new one in half a second.
    user->setGoldV2(bingint::uint128_t(1000));
    // Puts the starting figure on the counter first, so the roll has something to begin from.
    MainScene::layer->dataSetGold();
    const std::string before = game.text("value", game.find("goldBack"));
    MainScene::layer->showGoldUpEffect(std::int64_t{1'000'000});
    game.advance(0.6f);
    EXPECT_NE(game.text("value", game.find("goldBack")), before);
    EXPECT_EQ(game.text("value", game.find("goldBack")), GameMaster::toStringHarfText(user->getGold()));
}

TEST(TopBar, ADailyQuestOfAnotherDayStartsAgainAndNoLongerLightsTheMissions)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    auto& quests = UserDataManager::mapQuestData;
    // `at` throws for an absent key, so the test stops here if quest 4 does not exist.
    ASSERT_TRUE(quests.contains(4));
    stQuestData& daily = quests.at(4);
    // With every other quest at zero progress, only quest 4 can make the check return true.
    for (auto& [key, quest] : quests)
        quest.progress.set(0);
    daily.quantityGoal.set(10);
    daily.progress.set(10);
    daily.rewardStep.set(0);
    // The stamp names another day, so the finished 10 of 10 has to be dropped and the stamp moved
    // on, and nothing waits for a reward.
    daily.dayStamp.set(3);
    EXPECT_FALSE(MainScene::layer->resetDailyQuests());
    EXPECT_EQ(daily.progress.get(), 0);
    EXPECT_NE(daily.dayStamp.get(), 3);
    // The stamp is now today's, so the same 10 of 10 survives the second call and counts as
    // waiting.
    daily.progress.set(10);
    EXPECT_TRUE(MainScene::layer->resetDailyQuests()) << "a finished daily quest of today waits for its reward";
}

TEST(TopMenu, TheChatConnectsItsChannelOnceAndIsKept)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    // In place of the chat that the game plugs in as it starts.
    int made = 0;
    MainScene::topMenuScreens[MainScene::topMenuChat] = [&made] {
        ++made;
        return engine::make<engine::Node>();
    };
    // Gives the local server time to finish its replies before the chat asks to connect.
    game.advance(1);
    UserDataManager::getInstance()->setRenameCount(1);
    game.tap("chatButton");
    EXPECT_NE(MainScene::layer->getChildByTag(7777), nullptr) << "the waiting indicator covers the connection";
    // The connection is complete when the stored entry holds ret 1; only then should the indicator
    // go and the chat appear.
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer->chatEntry["ret"].int_value() == 1; }, replyLimit));
    EXPECT_EQ(MainScene::layer->getChildByTag(7777), nullptr);
    EXPECT_GE(MainScene::layer->chatEntry["count"].int_value(), 1);
    EXPECT_NE(MainScene::layer->getPopupNode()->getChildByTag(MainScene::chatTag), nullptr);

    // Another screen replaces the chat's place in the menu; the chat comes back without a second connection.
    MainScene::layer->exitPopup();
    // Takes the chat out of its place without cleaning it up, so the node can be put back as it
    // was.
    MainScene::layer->getPopupNode()->removeChildByTag(MainScene::chatTag, false);
    game.tap("chatButton");
    EXPECT_EQ(MainScene::layer->getChildByTag(7777), nullptr);
    EXPECT_NE(MainScene::layer->getPopupNode()->getChildByTag(MainScene::chatTag), nullptr);
    // The factory ran once for two openings, so the second one used the kept screen.
    EXPECT_EQ(made, 1);
    // The factory refers to the local counter, so it must not stay behind in the static table.
    MainScene::topMenuScreens[MainScene::topMenuChat] = nullptr;
}

TEST(Tutorial, AFrameSurroundsItsWidgetWithTheHintAndFadesAfterItsDelay)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    engine::Node* target = game.find("supportButton");
    ASSERT_NE(target, nullptr);
    MainScene::Tutorial& tutorial = MainScene::layer->tutorials[0];
    // Asks for a hint that fades, with a delay of three seconds.
    tutorial.dataSet(target, "#SelectGangster", true, 3);
    game.advance(0.1f);
    const engine::Size size = target->getContentSize();
    // The frame is 10 larger than its widget in each direction: a button of 80 by 60 gets a frame
    // of 90 by 70.
    EXPECT_EQ(tutorial.frame->getContentSize(), (engine::Size{size.width + 10, size.height + 10}));
    EXPECT_EQ(game.text("text", tutorial.frame), DataLoader::getInstance()->getTextkeyData("#SelectGangster"));
    game.savePicture("tutorial");
    // With the 0.1 seconds before, 3.6 seconds have passed, more than the delay.
    game.advance(3.5f);
    EXPECT_FALSE(tutorial.frame->isVisible());

    // A tab press puts away a frame still shown (the shop shows no first-visit hint of its own).
    tutorial.dataSet(target, "#SelectGangster", false, 0);
    // This hint was set without fading, so its disappearance has to come from the tab press and
    // not from time running out.
    game.tap("bottomMenu6");
    EXPECT_FALSE(tutorial.frame->isVisible());
}

TEST(Tutorial, AHintStandsOverTheScreenOfItsTargetAndUnderWhateverOpensAfterIt)
{
    const auto openPractice = [](GameDriver& game) -> engine::Node* {
        MainScene::layer->hostScreen(TopGsterSimulationPopup::create(), true);
        game.advance(0.5f);
        return TopGsterSimulationPopup::layer;
    };
    // The newest dialog is the last child of the modal node. `back()` needs at least one child, so
    // call this only after something has been opened.
    const auto newestQuestion = [] { return MainScene::layer->getModalNode()->getChildren().back().get(); };
    const struct {
        const char* what;
        /// Opens the screen of the hint's target, if it has one, and names the target.
        std::function<const char*(GameDriver&)> target;
        std::function<engine::Node*(GameDriver&)> open;
    } cases[] = {
        {"the exit question over a hint of the main screen", [](GameDriver&) { return "hireButton"; },
         [&](GameDriver& game) -> engine::Node* {
             game.back();
             return newestQuestion();
         }},
        {"a screen over a hint of the main screen", [](GameDriver&) { return "hireButton"; }, openPractice},
        {"a question over a hint of a screen",
         [&](GameDriver& game) {
             openPractice(game);
             return "startButton";
         },
         [&](GameDriver&) -> engine::Node* {
             MainScene::layer->tellMessage("!", 300);
             return newestQuestion();
         }},
    };
    // Each case gets a game of its own, so no screen or hint from the case before is left in the
    // draw order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver game;
        ASSERT_TRUE(game.waitForMainScene());
        MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
        // Naming the target may first open the screen it stands on, so the lookup has to come
        // after that call.
        engine::Node* target = game.find(c.target(game));
        ASSERT_NE(target, nullptr);
        hint.dataSet(target, "#Tut_GsterHireButton", false, 0);
        game.advance(0.5f);
        // Without this the last check could pass for the wrong reason, as a hint that is not drawn
        // counts as covered.
        ASSERT_TRUE(hint.frame->isShown());
        // Climbs from the target to the screen that holds it, the direct child of the popup node.
        // A target on the main screen has no such ancestor, so nothing is checked for it here.
        for (engine::Node* holder = target->getParent(); holder; holder = holder->getParent())
            if (holder->getParent() == MainScene::layer->getPopupNode()) {
                EXPECT_FALSE(drawnOverTheHint(holder, hint)) << "the screen of the target covers its hint";
            }
        // Opened only after the hint stands, since the order of opening decides which of them lies
        // on top.
        engine::Node* over = c.open(game);
        ASSERT_NE(over, nullptr);
        game.advance(0.5f);
        EXPECT_TRUE(drawnOverTheHint(over, hint));
    }
}

TEST(TopBar, TheSupportCallWaitsUnderARaisedListAndComesBackOnlyIfTheRoundsWantIt)
{
    GameDriver game({768, 1024});
    ASSERT_TRUE(game.waitForMainScene());
    MainScene* main = MainScene::layer;
    const engine::Node* support = game.find("supportPanel");
    ASSERT_NE(support, nullptr);
    // Shown on screen: itself and everything it stands in.
    const auto shown = [](const engine::Node* node) {
        // `isVisible` tells only of the node's own flag, so a hidden parent has to be found by
        // walking up.
        for (; node; node = node->getParent())
            if (!node->isVisible())
                return false;
        return true;
    };
    constexpr float lift = 200;
    // A fight's end brings the rounds back while a screen still holds the list up: the call waits for the list.
    main->setListNodeHeight(lift);
    // Starting a round would normally show the support call; with the list raised by 200 it has to
    // wait.
    main->startRound();
    EXPECT_FALSE(shown(support)) << "the call rides up into the top bar";
    // The height is a change and not a position, so the opposite amount brings the list back to
    // where it was.
    main->setListNodeHeight(-lift);
    EXPECT_TRUE(shown(support));
    // A fight begun while the list is up keeps the call away when the list comes down.
    main->setListNodeHeight(lift);
    // Withdraws the call while it is already out of sight, so lowering the list must respect the
    // latest wish and not the state before the lift.
    main->hideSupportPanel();
    main->setListNodeHeight(-lift);
    EXPECT_FALSE(shown(support));
}

TEST(Overlays, ADialogCoversTheRoundBannerAndTheFightWhetherItOpensBeforeOrAfterThem)
{
    const auto newestQuestion = [] { return MainScene::layer->getModalNode()->getChildren().back().get(); };
    const struct {
        const char* what;
        std::function<engine::Node*(GameDriver&)> open;
        /// Whether it dims the whole screen, rather than the list alone.
        bool wholeScreen;
        // Null for the dialogs of which no picture is saved.
        const char* picture = nullptr;
    } dialogs[] = {
        {"a message over the whole screen",
         [](GameDriver&) -> engine::Node* {
             return MainScene::layer->popupFullModal(modalMessage, 300, "!", {}, {}, {}, {});
         },
         true, "message"},
        {"the exit question",
         [&](GameDriver& game) {
             game.back();
             return newestQuestion();
         },
         false},
        {"the options",
         [](GameDriver& game) {
             game.tap("topButton1");
             return MainScene::layer->getPopupNode()->getChildByTag(MainScene::popupTag);
         },
         false},
        // On a short screen it lifts the list.
        {"the rebirth",
         [](GameDriver& game) -> engine::Node* {
             game.tap("rebirthButton");
             return BottomGsterRebirthPopup::layer;
         },
         false, "rebirth"},
        {"the idle earnings",
         [](GameDriver&) -> engine::Node* {
             MainScene::layer->showIdleTimeGoldPopup();
             return CenterIdlePopup::layer;
         },
         true, "idle"},
        {"the tools' summary",
         [](GameDriver&) -> engine::Node* {
             MainScene::layer->popupBottomToolAbility();
             return BottomToolAbilityPopup::layer;
         },
         true},
        {"the server's notice",
         [](GameDriver&) -> engine::Node* {
             MainScene::layer->showNoticsPopup();
             return FullNoticsPopup::layer;
         },
         true},
    };
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame);
        ASSERT_TRUE(game.waitForMainScene());
        // From round 50 the banner carries the mark preview, so round 80 puts that under test as
        // well.
        UserDataManager::getInstance()->setRoundValue(80);
        // Declared after the game, so the bubbles are destroyed while the game's nodes still
        // exist.
        TalkBubbles bubbles;
        // The banner, the kill counter, the support call and a fighter's line.
        const auto startTheRound = [&] {
            MainScene::layer->startRound();
            MainScene::layer->showKillLabel();
            engine::Node* street = game.find("actionNode");
            // A failed ASSERT returns from this lambda only; the test itself goes on.
            ASSERT_NE(street, nullptr);
            const float streetLine = GameMaster::getInstance()->getListPos().y + 150;
            bubbles.show(street, TalkBubbles::Tail::left, "Walls are suggestions.",
                         street->convertToNodeSpace({300, streetLine}), 3, 1, 1);
            game.advance(0.5f);
        };
        // Seven dialogs in two orders make fourteen passes for each screen shape, all within the
        // same game.
        for (const auto& dialog : dialogs)
            for (const bool bannerFirst : {true, false}) {
                SCOPED_TRACE(dialog.what);
                SCOPED_TRACE(bannerFirst ? "opened over a standing banner" : "standing as the round starts");
                if (bannerFirst)
                    startTheRound();
                engine::Node* over = dialog.open(game);
                ASSERT_NE(over, nullptr);
                game.advance(0.3f);
                if (!bannerFirst)
                    startTheRound();
                // The banner must really be there, or the covering check would have one piece less
                // to judge.
                ASSERT_NE(game.find("startLabel"), nullptr);
                EXPECT_EQ(screenOverTheDialog(over), std::vector<std::string>{});
                if (dialog.wholeScreen) {
                    EXPECT_TRUE(dimsTheWholeScreen(over)) << "the dim leaves an edge of the screen bright";
                }
                if (bannerFirst && dialog.picture)
                    game.savePicture(std::string("banner-under-") + dialog.picture + "-" + shape.name);
                // Each pass clears the dialog, the bubble and the counter away, and the two
                // seconds let the banner cross out of sight, so the next pass starts from a bare
                // street.
                over->removeFromParent();
                bubbles.take(game.find("actionNode"), 1);
                MainScene::layer->hideKillLabel();
                game.advance(2);
            }
    }
}

TEST(Overlays, WhatStandsByTheListLineWaitsOutAListRaisedIntoTheTopBar)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    MainScene& scene = *MainScene::layer;
    // A tall screen lifts the list this far; a round that starts meanwhile brings no support call into the top bar.
    constexpr float tallLift = 300;
    scene.startRound();
    game.advance(0.2f);
    // Proves that the call is shown before the lift, so its absence afterwards is due to the
    // raised list.
    ASSERT_NE(game.find("supportPanel"), nullptr);
    scene.setListNodeHeight(tallLift);
    EXPECT_EQ(game.find("supportPanel"), nullptr);
    scene.startRound();
    game.advance(0.2f);
    EXPECT_EQ(game.find("supportPanel"), nullptr);
    // The gold buff stands by the same line and goes and returns with the support call.
    EXPECT_EQ(game.find("buffGold2X"), nullptr);
    scene.setListNodeHeight(-tallLift);
    EXPECT_NE(game.find("supportPanel"), nullptr);
    EXPECT_NE(game.find("buffGold2X"), nullptr);
    // Nor does the list, come down, bring back a support call that the end of the round put away.
    scene.setListNodeHeight(tallLift);
    // The round ends while the list is up. Lowering it must follow that end and not the state in
    // which the list was raised.
    scene.startRoundComplete();
    scene.setListNodeHeight(-tallLift);
    EXPECT_EQ(game.find("supportPanel"), nullptr);
    // A fight's panel that lifts the list a little keeps its support call in the street.
    constexpr float fightLift = 40;
    // A lift of 40 keeps the call, while the lifts of 200 and 300 in these tests put it away, so
    // the limit lies somewhere between.
    scene.setListNodeHeight(fightLift);
    scene.startRound();
    game.advance(0.2f);
    EXPECT_NE(game.find("supportPanel"), nullptr);
    scene.setListNodeHeight(-fightLift);
}

TEST(TopBar, AStreetTalkBubbleKeepsUnderTheTopBarOnAShortScreen)
{
    GameDriver game({768, 1024});
    ASSERT_TRUE(game.waitForMainScene());
    engine::Node* street = game.find("actionNode");
    const engine::Node* medals = game.find("label", game.find("medalButton"));
    ASSERT_NE(street, nullptr);
    ASSERT_NE(medals, nullptr);
    // The speaker is placed 120 below this edge, high enough that the bubble has to be held down
    // to stay under the medal label.
    const float screenTop = engine::Director::getInstance()->getVisibleSize().height;
    TalkBubbles bubbles;
    engine::Sprite* bubble = bubbles.show(street, TalkBubbles::Tail::left, "Walls are suggestions.",
                                          street->convertToNodeSpace({300, screenTop - 120}), 3, 1, 1);
    ASSERT_NE(bubble, nullptr);
    const engine::Rect box = bubble->getTransformToWorld() * engine::Rect{{0, 0}, bubble->getContentSize()};
    // The bubble may touch the lower edge of the medal label but not rise above it, apart from
    // half a unit for rounding.
    EXPECT_LE(box.top(), medals->convertToWorldSpace({0, 0}).y + 0.5f);
    bubbles.take(street, 1);
}

TEST(TopBar, AFightersTalkBubbleKeepsClearOfTheKillCounterWhileItShows)
{
    GameDriver game({768, 1024});
    ASSERT_TRUE(game.waitForMainScene());
    engine::Node* street = game.find("actionNode");
    ASSERT_NE(street, nullptr);
    const auto boxOf = [](const engine::Node* node) {
        return node->getTransformToWorld() * engine::Rect{{0, 0}, node->getContentSize()};
    };
    MainScene::layer->showKillLabel();
    const engine::Node* counter = game.find("killLabel");
    ASSERT_NE(counter, nullptr);
    // Measured while the counter shows, and used again for the second check after it has been
    // hidden.
    const engine::Rect kills = boxOf(counter);
    // A bubble whose speaker stands under the counter's middle, as high as it reaches.
    const engine::Vec2 under = street->convertToNodeSpace({kills.left() + 40, kills.bottom() - 10});
    TalkBubbles bubbles;
    const auto meetsCounter = [&] {
        const engine::Sprite* bubble =
            bubbles.show(street, TalkBubbles::Tail::left, "Walls are suggestions.", under, 3, 1, 1);
        const engine::Rect box = boxOf(bubble);
        // Two boxes meet when they overlap both across and upwards. The half unit at the bubble's
        // top keeps mere touching from counting.
        return box.left() < kills.right() && kills.left() < box.right() && box.bottom() < kills.top() &&
               kills.bottom() < box.top() - 0.5f;
    };
    EXPECT_FALSE(meetsCounter());
    // Without the counter the bubble stands where its speaker puts it.
    MainScene::layer->hideKillLabel();
    // The same spot does overlap once the counter is hidden, which proves that the first check
    // passed because the bubble moved aside.
    EXPECT_TRUE(meetsCounter());
    bubbles.take(street, 1);
}

TEST(TopMenu, TheRealTimeLeaguesAnswerRemovesTheIndicatorWhetherItOpensOrNot)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    engine::Node* modal = MainScene::layer->getModalNode();
    int opened = 0;
    MainScene::realTimeMainScreen = [&opened](const Json&) {
        ++opened;
        return engine::make<engine::Node>();
    };
    struct Case {
        int ret;
        int opens;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.ret);
        // A plain node under the indicator's tag is enough, because the answer has to remove
        // whatever carries that tag.
        modal->addChild(engine::make<engine::Node>(), 0, 7777);
        Json reply;
        reply["ret"] = c.ret;
        reply["rank"] = 12;
        MainScene::layer->popupBottomRealMainLayer(reply);
        game.advance(0.2f);
        EXPECT_EQ(modal->getChildByTag(7777), nullptr);
        EXPECT_EQ(opened, c.opens);
        // A refused answer opens no screen but leaves a message, which is closed here so that the
        // next case starts without it.
        if (c.ret != 1) {
            EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#GuildModFail"));
            game.tap("okButton");
        }
    }
    EXPECT_EQ(MainScene::layer->realRank, 12);
    // The function refers to the local counter and must not outlive this test in the static hook.
    MainScene::realTimeMainScreen = nullptr;
}

TEST(TopBar, AChatMessageShowsInTheBubbleAndTheBubbleGoesAgain)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    MainScene::layer->setMessage(0, "Rocco: meet me at the docks", 0);
    game.advance(1);
    EXPECT_EQ(game.text("chatText"), "Rocco: meet me at the docks");
    game.savePicture("chat-bubble");
    // The message has then been up for seven seconds in all, and its bubble has to be gone.
    game.advance(6);
    EXPECT_EQ(game.find("chatBack"), nullptr);
}
