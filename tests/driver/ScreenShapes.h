#pragma once

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

/// A screen shape that the pictures are taken on, named by its frame.
struct ScreenShape {
    const char* name;
    engine::Size frame;
};

/// A short tablet, a phone and a tall phone: every screen is to stand on each.
inline const std::array<ScreenShape, 3> screenShapes{
    {{"768x1024", {768, 1024}}, {"750x1334", {750, 1334}}, {"1080x2340", {1080, 2340}}}};

/// Waits for the main scene and the server, then names the player, so that every menu opens without the naming popup.
inline void standNamedOnTheServer(GameDriver& game, float limit)
{
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, limit));
    ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, limit));
    UserDataManager::getInstance()->setNickName("Vinnie");
    UserDataManager::getInstance()->setRenameCount(1);
}

/// The shown nodes in the order they are drawn.
inline void drawOrder(const engine::Node* node, std::vector<const engine::Node*>& order)
{
    if (!node->isVisible())
        return;
    order.push_back(node);
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        drawOrder(child, order);
}

inline bool inside(const engine::Node* node, const engine::Node* holder)
{
    for (const engine::Node* up = node; up; up = up->getParent())
        if (up == holder)
            return true;
    return false;
}

/// A node's box on the screen.
inline engine::Rect screenBox(const engine::Node* node)
{
    return node->getTransformToWorld() * engine::Rect{{0, 0}, node->getContentSize()};
}

inline bool meet(const engine::Rect& a, const engine::Rect& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.bottom() < b.top() && b.bottom() < a.top();
}

/// What two boxes that meet share.
inline engine::Rect common(const engine::Rect& a, const engine::Rect& b)
{
    const engine::Vec2 low{std::max(a.left(), b.left()), std::max(a.bottom(), b.bottom())};
    return {low, {std::min(a.right(), b.right()) - low.x, std::min(a.top(), b.top()) - low.y}};
}

/// Where `node` stands on screen, narrowing `clip` by it when it clips what it holds; nothing when it is hidden or
/// cut away.
inline std::optional<engine::Rect> shownBox(const engine::Node* node, engine::Rect& clip)
{
    if (!node->isVisible() || node->getOpacity() == 0)
        return std::nullopt;
    const engine::Rect own = screenBox(node);
    if (node->isClippingEnabled()) {
        if (!meet(clip, own))
            return std::nullopt;
        clip = common(clip, own);
    }
    return own;
}

/// The names of the shown buttons under `node` whose visible part meets `box`; lists cut their rows. A button greyed
/// out for want of money counts: the player will tap it later. With `tappableOnly` a button switched off, which only
/// shows what it holds, does not.
inline void buttonsMeeting(const engine::Node* node, const engine::Rect& box, std::vector<std::string>& names,
                           engine::Rect clip = {{-1e6f, -1e6f}, {2e6f, 2e6f}}, bool tappableOnly = false)
{
    const std::optional<engine::Rect> shown = shownBox(node, clip);
    if (!shown)
        return;
    const engine::Rect own = *shown;
    const auto* button = dynamic_cast<const engine::Button*>(node);
    if (button && (!tappableOnly || button->isEnabled()) && meet(own, clip) && meet(common(own, clip), box))
        names.push_back(node->getName());
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        buttonsMeeting(child, box, names, clip, tappableOnly);
}

/// The first node of that name under `node`, looked for at any depth.
inline const engine::Node* namedUnder(const engine::Node* node, std::string_view name)
{
    for (const auto& child : node->getChildren()) {
        if (child->getName() == name)
            return child.get();
        if (const engine::Node* found = namedUnder(child.get(), name))
            return found;
    }
    return nullptr;
}

/// A panel fight's panel meets the street, and its teams fill the band down to the tab bar: neither over the side
/// heads nor under the give-up button is a slot's height left bare, on a tall screen either. `lastSlot` is the
/// lowest slot of the first team, `topmost` what heads the panel.
inline void expectTheFightToFillItsBand(const engine::Node* overlay, std::string_view lastSlot,
                                        std::string_view topmost = "sideBack1")
{
    const engine::Node* panel = namedUnder(overlay, "panel");
    const engine::Node* head = namedUnder(overlay, topmost);
    const engine::Node* slot = namedUnder(overlay, lastSlot);
    const engine::Node* giveUp = namedUnder(overlay, "closeButton");
    ASSERT_TRUE(panel && head && slot && giveUp && ActionLayer::layer);
    const engine::Rect band = screenBox(panel);
    EXPECT_NEAR(band.top(), ActionLayer::layer->convertToWorldSpace({}).y, 1) << "a strip is left under the street";
    EXPECT_NEAR(band.bottom(), MainBottomLayer::bottomBarHeight, 1);
    const float slotHeight = screenBox(slot).size.height;
    EXPECT_LT(band.top() - screenBox(head).top(), slotHeight);
    EXPECT_GE(screenBox(slot).bottom(), screenBox(giveUp).top());
    EXPECT_GE(screenBox(giveUp).bottom(), MainBottomLayer::bottomBarHeight);
    EXPECT_LT(screenBox(giveUp).bottom() - MainBottomLayer::bottomBarHeight, slotHeight) << "bare under the teams";
}

