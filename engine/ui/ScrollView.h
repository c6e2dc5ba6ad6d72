#pragma once

#include "engine/ui/Widget.h"

namespace engine {

/// A window on a larger inner container, moved by dragging, inertia and the wheel. Children go into the container.
///
/// The container's y is (view height - inner height) at the top and 0 at the bottom; 0 % is the top, or the left.
class ScrollView : public Panel {
public:
    enum class Direction { Vertical, Horizontal, Both };
    /// `Moved` follows every change of place; `Scrolling` only those that the player or an animation makes. Once such
    /// a movement comes to rest, the edges it rests on are reported, and then `ScrollEnded`.
    enum class Event { Moved, Scrolling, ReachedTop, ReachedBottom, ReachedLeft, ReachedRight, ScrollEnded };
    using Handler = std::function<void(ScrollView* sender, Event event)>;

    /// How far a finger moves, in points, before a touch becomes a drag.
    static constexpr float dragThreshold = 10;
    /// Points moved by one step of the wheel.
    static constexpr float wheelStep = 60;

    ScrollView();
    ~ScrollView() override;

    Node* getInnerContainer() const;
    Size getInnerContainerSize() const;
    /// Never smaller than the view. Leaves the view at the top.
    void setInnerContainerSize(Size size);
    Vec2 getInnerContainerPosition() const;
    /// Places the container as it is told, and raises `Moved`.
    void setInnerContainerPosition(Vec2 position);

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    float getScrolledPercentVertical() const;
    /// Stops the glide that a released drag leaves going.
    void stopAutoScroll();

    void setDirection(Direction direction);
    Direction getDirection() const;
    void setBounceEnabled(bool enabled);
    void setInertiaEnabled(bool enabled);
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return scrollBar; }
    /// The bar fades out while the view rests, unless this is turned off.
    void setScrollBarAutoHideEnabled(bool enabled);
    void setEventHandler(Handler handler);

    /// Keeps the inner container at least as large as the view, and the view at the top.
    void setContentSize(Size size) override;
    const std::vector<Ref<Node>>& getChildren() const override;
    void visit(Renderer& renderer, const Transform& parentToWorld, Color inherited) override;
    bool onWheel(Vec2 location, float steps) override;
    void update(float dt) override;
    void onEnter() override;

protected:
    ScrollView(const ScrollView& other);
    Ref<Node> copy() const override;
    /// The container; null while a copy waits for its own, which then goes to the view itself.
    Node* childHolder() override;

private:
    friend class Widget;
    class Container;
    struct Sample {
        Vec2 delta;
        double time;
    };

    /// A touch on the view or on something in it. True once it has become a drag, which the view then owns.
    bool interceptTouch(TouchPhase phase, const Touch& touch);
    Container& inner() const;
    void findCopiedContainer() const;
    Vec2 lowestPosition() const;
    Vec2 clamp(Vec2 position) const;
    Vec2 alongAxes(Vec2 offset) const;
    bool outOfBounds() const;
    /// Moves the container as the player or an animation does.
    void scrollTo(Vec2 position);
    void dragBy(Vec2 delta);
    void releaseDrag();
    void comeToRest();
    void raise(Event event);
    void showBar();

    mutable Ref<Container> container;
    /// What a copy gives its container until it has one.
    Size copiedInnerSize;
    Vec2 copiedInnerPosition;

    Direction direction = Direction::Vertical;
    bool bounce = false;
    bool inertia = true;
    bool scrollBar = true;
    bool barAutoHide = true;
    Handler handler;

    bool tracking = false;
    bool dragging = false;
    Vec2 startPoint;
    Vec2 lastPoint;
    std::vector<Sample> samples;
    double clock = 0;

    bool decelerating = false;
    Vec2 velocity;

    bool restPending = false;
    float barIdle = 0;
};

/// A scroll view that stacks its items, from the top or from the left.
class ListView : public ScrollView {
public:
    ListView();

    void pushBackItem(Widget* item);
    void insertItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeAllItems();
    Widget* getItem(std::size_t index) const;
    std::size_t getItemCount() const;
    void setItemsMargin(float margin);
    /// Stacks the items anew after one has changed its size.
    void refresh();

protected:
    ListView(const ListView& other);
    Ref<Node> copy() const override;
    void onEnter() override;

private:
    /// Drops items that left the container and takes up widgets that came into it otherwise.
    void syncItems() const;

    mutable std::vector<Ref<Widget>> items;
    float margin = 0;
};

} // namespace engine
