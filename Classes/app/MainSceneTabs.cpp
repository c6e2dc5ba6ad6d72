#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/TalkBubbles.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr std::string_view tabActivePicture = "button_gold.png";
constexpr std::string_view tabIdlePicture = "list_row.png";
constexpr std::string_view quickOpenPicture = "buttton_function_open.png";
constexpr std::string_view quickClosePicture = "buttton_function_close.png";
constexpr engine::Color activeTabColor{255, 255, 255, 255};
constexpr engine::Color idleTabColor{170, 160, 190, 255};
constexpr float tabZoom = -0.05f;
constexpr int opaque = 255;
constexpr int clear = 0;
/// Sent with the league's entry, as the build's version.
constexpr int versionCode = 1;
constexpr float minimumQuickText = 12;
/// A tutorial frame stands this much wider and taller than what it points at.
constexpr float tutorialMargin = 10;
constexpr float minimumTutorialText = 14;
constexpr float tutorialFadeSeconds = 0.5f;
constexpr std::string_view followKey = "followTarget";
/// A hint box keeps this far from the screen's sides.
constexpr float tutorialScreenMargin = 6;
/// The widest a hint's text grows before it takes a second line, and the room it keeps beside its letters. Drawn
/// at a sharper screen's scale, letters run a little wider than measured, so the room grows with the text.
constexpr float widestTutorialText = 420;
constexpr float tutorialTextSlack = 8;
constexpr float tutorialTextStretch = 1.05f;
/// Where the tail's tip lies along the talk box's picture, as a share of its width.
constexpr float talkTailShare = 0.6f;
/// What a place costs whose tail would point beside the frame, so that it is taken only when no other is left.
constexpr float strayTailCost = 1e9f;
/// A hint folded onto two lines takes this share of its one-line width, and no less than this many points.
constexpr float foldedTextShare = 0.6f;
constexpr float smallestFoldedText = 140;
/// Where the box at its laid-out height would hide something, it may stand lower, at these shares of that height,
/// its text drawn smaller to fit; each step costs as much as hiding this many square points of a button, so that it
/// shrinks only to keep off what it would hide.
constexpr std::array<float, 4> talkBoxHeights{1.0f, 0.88f, 0.77f, 0.7f};
constexpr float shrinkCost = 8;
/// The tail points this far inside the frame's sides at the most.
constexpr float talkTailInset = 16;
/// Between those, the tail may point at steps of this many points.
constexpr float talkTailStep = 6;
/// A box that would hide something stands off from its frame in steps of this many points, along a stem that reaches
/// this far under the tail's tip; each point of the way costs as much as hiding this share of a text the box's width.
constexpr float talkLiftStep = 12;
constexpr float talkTailDepth = 12;
constexpr float stemOverlap = 2;
constexpr float stemHalfWidth = 5;
/// A stem across a label cuts it in two: each point of it counts several times.
constexpr float stemCost = 4;
constexpr float liftCost = 0.02f;
/// What a hint's box costs for each point it covers: a button most, a text less, a little outside the list that
/// holds its target, and off the screen far more.
constexpr float coveredButtonCost = 1;
constexpr float outsideListCost = 0.1f;
constexpr float coveredTextCost = 0.25f;
/// A bar under counters or texts costs less than they do: its edge may hide, not what it holds.
constexpr float coveredBackCost = 0.1f;
constexpr float offScreenCost = 10;
/// The box that stands beside its frame, level with it, its tail pointing in from the side; how wide the tail is, and
/// how far the box keeps from the frame.
constexpr std::string_view sideTalkBoxPicture = "talkbox_side.png";
constexpr float sideTailWidth = 14;
constexpr float sideGap = 2;
/// The side of the largest square that a widget or picture may fill and still count as one thing to tap or read.
constexpr float smallWidget = 160;
/// A picture this many times wider than it is tall is a bar.
constexpr float barShape = 2;

bool tabHasQuickMenu(int tab)
{
    return tab != MainScene::tabLeague && tab != MainScene::tabShop;
}

/// How far from its left edge the tail's tip of a talk box `width` wide lies, or from its right edge when the box
/// is `mirrored`: the picture's ends keep their size and its middle, which holds the tail, stretches.
float tailTip(const engine::ImageView* box, float width, bool mirrored)
{
    float tip = talkTailShare * width;
    if (const engine::SpriteFrame* picture =
            box ? engine::SpriteFrameCache::getInstance()->findFrame(box->getTextureName()) : nullptr) {
        const float drawn = picture->getSize().width;
        const float ends = picture->slice.left + picture->slice.right;
        if (drawn > ends && width > ends)
            tip = picture->slice.left + (talkTailShare * drawn - picture->slice.left) * (width - ends) / (drawn - ends);
    }
    return mirrored ? width - tip : tip;
}

/// A node's box in world space.
engine::Rect worldBox(const engine::Node* node)
{
    return node->getTransformToWorld() * engine::Rect{{0, 0}, node->getContentSize()};
}

/// What two boxes share; an empty box when they do not meet.
engine::Rect common(const engine::Rect& a, const engine::Rect& b)
{
    const float left = std::max(a.left(), b.left());
    const float bottom = std::max(a.bottom(), b.bottom());
    const float width = std::min(a.right(), b.right()) - left;
    const float height = std::min(a.top(), b.top()) - bottom;
    if (width <= 0 || height <= 0)
        return {};
    return {{left, bottom}, {width, height}};
}

