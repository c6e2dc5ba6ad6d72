#pragma once

#include "engine/base/Geometry.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

/// Counts the GL contexts that the renderer has used; GL names made under an older one are void. 0 before the first.
unsigned contextGeneration();

/// Copies a framebuffer's pixels one for one into another of the same size, as one call where the context can
/// (OpenGL ES 3); false where it cannot, and nothing is copied. Needs a current context.
bool copyFramebuffer(unsigned from, unsigned to, int width, int height);
/// Whether `copyFramebuffer` can copy in the current context.
bool canCopyFramebuffers();

/// Writes rows from the top, not premultiplied, as a PNG file.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<Color>& pixels);

/// A texture with a framebuffer around it, for drawing off screen. Needs a current context.
class OffscreenTarget {
public:
    /// Draws into `texture`, a GL name, or into a new one of this size.
    OffscreenTarget(int width, int height, unsigned texture = 0);
    /// A target that the bound framebuffer, such as the window, takes copies of one for one: of its channels, and
    /// where the context has it of its order of bytes, so that a copy may move memory only.
    static std::unique_ptr<OffscreenTarget> likeBound(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool isComplete() const { return complete; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    unsigned framebuffer() const { return frameBuffer; }
    /// In the framebuffer's own row order, which top-down drawing makes rows from the top. Premultiplied.
    std::vector<Color> readPixels() const;

private:
    OffscreenTarget(int width, int height, unsigned texture, unsigned format);

    int width;
    int height;
    unsigned frameBuffer = 0;
    unsigned stencil = 0;
    unsigned ownTexture = 0;
    bool complete = false;
};

} // namespace engine
