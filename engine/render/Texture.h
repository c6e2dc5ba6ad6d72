#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <span>
#include <string_view>

namespace engine {

/// A picture for the GPU, with premultiplied alpha. A file is decoded and uploaded only when it is first drawn, so a
/// game that draws nothing needs no GL context.
class Texture : public Counted {
public:
    /// Transparent, to be filled with `setPixels`.
    Texture(int width, int height);

    Size getSize() const;
    /// Replaces a rectangle, counted from the top left, with rows of premultiplied pixels.
    void setPixels(int x, int y, int width, int height, std::span<const Color> pixels);
};

/// Keeps one texture per picture file.
class TextureCache {
public:
    static TextureCache* getInstance();

    /// Null, and reported, when the file is missing or damaged.
    Texture* get(std::string_view file);
    /// Frees the textures that nothing else holds.
    void removeUnused();
};

} // namespace engine