float area(const engine::Rect& box)
{
    return box.size.width * box.size.height;
}

/// Where a text's letters stand, in world space: a box wider or taller than they need is mostly empty.
engine::Rect lettersOf(const engine::Text& text)
{
    const engine::Size box = text.getContentSize();
    if (!text.hasBox())
        return worldBox(&text);
    const engine::Size needed = text.getNeededSize();
    const engine::Size drawn{std::min(box.width, needed.width), std::min(box.height, needed.height)};
    const engine::TextStyle& style = text.getStyle();
    const float left = style.horizontal == engine::HorizontalAlignment::Center  ? (box.width - drawn.width) / 2
                       : style.horizontal == engine::HorizontalAlignment::Right ? box.width - drawn.width
                                                                                : 0;
    const float bottom = style.vertical == engine::VerticalAlignment::Center ? (box.height - drawn.height) / 2
                         : style.vertical == engine::VerticalAlignment::Top  ? box.height - drawn.height
                                                                             : 0;
    return text.getTransformToWorld() * engine::Rect{{left, bottom}, drawn};
}

/// The shown buttons and texts a hint could hide, in world space and cut to the lists that hold them. What is
/// `skipped` (the hint itself, the street fight) is left out with its children, as is what a hint points at; the
/// buttons that hold it are not counted.
struct CoverableBoxes {
    std::vector<engine::Rect> buttons;
    std::vector<engine::Rect> texts;
    /// The bars that hold counters and texts.
    std::vector<engine::Rect> backs;
    /// The list row that holds the target: its texts say what the target is for, and are hidden no more readily
    /// than a button.
    const engine::Node* ownRow = nullptr;

    void collect(const engine::Node* node, engine::Rect clip, std::span<const engine::Node* const> skipped,
                 const engine::Node* target, bool inOwnRow = false)
    {
        // A button greyed out for want of money is still one the player will tap; one switched off, such as an
        // unfinished mission's reward, only shows what it holds.
        if (!node->isVisible() || node->getOpacity() == 0 || node == target ||
            std::ranges::find(skipped, node) != skipped.end())
            return;
        inOwnRow = inOwnRow || node == ownRow;
        if (node->isClippingEnabled())
            clip = common(clip, worldBox(node));
        if (area(clip) <= 0)
            return;
        const engine::Rect box = common(worldBox(node), clip);
        if (area(box) > 0) {
            // What takes touches and is no back to a whole panel counts as a button, a small picture as a text.
            const bool small = area(worldBox(node)) <= smallWidget * smallWidget;
            const auto* widget = dynamic_cast<const engine::Widget*>(node);
            const bool touched = widget && node->isTouchEnabled() && small;
            const auto* button = dynamic_cast<const engine::Button*>(node);
            if (button && !button->isEnabled() && !holds(node, target))
                texts.push_back(box);
            else if ((button || touched) && !holds(node, target))
                buttons.push_back(box);
            else if (const auto* text = dynamic_cast<const engine::Text*>(node); text && !text->getString().empty()) {
                if (const engine::Rect letters = common(lettersOf(*text), clip); area(letters) > 0)
                    (inOwnRow ? buttons : texts).push_back(letters);
            } else if (dynamic_cast<const engine::ImageView*>(node) && small && !holds(node, target))
                (holdsShown(*node) ? backs : texts).push_back(box);
        }
        for (const engine::Ref<engine::Node>& child : node->getChildren())
            collect(child, clip, skipped, target, inOwnRow);
    }

    /// The row of a list that holds `target`, none when no list does.
    static const engine::Node* rowOf(const engine::Node* target)
    {
        for (const engine::Node* up = target; up && up->getParent(); up = up->getParent())
            if (const auto* list = dynamic_cast<const engine::ScrollView*>(up->getParent()->getParent());
                list && up->getParent() == list->getInnerContainer())
                return up;
        return nullptr;
    }

    /// What a box would hide of them; a thin stem leaves the backs readable.
    float cost(const engine::Rect& box, bool stem = false) const
    {
        float total = 0;
        if (!stem)
            for (const engine::Rect& back : backs)
                total += coveredBackCost * area(common(box, back));
        for (const engine::Rect& button : buttons)
            total += coveredButtonCost * area(common(box, button));
        for (const engine::Rect& text : texts)
            total += coveredTextCost * area(common(box, text));
        return total;
    }

    /// The heights of everything they hold, lower edges and upper ones.
    std::vector<float> edges() const
    {
        std::vector<float> all;
        for (const auto* kind : {&buttons, &texts, &backs})
            for (const engine::Rect& box : *kind) {
                all.push_back(box.bottom());
                all.push_back(box.top());
            }
        return all;
    }

private:
    /// A bar that holds shown pictures or texts, such as a counter's, is their back.
    static bool holdsShown(const engine::Node& node)
    {
        const engine::Size size = node.getContentSize();
        return size.width > barShape * size.height &&
               std::ranges::any_of(node.getChildren(), [](const engine::Ref<engine::Node>& child) {
                   return child->isVisible() && (dynamic_cast<const engine::Text*>(child.get()) ||
                                                 dynamic_cast<const engine::ImageView*>(child.get()));
               });
    }

