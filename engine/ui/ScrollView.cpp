/*
 * Scrolls children by moving one inner container under a clipped window, and stacks widgets in it
 * as a list. Heights grow upwards, so a container at 0 shows its bottom edge and one at
 * `lowestPosition()`, which is zero or negative, its top. Touches feed `dragBy`, and release hands
 * over to `update`, which runs the fling and then the return into bounds. Drag, wheel and `update`
 * all move through `scrollTo`, which leaves a rest pending that `comeToRest` reports once.
 * `ListView` keeps `items` in step with the container through `syncItems` and lays them out in
 * `refresh`.
 */
#include "engine/ui/ScrollView.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Seconds of finger movement that give the speed at release.
constexpr double velocitySpan = 0.1;
/// Below this speed, in points a second, inertia stops.
constexpr float restingSpeed = 20;
/// The share of its speed that a flung view keeps after one second, inside the bounds and beyond them.
constexpr float keptSpeedPerSecond = 0.05f;
constexpr float keptSpeedBeyondBounds = 0.0001f;
/// How quickly a view beyond its bounds returns: the share of the way covered in a second is about this many times.
constexpr float bounceBackRate = 12;
/// Closer than this to its bound, a returning view snaps to it.
constexpr float snapDistance = 0.5f;
/// Beyond its bounds, a drag moves the view this share of the finger's way, and at most this share of the view.
constexpr float dragResistance = 0.5f;
constexpr float maxOvershoot = 0.3f;

constexpr float barWidth = 6;
constexpr float barMargin = 3;
constexpr float barMinLength = 30;
constexpr Color barColor{255, 255, 255, 150};
constexpr float barShownSeconds = 0.6f;
constexpr float barFadeSeconds = 0.3f;

constexpr float fullPercent = 100;

float approach(float value, float target, float share)
{
    return value + (target - value) * share;
}

} // namespace

/// The node that holds a scroll view's children and moves under its window.
class ScrollView::Container : public Node {
public:
    Container() = default;

protected:
    Container(const Container& other) = default;
    Ref<Node> copy() const override { return Ref<Container>::adopt(new Container(*this)); }
};

ScrollView::ScrollView()
{
    setTouchEnabled(true);
    setClippingEnabled(true);
    inner();
}

ScrollView::~ScrollView() = default;

// The container pointer is left out, since it belongs to the original. Its size and position are
// kept as plain values, which the getters answer with until the copy has a container of its own.
// The handler and any movement under way do not carry over.
ScrollView::ScrollView(const ScrollView& other)
    : Panel(other), copiedInnerSize(other.getInnerContainerSize()),
      copiedInnerPosition(other.getInnerContainerPosition()), direction(other.direction), bounce(other.bounce),
      inertia(other.inertia), scrollBar(other.scrollBar), barAutoHide(other.barAutoHide)
{}

Ref<Node> ScrollView::copy() const
{
    return Ref<ScrollView>::adopt(new ScrollView(*this));
}

// Asks `Node::getChildren` because the override goes through `inner()`, which would call back here
// without end while `container` is null.
void ScrollView::findCopiedContainer() const
{
    // A copy is handed the clone of the original's container as its first child.
    for (const Ref<Node>& child : Node::getChildren())
        if (auto* found = dynamic_cast<Container*>(child.get()))
            container = found;
}

ScrollView::Container& ScrollView::inner() const
{
    if (!container)
        findCopiedContainer();
    if (!container) {
        auto fresh = make<Container>();
        fresh->setContentSize(copiedInnerSize);
        fresh->setPosition(copiedInnerPosition);
        // Without a container, the holder is the view itself.
        const_cast<ScrollView*>(this)->Node::addChild(fresh.get(), 0);
        container = fresh;
    }
    return *container;
}

Node* ScrollView::childHolder()
{
    if (!container)
        findCopiedContainer();
    return container.get();
}

const std::vector<Ref<Node>>& ScrollView::getChildren() const
{
    return inner().getChildren();
}

void ScrollView::onEnter()
{
    Panel::onEnter();
    scheduleUpdate();
}

Node* ScrollView::getInnerContainer() const
{
    return &inner();
}

