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
};

} // namespace engine