    static bool holds(const engine::Node* node, const engine::Node* inner)
    {
        for (const engine::Node* up = inner; up; up = up->getParent())
            if (up == node)
                return true;
        return false;
    }
};

/// How far a box `height` tall may stand off from the frame, above it or `below` it: at even steps, and where it
/// just keeps clear of the edge of something it could hide, so that it fits a gap narrower than a step allows.
std::vector<float> liftsOf(const CoverableBoxes& coverable, const engine::Rect& frameBox, float gap, float height,
                           bool below, float screenHeight)
{
    std::vector<float> lifts;
    for (float lift = 0; lift <= screenHeight; lift += talkLiftStep)
        lifts.push_back(lift);
    constexpr float clearance = 1;
    for (const float edge : coverable.edges()) {
        // The box's lower or upper edge just past this one.
        const float lower = below ? frameBox.bottom() - gap - height : frameBox.top() + gap;
        for (const float bottom : {edge + clearance, edge - clearance - height}) {
            const float lift = below ? lower - bottom : bottom - lower;
            if (lift > 0 && lift <= screenHeight)
                lifts.push_back(lift);
        }
    }
    std::ranges::sort(lifts);
    lifts.erase(std::unique(lifts.begin(), lifts.end(), [](float a, float b) { return b - a < clearance; }),
                lifts.end());
    return lifts;
}

} // namespace

std::array<std::function<engine::Ref<MainBottomLayer>()>, MainScene::tabCount> MainScene::tabPanels;
std::function<void(int, bool, const engine::ValueMap&)> MainScene::leagueEntered;
std::function<engine::ValueMap()> MainScene::leagueProfileBody;
std::function<void(int)> MainScene::versusReady;
std::function<void(int, int)> MainScene::versusEnded;
std::function<void(stGangsterData*)> MainScene::versusFallen;

MainScene::WarFightHooks MainScene::warFight;

void MainScene::setDeathGangsterInfo(stGangsterData* record)
{
    if (versusFallen)
        versusFallen(record);
    if (ActionLayer::gameMode == battleMode::war && warFight.fallen)
        warFight.fallen(record);
}

void MainScene::readyFight(int mode)
{
    if (versusReady)
        versusReady(mode);
    if (mode == battleMode::war && warFight.ready)
        warFight.ready();
}

void MainScene::endFight(int mode, int won)
{
    if (versusEnded)
        versusEnded(mode, won);
    if (mode == battleMode::war && warFight.ended)
        warFight.ended(won);
}

int MainScene::warKind() const
{
    const int league = guildSummary.league.get();
    return league == 0 ? 2 : league;
}

void MainScene::nextWarWave(int step, const stWarWave& defender)
{
    if (warFight.nextWave)
        warFight.nextWave(step, defender);
}

void MainScene::pupupBottomWarIngameLayer(const stWarRegion* region)
{
    if (auto indicator = FullLoadingPopup::create())
        addChild(indicator, FullLoadingPopup::sceneZ, loadingTag);
    if (!warFight.overlay)
        return;
    if (engine::Ref<engine::Node> overlay = warFight.overlay(region))
        bottomLNode->addChild(overlay, popupZ, popupTag);
}

void MainScene::popupWarResult(const Json& answer)
{
    if (!warFight.result)
        return;
    if (engine::Ref<engine::Node> result = warFight.result(answer))
        addChild(result, eventZ);
}

BottomModalPopupLayer* MainScene::popupModal(int type, float height, const std::string& title, const std::string& desc,
                                             ModalCallback callback)
{
    return openQuestion<BottomModalPopupLayer>(modalNode, 0, false, type, height, title, std::move(callback), desc);
}

BottomModalPopup2Layer* MainScene::popupModal2(int type, float height, const std::string& title, ModalCallback callback,
                                               const std::string& desc, const std::string& value,
                                               const std::string& image)
{
    return openQuestion<BottomModalPopup2Layer>(modalNode, 0, false, type, height, title, std::move(callback), desc,
                                                value, image);
}

BottomModalPopupLayer* MainScene::popupFullModal(int type, float height, const std::string& title,
                                                 const std::string& desc, ModalCallback callback,
                                                 const std::string& value, const std::string& image)
{
    return openQuestion<BottomModalPopupLayer>(modalNode, questionZ, true, type, height, title, std::move(callback),
                                               desc, value, image);
}

void MainScene::tellMessage(const std::string& text, float height)
{
    popupModal(modalMessage, height, text, {}, {});
}

void MainScene::bindTabs()
{
    for (int tab = 0; tab < tabCount; ++tab) {
        auto* button = menuBack->findChild<engine::Button>(tabNames[static_cast<std::size_t>(tab)]);
        if (!button)
            continue;
        button->setUserData(tab);
        button->setZoomScale(tabZoom);
        button->onTap([this, tab] { touchBottomMenu(tab); });
    }
    quickButton->onTap([this] { touchQuickButton(); });
    openShop = [] {
        if (layer)
            layer->moveShopMenu();
    };
}