/// The shown buttons and texts under `node` whose visible part leaves the screen, or reaches below `floor`, the top
/// of what they must not cover; lists cut their rows. A text is named by what it reads.
inline void standingOut(const engine::Node* node, float floor, std::vector<std::string>& names,
                        engine::Rect clip = {{-1e6f, -1e6f}, {2e6f, 2e6f}})
{
    const std::optional<engine::Rect> shown = shownBox(node, clip);
    if (!shown)
        return;
    const engine::Rect own = *shown;
    const auto* label = dynamic_cast<const engine::Text*>(node);
    const bool counts = dynamic_cast<const engine::Button*>(node) || (label && !label->getString().empty());
    if (counts && meet(own, clip)) {
        constexpr float slack = 1;
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        const engine::Rect seen = common(own, clip);
        if (seen.left() < -slack || seen.right() > screen.width + slack || seen.bottom() < floor - slack ||
            seen.top() > screen.height + slack)
            names.push_back(label ? label->getString() : node->getName());
    }
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        standingOut(child, floor, names, clip);
}

/// The shown nodes under `node` whose visible part meets `box`, the dims over the whole screen apart; lists cut their
/// rows. A node is named by its name, a text by what it reads.
inline void nodesMeeting(const engine::Node* node, const engine::Rect& box, std::vector<std::string>& names,
                         engine::Rect clip = {{-1e6f, -1e6f}, {2e6f, 2e6f}})
{
    static const std::array<std::string_view, 4> dims{"modalBack", "popupBack", "dimBack", "dimmer"};
    if (std::ranges::find(dims, node->getName()) != dims.end())
        return;
    const std::optional<engine::Rect> shown = shownBox(node, clip);
    if (!shown)
        return;
    const engine::Rect own = *shown;
    const bool drawn = own.size.width > 0 && own.size.height > 0;
    if (drawn && meet(own, clip) && meet(common(own, clip), box)) {
        const auto* label = dynamic_cast<const engine::Text*>(node);
        if (!label || !label->getString().empty())
            names.push_back(label ? label->getString() : node->getName());
    }
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        nodesMeeting(child, box, names, clip);
}

/// The frames under `node`, the panels that the rest of a screen stands on, that reach below `floor` or off the
/// screen.
inline void framesOut(const engine::Node* node, float floor, std::vector<std::string>& names)
{
    if (!node->isVisible())
        return;
    const std::string& name = node->getName();
    if (name == "panelBack" || name == "popupBack") {
        constexpr float slack = 1;
        const engine::Rect box = screenBox(node);
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        if (box.bottom() < floor - slack || box.top() > screen.height + slack || box.left() < -slack ||
            box.right() > screen.width + slack)
            names.push_back(name);
    }
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        framesOut(child, floor, names);
}

/// What stands over the name plate of what a raised list carries up: the main scene's list, popups and questions.
inline std::vector<std::string> overTheNamePlate()
{
    std::vector<std::string> names;
    const engine::Node* plate = MainScene::layer ? findNamed(MainScene::layer, "iconButton") : nullptr;
    if (!plate || !plate->isVisible())
        return names;
    const engine::Rect box = screenBox(plate);
    for (const engine::Node* raised :
         {MainScene::layer->getListNode(), MainScene::layer->getPopupNode(), MainScene::layer->getModalNode()})
        nodesMeeting(raised, box, names);
    return names;
}

/// What a screen shows of where its lists stand: the upright lists that draw a bar of their own, being longer than
/// their view, and whether a slider stands beside them.
struct ListIndicators {
    std::vector<std::string> bars;
    bool slider = false;
};

inline void findIndicators(const engine::Node* node, ListIndicators& found)
{
    if (!node->isVisible())
        return;
    if (dynamic_cast<const engine::Slider*>(node))
        found.slider = true;
    if (const auto* list = dynamic_cast<const engine::ScrollView*>(node))
        if (list->isScrollBarEnabled() && list->getDirection() != engine::ScrollView::Direction::Horizontal &&
            list->getInnerContainerSize().height > list->getContentSize().height)
            found.bars.push_back(list->getParent() ? list->getParent()->getName() + "/" + list->getName()
                                                   : list->getName());
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        findIndicators(child, found);
}

