#pragma once

#include "engine/ui/Widget.h"

namespace engine {

/// A bar filled to a percentage.
class LoadingBar : public Widget {
public:
    enum class Direction { LeftToRight, RightToLeft };

    LoadingBar();

    void loadTexture(std::string_view picture);
    void setDirection(Direction direction);
    float getPercent() const;
    /// Held within 0 to 100.
    void setPercent(float percent);
};

} // namespace engine