void MainScene::touchBottomMenu(int tab)
{
    if (tab == bottomMenuIndex)
        return;
    hideTutorials();
    if (tab == tabLeague) {
        touchBottomMenuPvP_V2();
        return;
    }
    touchBottomMenuHandler(tab);
}

void MainScene::lightTab(int tab)
{
    for (int other = 0; other < tabCount; ++other) {
        auto* button = menuBack->findChild<engine::Button>(tabNames[static_cast<std::size_t>(other)]);
        if (!button)
            continue;
        button->loadTextureNormal(other == tab ? tabActivePicture : tabIdlePicture);
        if (auto* label = button->findChild<engine::Text>("label"))
            label->setTextColor(other == tab ? activeTabColor : idleTabColor);
    }
}

void MainScene::touchBottomMenuHandler(int tab)
{
    const auto index = [](int value) { return static_cast<std::size_t>(value); };
    lightTab(tab);
    // A hint points into the tab that is going, whichever way the new tab was reached.
    if (bottomMenuIndex != tab)
        hideTutorials();
    if (const auto& current = bottomLayers[index(bottomMenuIndex)]; current && bottomMenuIndex != tab)
        current->hideBottomLayer();
    // A quick menu left open belongs to the tab that is going.
    hideQuickMenu();
    setQuickButtonOn(tabHasQuickMenu(tab));
    if (tabHasQuickMenu(tab))
        quickMenuIndex = tab;

    auto& panel = bottomLayers[index(tab)];
    if (!panel && tabPanels[index(tab)]) {
        panel = tabPanels[index(tab)]();
        if (panel) {
            listNode->addChild(panel);
            // The roster binds its own menu once it stands; the business, tools and turf tabs get theirs here.
            if (tab != tabRoster && tabHasQuickMenu(tab))
                initQuickMenu(tab, panel);
        }
    }
    if (panel)
        panel->activeBottomLayer();
    if (bottomMenuIndex != tab)
        DataLoader::getInstance()->playSound("sfx_ui_button_tab");
    bottomMenuIndex = tab;
    currentScrollNode = panel ? panel->getScrollNode() : nullptr;
}

void MainScene::setQuickButtonOn(bool on)
{
    quickButton->setOpacity(on ? opaque : clear);
    quickButton->setEnabled(on);
}

int MainScene::touchBottomMenuPvP_V2()
{
    UserDataManager* user = UserDataManager::getInstance();
    if (user->getRebirth() <= 0) {
        tellMessage(textOf("#FirstRebirth"), firstRebirthHeight);
        return 0;
    }
    if (user->getRenameCount() == 0 && createRenamePopup) {
        namingStep([] { layer->touchBottomMenuPvP_V2(); });
        return 0;
    }
    if (user->banUser) {
        tellMessage(textOf("#BlockUser"));
        return 0;
    }
    if (LeaguePowers::myPower.get() <= 0) {
        // The profile goes up first: the server matches and ranks the player by it.
        requestWithIndicator(modalNode, leagueProfileRequest,
                             leagueProfileBody ? leagueProfileBody() : engine::ValueMap{},
                             [](int number, bool ok, const engine::ValueMap& reply) {
                                 if (!layer)
                                     return;
                                 if (leagueEntered)
                                     leagueEntered(number, ok, reply);
                                 else if (ok)
                                     layer->touchBottomMenuPvP_V3();
                             });
        return 0;
    }
    touchBottomMenuPvP_V3();
    return 0;
}

void MainScene::touchBottomMenuPvP_V3()
{
    engine::ValueMap body{
        {"power", static_cast<double>(LeaguePowers::myPower.get())}, {"uploadPower", 1}, {"version", versionCode}};
    requestWithIndicator(modalNode, leagueEntryRequest, std::move(body),
                         [](int number, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             if (leagueEntered)
                                 leagueEntered(number, ok, reply);
                             else if (ok && intOf(reply, "ret") == 1)
                                 layer->touchBottomMenuHandler(tabLeague);
                         });
}

void MainScene::moveShopMenu()
{
    hideTutorials();
    touchBottomMenuHandler(tabShop);
}

MainBottomLayer* MainScene::getActiveBottomLayer() const
{
    return bottomLayers[static_cast<std::size_t>(bottomMenuIndex)];
}

void MainScene::activeCurrentBottomLayer()
{
    if (MainBottomLayer* panel = getActiveBottomLayer())
        panel->setActiveFlag(true);
}

void MainScene::hideCurrentBottomLayer()
{
    if (MainBottomLayer* panel = getActiveBottomLayer())
        panel->setActiveFlag(false);
}

void MainScene::coverCurrentTab()
{
    if (!layer)
        return;
    if (layer->currentScrollNode)
        layer->currentScrollNode->setVisible(false);
    layer->hideCurrentBottomLayer();
}

void MainScene::uncoverCurrentTab()
{
    if (!layer)
        return;
    if (layer->currentScrollNode)
        layer->currentScrollNode->setVisible(true);
    layer->exitPopup();
    layer->activeCurrentBottomLayer();
}

