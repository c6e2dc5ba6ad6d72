#include "engine/ui/Widget.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {

constexpr Vec2 centerAnchor{0.5f, 0.5f};

bool insideBox(const Node& node, Vec2 world)
{
    const Vec2 local = node.convertToNodeSpace(world);
    const Size size = node.getContentSize();
    return Rect{{}, size}.contains(local);
}

} // namespace

Widget::Widget()
{
    setAnchorPoint(centerAnchor);
}

Widget::Widget(const Widget& other) : Node(other), enabled(other.enabled) {}

Ref<Node> Widget::copy() const
{
    return Ref<Widget>::adopt(new Widget(*this));
}

void Widget::setTouchHandler(TouchHandler newHandler)
{
    handler = std::move(newHandler);
    setTouchEnabled(true);
}

void Widget::onTap(std::function<void()> tap)
{
    setTouchHandler([tap = std::move(tap)](Widget*, TouchPhase phase) {
        if (phase == TouchPhase::Ended)
            tap();
    });
}

const Touch& Widget::getTouch() const
{
    return touch;
}

bool Widget::isEnabled() const
{
    return enabled;
}

void Widget::setEnabled(bool on)
{
    enabled = on;
    if (!on)
        setHighlighted(false);
}

bool Widget::isHighlighted() const
{
    return highlighted;
}

Rect Widget::getTouchArea() const
{
    return {{}, getContentSize()};
}

bool Widget::hitTest(Vec2 world) const
{
    if (!getTouchArea().contains(convertToNodeSpace(world)))
        return false;
    for (const Node* above = getParent(); above; above = above->getParent())
        if (above->isClippingEnabled() && !insideBox(*above, world))
            return false;
    return true;
}

bool Widget::isEnabledInTree() const
{
    for (const Node* node = this; node; node = node->getParent())
        if (const auto* widget = dynamic_cast<const Widget*>(node); widget && !widget->enabled)
            return false;
    return true;
}

void Widget::setHighlighted(bool on)
{
    highlighted = on;
}

std::vector<Ref<ScrollView>> Widget::scrollViewsAround()
{
    std::vector<Ref<ScrollView>> views;
    // One that takes no touches leaves its drags to the views around it.
    for (Node* node = this; node; node = node->getParent())
        if (auto* scroll = dynamic_cast<ScrollView*>(node); scroll && scroll->isTouchEnabled())
            views.emplace_back(scroll);
    return views;
}

bool Widget::offerToScrollView(TouchPhase phase, const Touch& offered)
{
    if (ScrollView* owner = touchOwner) {
        owner->interceptTouch(phase, offered);
        if (phase != TouchPhase::Moved)
            touchOwner = nullptr;
        return true;
    }
    const std::vector<Ref<ScrollView>> views = scrollViewsAround();
    if (phase != TouchPhase::Moved) {
        for (const Ref<ScrollView>& view : views)
            view->interceptTouch(phase, offered);
        return false;
    }
    // The nearest view that turns the touch into its drag owns it; the others let go of it.
    for (const Ref<ScrollView>& view : views) {
        if (view->interceptTouch(phase, offered)) {
            touchOwner = view.get();
            break;
        }
    }
    if (!touchOwner)
        return false;
    for (const Ref<ScrollView>& view : views)
        if (view != touchOwner.get())
            view->interceptTouch(TouchPhase::Cancelled, offered);
    return true;
}

void Widget::raise(TouchPhase phase)
{
    if (!handler)
        return;
    // The handler may replace itself or remove this widget.
    const Ref<Widget> keepAlive(this);
    const TouchHandler current = handler;
    current(this, phase);
}

bool Widget::onTouchBegan(const Touch& began)
{
    if (!isEnabledInTree() || !hitTest(began.location))
        return false;
    const Ref<Widget> keepAlive(this);
    touch = began;
    touchOwner = nullptr;
    setHighlighted(true);
    offerToScrollView(TouchPhase::Began, began);
    handleTouch(TouchPhase::Began, began);
    raise(TouchPhase::Began);
    return true;
}

void Widget::onTouchMoved(const Touch& moved)
{
    const Ref<Widget> keepAlive(this);
    touch = moved;
    if (touchOwner) {
        offerToScrollView(TouchPhase::Moved, moved);
        return;
    }
    if (offerToScrollView(TouchPhase::Moved, moved)) {
        setHighlighted(false);
        touch.phase = TouchPhase::Cancelled;
        handleTouch(TouchPhase::Cancelled, touch);
        raise(TouchPhase::Cancelled);
        return;
    }
    setHighlighted(hitTest(moved.location));
    handleTouch(TouchPhase::Moved, moved);
    raise(TouchPhase::Moved);
}

void Widget::onTouchEnded(const Touch& ended)
{
    const Ref<Widget> keepAlive(this);
    touch = ended;
    const bool takenOver = touchOwner;
    setHighlighted(false);
    offerToScrollView(TouchPhase::Ended, ended);
    if (takenOver)
        return;
    const bool inside = !cancelsOutside() || hitTest(ended.location);
    const TouchPhase phase = inside ? TouchPhase::Ended : TouchPhase::Cancelled;
    touch.phase = phase;
    // Tapping anything else puts the keyboard away; dragging a list does not.
    Director* director = Director::getInstance();
    if (TextInputTarget* typing = director->getTextInputTarget();
        phase == TouchPhase::Ended && typing && typing != dynamic_cast<TextInputTarget*>(this))
        director->setTextInputTarget(nullptr);
    handleTouch(phase, touch);
    raise(phase);
}

void Widget::onTouchCancelled(const Touch& cancelled)
{
    const Ref<Widget> keepAlive(this);
    touch = cancelled;
    const bool takenOver = touchOwner;
    setHighlighted(false);
    offerToScrollView(TouchPhase::Cancelled, cancelled);
    if (takenOver)
        return;
    handleTouch(TouchPhase::Cancelled, cancelled);
    raise(TouchPhase::Cancelled);
}

Panel::Panel()
{
    setAnchorPoint({0, 0});
}

Ref<Node> Panel::copy() const
{
    return Ref<Panel>::adopt(new Panel(*this));
}

void Panel::setBackgroundColor(Color color)
{
    background = color;
}

Color Panel::getBackgroundColor() const
{
    return background;
}

void Panel::setBackgroundImage(std::string_view picture)
{
    backgroundFrame = ui::findPicture(picture);
}

void Panel::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    const Rect box{{}, getContentSize()};
    if (background.a > 0)
        renderer.drawFrame(nullptr, box, toWorld, background * color);
    if (backgroundFrame)
        renderer.drawFrame(backgroundFrame, box, toWorld, color);
}

namespace ui {

Ref<SpriteFrame> findPicture(std::string_view picture)
{
    if (picture.empty())
        return nullptr;
    return SpriteFrameCache::getInstance()->get(picture);
}

Ref<SpriteFrame> cropFrame(const SpriteFrame& frame, float fraction, bool fromRight)
{
    auto part = make<SpriteFrame>();
    part->name = frame.name;
    part->texture = frame.texture;
    part->rect = frame.rect;
    part->rect.size.width = frame.rect.size.width * fraction;
    if (fromRight)
        part->rect.origin.x += frame.rect.size.width - part->rect.size.width;
    return part;
}

} // namespace ui

} // namespace engine
