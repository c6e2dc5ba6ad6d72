/*
 * Sets up a screen from its layout root and turns the layout's texts into the player's language.
 * The subclass fills `rootNode` first; `init` then finds the anchors, places them, stretches the
 * background and adds the root as a child. The text functions come in pairs: the one taking a node
 * and a name finds the text, passes it to the other and returns it, null when it was not found.
 * The fitting functions build on `localText`, which in turn builds on `localFontTTF`.
 */
#include "app/BaseLayer.h"

#include "core/AUtil.h"
#include "core/DataLoader.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr engine::Color pressedQuickText{255, 255, 0, 255};
/// The languages whose font is drawn a fifth larger.
constexpr std::array enlargedLanguages{1, 19};

// Read afresh on each call, so a change of language affects the texts treated after it, not those
// already done.
int currentLanguage()
{
    return DataLoader::getInstance()->language;
}

/// The named text, found in every language: the callers keep it, while the functions that act on it leave the
/// layout's own language alone.
engine::Text* findText(const engine::Node* node, std::string_view name)
{
    return node ? node->findChild<engine::Text>(name) : nullptr;
}

} // namespace

// The sizes are read through `director`, so that member must stay declared before them in the
// class; members are initialised in the order of declaration.
BaseLayer::BaseLayer()
    : director(engine::Director::getInstance()), visibleSize(director->getVisibleSize()),
      frameSize(director->getFrameSize())
{}

bool BaseLayer::init()
{
    if (!engine::Layer::init())
        return false;
    // A screen without a layout is valid: its anchors stay null and it succeeds here.
    if (!rootNode)
        return true;
    // An anchor the layout lacks is stored as null and skipped by `resetNodePos`, so subclasses
    // must check the optional ones.
    for (int index = 0; index < anchorCount; ++index)
        anchors[index] = rootNode->getChildByName(anchorNames[index]);
    resetNodePos();
    if (engine::Node* back = rootNode->getChildByName("back"))
        coverVisibleArea(back);
    if (engine::Node* tempBack = rootNode->getChildByName("tempBack"))
        tempBack->setVisible(false);
    addChild(rootNode);
    rootNode->setPosition(0, 0);
    return true;
}

void BaseLayer::addChild(engine::Node* child)
{
    // The counter starts at 1 and doubles as the z order: the first child gets 1, the next 2, and
    // order 0 stays free for `addChildBack`.
    engine::Node::addChild(child, childCount++);
}

void BaseLayer::addChildBack(engine::Node* node)
{
    engine::Node::addChild(node, 0, "back");
    coverVisibleArea(node);
}

void BaseLayer::coverVisibleArea(engine::Node* node) const
{
    const engine::Size size = node->getContentSize();
    // An empty node has nothing to scale and would divide by zero below.
    if (size.width <= 0 || size.height <= 0)
        return;
    // The larger ratio covers both directions. On a visible area of 750 x 1334, a 750 x 1000
    // picture gets max(1, 1.334) and becomes 1000.5 x 1334, with about 125 over on each side.
    const float scale = std::max(visibleSize.width / size.width, visibleSize.height / size.height);
    node->setScale(scale);
    // It stands on the screen's bottom, where the scenes put their street, and what is left over goes off the top.
    const engine::Vec2 anchor = node->getAnchorPoint();
    // The anchor terms make the result independent of the node's anchor. For the 1000.5 x 1334
    // picture, a centre anchor gives (375, 667) and a bottom-left anchor (-125.25, 0), which is
    // the same place on screen.
    node->setPosition(visibleSize.width / 2 + (anchor.x - 0.5f) * size.width * scale, anchor.y * size.height * scale);
}

void BaseLayer::touchQuickEvent(engine::Text* text, engine::TouchPhase phase, engine::Color color)
{
    if (phase == engine::TouchPhase::Began)
        text->setTextColor(pressedQuickText);
    else if (phase != engine::TouchPhase::Moved)
        text->setTextColor(color);
}

void BaseLayer::resetNodePos()
{
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // The entries follow the order of the `Anchor` enum and of `anchorNames`; all three must be
    // changed together.
    const std::array<engine::Vec2, anchorCount> places{
        engine::Vec2{0, h}, {w / 2, h},     {w, h},     {0, 0},    {w / 2, 0},
        engine::Vec2{w, 0}, {w / 2, h / 2}, {0, h / 2}, {w, h / 2}};
    for (int index = 0; index < anchorCount; ++index)
        if (anchors[index])
            anchors[index]->setPosition(places[index]);
}

