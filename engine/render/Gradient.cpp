/*
 * Draws a vertical fade as a stack of untextured quads, one for each visible band between
 * neighbouring stops. The stops are kept as given, and each draw turns them into bands that cover
 * the whole box, then into coloured corners that the GPU blends between. Nothing is sorted, so the
 * order of the stops matters.
 */
#include "engine/render/Gradient.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Gradient::setStops(std::vector<Stop> value)
{
    stops = std::move(value);
}

Ref<Node> Gradient::copy() const
{
    return Ref<Node>::adopt(new Gradient(*this));
}

void Gradient::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    const Size size = getContentSize();
    if (stops.empty() || size.width <= 0 || size.height <= 0 || !renderer.isInView(toWorld * Rect{{}, size}))
        return;
    const auto shade = [&](float opacity) {
        // Rounds to the nearest step: an opacity of 0.5 gives 127.5, which becomes 128.
        const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
        return (color * Color{255, 255, 255, alpha}).premultiplied();
    };
    // A band between each two stops, and the first and last opacities held out to the box's edges.
    std::vector<Stop> bands;
    bands.reserve(stops.size() + 2);
    if (stops.front().at > 0)
        bands.push_back({0, stops.front().opacity});
    for (const Stop& stop : stops)
        bands.push_back({std::clamp(stop.at, 0.0f, 1.0f), stop.opacity});
    if (stops.back().at < 1)
        bands.push_back({1, stops.back().opacity});
    std::vector<Quad> quads;
    quads.reserve(bands.size());
    for (std::size_t i = 1; i < bands.size(); ++i) {
        const Stop& upper = bands[i - 1];
        const Stop& lower = bands[i];
        // Two stops at one place make a hard edge: their band has no height and is dropped.
        if (lower.at <= upper.at)
            continue;
        // Stops count down from the top while y counts up from the foot: at 0.25 in a box 100
        // high, y is 75.
        const float top = size.height * (1 - upper.at);
        const float foot = size.height * (1 - lower.at);
        const Color above = shade(upper.opacity);
        const Color below = shade(lower.opacity);
        if (above.a == 0 && below.a == 0)
            continue;
        const auto corner = [&](float x, float y, Color c) { return Vertex{toWorld * Vec2(x, y), {0, 0}, c}; };
        quads.push_back({corner(0, foot, below), corner(size.width, foot, below), corner(size.width, top, above),
                         corner(0, top, above)});
    }
    renderer.drawQuads({nullptr, blends::normal, getProgramState()}, quads);
}

} // namespace engine
