#pragma once

#include "engine/ui/Widget.h"

namespace engine {

/// A ball dragged along the widget's width. Rotate it by 90 degrees for an upright one that starts at the top.
class Slider : public Widget {
public:
    enum class Event { BallDown, PercentChanged, BallUp, BallCancelled };
    using Handler = std::function<void(Slider* sender, Event event)>;

    static constexpr int defaultMaxPercent = 100;

    Slider();

    /// Any of the three may be empty.
    void loadTextures(std::string_view track, std::string_view fill, std::string_view ball);
    int getPercent() const;
    /// Raises no event. Held within 0 and the maximum.
    void setPercent(int percent);
    int getMaxPercent() const;
    /// The percentage at the right end; it may be far above 100.
    void setMaxPercent(int percent);
    void setEventHandler(Handler handler);

    /// Follows the track until it is given a size.
    void setContentSize(Size size) override;

protected:
    Slider(const Slider& other);
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;
    /// The box, widened by half the ball at each end and as tall as the ball.
    Rect getTouchArea() const override;
    bool cancelsOutside() const override { return false; }
    void handleTouch(TouchPhase phase, const Touch& touch) override;

private:
    float ballFraction() const;
    void raise(Event event);

    Ref<SpriteFrame> track;
    Ref<SpriteFrame> fill;
    Ref<SpriteFrame> ball;
    int percent = 0;
    int maxPercent = defaultMaxPercent;
    Handler handler;
    bool sized = false;
};

} // namespace engine
