#pragma once

#include "engine/render/Sprite.h"

#include <filesystem>
#include <memory>

namespace engine {

class OffscreenTarget;

/// A sprite that can be drawn into, at once and from anywhere on the game thread, and keeps what was drawn.
class RenderTexture : public Sprite {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    void clear(Color color = colors::clear);
    /// Draws `node` and its children at the node's own position, counted from this picture's bottom left.
    void drawNode(Node* node);
    /// Rows from the top, premultiplied.
    std::vector<Color> readPixels();
    bool saveToFile(const std::filesystem::path& file);

protected:
    /// A copy shows the same picture; drawing into either shows in both.
    RenderTexture(const RenderTexture& other);
    Ref<Node> copy() const override;

private:
    /// Makes the framebuffer when there is none for the present context. False without GL.
    bool ready();

    Ref<Texture> picture;
    std::shared_ptr<OffscreenTarget> target;
    unsigned generation = 0;
};

} // namespace engine