Size ScrollView::getInnerContainerSize() const
{
    return container ? container->getContentSize() : copiedInnerSize;
}

// The container is never smaller than the view, and each call puts it back at the top without an
// event. A view 100 high with content of 300 places it at -200.
void ScrollView::setInnerContainerSize(Size size)
{
    const Size view = getContentSize();
    size = {std::max(size.width, view.width), std::max(size.height, view.height)};
    inner().setContentSize(size);
    inner().setPosition(0, view.height - size.height);
}

Vec2 ScrollView::getInnerContainerPosition() const
{
    return container ? container->getPosition() : copiedInnerPosition;
}

// Takes the position as given, beyond the bounds too, and raises `Moved` alone. No rest becomes
// pending, so a jump gives no `Scrolling` or `ScrollEnded`, and the bar is not shown again.
void ScrollView::setInnerContainerPosition(Vec2 position)
{
    if (position == inner().getPosition())
        return;
    inner().setPosition(position);
    raise(Event::Moved);
}

void ScrollView::setContentSize(Size size)
{
    Panel::setContentSize(size);
    setInnerContainerSize(getInnerContainerSize());
}

// The `min` with 0 leaves content no larger than the view without room to scroll, and gives
// `clamp` a lower limit that is never above its upper one.
Vec2 ScrollView::lowestPosition() const
{
    const Size view = getContentSize();
    const Size size = getInnerContainerSize();
    return {std::min(0.0f, view.width - size.width), std::min(0.0f, view.height - size.height)};
}

Vec2 ScrollView::clamp(Vec2 position) const
{
    const Vec2 low = lowestPosition();
    return {std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f)};
}

Vec2 ScrollView::alongAxes(Vec2 offset) const
{
    switch (direction) {
    case Direction::Vertical: return {0, offset.y};
    case Direction::Horizontal: return {offset.x, 0};
    case Direction::Both: break;
    }
    return offset;
}

bool ScrollView::outOfBounds() const
{
    return clamp(getInnerContainerPosition()) != getInnerContainerPosition();
}

void ScrollView::jumpToTop()
{
    setInnerContainerPosition({getInnerContainerPosition().x, lowestPosition().y});
}

void ScrollView::jumpToBottom()
{
    setInnerContainerPosition({getInnerContainerPosition().x, 0});
}

// 0 is the top and 100 the bottom. With a lowest position of -200, 25 per cent gives -200 * 0.75 =
// -150.
void ScrollView::jumpToPercentVertical(float percent)
{
    const float share = std::clamp(percent, 0.0f, fullPercent) / fullPercent;
    setInnerContainerPosition({getInnerContainerPosition().x, lowestPosition().y * (1 - share)});
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    const float share = std::clamp(percent, 0.0f, fullPercent) / fullPercent;
    setInnerContainerPosition({lowestPosition().x * share, getInnerContainerPosition().y});
}

float ScrollView::getScrolledPercentVertical() const
{
    const float low = lowestPosition().y;
    if (low == 0)
        return 0;
    return std::clamp((1 - getInnerContainerPosition().y / low) * fullPercent, 0.0f, fullPercent);
}

void ScrollView::stopAutoScroll()
{
    decelerating = false;
}

void ScrollView::setDirection(Direction newDirection)
{
    direction = newDirection;
}

ScrollView::Direction ScrollView::getDirection() const
{
    return direction;
}

void ScrollView::setBounceEnabled(bool enabled)
{
    bounce = enabled;
}

void ScrollView::setInertiaEnabled(bool enabled)
{
    inertia = enabled;
}

void ScrollView::setScrollBarEnabled(bool enabled)
{
    scrollBar = enabled;
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled)
{
    barAutoHide = enabled;
}

void ScrollView::setEventHandler(Handler newHandler)
{
    handler = std::move(newHandler);
}

void ScrollView::raise(Event event)
{
    if (handler) {
        // The handler may drop the last outside reference to the view or replace `handler`, so
        // both the view and the running function are held until the call returns.
        const Ref<ScrollView> keepAlive(this);
        const Handler current = handler;
        current(this, event);
    }
}

void ScrollView::showBar()
{
    barIdle = 0;
}

