#pragma once

#include "engine/ui/Widget.h"

namespace engine {

/// A ball dragged along the widget's width. Rotate it by 90 degrees for an upright one that starts at the top.
class Slider : public Widget {
public:
    enum class Event { BallDown, PercentChanged, BallUp, BallCancelled };
    using Handler = std::function<void(Slider* sender, Event event)>;

    Slider();

    /// Any of the three may be empty.
    void loadTextures(std::string_view track, std::string_view fill, std::string_view ball);
    int getPercent() const;
    /// Raises no event.
    void setPercent(int percent);
    int getMaxPercent() const;
    void setMaxPercent(int percent);
    void setEventHandler(Handler handler);
};

} // namespace engine
