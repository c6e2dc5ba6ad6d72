#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class ScrollView;

/// A node that can be touched inside its box. Anchored at its centre unless a subclass says otherwise.
class Widget : public Node {
public:
    using TouchHandler = std::function<void(Widget* sender, TouchPhase phase)>;

    Widget();

    /// Replaces the old handler and makes the widget touchable. A touch that ends outside the box is cancelled.
    void setTouchHandler(TouchHandler handler);
    /// The same, for ended touches only.
    void onTap(std::function<void()> handler);
    /// The latest state of the touch on this widget.
    const Touch& getTouch() const;

    /// A disabled widget takes no touches, nor do its descendants.
    bool isEnabled() const;
    void setEnabled(bool enabled);
    /// Pressed: a touch began on it and is still inside.
    bool isHighlighted() const;
    /// Whether a point of the world lies in the touch area and in the box of every clipping ancestor.
    bool hitTest(Vec2 world) const;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

protected:
    Widget(const Widget& other);
    Ref<Node> copy() const override;

    /// Where the widget may be touched, in its own space: its box unless a subclass says otherwise.
    virtual Rect getTouchArea() const;
    /// Whether a touch that ends outside the touch area is cancelled rather than ended.
    virtual bool cancelsOutside() const { return true; }
    /// What a subclass does with a touch of its own, before the handler hears of it.
    virtual void handleTouch(TouchPhase /*phase*/, const Touch& /*touch*/) {}
    /// Whether the widget and every widget above it are enabled.
    bool isEnabledInTree() const;
    /// A disabled widget keeps touches from its descendants.
    bool passesTouchesOn() const override { return enabled; }
    /// Shown in the disabled look.
    bool showsDisabled() const { return !enabled; }

private:
    void setHighlighted(bool on);
    /// This widget if it is a scroll view, and those above it, nearest first, that take touches.
    std::vector<Ref<ScrollView>> scrollViewsAround();
    /// Lets the scroll views around see the touch; true when one of them owns it as its drag.
    bool offerToScrollView(TouchPhase phase, const Touch& touch);
    void raise(TouchPhase phase);

    TouchHandler handler;
    Touch touch;
    bool enabled = true;
    bool highlighted = false;
    /// The scroll view that has taken the touch under way as its drag; the rest of the touch only goes to it.
    Weak<ScrollView> touchOwner;
};

/// A box with an optional colour or picture behind its children. Anchored at its bottom left.
class Panel : public Widget {
public:
    Panel();

    void setBackgroundColor(Color color);
    Color getBackgroundColor() const;
    void setBackgroundImage(std::string_view picture);

protected:
    Panel(const Panel& other) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    Color background = colors::clear;
    Ref<SpriteFrame> backgroundFrame;
};

namespace ui {

/// The frame of a picture name, or null for an empty name.
Ref<SpriteFrame> findPicture(std::string_view picture);

/// A frame that shows only the share of `frame` from its left edge to `fraction` of its width, or from its right.
Ref<SpriteFrame> cropFrame(const SpriteFrame& frame, float fraction, bool fromRight);

} // namespace ui

} // namespace engine