void ScrollView::scrollTo(Vec2 position)
{
    if (position == getInnerContainerPosition())
        return;
    const Ref<ScrollView> keepAlive(this);
    inner().setPosition(position);
    showBar();
    restPending = true;
    raise(Event::Moved);
    raise(Event::Scrolling);
}

void ScrollView::comeToRest()
{
    if (!restPending)
        return;
    // Cleared before the events, so that a handler that leads back here does not report the same
    // rest twice.
    restPending = false;
    const Ref<ScrollView> keepAlive(this);
    const Vec2 position = getInnerContainerPosition();
    const Vec2 low = lowestPosition();
    if (direction != Direction::Horizontal && low.y < 0) {
        if (position.y <= low.y)
            raise(Event::ReachedTop);
        if (position.y >= 0)
            raise(Event::ReachedBottom);
    }
    if (direction != Direction::Vertical && low.x < 0) {
        if (position.x >= 0)
            raise(Event::ReachedLeft);
        if (position.x <= low.x)
            raise(Event::ReachedRight);
    }
    raise(Event::ScrollEnded);
}

void ScrollView::dragBy(Vec2 delta)
{
    const Vec2 current = getInnerContainerPosition();
    Vec2 wanted = current + alongAxes(delta);
    if (!bounce) {
        scrollTo(clamp(wanted));
        return;
    }
    // Beyond the bounds the view follows the finger reluctantly, and only so far.
    const Size view = getContentSize();
    // A coordinate inside the bounds equals its clamp, and `resist` returns it untouched.
    // Otherwise `bound` is the edge that was passed.
    const Vec2 bound = clamp(wanted);
    const auto resist = [](float want, float now, float edge, float limit) {
        if (want == edge)
            return want;
        const float beyondNow = now - edge;
        const float step = want - now;
        // Outward means further from the edge; on the way back the view follows the finger fully.
        // With edge 0, position 10 and a limit of 30, a step of 8 gives 14, not 18, and a step of
        // -4 gives 6. At 28, a step of 8 gives 32 and is held at 30.
        const bool outward = (want - edge) * step > 0 && std::abs(want - edge) > std::abs(beyondNow);
        float result = outward ? now + step * dragResistance : want;
        if (std::abs(result - edge) > limit)
            result = edge + std::copysign(limit, result - edge);
        return result;
    };
    wanted = {resist(wanted.x, current.x, bound.x, view.width * maxOvershoot),
              resist(wanted.y, current.y, bound.y, view.height * maxOvershoot)};
    scrollTo(wanted);
}

void ScrollView::releaseDrag()
{
    velocity = {};
    double span = 0;
    Vec2 moved;
    for (auto sample = samples.rbegin(); sample != samples.rend() && clock - sample->time <= velocitySpan; ++sample)
        moved += sample->delta;
    if (!samples.empty())
        span = std::max(clock - samples.front().time, 1.0 / 60);
    span = std::min(span, velocitySpan);
    if (span > 0)
        velocity = alongAxes(moved / static_cast<float>(span));
    samples.clear();
    decelerating = inertia && velocity.length() > restingSpeed;
    // Beyond the bounds the rest is left to `update`, which reports it once the view has come
    // back.
    if (!decelerating && !outOfBounds())
        comeToRest();
}

// Follows the touch from its start, but answers true only for moves while dragging. A drag begins
// when the way from the start point, counted along the scroll axes alone, passes `dragThreshold`,
// so sideways movement over a vertical view does not count.
bool ScrollView::interceptTouch(TouchPhase phase, const Touch& touch)
{
    const Vec2 point = getParent() ? convertToNodeSpace(touch.location) : touch.location;
    switch (phase) {
    case TouchPhase::Began:
        tracking = true;
        dragging = false;
        decelerating = false;
        startPoint = lastPoint = point;
        samples.clear();
        return false;
    case TouchPhase::Moved:
        if (!tracking)
            return false;
        if (!dragging && alongAxes(point - startPoint).length() > dragThreshold)
            dragging = true;
        if (dragging) {
            // A scaled or rotated view moves its container in its own space.
            const Vec2 delta = point - lastPoint;
            samples.push_back({delta, clock});
            dragBy(delta);
        }
        // Kept up to date before the drag starts too, so that its first step is only the latest
        // move and the view does not jump by the threshold.
        lastPoint = point;
        return dragging;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!tracking)
            return false;
        tracking = false;
        if (std::exchange(dragging, false))
            releaseDrag();
        return false;
    }
    return false;
}

