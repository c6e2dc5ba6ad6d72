#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

/// Shows one picture, anchored at its centre. Given another size it stretches, as a nine-slice when it has borders.
class Sprite : public Node {
public:
    Sprite();
    /// A frame of a sheet, or a picture file.
    explicit Sprite(std::string_view picture);
    explicit Sprite(SpriteFrame* frame);
    explicit Sprite(Texture* texture);

    /// Also takes the picture's size.
    void setFrame(std::string_view picture);
    void setFrame(SpriteFrame* frame);
    SpriteFrame* getFrame() const;
    bool isFlippedX() const;
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedY() const;
    Blend getBlend() const;
    void setBlend(Blend blend);

protected:
    Sprite(const Sprite&) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;
    /// Mirrors the box as the flips ask.
    Transform flipped(const Transform& toWorld) const;

private:
    Ref<SpriteFrame> frame;
    bool flipX = false;
    bool flipY = false;
    Blend blend;
};

/// A sprite of which only a part is shown.
class ProgressSprite : public Sprite {
public:
    enum class Kind { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Clockwise, Anticlockwise };

    using Sprite::Sprite;
    ProgressSprite() = default;

    void setKind(Kind kind);
    /// 0 to 100.
    float getPercent() const;
    void setPercent(float percent);
    Kind getKind() const { return kind; }

protected:
    ProgressSprite(const ProgressSprite&) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    Kind kind = Kind::LeftToRight;
    float percent = 100;
};

} // namespace engine
