/*
 * Lets a sprite's picture be drawn into, read back and saved. Clearing, drawing and reading first
 * go through ready, which makes sure of a context, a texture and a framebuffer around it, and they
 * do nothing or return nothing when it fails. Drawing redirects the shared renderer to that
 * framebuffer and must pop it again before normal drawing goes on.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/Surface.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height) : picture(make<Texture>(width, height))
{
    auto whole = make<SpriteFrame>();
    whole->texture = picture;
    whole->rect = {{}, picture->getSize()};
    setFrame(whole);
}

// The texture and any existing target are shared. If there is no target yet, each copy later makes
// its own around the same texture.
RenderTexture::RenderTexture(const RenderTexture& other) = default;

RenderTexture::~RenderTexture() = default;

Ref<Node> RenderTexture::copy() const
{
    return Ref<Node>::adopt(new RenderTexture(*this));
}

bool RenderTexture::ready()
{
    if (!surface::ensureContext())
        return false;
    const unsigned texture = picture->getName();
    if (!texture)
        return false;
    // A framebuffer from an older context is void, so the generation is compared as well. An
    // incomplete target is kept, so calls go on failing without a new attempt until the generation
    // changes.
    if (!target || generation != contextGeneration()) {
        const Size size = picture->getSize();
        target =
            std::make_shared<OffscreenTarget>(static_cast<int>(size.width), static_cast<int>(size.height), texture);
        generation = contextGeneration();
    }
    return target->isComplete();
}

void RenderTexture::clear(Color color)
{
    if (!ready())
        return;
    const Size size = picture->getSize();
    Renderer& renderer = *Renderer::getInstance();
    // Nothing is drawn between push and pop: the colour handed to pushTarget does the clearing.
    renderer.pushTarget({target->framebuffer(), static_cast<int>(size.width), static_cast<int>(size.height), {}, true},
                        color);
    renderer.popTarget();
    picture->markDrawn();
}

void RenderTexture::drawNode(Node* node)
{
    if (!node || !ready())
        return;
    const Size size = picture->getSize();
    Renderer& renderer = *Renderer::getInstance();
    // No colour is passed here, so the node is added to what the picture already holds.
    renderer.pushTarget({target->framebuffer(), static_cast<int>(size.width), static_cast<int>(size.height), {}, true});
    node->visit(renderer, {}, colors::white);
    renderer.popTarget();
    picture->markDrawn();
}

std::vector<Color> RenderTexture::readPixels()
{
    if (!ready())
        return {};
    return target->readPixels();
}

bool RenderTexture::saveToFile(const std::filesystem::path& file)
{
    std::vector<Color> pixels = readPixels();
    if (pixels.empty())
        return false;
    // PNG wants colours that are not premultiplied. Alpha 0 is skipped to avoid dividing by zero,
    // and 255 needs no change.
    for (Color& pixel : pixels)
        if (pixel.a > 0 && pixel.a < 255) {
            const auto undo = [a = pixel.a](std::uint8_t c) {
                // Red 64 at alpha 128 gives 16320 / 128, cut to 127. The limit catches a channel
                // larger than its alpha, which would pass 255.
                return static_cast<std::uint8_t>(std::min(255, c * 255 / a));
            };
            pixel = {undo(pixel.r), undo(pixel.g), undo(pixel.b), pixel.a};
        }
    const Size size = picture->getSize();
    return writePng(file, static_cast<int>(size.width), static_cast<int>(size.height), pixels);
}

} // namespace engine
