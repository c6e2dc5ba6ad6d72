#pragma once

#include "engine/ui/Widget.h"

namespace engine {

/// A window on a larger inner container, moved by dragging, inertia and the wheel. Children go into the container.
///
/// The container's y is (view height - inner height) at the top and 0 at the bottom; 0 % is the top, or the left.
class ScrollView : public Panel {
public:
    enum class Direction { Vertical, Horizontal, Both };
    /// `Moved` follows every change of place; `Scrolling` only those that the player or an animation makes.
    enum class Event { Moved, Scrolling, ReachedTop, ReachedBottom, ReachedLeft, ReachedRight, ScrollEnded };
    using Handler = std::function<void(ScrollView* sender, Event event)>;

    ScrollView();

    Node* getInnerContainer() const;
    Size getInnerContainerSize() const;
    /// Never smaller than the view. Leaves the view at the top.
    void setInnerContainerSize(Size size);
    Vec2 getInnerContainerPosition() const;
    void setInnerContainerPosition(Vec2 position);

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToPercentVertical(float percent, float seconds);
    void scrollToPercentHorizontal(float percent, float seconds);
    float getScrolledPercentVertical() const;
    void stopAutoScroll();

    void setDirection(Direction direction);
    void setBounceEnabled(bool enabled);
    void setInertiaEnabled(bool enabled);
    void setScrollBarEnabled(bool enabled);
    void setEventHandler(Handler handler);
};

/// A scroll view that stacks its items, from the top or from the left.
class ListView : public ScrollView {
public:
    void pushBackItem(Widget* item);
    void insertItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeAllItems();
    Widget* getItem(std::size_t index) const;
    std::size_t getItemCount() const;
    void setItemsMargin(float margin);
    /// Stacks the items anew after one has changed its size.
    void refresh();
};

} // namespace engine