bool ScrollView::onWheel(Vec2 location, float steps)
{
    if (!isShown() || !isEnabledInTree() || !hitTest(location))
        return false;
    const Ref<ScrollView> keepAlive(this);
    stopAutoScroll();
    const float distance = steps * wheelStep;
    // Positive steps lead to the top, or to the left in a horizontal view. `Both` scrolls
    // vertically.
    const Vec2 offset = direction == Direction::Horizontal ? Vec2(distance, 0) : Vec2(0, -distance);
    scrollTo(clamp(getInnerContainerPosition() + offset));
    comeToRest();
    return true;
}

void ScrollView::update(float dt)
{
    const Ref<ScrollView> keepAlive(this);
    clock += dt;
    barIdle += dt;
    if (dragging)
        return;
    if (decelerating) {
        Vec2 next = getInnerContainerPosition() + velocity * dt;
        const float kept = outOfBounds() ? keptSpeedBeyondBounds : keptSpeedPerSecond;
        // The power makes the loss of speed independent of the frame rate: inside the bounds, 1000
        // points a second become 50 after one second, however many updates it took.
        velocity = velocity * std::pow(kept, dt);
        if (!bounce) {
            const Vec2 bound = clamp(next);
            if (bound.x != next.x)
                velocity.x = 0;
            if (bound.y != next.y)
                velocity.y = 0;
            next = bound;
        }
        scrollTo(next);
        if (velocity.length() < restingSpeed) {
            decelerating = false;
            if (!outOfBounds())
                comeToRest();
        }
        return;
    }
    if (!tracking && outOfBounds()) {
        const Vec2 bound = clamp(getInnerContainerPosition());
        // At 60 frames a second, a step covers a fifth of the remaining way. The cap of 1 keeps a
        // long frame from passing the bound, and the snap below is needed because shares of what
        // remains never add up to the whole way.
        const float share = std::min(1.0f, dt * bounceBackRate);
        Vec2 next{approach(getInnerContainerPosition().x, bound.x, share),
                  approach(getInnerContainerPosition().y, bound.y, share)};
        if ((next - bound).length() < snapDistance)
            next = bound;
        scrollTo(next);
        if (next == bound)
            comeToRest();
    }
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld, Color inherited)
{
    // The bar comes after the children, to lie over them, and uses the view's own transform, so it
    // does not scroll along.
    Panel::visit(renderer, parentToWorld, inherited);
    if (!scrollBar || !isVisible())
        return;
    float alpha = static_cast<float>(inherited.a) * static_cast<float>(getOpacity()) / (255.0f * 255.0f);
    // Full for 0.6 seconds after the last movement and gone by 0.9: at 0.75 the factor is 1 - 0.15
    // / 0.3 = 0.5.
    if (barAutoHide && barIdle > barShownSeconds)
        alpha *= std::max(0.0f, 1 - (barIdle - barShownSeconds) / barFadeSeconds);
    if (alpha <= 0)
        return;
    const Color shade = barColor.withAlpha(static_cast<std::uint8_t>(static_cast<float>(barColor.a) * alpha));
    const Transform toWorld = parentToWorld * getTransformToParent();
    const Size view = getContentSize();
    const Size size = getInnerContainerSize();
    const Vec2 low = lowestPosition();
    const Vec2 position = getInnerContainerPosition();
    if (direction != Direction::Horizontal && size.height > view.height) {
        // The bar's top stands at the top while the view is at the top.
        const float length = std::max(barMinLength, view.height * view.height / size.height);
        // The size check above keeps `low.y` from being 0. A view of 200 over content of 800 has a
        // bar of 50; at -300 of -600 the share is 0.5 and the bar stands at 150 * 0.5 = 75.
        const float share = std::clamp(1 - position.y / low.y, 0.0f, 1.0f);
        const Rect bar{{view.width - barWidth - barMargin, (view.height - length) * (1 - share)}, {barWidth, length}};
        renderer.drawFrame(nullptr, bar, toWorld, shade);
    }
    if (direction != Direction::Vertical && size.width > view.width) {
        const float length = std::max(barMinLength, view.width * view.width / size.width);
        const float share = std::clamp(position.x / low.x, 0.0f, 1.0f);
        const Rect bar{{(view.width - length) * share, barMargin}, {length, barWidth}};
        renderer.drawFrame(nullptr, bar, toWorld, shade);
    }
}