/// One screen on a walk through a feature: what brings it, the node that is the screen once it stands, whether it
/// may cover the tab bar, and what takes it away again, if anything.
struct ShapedScreen {
    std::string picture;
    std::function<void(GameDriver&)> open;
    std::function<engine::Node*()> shown;
    bool coversTheTabBar;
    std::function<void(GameDriver&)> close = [](GameDriver&) {};
    /// Whether, too tall for the list area of a screen shorter than the layouts' own, it takes the whole screen there.
    bool fillsAShortScreen = false;
};

/// The node that is the screen `Layer` while it stands.
template <class Layer>
engine::Node* shownLayer()
{
    return Layer::layer;
}

/// Taps the close button of `Layer` and waits until it is gone.
template <class Layer>
std::function<void(GameDriver&)> closing(float limit = 10)
{
    return [limit](GameDriver& game) {
        game.tap(game.find("closeButton", Layer::layer));
        ASSERT_TRUE(game.advanceUntil([] { return Layer::layer == nullptr; }, limit));
        game.advance(0.3f);
    };
}

/// Whether a screen is shorter for its width than the layouts' own 750 x 1334.
inline bool isShort(const ScreenShape& shape)
{
    return shape.frame.height * 750 < shape.frame.width * 1334;
}

/// Whether a screen is taller for its width than the layouts' own 750 x 1334, so that a band under the street has room
/// to spare.
inline bool isTall(const ScreenShape& shape)
{
    return shape.frame.height * 750 > shape.frame.width * 1334;
}

/// A list's slider runs beside it from end to end, however far the screen's shape stretches the list.
inline void expectTheSliderAlongTheList(const engine::Node* screen)
{
    const engine::Node* list = namedUnder(screen, "scrollView");
    const engine::Node* back = namedUnder(screen, "sliderBack");
    ASSERT_TRUE(list && back);
    // The back stops short of the list's ends by the slider's inset.
    constexpr float inset = 12;
    EXPECT_NEAR(screenBox(back).size.height, screenBox(list).size.height, inset)
        << "the slider is not as long as the list";
}

/// A round that ends darkens the street for a moment before the next begins; a picture waits for it to light again,
/// so that the same screen looks the same in every language.
inline void waitForTheStreetLit(GameDriver& game)
{
    constexpr float limit = 5;
    if (ActionLayer::layer && ActionLayer::gameMode == battleMode::rounds)
        game.advanceUntil([] { return !ActionLayer::layer->getChildByTag(ActionLayer::fadeTag); }, limit);
}

