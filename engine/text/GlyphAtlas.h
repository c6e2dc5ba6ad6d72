#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

/// Keeps every glyph that a text drew in a few shared textures, packed in rows, so that texts draw in few batches.
class GlyphAtlas {
public:
    static constexpr int pageSize = 1024;

    /// Where a glyph's picture is. A glyph without ink has no texture.
    struct Entry {
        Texture* texture = nullptr;
        /// Texture coordinates from 0 to 1, counted from the top left.
        Rect uv;
        /// In pixels relative to the pen, with y down: the picture's top left corner and its size.
        Vec2 offset;
        Size size;
    };

    static GlyphAtlas& getInstance();

    /// Rasterises the glyph, outlined by `outline` pixels when that is above 0, the first time it is asked for.
    const Entry& find(std::uint32_t font, std::uint32_t glyph, float outline);

private:
    struct Page {
        Ref<Texture> texture;
        int size = pageSize;
        int x = 0;
        int y = 0;
        int rowHeight = 0;
    };

    Page& pageFor(int width, int height);

    std::unordered_map<std::uint64_t, Entry> entries;
    std::vector<Page> pages;
};

} // namespace engine
