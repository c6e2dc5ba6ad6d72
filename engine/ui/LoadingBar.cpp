/*
 * Draws a picture narrowed or cut to a percentage of its width. The bar holds the picture,
 * percentage and direction until `draw` passes them, with the current content size, to
 * `ui::drawPart`, which does the geometry and needs no bar to work on.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float fullPercent = 100;

} // namespace

LoadingBar::LoadingBar() = default;

Ref<Node> LoadingBar::copy() const
{
    return Ref<LoadingBar>::adopt(new LoadingBar(*this));
}

void LoadingBar::loadTexture(std::string_view picture)
{
    frame = ui::findPicture(picture);
    // Goes to `Node` directly, because the bar's own `setContentSize` would set `sized` and stop
    // later pictures from sizing the bar.
    if (frame && !sized)
        Node::setContentSize(frame->getSize());
}

void LoadingBar::setDirection(Direction newDirection)
{
    direction = newDirection;
}

LoadingBar::Direction LoadingBar::getDirection() const
{
    return direction;
}

float LoadingBar::getPercent() const
{
    return percent;
}

void LoadingBar::setPercent(float newPercent)
{
    percent = std::clamp(newPercent, 0.0f, fullPercent);
}

void LoadingBar::setContentSize(Size size)
{
    sized = true;
    Node::setContentSize(size);
}

void LoadingBar::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    if (frame)
        ui::drawPart(renderer, *frame, {{}, getContentSize()}, percent / fullPercent,
                     direction == Direction::RightToLeft, toWorld, color);
}

namespace ui {

void drawPart(Renderer& renderer, const SpriteFrame& frame, const Rect& box, float fraction, bool fromRight,
              const Transform& toWorld, Color color)
{
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0 || box.size.width <= 0)
        return;
    Rect part = box;
    if (frame.slice != Insets{}) {
        // With borders of 10 and 10 in a box 200 wide, a fraction of 0.5 gives 100, while 0.02
        // gives 4 and is raised to 20. The inner `min` keeps the part within a box that is
        // narrower than the borders.
        part.size.width =
            std::max(box.size.width * fraction, std::min(box.size.width, frame.slice.left + frame.slice.right));
        if (fromRight)
            part.origin.x = box.right() - part.size.width;
        renderer.drawFrame(&frame, part, toWorld, color);
        return;
    }
    part.size.width = box.size.width * fraction;
    if (fromRight)
        part.origin.x = box.right() - part.size.width;
    const Ref<SpriteFrame> cut = cropFrame(frame, fraction, fromRight);
    renderer.drawFrame(cut, part, toWorld, color);
}

} // namespace ui

} // namespace engine
