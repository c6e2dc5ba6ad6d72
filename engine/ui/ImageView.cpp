/*
 * Shows one picture as a widget: loading or setting a frame also gives the node the picture's size
 * while `sized` is false, and drawing places the frame in whatever size the node then has.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

ImageView::ImageView() = default;

ImageView::ImageView(std::string_view picture)
{
    loadTexture(picture);
}

Ref<Node> ImageView::copy() const
{
    return Ref<ImageView>::adopt(new ImageView(*this));
}

void ImageView::loadTexture(std::string_view picture)
{
    textureName = picture;
    frame = ui::findPicture(picture);
    // The base setter is called, so `sized` stays false and the next picture can resize the widget
    // again.
    if (frame && !sized)
        Node::setContentSize(frame->getSize());
}

void ImageView::setFrame(SpriteFrame* newFrame)
{
    frame = newFrame;
    textureName = newFrame ? newFrame->name : std::string();
    if (frame && !sized)
        Node::setContentSize(frame->getSize());
}

const std::string& ImageView::getTextureName() const
{
    return textureName;
}

void ImageView::setFlippedX(bool flipped)
{
    flippedX = flipped;
}

bool ImageView::isFlippedX() const
{
    return flippedX;
}

void ImageView::setContentSize(Size size)
{
    sized = true;
    Node::setContentSize(size);
}

void ImageView::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    if (!frame)
        return;
    const Size size = getContentSize();
    const Transform space = flippedX ? ui::mirrorX(toWorld, size.width) : toWorld;
    renderer.drawFrame(frame, ui::placePicture(*frame, size), space, color, {}, getProgramState());
}

namespace ui {

Rect placePicture(const SpriteFrame& frame, Size box)
{
    const Size picture = frame.getSize();
    // Sliced frames, empty pictures and exact fits take the whole box, which also keeps zero out
    // of the divisions below.
    if (frame.slice != Insets{} || picture.width <= 0 || picture.height <= 0 || picture == box)
        return {{}, box};
    // A 100x50 picture in a 200x200 box gets min(2, 4) = 2, so it becomes 200x100 and starts at y
    // 50.
    const float scale = std::min(box.width / picture.width, box.height / picture.height);
    const Size fitted = picture * scale;
    return {{(box.width - fitted.width) / 2, (box.height - fitted.height) / 2}, fitted};
}

Transform mirrorX(const Transform& toWorld, float width)
{
    // x becomes width - x, so the mirrored picture stays inside the same box.
    return toWorld * Transform{-1, 0, 0, 1, width, 0};
}

} // namespace ui

} // namespace engine