void MainScene::initQuickMenu(int tab, BaseLayer* panel)
{
    if (tab < 0 || tab >= static_cast<int>(quickMenuSizes.size()) || !panel)
        return;
    quickMenuIndex = tab;
    auto* menu = quickButton->findChild<engine::Widget>("quickMenu" + std::to_string(tab + 1));
    if (!menu)
        return;
    const int count = quickMenuSizes[static_cast<std::size_t>(tab)];
    engine::Weak<BaseLayer> target(panel);
    const auto route = [target](engine::Widget* sender, engine::TouchPhase phase) {
        if (BaseLayer* live = target.get())
            live->touchQuickMenu(sender, phase);
    };
    for (int entry = 0; entry < count; ++entry) {
        engine::Widget* widget = entry == 0 ? menu : menu->findChild<engine::Widget>("quick" + std::to_string(entry));
        if (!widget)
            continue;
        widget->setUserData(entry);
        if (auto* text = dynamic_cast<engine::Text*>(widget)) {
            localFitWidthText(text, minimumQuickText);
            if (tab == tabRoster)
                rosterQuickColors[static_cast<std::size_t>(entry)] = text->getTextColor();
        }
        widget->setTouchHandler(route);
    }
    localFitWidthText(menu, "topLine", minimumQuickText);
    menu->setVisible(false);
}

engine::Color MainScene::rosterQuickColor(int entry) const
{
    if (entry < 0 || entry >= static_cast<int>(rosterQuickColors.size()))
        return {255, 255, 255, 255};
    return rosterQuickColors[static_cast<std::size_t>(entry)];
}

void MainScene::touchQuickButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    engine::Node* menu = quickButton->getChildByName("quickMenu" + std::to_string(quickMenuIndex + 1));
    if (!menu)
        return;
    const bool opening = !menu->isVisible();
    // An open menu dims the tab, and puts away the hint that points into it.
    if (opening)
        hideTutorials();
    menu->setVisible(opening);
    if (popupBack)
        popupBack->setVisible(opening);
    quickButton->loadTextures(opening ? quickClosePicture : quickOpenPicture,
                              opening ? quickClosePicture : quickOpenPicture);
}

void MainScene::hideQuickMenu()
{
    if (popupBack)
        popupBack->setVisible(false);
    if (engine::Node* menu = quickButton->getChildByName("quickMenu" + std::to_string(quickMenuIndex + 1)))
        menu->setVisible(false);
    quickButton->loadTextures(quickOpenPicture, quickOpenPicture);
}

void MainScene::hostScreen(const engine::Ref<engine::Node>& screen, bool hidesQuickButton)
{
    if (!screen)
        return;
    popupNode->removeChildByTag(popupTag);
    if (hidesQuickButton) {
        // A menu left open would come back with the button once the screen closes.
        hideQuickMenu();
        quickButton->setVisible(false);
    }
    popupNode->addChild(screen, popupZ, popupTag);
}

void MainScene::exitPopup()
{
    if (popupBack && popupBack->isVisible())
        popupBack->setVisible(false);
    if (!quickButton->isVisible())
        quickButton->setVisible(true);
    topMenuIndex = -1;
    lightTab(bottomMenuIndex);
}

void MainScene::setListNodeHeight(float height)
{
    const float y = listNode->getPositionY() + height;
    for (engine::Node* node : {listNode, popupNode, modalNode})
        node->setPositionY(y);
    // Raised far, the list would carry what stands by its line into the top bar: that waits hidden until it is lower.
    overLineNode->setVisible(std::ranges::all_of(
        overLineNode->getChildren(), [this](const auto& piece) { return worldBox(piece).top() <= topBarLowest; }));
}

float MainScene::liftOf(const engine::Node* node) const
{
    for (const engine::Node* up = node; up; up = up->getParent())
        if (up == listNode || up == popupNode || up == modalNode)
            return up->getPositionY() - GameMaster::getInstance()->getListPos().y;
    return 0;
}

void MainScene::Tutorial::bind(engine::Node* layoutFrame, int frameSide)
{
    frame = layoutFrame;
    side = frameSide;
    if (!frame)
        return;
    talkBox = frame->child("talkBox");
    // The second frame's box hangs from its right edge, towards the middle of the screen.
    if (side == 1)
        talkBox->setAnchorPoint({1, 0});
    text = talkBox->child<engine::Text>("text");
    stem = frame->getChildByName("stem");
    stemCore = stem ? stem->getChildByName("core") : nullptr;
    frameSize = frame->getContentSize();
    boxPosition = talkBox->getPosition();
    boxDrop = frameSize.height - boxPosition.y;
    boxSize = talkBox->getContentSize();
    textSize = text->getContentSize();
    textRise = boxSize.height > 0 ? text->getPositionY() / boxSize.height : 0.5f;
    fontSize = text->getFontSize();
    localFontTTF(text);
    frame->setVisible(false);
}

