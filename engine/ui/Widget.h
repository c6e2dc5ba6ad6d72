#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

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
    /// False shows the disabled look, whether or not the widget is enabled.
    bool isBright() const;
    void setBright(bool bright);
    bool isHighlighted() const;
    bool hitTest(Vec2 world) const;
};

/// A box with an optional colour or picture behind its children. Anchored at its bottom left.
class Panel : public Widget {
public:
    Panel();

    void setBackgroundColor(Color color);
    Color getBackgroundColor() const;
    void setBackgroundImage(std::string_view picture);
};

} // namespace engine
