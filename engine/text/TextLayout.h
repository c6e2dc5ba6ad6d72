#pragma once

#include "engine/base/Geometry.h"
#include "engine/text/TextStyle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// A text shaped and broken into lines at one pixel size. Its figures are in pixels, with y pointing down from the top
/// left of its lines.
class TextLayout {
public:
    /// One glyph to draw: which font of the font library, which glyph of it, and where its pen stands on the baseline.
    struct Glyph {
        std::uint32_t font = 0;
        std::uint32_t index = 0;
        Vec2 pen;
    };

    struct Settings {
        std::string_view fontName = "SystemFont";
        /// In pixels.
        float fontSize = 24;
        HorizontalAlignment alignment = HorizontalAlignment::Left;
        /// Lines break at this width when it is given.
        std::optional<float> wrapWidth;
    };

    /// Malformed UTF-8 in `text` shows as replacement characters.
    TextLayout(std::string_view text, const Settings& settings);
    /// The same layout, shared with whoever asked for this text with these settings lately: texts that come back
    /// again and again, as a fight's numbers do, are shaped once.
    static std::shared_ptr<const TextLayout> shared(std::string_view text, const Settings& settings);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    /// The extent of the lines: the widest line's advance by the lines' height.
    Size getSize() const { return size; }
    /// Where the lines' extent starts; not 0 when centred or right-aligned lines are narrower than the wrap width.
    float getLeft() const { return left; }
    int getLineCount() const { return lines; }
    const std::vector<Glyph>& getGlyphs() const { return glyphs; }
    /// Characters that no installed face has.
    int getMissingGlyphCount() const { return missing; }

private:
    std::vector<Glyph> glyphs;
    Size size;
    float left = 0;
    int lines = 0;
    int missing = 0;
};

} // namespace engine
