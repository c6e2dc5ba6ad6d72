#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace engine {

/// A picture as a widget. It follows the picture's size until it is given one; then it keeps that: a sliced picture
/// stretches to it, and any other is fitted inside it.
class ImageView : public Widget {
public:
    ImageView();
    explicit ImageView(std::string_view picture);

    /// A frame of a sheet, or a picture file; an empty name shows nothing.
    void loadTexture(std::string_view picture);
    void setFrame(SpriteFrame* frame);
    const std::string& getTextureName() const;
    void setFlippedX(bool flipped);
    bool isFlippedX() const;

    void setContentSize(Size size) override;

protected:
    ImageView(const ImageView& other) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    Ref<SpriteFrame> frame;
    std::string textureName;
    bool flippedX = false;
    /// Given a size of its own, which a new picture keeps.
    bool sized = false;
};

namespace ui {

/// Where a picture of `picture` size goes in `box`: all of it when it is sliced, else fitted inside and centred.
Rect placePicture(const SpriteFrame& frame, Size box);

/// Mirrors a box's space left to right.
Transform mirrorX(const Transform& toWorld, float width);

} // namespace ui

} // namespace engine
