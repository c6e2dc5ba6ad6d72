/*
 * Shows two waiting indicators, one built from a layout and one built in code over the whole
 * screen. Each adds up the frame time in `update` and removes itself once its limit has passed, if
 * nobody removed it before. Both take the Back key without closing. Each class keeps a static
 * pointer to its latest instance, which the destructor clears. Only the full-screen one carries a
 * message and a function to run on timeout.
 */
#include "app/BottomLoadingPopup.h"

#include "core/DataLoader.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

constexpr float turnSeconds = 5;
// Alpha out of 255, about a fifth, used for the dim of both indicators.
constexpr int dimOpacity = 50;
constexpr float markScale = 0.75f;
constexpr float messageSize = 32;
constexpr float messageHeightShare = 0.3f;
constexpr float messageWidthShare = 0.75f;
constexpr float messageOutline = 2;
constexpr int messageTag = 1;

} // namespace

void spinForever(engine::Node* node)
{
    // A null node is accepted, so a layout without the image simply shows no turning mark.
    if (node)
        node->runAction(engine::act::forever(engine::act::rotateBy(turnSeconds, -360)));
}

BottomLoadingPopup* BottomLoadingPopup::layer = nullptr;

engine::Ref<BottomLoadingPopup> BottomLoadingPopup::create()
{
    return engine::make<BottomLoadingPopup>();
}

BottomLoadingPopup::BottomLoadingPopup()
{
    layer = this;
    // The layout is loaded here because the base initialisation expects `rootNode` to be set
    // already.
    rootNode = engine::loadLayout("BottomLoadingPopup.csb");
}

BottomLoadingPopup::~BottomLoadingPopup()
{
    // A newer indicator may have taken the pointer since; the check keeps an older one from
    // clearing it.
    if (layer == this)
        layer = nullptr;
}

bool BottomLoadingPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    setKeypadEnabled(true);
    loadingImage = listNode->getChildByName("loadingImage");
    spinForever(loadingImage);
    loadingBack = listNode->getChildByName("loadingBack");
    if (modalBack)
        modalBack->setContentSize(visibleSize);
    // Just one dim is shown: the layout's own `loadingBack` if it has one, with `modalBack` hidden
    // so that the two do not add up, and otherwise `modalBack`.
    if (loadingBack) {
        loadingBack->setContentSize(visibleSize);
        if (auto* panel = dynamic_cast<engine::Panel*>(loadingBack)) {
            // Only the alpha is replaced; the colour chosen in the layout stays.
            engine::Color color = panel->getBackgroundColor();
            color.a = dimOpacity;
            panel->setBackgroundColor(color);
        }
        if (modalBack)
            modalBack->setVisible(false);
    } else if (modalBack) {
        modalBack->setVisible(true);
    }
    scheduleUpdate();
    return true;
}

void BottomLoadingPopup::update(float dt)
{
    elapsed += dt;
    // Time is counted from the first update and never reset, so `setTimeout` sets the total wait,
    // not an extension. Removal may destroy this object, so nothing may touch its members
    // afterwards.
    if (elapsed > timeout)
        removeFromParent();
}

void BottomLoadingPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back)
        BackKey::take();
}

FullLoadingPopup* FullLoadingPopup::layer = nullptr;

engine::Ref<FullLoadingPopup> FullLoadingPopup::create()
{
    return engine::make<FullLoadingPopup>();
}

FullLoadingPopup::FullLoadingPopup()
{
    layer = this;
}

FullLoadingPopup::~FullLoadingPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool FullLoadingPopup::init()
{
    if (!engine::Layer::init())
        return false;
    setKeypadEnabled(true);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto dim = engine::make<engine::Panel>();
    dim->setBackgroundColor({0, 0, 0, dimOpacity});
    dim->setContentSize(visible);
    dim->setAnchorPoint({0, 0});
    dim->setPosition(0, 0);
    // A touchable panel with no handler still takes every touch, so nothing below it can be pressed.
    dim->setTouchEnabled(true);
    // A plain pointer for `dataSet`; the child added on the next line keeps the panel alive after
    // the local reference ends.
    panel = dim;
    addChild(dim);
    auto mark = engine::make<engine::Sprite>("loading_mark.png");
    mark->setScale(markScale);
    mark->setPosition(visible.width / 2, visible.height / 2);
    dim->addChild(mark);
    spinForever(mark);
    scheduleUpdate();
    return true;
}

void FullLoadingPopup::dataSet(std::function<void()> timeoutCallback, const std::string& message)
{
    // The callback is stored before the early return, so a wait without a message still has its
    // timeout. Call this after `init`, which creates the panel the text is added to.
    onTimeout = std::move(timeoutCallback);
    if (message.empty())
        return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto text = engine::make<engine::Text>(message, DataLoader::getInstance()->languageFontName, messageSize);
    // On a visible area of 750 x 1334 the box is 562.5 x 400.2. The same height share also places
    // the text, at y 400.2, below the mark in the middle.
    text->setContentSize({visible.width * messageWidthShare, visible.height * messageHeightShare});
    text->setWrapping(true);
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Center);
    text->setTextColor({255, 255, 255, 255});
    text->setOutline({0, 0, 0, 255}, messageOutline);
    text->setPosition(visible.width * 0.5f, visible.height * messageHeightShare);
    // With cascading off, the panel's faint opacity and its colour are not passed on to the
    // message, which stays fully readable.
    text->setCascadeOpacityEnabled(false);
    panel->setCascadeColorEnabled(false);
    panel->setCascadeOpacityEnabled(false);
    panel->addChild(text, 1, messageTag);
}

void FullLoadingPopup::update(float dt)
{
    elapsed += dt;
    if (elapsed <= loadingTimeout)
        return;
    // Removal can drop the last reference, so the object is held until the end and the callback is
    // copied first. The callback runs after the removal and may therefore put up a new indicator.
    engine::Ref<FullLoadingPopup> keep(this);
    const auto copy = onTimeout;
    removeFromParent();
    if (copy)
        copy();
}

void FullLoadingPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back)
        BackKey::take();
}
