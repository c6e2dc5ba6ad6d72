/*
 * Draws a picture frame over a node's box, whole or in part. Giving a sprite a frame also sets its
 * content size, and drawing stretches the frame over the size it finds then, so another size must
 * be set after the frame. Flips are kept as flags and become a mirrored transform at each draw,
 * which the partial drawing shares.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr Vec2 centre{0.5f, 0.5f};
constexpr float fullTurn = 360;

} // namespace

Sprite::Sprite()
{
    setAnchorPoint(centre);
}

Sprite::Sprite(std::string_view picture) : Sprite()
{
    setFrame(picture);
}

Sprite::Sprite(SpriteFrame* picture) : Sprite()
{
    setFrame(picture);
}

Sprite::Sprite(Texture* texture) : Sprite()
{
    if (!texture)
        return;
    // This frame is in no cache; the sprite's own reference keeps it alive.
    auto whole = make<SpriteFrame>();
    whole->texture = texture;
    whole->rect = {{}, texture->getSize()};
    setFrame(whole);
}

Ref<Node> Sprite::copy() const
{
    return Ref<Node>::adopt(new Sprite(*this));
}

void Sprite::setFrame(std::string_view picture)
{
    setFrame(SpriteFrameCache::getInstance()->get(picture));
}

void Sprite::setFrame(SpriteFrame* picture)
{
    frame = picture;
    // A name that the cache cannot find arrives here as null and resets the size too.
    setContentSize(picture ? picture->getSize() : Size{});
}

SpriteFrame* Sprite::getFrame() const
{
    return frame;
}

bool Sprite::isFlippedX() const
{
    return flipX;
}

void Sprite::setFlippedX(bool flipped)
{
    flipX = flipped;
}

bool Sprite::isFlippedY() const
{
    return flipY;
}

void Sprite::setFlippedY(bool flipped)
{
    flipY = flipped;
}

Blend Sprite::getBlend() const
{
    return blend;
}

void Sprite::setBlend(Blend value)
{
    blend = value;
}

Transform Sprite::flipped(const Transform& toWorld) const
{
    if (!flipX && !flipY)
        return toWorld;
    const Size size = getContentSize();
    // The flip acts on the local point first, and the shift brings the mirrored box back to its
    // place: in a box 100 wide, x = 30 becomes -30 + 100 = 70.
    return toWorld *
           Transform{flipX ? -1.0f : 1.0f, 0, 0, flipY ? -1.0f : 1.0f, flipX ? size.width : 0, flipY ? size.height : 0};
}

void Sprite::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    if (frame)
        renderer.drawFrame(frame, {{}, getContentSize()}, flipped(toWorld), color, blend, getProgramState());
}

// Progress

void ProgressSprite::setKind(Kind value)
{
    kind = value;
}

float ProgressSprite::getPercent() const
{
    return percent;
}

void ProgressSprite::setPercent(float value)
{
    percent = std::clamp(value, 0.0f, 100.0f);
}

Ref<Node> ProgressSprite::copy() const
{
    return Ref<Node>::adopt(new ProgressSprite(*this));
}

void ProgressSprite::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    SpriteFrame* whole = getFrame();
    const Size size = getContentSize();
    const float part = percent / 100;
    // An empty box must stop here, as the sweep divides by its sides.
    if (!whole || part <= 0 || size.width <= 0 || size.height <= 0)
        return;
    const Transform world = flipped(toWorld);
    const Rect r = whole->rect;

    if (kind != Kind::Clockwise && kind != Kind::Anticlockwise) {
        // The shown strip of the box, and the same strip of the picture, whose rows count from the top.
        SpriteFrame strip;
        // The borders are not taken over, so the strip of a nine-slice stretches evenly.
        strip.texture = whole->texture;
        Rect box{{}, size};
        strip.rect = r;
        switch (kind) {
        case Kind::LeftToRight:
            box.size.width *= part;
            strip.rect.size.width *= part;
            break;
        case Kind::RightToLeft:
            box.origin.x = size.width * (1 - part);
            box.size.width *= part;
            strip.rect.origin.x += r.size.width * (1 - part);
            strip.rect.size.width *= part;
            break;
        case Kind::BottomToTop:
            box.size.height *= part;
            // The box's y grows upwards but the picture's rows run downwards, so the box keeps its
            // origin while the picture skips its upper rows: at 25 percent of 40 rows, the first
            // 30.
            strip.rect.origin.y += r.size.height * (1 - part);
            strip.rect.size.height *= part;
            break;
        default:
            box.origin.y = size.height * (1 - part);
            box.size.height *= part;
            strip.rect.size.height *= part;
            break;
        }
        renderer.drawFrame(&strip, box, world, color, getBlend(), getProgramState());
        return;
    }

    // A sweep from twelve o'clock: the box's outline up to the angle, as a fan of triangles about the centre.
    const bool clockwise = kind == Kind::Clockwise;
    const float endAngle = part * fullTurn;
    const Vec2 centrePoint = size.center();
    // From straight up to the top right corner: 45 degrees for a square, about 63 for a box of 200
    // by 100.
    const float cornerAngle = std::atan2(size.width / 2, size.height / 2) * 180 / std::numbers::pi_v<float>;
    const auto onOutline = [&](float degrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        const float dx = std::sin(radians);
        const float dy = std::cos(radians);
        // A ray along one axis never meets the other axis's edges, so that reach is infinite and
        // the smaller one decides: in a box of 100 by 100, 90 degrees reaches 50, to the point
        // (100, 50).
        const float reachX = std::abs(dx) > 1e-6f ? size.width / 2 / std::abs(dx) : INFINITY;
        const float reachY = std::abs(dy) > 1e-6f ? size.height / 2 / std::abs(dy) : INFINITY;
        return centrePoint + Vec2(dx, dy) * std::min(reachX, reachY);
    };
    std::vector<Vec2> outline{onOutline(0)};
    // The corners come in growing order, and only those already passed count. Half of a square
    // gives the top, both right corners and the bottom: three triangles.
    for (const float corner : {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, fullTurn - cornerAngle})
        if (corner < endAngle)
            outline.push_back(onOutline(corner));
    outline.push_back(onOutline(endAngle));
    // Mirroring the points before their texture coordinates are taken turns the sweep round but
    // not the picture.
    if (!clockwise)
        for (Vec2& point : outline)
            point.x = size.width - point.x;

    const Size textureSize = whole->texture ? whole->texture->getSize() : Size(1, 1);
    const Color tint = color.premultiplied();
    const auto corner = [&](Vec2 local) {
        const float u = (r.left() + local.x / size.width * r.size.width) / textureSize.width;
        // The box's top edge, where local.y is the full height, takes the picture's first row.
        const float v = (r.bottom() + (1 - local.y / size.height) * r.size.height) / textureSize.height;
        return Vertex{world * local, {u, v}, tint};
    };
    std::vector<Quad> fan;
    // The last corner is given twice, which makes each quad a triangle.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
        fan.push_back({corner(centrePoint), corner(outline[i]), corner(outline[i + 1]), corner(outline[i + 1])});
    renderer.drawQuads({whole->texture, getBlend(), getProgramState()}, fan);
}

} // namespace engine
