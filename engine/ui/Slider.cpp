/*
 * Turns a touch along the widget's width into a whole number between 0 and a maximum, and draws
 * the track, fill and ball from it. That number is the only record of the ball's place: touches
 * change it, and drawing works the place out anew. Touches report through the handler, while the
 * setters change the number silently.
 */
#include "engine/ui/Slider.h"

#include "engine/render/Renderer.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider::Slider()
{
    setTouchEnabled(true);
}

// The handler is left out, so a copy reports to nobody until it is given its own.
Slider::Slider(const Slider& other)
    : Widget(other), track(other.track), fill(other.fill), ball(other.ball), percent(other.percent),
      maxPercent(other.maxPercent), sized(other.sized)
{}

Ref<Node> Slider::copy() const
{
    return Ref<Slider>::adopt(new Slider(*this));
}

void Slider::loadTextures(std::string_view trackPicture, std::string_view fillPicture, std::string_view ballPicture)
{
    track = ui::findPicture(trackPicture);
    fill = ui::findPicture(fillPicture);
    ball = ui::findPicture(ballPicture);
    // Goes to Node directly, since the override here would mark the slider as sized and later
    // tracks would no longer set its size.
    if (track && !sized)
        Node::setContentSize(track->getSize());
}

int Slider::getPercent() const
{
    return percent;
}

void Slider::setPercent(int newPercent)
{
    percent = std::clamp(newPercent, 0, std::max(maxPercent, 0));
}

int Slider::getMaxPercent() const
{
    return maxPercent;
}

void Slider::setMaxPercent(int newMax)
{
    maxPercent = std::max(newMax, 0);
    percent = std::min(percent, maxPercent);
}

void Slider::setEventHandler(Handler newHandler)
{
    handler = std::move(newHandler);
}

void Slider::setContentSize(Size size)
{
    sized = true;
    Node::setContentSize(size);
}

float Slider::ballFraction() const
{
    return maxPercent > 0 ? static_cast<float>(percent) / static_cast<float>(maxPercent) : 0;
}

void Slider::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    const Size size = getContentSize();
    const Rect box{{}, size};
    if (track)
        renderer.drawFrame(track, box, toWorld, color);
    if (fill)
        ui::drawPart(renderer, *fill, box, ballFraction(), false, toWorld, color);
    if (ball) {
        const Size ballSize = ball->getSize();
        const Vec2 center{size.width * ballFraction(), size.height / 2};
        renderer.drawFrame(ball, {center - ballSize.center(), ballSize}, toWorld, color);
    }
}

Rect Slider::getTouchArea() const
{
    const Size size = getContentSize();
    const Size ballSize = ball ? ball->getSize() : Size{};
    const float height = std::max(size.height, ballSize.height);
    // A 200 by 10 box with a 30 by 40 ball gives an origin of (-15, -15) and a size of 230 by 40.
    return {{-ballSize.width / 2, (size.height - height) / 2}, {size.width + ballSize.width, height}};
}

void Slider::handleTouch(TouchPhase phase, const Touch& touch)
{
    // A handler may drop the last outside reference, and more events can follow within this call.
    const Ref<Slider> keepAlive(this);
    if (phase == TouchPhase::Began)
        raise(Event::BallDown);
    if (phase == TouchPhase::Began || phase == TouchPhase::Moved) {
        const float width = getContentSize().width;
        const float along = width > 0 ? convertToNodeSpace(touch.location).x / width : 0;
        // With a width of 200, a maximum of 10 and a touch at 50, this is 0.25 * 10 = 2.5, which
        // lround takes to 3.
        const int reached =
            static_cast<int>(std::lround(std::clamp(along, 0.0f, 1.0f) * static_cast<float>(maxPercent)));
        if (reached != percent) {
            percent = reached;
            raise(Event::PercentChanged);
        }
    }
    if (phase == TouchPhase::Ended)
        raise(Event::BallUp);
    if (phase == TouchPhase::Cancelled)
        raise(Event::BallCancelled);
}

void Slider::raise(Event event)
{
    if (handler) {
        // Calls a copy, as the handler may replace itself while it runs.
        const Handler current = handler;
        current(this, event);
    }
}

} // namespace engine
