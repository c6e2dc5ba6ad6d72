/*
 * Shapes a text with Pango and flattens the result into a list of glyphs with pen positions in
 * pixels. The constructor cleans the text, sets font, alignment and wrapping on a temporary Pango
 * layout, then reads its extents and walks its runs, so nothing of Pango's layout outlives it.
 * Glyphs refer to their fonts by the font library's numbers. shared puts a cache in front of the
 * constructor, keyed by the resolved face, the settings and the text.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/PangoFonts.h"
#include "engine/text/Utf8.h"

#include <bit>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

/// Sizes and widths beyond these are held to them, so that any figure converts to Pango's units safely.
constexpr float largestFontSize = 2000;
constexpr float widestWrap = 100000;

/// The figure held between 1 and `largest`; not a number counts as 1.
float held(float value, float largest)
{
    // A NaN fails the comparison, which is why the test is written this way round.
    return value >= 1 ? std::min(value, largest) : 1.0f;
}

float fromPango(int units)
{
    // Pango counts 1024 units to the pixel, so 1536 units are 1.5 pixels.
    return static_cast<float>(units) / PANGO_SCALE;
}

PangoAlignment toPango(HorizontalAlignment alignment)
{
    switch (alignment) {
    case HorizontalAlignment::Left: return PANGO_ALIGN_LEFT;
    case HorizontalAlignment::Center: return PANGO_ALIGN_CENTER;
    case HorizontalAlignment::Right: return PANGO_ALIGN_RIGHT;
    }
    return PANGO_ALIGN_LEFT;
}

/// Korean breaks its lines between words, not inside them: each run of letters that holds Hangul stays whole. A
/// word longer than the line breaks where it must after all.
void keepHangulWordsWhole(PangoLayout* layout, const std::string& text, int width)
{
    // Stays null until the first Hangul word, so that other texts skip the extra measuring below.
    PangoAttrList* attributes = nullptr;
    const char* const start = text.c_str();
    const char* const end = start + text.size();
    const char* word = nullptr;
    bool hangul = false;
    for (const char* at = start;; at = g_utf8_next_char(at)) {
        const bool done = at >= end;
        const gunichar letter = done ? 0 : g_utf8_get_char(at);
        // A space or the end of the text closes the current word. Offsets are in bytes, as Pango
        // counts them: in "abc 가나" the Hangul word runs from 4 to 10, since each syllable takes
        // three bytes.
        if (done || g_unichar_isspace(letter)) {
            if (word && hangul) {
                if (!attributes)
                    attributes = pango_attr_list_new();
                PangoAttribute* whole = pango_attr_allow_breaks_new(FALSE);
                whole->start_index = static_cast<guint>(word - start);
                whole->end_index = static_cast<guint>(at - start);
                pango_attr_list_insert(attributes, whole);
            }
            word = nullptr;
            hangul = false;
            if (done)
                break;
            continue;
        }
        if (!word)
            word = at;
        // One Hangul letter marks the whole word, including any Latin letters, digits or
        // punctuation attached to it.
        hangul = hangul || g_unichar_get_script(letter) == G_UNICODE_SCRIPT_HANGUL;
    }
    if (!attributes)
        return;
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Lines wider than the wrap width mean that an unbreakable word sticks out. The attributes are
    // then dropped for the whole text, so its other Hangul words may break inside as well.
    if (logical.width > width)
        pango_layout_set_attributes(layout, nullptr);
}

} // namespace

TextLayout::TextLayout(std::string_view text, const Settings& settings)
{
    FontLibrary& library = FontLibrary::getInstance();
    FontLibrary::Fonts& fonts = library.fonts();

    PangoLayout* layout = pango_layout_new(fonts.context);
    // Pango expects valid UTF-8, and keepHangulWordsWhole steps through the same string, so its
    // byte offsets match the layout's text.
    const std::string valid = toValidUtf8(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));

    PangoFontDescription* description = pango_font_description_from_string(library.faceFor(settings.fontName).c_str());
    // An absolute size is in pixels rather than points and replaces any size in the face
    // description: 24 becomes 24 * 1024 = 24576 units.
    pango_font_description_set_absolute_size(description, held(settings.fontSize, largestFontSize) * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    pango_layout_set_alignment(layout, toPango(settings.alignment));
    if (settings.wrapWidth) {
        // The widest wrap gives 100000 * 1024 = 102400000 units, which fits an int.
        const int width = static_cast<int>(held(*settings.wrapWidth, widestWrap) * PANGO_SCALE);
        pango_layout_set_width(layout, width);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // Comes after the font, width and wrap mode are set, because it measures the wrapped
        // lines.
        keepHangulWordsWhole(layout, valid, width);
    }

    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    size = {fromPango(logical.width), fromPango(logical.height)};
    left = fromPango(logical.x);
    // Pango counts one line even in an empty text, so that case is set to 0 here.
    lines = valid.empty() ? 0 : pango_layout_get_line_count(layout);

    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // A null run marks the end of a line. In a do loop, continue goes on to the condition, so
        // the iterator still advances.
        if (!run)
            continue;
        PangoRectangle runExtent;
        pango_layout_iter_get_run_extents(iter, nullptr, &runExtent);
        const int baseline = pango_layout_iter_get_baseline(iter);
        const std::uint32_t font = fonts.numberOf(run->item->analysis.font);
        // Run extents and baselines are relative to the whole layout, so alignment and line
        // position are already in them.
        int x = runExtent.x;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = run->glyphs->glyphs[i];
            if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                ++missing;
            else if (info.glyph != PANGO_GLYPH_EMPTY)
                glyphs.push_back(
                    {font,
                     info.glyph,
                     {fromPango(x + info.geometry.x_offset), fromPango(baseline + info.geometry.y_offset)}});
            // Glyphs that were counted as missing or are empty still take up their advance, so
            // those after them keep their places.
            x += info.geometry.width;
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
}

TextLayout::~TextLayout() = default;

std::shared_ptr<const TextLayout> TextLayout::shared(std::string_view text, const Settings& settings)
{
    // Laid out afresh once this many are kept, so that screens of changing texts do not grow it without end.
    constexpr std::size_t kept = 1024;
    static std::unordered_map<std::string, std::shared_ptr<const TextLayout>> layouts;

    // The face rather than the font's name, so that a new font table lays the texts out anew.
    std::string key = FontLibrary::getInstance().faceFor(settings.fontName);
    const auto add = [&key](float value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        key.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    };
    // The fields between this separator and the text have fixed lengths, so the variable text can
    // come last without a separator of its own.
    key += '\0';
    add(settings.fontSize);
    key += static_cast<char>(settings.alignment);
    // Tells no wrapping from a wrap width of 0, which the constructor raises to 1 pixel; both add
    // the same bits for the width.
    key += settings.wrapWidth ? '1' : '0';
    add(settings.wrapWidth.value_or(0));
    key += text;

    if (const auto found = layouts.find(key); found != layouts.end())
        return found->second;
    // Drops all entries at once; layouts that callers still hold live on through their shared
    // pointers.
    if (layouts.size() >= kept)
        layouts.clear();
    auto made = std::make_shared<const TextLayout>(text, settings);
    layouts.emplace(std::move(key), made);
    return made;
}

} // namespace engine
