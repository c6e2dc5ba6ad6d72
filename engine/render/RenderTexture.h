#pragma once

#include "engine/render/Sprite.h"

#include <filesystem>

namespace engine {

/// A sprite that can be drawn into, at once and from anywhere on the game thread, and keeps what was drawn.
class RenderTexture : public Sprite {
public:
    RenderTexture(int width, int height);

    void clear(Color color = colors::clear);
    /// Draws `node` and its children at the node's own position, counted from this picture's bottom left.
    void drawNode(Node* node);
    /// Rows from the top, premultiplied.
    std::vector<Color> readPixels();
    bool saveToFile(const std::filesystem::path& file);
};

} // namespace engine
