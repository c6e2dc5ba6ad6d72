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
    Direction getDirection() const;
    float getPercent() const;
    /// Held within 0 to 100.
    void setPercent(float percent);

    /// Follows the picture until it is given a size.
    void setContentSize(Size size) override;

protected:
    LoadingBar(const LoadingBar& other) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    Ref<SpriteFrame> frame;
    Direction direction = Direction::LeftToRight;
    float percent = 100;
    bool sized = false;
};

namespace ui {

/// Draws the share `fraction` of a picture stretched over `box`, from its left or its right edge. A sliced picture is
/// drawn whole over the shorter box, never narrower than its borders; any other is cut.
void drawPart(Renderer& renderer, const SpriteFrame& frame, const Rect& box, float fraction, bool fromRight,
              const Transform& toWorld, Color color);

} // namespace ui

} // namespace engine