ListView::ListView() = default;

// `items` is not copied, since it refers to the original's widgets; `syncItems` collects the
// clones from the copy's container.
ListView::ListView(const ListView& other) : ScrollView(other), margin(other.margin) {}

Ref<Node> ListView::copy() const
{
    return Ref<ListView>::adopt(new ListView(*this));
}

void ListView::onEnter()
{
    ScrollView::onEnter();
    refresh();
}

void ListView::pushBackItem(Widget* item)
{
    insertItem(item, getItemCount());
}

// Brings `items` in line with the container before it is used. Widgets that have left are dropped
// and the others keep their order, which can differ from that of the container after an insertion
// in the middle.
void ListView::syncItems() const
{
    Node* holder = getInnerContainer();
    std::erase_if(items, [holder](const Ref<Widget>& item) { return item->getParent() != holder; });
    // Widgets that reached the container by other ways, as in a copy, are items too, in their order.
    for (const Ref<Node>& child : holder->getChildren())
        if (auto* widget = dynamic_cast<Widget*>(child.get());
            widget && std::find(items.begin(), items.end(), widget) == items.end())
            items.push_back(widget);
}

void ListView::insertItem(Widget* item, std::size_t index)
{
    if (!item)
        return;
    syncItems();
    // A widget already in the list is moved: it is taken out first, so `index` counts without it.
    // In A, B, C, inserting A at 2 gives B, C, A. `pushBackItem` would pass 3 there, which the
    // `min` below brings back to 2.
    if (item->getParent() == getInnerContainer())
        std::erase(items, item);
    else
        addChild(item);
    index = std::min(index, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), item);
    refresh();
}

void ListView::removeItem(std::size_t index)
{
    syncItems();
    if (index >= items.size())
        return;
    const Ref<Widget> item = items[index];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    item->removeFromParent();
    refresh();
}

void ListView::removeAllItems()
{
    syncItems();
    for (const Ref<Widget>& item : std::vector(items))
        item->removeFromParent();
    items.clear();
    refresh();
}

Widget* ListView::getItem(std::size_t index) const
{
    syncItems();
    return index < items.size() ? items[index].get() : nullptr;
}

std::size_t ListView::getItemCount() const
{
    syncItems();
    return items.size();
}

void ListView::setItemsMargin(float newMargin)
{
    margin = newMargin;
    refresh();
}

void ListView::refresh()
{
    syncItems();
    const bool vertical = getDirection() != Direction::Horizontal;
    // There is one gap fewer than items; the empty list is handled apart because `size() - 1`
    // would wrap round.
    float length = items.empty() ? 0 : margin * static_cast<float>(items.size() - 1);
    for (const Ref<Widget>& item : items) {
        const Rect box = item->getBoundingBox();
        length += vertical ? box.size.height : box.size.width;
    }
    const Size view = getContentSize();
    const Size wanted = vertical ? Size(view.width, length) : Size(length, view.height);
    const Size size{std::max(wanted.width, view.width), std::max(wanted.height, view.height)};
    // Setting the size scrolls to the top, so an unchanged size is left alone to keep the scroll
    // position.
    if (size != getInnerContainerSize())
        setInnerContainerSize(size);

    float cursor = 0;
    for (const Ref<Widget>& item : items) {
        const Rect box = item->getBoundingBox();
        // Items are placed by their bounding boxes, and the offset carries the position relative
        // to the box's corner. In a container 100 high, items of 40 and 50 with a margin of 5 get
        // their lower edges at 60 and 5.
        const Vec2 offset = item->getPosition() - box.origin;
        if (vertical)
            item->setPosition(offset.x, size.height - cursor - box.size.height + offset.y);
        else
            item->setPosition(cursor + offset.x, offset.y);
        cursor += (vertical ? box.size.height : box.size.width) + margin;
    }
}

} // namespace engine
