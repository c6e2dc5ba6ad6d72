#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// An alpha picture of one glyph. `left` and `top` place its top left corner relative to the pen, with y down.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> alpha;
};

/// Names the installed faces behind the game's font names and draws their glyphs. Belongs to the game thread.
///
/// The game names a font by its file ("fonts/GodoM.ttf") or as "SystemFont". "fonts/fonts.plist" maps each file name,
/// without its folder, to a face description such as "Roboto Condensed,Noto Sans CJK KR, Bold": the families in the
/// order they are asked for each character, a comma, then the style. Characters that none of them has come from
/// whichever installed face has them.
class FontLibrary {
public:
    static constexpr std::string_view systemFont = "SystemFont";
    static constexpr std::string_view tableFile = "fonts/fonts.plist";

    static FontLibrary& getInstance();

    /// The face description for a font name; the system face for "SystemFont" and, once reported, for unknown names.
    std::string faceFor(std::string_view fontName);
    /// Replaces the table with the one in this file; "fonts/fonts.plist" is otherwise read on first use.
    void readTable(std::string_view file);

    /// The glyph of a font that a layout used, widened by `outline` pixels on every side when that is above 0.
    GlyphBitmap rasterize(std::uint32_t font, std::uint32_t glyph, float outline) const;

    /// The family of a font that a layout used.
    std::string familyOf(std::uint32_t font) const;
    /// Whether a font that a layout used is of a bold weight or heavier.
    bool isBold(std::uint32_t font) const;

    struct Fonts;
    /// The shaping state, for the text sources.
    Fonts& fonts() { return *state; }

    ~FontLibrary();

private:
    FontLibrary();

    std::unique_ptr<Fonts> state;
    std::map<std::string, std::string, std::less<>> faces;
    bool tableLoaded = false;
    bool tableMissingLogged = false;
};

} // namespace engine
