#include "engine/text/GlyphAtlas.h"

#include "engine/render/Texture.h"
#include "engine/text/FontLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Empty pixels between glyphs, so that filtering never bleeds one into the next.
constexpr int gap = 1;
/// Outline widths are told apart in steps of this fraction of a pixel.
constexpr float outlineSteps = 8;
/// Wider outlines are drawn this wide, in pixels.
constexpr float widestOutline = 64;

std::uint64_t keyOf(std::uint32_t font, std::uint32_t glyph, int outline)
{
    return (std::uint64_t{font} << 40) ^ (std::uint64_t{static_cast<std::uint32_t>(outline)} << 28) ^ glyph;
}

} // namespace

GlyphAtlas& GlyphAtlas::getInstance()
{
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::Page& GlyphAtlas::pageFor(int width, int height)
{
    if (!pages.empty()) {
        Page& page = pages.back();
        if (page.x + width > page.size) {
            page.x = 0;
            page.y += page.rowHeight + gap;
            page.rowHeight = 0;
        }
        if (page.y + height <= page.size && width <= page.size)
            return page;
    }
    // A glyph larger than a page gets a page of its own size.
    const int size = std::max({pageSize, width, height});
    pages.push_back({make<Texture>(size, size), size});
    return pages.back();
}

const GlyphAtlas::Entry& GlyphAtlas::find(std::uint32_t font, std::uint32_t glyph, float outline)
{
    const int steps = static_cast<int>(std::lround(std::clamp(outline, 0.0f, widestOutline) * outlineSteps));
    const std::uint64_t key = keyOf(font, glyph, steps);
    if (const auto found = entries.find(key); found != entries.end())
        return found->second;

    const GlyphBitmap bitmap =
        FontLibrary::getInstance().rasterize(font, glyph, static_cast<float>(steps) / outlineSteps);
    Entry entry;
    if (bitmap.width > 0 && bitmap.height > 0) {
        Page& page = pageFor(bitmap.width, bitmap.height);
        std::vector<Color> pixels(bitmap.alpha.size());
        std::transform(bitmap.alpha.begin(), bitmap.alpha.end(), pixels.begin(), [](std::uint8_t alpha) {
            return Color{alpha, alpha, alpha, alpha};
        });
        // The gap around each glyph keeps what the others sample apart from it.
        page.texture->addPixels(page.x, page.y, bitmap.width, bitmap.height, pixels);
        const auto size = static_cast<float>(page.size);
        entry.texture = page.texture;
        entry.uv = {{static_cast<float>(page.x) / size, static_cast<float>(page.y) / size},
                    {static_cast<float>(bitmap.width) / size, static_cast<float>(bitmap.height) / size}};
        entry.offset = {bitmap.left, bitmap.top};
        entry.size = {bitmap.width, bitmap.height};
        page.x += bitmap.width + gap;
        page.rowHeight = std::max(page.rowHeight, bitmap.height);
    }
    return entries.emplace(key, entry).first->second;
}

} // namespace engine