void MainScene::Tutorial::dataSet(engine::Node* node, std::string_view textKey, bool autoHide, float delay)
{
    if (!node || !frame)
        return;
    rehost(node);
    if (underAScreen()) {
        hide();
        return;
    }
    frame->stopAllActions();
    frame->setVisible(true);
    frame->setOpacity(255);
    const engine::Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    frame->setPosition(frame->getParent()->convertToNodeSpace(world));
    const engine::Size size = node->getContentSize();
    const engine::Size framed{size.width + tutorialMargin, size.height + tutorialMargin};
    frame->setContentSize(framed);
    // A hint longer than the laid-out box widens it, up to a limit, so that a short sentence keeps to one line.
    text->setFontSize(fontSize);
    text->setWrapping(false);
    text->setString(textOf(textKey));
    const float textWidth = std::clamp(text->getNeededSize().width * tutorialTextStretch + tutorialTextSlack,
                                       textSize.width, widestTutorialText);
    placeTalkBox(node, textWidth);
    AUtil::fitTextCustomSizeHeight(text, minimumTutorialText);
    // The frame goes along with its target as a list scrolls.
    frame->schedule(followKey, [this, followed = engine::Weak<engine::Node>(node)](float) { follow(followed.get()); });
    if (autoHide)
        frame->runAction(engine::act::sequence(
            {engine::act::delay(delay), engine::act::fadeOut(tutorialFadeSeconds), engine::act::hide()}));
}

void MainScene::Tutorial::rehost(const engine::Node* target)
{
    if (!MainScene::layer)
        return;
    MainScene& scene = *MainScene::layer;
    engine::Node* host = scene.rootNode.get();
    std::int32_t z = 0;
    for (const engine::Node* up = target; up && up->getParent(); up = up->getParent())
        if (up->getParent() == scene.popupNode || up->getParent() == scene.modalNode) {
            host = up->getParent();
            z = up->getZOrder();
            break;
        }
    if (!host)
        return;
    // Added again, it comes after the screen that holds the target among those of the same z, and before any that
    // opens later.
    const engine::Ref<engine::Node> kept(frame);
    frame->removeFromParent(false);
    host->addChild(frame, z);
}