/// Opens the screens in turn on one shape: each stands whole on the screen, and above the tab bar unless it is a
/// screen of its own, and leaves the picture `<prefix><picture>-<shape>-<tongue>`. With `underTheNamePlate`, the
/// screens rise over the top menu as far as the name plate and no further: nothing of them or of the list they
/// carry up stands over it.
inline void walkTheScreens(GameDriver& game, const std::vector<ShapedScreen>& screens, const std::string& prefix,
                           const ScreenShape& shape, const std::string& tongue, bool underTheNamePlate = false)
{
    for (const ShapedScreen& screen : screens) {
        SCOPED_TRACE(screen.picture);
        screen.open(game);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        engine::Node* shown = screen.shown();
        ASSERT_NE(shown, nullptr);
        std::vector<std::string> out;
        const bool mayCover = screen.coversTheTabBar || (screen.fillsAShortScreen && isShort(shape));
        standingOut(shown, mayCover ? 0 : MainBottomLayer::bottomBarHeight, out);
        EXPECT_TRUE(out.empty()) << "standing out: " << testing::PrintToString(out);
        if (underTheNamePlate && !screen.coversTheTabBar) {
            const std::vector<std::string> over = overTheNamePlate();
            EXPECT_TRUE(over.empty()) << "over the name plate: " << testing::PrintToString(over);
            // Its frame ends above the tab bar as well as what stands on it.
            std::vector<std::string> frames;
            framesOut(shown, MainBottomLayer::bottomBarHeight, frames);
            EXPECT_TRUE(frames.empty()) << "frames out: " << testing::PrintToString(frames);
            // The tab below stays covered, its quick button hidden, until the last of them closes.
            const engine::Node* quick = findNamed(MainScene::layer, "quickButton");
            EXPECT_TRUE(quick && !quick->isVisible()) << "the tab is given back under the screen";
        }
        // The slider is a list's one indicator; the list's own bar beside it would be a second.
        ListIndicators indicators;
        findIndicators(shown, indicators);
        if (indicators.slider) {
            EXPECT_TRUE(indicators.bars.empty()) << "two indicators: " << testing::PrintToString(indicators.bars);
        }
        waitForTheStreetLit(game);
        game.savePicture(prefix + screen.picture + "-" + shape.name + "-" + tongue);
        screen.close(game);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
}

/// A banner that crosses the street as a fight or a round begins: the battle mode and the phase of the mode. The
/// raids' waves have a walk of their own, as their banners count the waves of the fight that runs.
struct Banner {
    int kind;
    int variant;
};
inline constexpr std::array<Banner, 12> startBanners{
    {{0, 0}, {1, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {24, 1}, {24, 2}, {25, 0}, {25, 1}, {26, 0}}};

/// Shows each start banner in turn and gives what each reads, and into `widths` how wide each stands; every one
/// crosses the screen whole, clear of its sides.
inline std::vector<std::string> readTheStartBanners(std::vector<float>* widths = nullptr)
{
    std::vector<std::string> read;
    auto* label = dynamic_cast<engine::Text*>(findNamed(MainScene::layer, "startLabel"));
    EXPECT_NE(label, nullptr);
    if (!label)
        return read;
    const float screen = engine::Director::getInstance()->getVisibleSize().width;
    for (const Banner& banner : startBanners) {
        MainScene::layer->showStartRoundEffect(banner.kind, {}, banner.variant);
        read.push_back(label->getString());
        constexpr float side = 30;
        if (widths)
            widths->push_back(screenBox(label).size.width);
        EXPECT_LE(screenBox(label).size.width, screen - 2 * side)
            << "\"" << read.back() << "\" is wider than the street";
    }
    return read;
}

/// A first-time hint that shows stands whole on the screen; on a tab it covers no button that can be tapped either.
inline void expectTheHintClear(bool coversNoButton)
{
    const MainScene::Tutorial& hint = MainScene::layer->tutorials[0];
    if (!hint.frame || !hint.frame->isShown())
        return;
    const engine::Rect box = screenBox(hint.talkBox);
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), screen.width);
    EXPECT_GE(box.bottom(), 0);
    EXPECT_LE(box.top(), screen.height);
    const engine::Rect frame = screenBox(hint.frame);
    EXPECT_GE(frame.left(), 0);
    EXPECT_LE(frame.right(), screen.width);
    // The counters stay readable whole, bars and all: the box keeps off them, however long the hint's sentence.
    const std::function<void(const engine::Node*)> keepsOffTheCounters = [&](const engine::Node* node) {
        const std::string& name = node->getName();
        if (node->isShown() && (name == "goldBack" || name == "gemBack" || name == "markBack" || name == "skullBack")) {
            EXPECT_FALSE(meet(box, screenBox(node))) << "the hint touches " << name;
        }
        for (const engine::Ref<engine::Node>& child : node->getChildren())
            keepsOffTheCounters(child);
    };
    keepsOffTheCounters(MainScene::layer);
    // Nor does it lie in the round banner's way across the street, wherever the banner is on its run.
    if (const engine::Node* banner = namedUnder(MainScene::layer, "startBackImage"); banner && banner->isShown()) {
        const engine::Rect band = screenBox(banner);
        EXPECT_FALSE(box.bottom() < band.top() && band.bottom() < box.top()) << "the hint lies on the round banner";
    }
    if (!coversNoButton)
        return;
    std::vector<std::string> covered;
    buttonsMeeting(MainScene::layer, box, covered, {{-1e6f, -1e6f}, {2e6f, 2e6f}}, true);
    EXPECT_TRUE(covered.empty()) << "the hint covers " << testing::PrintToString(covered);
}

/// The offline sign, once shown, stays in sight over whatever screen stands: nothing that draws a picture, a colour or
/// a text after it lies on its middle.
inline void expectTheOfflineSignInSight()
{
    const engine::Node* sign = MainScene::layer->getListNode()->getChildByPath("overLine/noNetwork");
    ASSERT_NE(sign, nullptr);
    if (!sign->isVisible())
        return;
    std::vector<const engine::Node*> order;
    drawOrder(engine::Director::getInstance()->getRunningScene(), order);
    const engine::Vec2 middle = screenBox(sign).center();
    std::vector<std::string> over;
    for (auto drawn = std::ranges::find(order, sign) + 1; drawn < order.end(); ++drawn) {
        const engine::Node* node = *drawn;
        const auto* panel = dynamic_cast<const engine::Panel*>(node);
        const bool draws = dynamic_cast<const engine::Text*>(node) || dynamic_cast<const engine::ImageView*>(node) ||
                           dynamic_cast<const engine::Sprite*>(node) || dynamic_cast<const engine::Button*>(node) ||
                           (panel && panel->getBackgroundColor().a > 0);
        if (draws && node->getOpacity() > 0 && screenBox(node).contains(middle))
            over.push_back(node->getName());
    }
    EXPECT_TRUE(over.empty()) << "the offline sign lies under " << testing::PrintToString(over);
}

} // namespace test