void BaseLayer::localFontTTF(engine::Text* text)
{
    const int language = currentLanguage();
    if (!text || language == layoutLanguage)
        return;
    const bool enlarged = std::ranges::find(enlargedLanguages, language) != enlargedLanguages.end();
    // The mark of an enlarged text lives in its own field, apart from the user data that menus use as an index.
    auto& mark = text->userObject();
    // The mark makes the growth happen once, however often the text is treated; the font name
    // below is set every time.
    if (enlarged && !mark.has_value()) {
        const float size = text->getFontSize();
        // The grown size is rounded down and then up to an even number: 24 gives 28.8 and ends at
        // 28, while 26 gives 31.2, then 31, and ends at 32.
        int grown = static_cast<int>(std::floor(size + size * enlargedShare));
        if (grown % 2 != 0)
            ++grown;
        text->setFontSize(static_cast<float>(grown));
        mark = grown;
    }
    const std::string& font = DataLoader::getInstance()->languageFontName;
    if (!font.empty())
        text->setFontName(font);
}

engine::Text* BaseLayer::localFontTTF(const engine::Node* node, std::string_view name)
{
    engine::Text* text = findText(node, name);
    localFontTTF(text);
    return text;
}

void BaseLayer::localText(engine::Text* text)
{
    if (!text || currentLanguage() == layoutLanguage)
        return;
    // The text's present string is the key for the lookup, so this belongs on a text that still
    // holds its layout wording; a second call would look up the translation.
    const std::string base = text->getString();
    localFontTTF(text);
    text->setString(DataLoader::getInstance()->getLocalizedString(base, true));
}

engine::Text* BaseLayer::localText(const engine::Node* node, std::string_view name)
{
    engine::Text* text = findText(node, name);
    localText(text);
    return text;
}

void BaseLayer::localFitWidthText(engine::Text* text, float minSize)
{
    // In the layout's language the text also skips the fitting and keeps the size it was designed
    // with.
    if (!text || currentLanguage() == layoutLanguage)
        return;
    // Translation and font come first, because the fitting has to work on the final string.
    localText(text);
    AUtil::fitTextCustomSizeWidth(text, minSize);
}

engine::Text* BaseLayer::localFitWidthText(const engine::Node* node, std::string_view name, float minSize)
{
    engine::Text* text = findText(node, name);
    localFitWidthText(text, minSize);
    return text;
}

void BaseLayer::localFitHeightText(engine::Text* text, float minSize)
{
    if (!text || currentLanguage() == layoutLanguage)
        return;
    localText(text);
    AUtil::fitTextCustomSizeHeight(text, minSize);
}

engine::Text* BaseLayer::localFitHeightText(const engine::Node* node, std::string_view name, float minSize)
{
    engine::Text* text = findText(node, name);
    localFitHeightText(text, minSize);
    return text;
}

void BaseLayer::localFontSystem(engine::Text* text)
{
    if (text)
        text->setFontName("SystemFont");
}

void ANodeUI::init(float dx, float dy)
{
    if (!node)
        return;
    // The current position becomes `home`, so this is to be called while the node is still where
    // the layout put it; a second call would take the shifted place as home.
    home = node->getPosition();
    moved = {home.x + dx, home.y + dy};
    node->setPosition(moved);
}

void BaseLayer::showPanelWhole(engine::Node* panel, engine::Node* dim) const
{
    constexpr float margin = 10;
    const float room = visibleSize.height - 2 * margin;
    const float height = panel->getContentSize().height;
    // The panel only ever shrinks here: with 1000 visible, the room is 980 and a panel 1225 high
    // is scaled to 0.8. One that fits keeps the scale it has.
    if (height > room)
        panel->setScale(room / height);
    const engine::Vec2 centre{visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2};
    // Going through world space puts the panel in the right place whichever parent it hangs from,
    // but it must already have one.
    panel->setPosition(panel->getParent()->convertToNodeSpace(convertToWorldSpace(centre)));
    if (dim) {
        // Wherever the dim hangs from, it lies over the visible area from corner to corner.
        const engine::Vec2 hook = dim->getAnchorPoint();
        dim->setContentSize(visibleSize);
        dim->setPosition(dim->getParent()->convertToNodeSpace(convertToWorldSpace(
            visibleOrigin + engine::Vec2{hook.x * visibleSize.width, hook.y * visibleSize.height})));
    }
}