void MainScene::Tutorial::placeTalkBox(const engine::Node* target, float textWidth)
{
    // The box stands above its target, or hangs below it with its tail upwards, sliding along it, wherever it hides
    // the least of what the player may want to tap or read, and never leaves the screen. Its tail always points into
    // the frame: near a side of the screen the box may turn its tail the other way or fold its text into two lines.
    const engine::Size framed = frame->getContentSize();
    const float gap = tutorialMargin - boxDrop;
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    const engine::Rect screenBox{{0, 0}, screen};
    const engine::Rect frameBox = worldBox(frame);
    auto* picture = dynamic_cast<engine::ImageView*>(talkBox);

    CoverableBoxes coverable;
    coverable.ownRow = CoverableBoxes::rowOf(target);
    std::vector<const engine::Node*> skipped{frame};
    if (MainScene::layer && MainScene::layer->actionNode)
        skipped.push_back(MainScene::layer->actionNode);
    const engine::Node* root = MainScene::layer ? MainScene::layer->rootNode.get() : frame->getParent();
    coverable.collect(root ? root : frame, screenBox, skipped, target);
    // The round's banner runs across the street, and is no place for a hint even while it is away.
    if (MainScene::layer && MainScene::layer->startBackImage && MainScene::layer->startBackImage->getParent() &&
        MainScene::layer->startBackImage->getParent()->isShown()) {
        const engine::Rect banner = worldBox(MainScene::layer->startBackImage);
        coverable.buttons.push_back({{0, banner.bottom()}, {screen.width, banner.size.height}});
    }
    std::optional<engine::Rect> list;
    for (const engine::Node* up = target->getParent(); up && !list; up = up->getParent())
        if (dynamic_cast<const engine::ScrollView*>(up))
            list = worldBox(up);

    const float inset = std::min(talkTailInset, framed.width / 2);
    const float nearest = frameBox.left() + inset;
    const float farthest = frameBox.right() - inset;
    // The box with its text on one line; only where no place of it can point into the frame, a narrower one with
    // the text on two lines of about even length.
    const float foldedText = std::min(textWidth, std::max(textWidth * foldedTextShare, smallestFoldedText));
    // Whether the hint's text, made smaller down to the least size, fits a box of that size.
    const auto textFits = [this](float width, float height) {
        text->setContentSize({width, height});
        text->setFontSize(fontSize);
        AUtil::fitTextCustomSizeHeight(text, minimumTutorialText);
        const bool fits = text->getNeededSize().height <= height;
        text->setFontSize(fontSize);
        return fits;
    };
    std::vector<float> widths{boxSize.width + textWidth - textSize.width};
    if (foldedText < textWidth)
        widths.push_back(boxSize.width + foldedText - textSize.width);
    struct Place {
        float width = 0;
        bool mirrored = false;
        float left = 0;
        bool below = false;
        float lift = 0;
        float height = 0;
    };
    Place best{.width = widths.front(),
               .left = frameBox.left() + (side == 1 ? framed.width - widths.front() : 0),
               .height = boxSize.height};
    float bestCost = std::numeric_limits<float>::max();
    for (const float width : widths) {
        if (bestCost < strayTailCost)
            break;
        for (std::size_t step = 0; step < talkBoxHeights.size(); ++step) {
            // A lower box is tried only while the best place found still hides something, and only where its text
            // still fits.
            const float height = boxSize.height * talkBoxHeights[step];
            if (step > 0 &&
                (bestCost < shrinkCost * static_cast<float>(step) ||
                 !textFits(width < widths.front() ? foldedText : textWidth, textSize.height * talkBoxHeights[step])))
                break;
            for (const bool mirrored : {false, true}) {
                const engine::Size box{width, height};
                const float tail = tailTip(picture, width, mirrored);
                // Box lefts in world space: as laid out, then with the tail at the frame's middle and near each of its
                // sides, then at steps along it, where a stem may find a way between buttons.
                const float laidOutLeft = frameBox.left() + (side == 1 ? framed.width - box.width : 0);
                std::vector<float> lefts{laidOutLeft, frameBox.center().x - tail, nearest - tail, farthest - tail};
                for (float tip = nearest + talkTailStep; tip < farthest; tip += talkTailStep)
                    lefts.push_back(tip - tail);
                const float lowest = tutorialScreenMargin;
                const float highest = std::max(lowest, screen.width - tutorialScreenMargin - box.width);
                for (const bool below : {false, true})
                    for (const float lift : liftsOf(coverable, frameBox, gap, box.height, below, screen.height)) {
                        const float bottom =
                            below ? frameBox.bottom() - gap - lift - box.height : frameBox.top() + gap + lift;
                        if (bottom + box.height < 0 || bottom > screen.height)
                            break;
                        for (const float wanted : lefts) {
                            const float left = std::clamp(wanted, lowest, highest);
                            const engine::Rect place{{left, bottom}, box};
                            const float tip = left + tail;
                            // The stem of a box that stands off hides what it crosses too.
                            const engine::Rect stemPlace{{std::clamp(tip, nearest, farthest) - stemHalfWidth,
                                                          below ? bottom + box.height : frameBox.top()},
                                                         {2 * stemHalfWidth, lift + gap}};
                            float cost = coverable.cost(place) +
                                         offScreenCost * (area(place) - area(common(place, screenBox))) +
                                         liftCost * lift * box.width +
                                         (lift > 0 ? stemCost * coverable.cost(stemPlace, true) : 0) +
                                         shrinkCost * static_cast<float>(step);
                            if (list)
                                cost += outsideListCost * (area(place) - area(common(place, *list)));
                            // A tail beside the frame points at something else.
                            if (tip < nearest - 1 || tip > farthest + 1)
                                cost += strayTailCost;
                            // On a tie the earlier place stays: close above the target, as laid out, first.
                            if (cost + 1 < bestCost) {
                                bestCost = cost;
                                best = {width, mirrored, left, below, lift, box.height};
                            }
                        }
                    }
            }
        }
    }

    // Where every place over and under the frame hides something, as between the rows of a list whose buttons stand
    // in one column, the box may stand beside the frame instead, on what it would hide least.
    bool beside = false;
    const float bestAboveOrBelow = bestCost;
    for (const float width : widths) {
        if (!picture || bestAboveOrBelow < coveredButtonCost)
            break;
        for (std::size_t step = 0; step < talkBoxHeights.size(); ++step) {
            const float height = boxSize.height * talkBoxHeights[step];
            if (!textFits(width < widths.front() ? foldedText : textWidth, textSize.height * talkBoxHeights[step]))
                break;
            const float wide = width + sideTailWidth;
            for (const bool right : {false, true}) {
                const float left = right ? frameBox.right() + sideGap : frameBox.left() - sideGap - wide;
                const engine::Rect place{{left, frameBox.center().y - height / 2}, {wide, height}};
                float cost = coverable.cost(place) + offScreenCost * (area(place) - area(common(place, screenBox))) +
                             shrinkCost * static_cast<float>(step);
                if (list)
                    cost += outsideListCost * (area(place) - area(common(place, *list)));
                if (cost + 1 < bestCost) {
                    bestCost = cost;
                    beside = true;
                    best = {wide, right, left, false, 0, height};
                }
            }
        }
    }

    const bool folded = best.width < widths.front() || (beside && best.width - sideTailWidth < widths.front());
    if (picture) {
        if (boxPicture.empty())
            boxPicture = picture->getTextureName();
        picture->loadTexture(beside ? sideTalkBoxPicture : std::string_view(boxPicture));
    }
    // A lower box has a text as much lower, which stands as high in it as laid out; beside the frame the text keeps
    // to the middle of the box, off its tail.
    talkBox->setContentSize({best.width, best.height});
    text->setContentSize({folded ? foldedText : textWidth, textSize.height * best.height / boxSize.height});
    text->setPositionY(best.height * (beside ? 0.5f : textRise));
    text->setWrapping(folded);
    const float tailSide = beside ? (best.mirrored ? sideTailWidth : -sideTailWidth) : 0;
    text->setPositionX((best.width + tailSide) / 2);
    if (picture)
        picture->setFlippedX(best.mirrored);
    talkBox->setScaleY(best.below ? -1.0f : 1.0f);
    text->setScaleY(best.below ? -1.0f : 1.0f);
    const float anchorX = talkBox->getAnchorPoint().x * best.width;
    const float edge = beside       ? frameBox.center().y - best.height / 2
                       : best.below ? frameBox.bottom() - gap - best.lift
                                    : frameBox.top() + gap + best.lift;
    talkBox->setPosition(frame->convertToNodeSpace({best.left + anchorX, edge}));

    // A box that stands off keeps a stem from its tail's tip to the frame.
    if (!stem || !stemCore)
        return;
    stem->setVisible(best.lift > 0);
    if (best.lift <= 0)
        return;
    const float tip = std::clamp(best.left + tailTip(picture, best.width, best.mirrored), nearest, farthest);
    // From just inside the frame's edge to the inside of the box, which is drawn over the stem's end.
    const float length = best.lift + gap + talkTailDepth + stemOverlap;
    const float from = best.below ? frameBox.bottom() + stemOverlap - length : frameBox.top() - stemOverlap;
    stem->setPosition(frame->convertToNodeSpace({tip, from}));
    stem->setContentSize({stem->getContentSize().width, length});
    stemCore->setContentSize({stemCore->getContentSize().width, length});
    stemCore->setPosition({stem->getContentSize().width / 2, 0});
}

void MainScene::Tutorial::follow(const engine::Node* node)
{
    if (!frame->isVisible())
        return;
    // A target gone, hidden or scrolled out of its list's view takes its hint with it.
    bool inView = node && node->isShown();
    const engine::Vec2 world =
        node && node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : engine::Vec2{};
    for (const engine::Node* up = node ? node->getParent() : nullptr; up && inView; up = up->getParent())
        if (dynamic_cast<const engine::ScrollView*>(up)) {
            inView = worldBox(up).contains(worldBox(node).center());
            break;
        }
    if (!inView || underAScreen()) {
        hide();
        return;
    }
    frame->setPosition(frame->getParent()->convertToNodeSpace(world));
}

bool MainScene::Tutorial::underAScreen() const
{
    // A hint of the main screen goes while a screen or a question stands over the main screen, wherever it lies.
    if (!MainScene::layer || !frame || frame->getParent() != MainScene::layer->rootNode.get())
        return false;
    for (const engine::Node* holder : {MainScene::layer->popupNode, MainScene::layer->modalNode})
        if (holder)
            for (const engine::Ref<engine::Node>& child : holder->getChildren())
                if (child->isVisible())
                    return true;
    return false;
}

void MainScene::Tutorial::hide()
{
    if (!frame)
        return;
    frame->unschedule(followKey);
    if (frame->isVisible()) {
        frame->stopAllActions();
        frame->setVisible(false);
    }
}

void MainScene::hideTutorials()
{
    for (Tutorial& tutorial : tutorials)
        tutorial.hide();
}

void MainScene::setGroupExitUI(bool visible)
{
    // A full-screen fight covers the lists that the quick button serves; a menu left open would come back after.
    if (!visible)
        hideQuickMenu();
    // Without the top bar the bubbles may rise to the screen's top.
    TalkBubbles::ceiling = visible ? topBarLowest : std::numeric_limits<float>::max();
    for (engine::Node* node : {topLNode, topRNode, listNode, bottomCNode, bottomRNode, popupNode, modalNode})
        if (node)
            node->setVisible(visible);
    actionNode->setPositionY(visible ? GameMaster::getInstance()->getListPos().y : 0);
}

void MainScene::lowerBottomPanel(float points)
{
    actionNode->setPositionY(GameMaster::getInstance()->getListPos().y - points);
}

void MainScene::hideTopMenu()
{
    // A fight covers what the hints point at.
    hideTutorials();
    for (int index = 1; index <= 6; ++index)
        if (engine::Node* button = topRNode->getChildByName("topButton" + std::to_string(index)))
            button->setVisible(false);
    if (engine::Node* round = iconButton->getChildByName("roundLabel"))
        round->setVisible(false);
    for (const char* name : {"eventButton", "ostButton", "outgoingButton", "noteButton", "subeButton", "chusukButton"})
        if (engine::Node* button = topLNode->getChildByName(name))
            button->setVisible(false);
    for (const char* name : {"chatButton", "medalButton", "giftButton"})
        if (engine::Node* button = topRNode->getChildByName(name))
            button->setVisible(false);
    if (auto* icon = dynamic_cast<engine::Widget*>(iconButton))
        icon->setEnabled(false);
    if (infoBox)
        infoBox->setTouchEnabled(false);
    // A fight's panel comes down over the tip bar's upper edge; the tip would show cut.
    if (tipLabel)
        tipLabel->setVisible(false);
}

void MainScene::showTopMenu()
{
    if (tipLabel)
        tipLabel->setVisible(true);
    for (int index = 1; index <= 6; ++index)
        if (engine::Node* button = topRNode->getChildByName("topButton" + std::to_string(index)))
            button->setVisible(true);
    if (engine::Node* round = iconButton->getChildByName("roundLabel"))
        round->setVisible(true);
    for (const char* name : {"eventButton", "outgoingButton", "noteButton", "subeButton"})
        if (engine::Node* button = topLNode->getChildByName(name))
            button->setVisible(true);
    for (const char* name : {"chatButton", "medalButton"})
        if (engine::Node* button = topRNode->getChildByName(name))
            button->setVisible(true);
    showEventButtons();
    if (auto* icon = dynamic_cast<engine::Widget*>(iconButton))
        icon->setEnabled(true);
    if (infoBox)
        infoBox->setTouchEnabled(true);
}
