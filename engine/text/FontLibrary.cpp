/*
 * Turns the game's font names into Pango face descriptions and draws single glyphs as alpha
 * bitmaps through Cairo. A text layout asks faceFor for a description, shapes with it in the
 * shared Pango context, and registers the fonts Pango picked through numberOf. The numbers it gets
 * back are what rasterize, familyOf and isBold take. Fonts stay referenced until the library is
 * destroyed, so numbers kept in layouts or in the glyph atlas remain valid.
 */
#include "engine/text/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"
#include "engine/text/PangoFonts.h"

#include <cairo.h>
#include <cmath>

namespace engine {

namespace {

constexpr std::string_view systemFace = "Noto Sans";

/// Room around a glyph for the antialiased edge.
constexpr int glyphPadding = 1;

std::string_view withoutFolder(std::string_view name)
{
    // "fonts/GodoM.ttf" gives "GodoM.ttf", and a name without a slash comes back whole. The result
    // is a view into the caller's string.
    const auto slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

} // namespace

std::uint32_t FontLibrary::Fonts::numberOf(PangoFont* font)
{
    if (const auto found = numbers.find(font); found != numbers.end())
        return found->second;
    // The reference keeps the font alive, so its address, which is the key in numbers, cannot pass
    // to another font. The destructor gives it back.
    g_object_ref(font);
    // The number is the index the font is about to take in used, so it is read before the push;
    // the first font gets 0.
    const auto number = static_cast<std::uint32_t>(used.size());
    used.push_back(font);
    numbers.emplace(font, number);
    return number;
}

FontLibrary& FontLibrary::getInstance()
{
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : state(std::make_unique<Fonts>())
{
    state->map = pango_cairo_font_map_new();
    state->context = pango_font_map_create_context(state->map);
    // Unhinted outlines and metrics, so that a text measures the same at every size and scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(state->context, options);
    cairo_font_options_destroy(options);
}

FontLibrary::~FontLibrary()
{
    for (PangoFont* font : state->used)
        g_object_unref(font);
    g_object_unref(state->context);
    g_object_unref(state->map);
}

void FontLibrary::readTable(std::string_view file)
{
    // The old table goes first, so a file that yields nothing leaves no faces, and the next
    // faceFor call reads the default table.
    faces.clear();
    for (const auto& [name, face] : readPropertyList(file))
        faces.emplace(name, face.asString());
    // Without a table, it is looked for again, since the assets may not have been found yet.
    tableLoaded = !faces.empty();
    if (!tableLoaded && !tableMissingLogged) {
        log("No fonts in {}: texts use the system face", file);
        tableMissingLogged = true;
    }
}

std::string FontLibrary::faceFor(std::string_view fontName)
{
    if (!tableLoaded)
        readTable(tableFile);
    const std::string_view file = withoutFolder(fontName);
    if (const auto found = faces.find(file); found != faces.end())
        return found->second;
    // The system font and an empty name may lack an entry without a report, but they share the
    // fallback below with unknown names.
    if (fontName != systemFont && !fontName.empty())
        reportMissing("font", fontName);
    // The table may set its own face for "SystemFont"; the built-in one is the last resort.
    if (const auto found = faces.find(systemFont); found != faces.end())
        return found->second;
    return std::string(systemFace);
}

GlyphBitmap FontLibrary::rasterize(std::uint32_t font, std::uint32_t glyph, float outline) const
{
    GlyphBitmap bitmap;
    // An unknown number gives a bitmap of size 0, as does a glyph without ink further down, and
    // the atlas stores that as an entry without a texture.
    if (font >= state->used.size())
        return bitmap;
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(state->used[font]));
    if (!scaled)
        return bitmap;
    cairo_glyph_t shape{glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, &shape, 1, &extents);
    if (extents.width <= 0 || extents.height <= 0)
        return bitmap;

    // The box is rounded outwards to whole pixels, then widened by the border. With an outline of
    // 1.5 the border is 1 + 2 = 3; a bearing of 0.4 and a width of 7.3 then give left = 0 - 3 = -3
    // and width = 8 + 3 + 3 = 14.
    const int border = glyphPadding + static_cast<int>(std::ceil(std::max(outline, 0.0f)));
    bitmap.left = static_cast<int>(std::floor(extents.x_bearing)) - border;
    bitmap.top = static_cast<int>(std::floor(extents.y_bearing)) - border;
    bitmap.width = static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + border - bitmap.left;
    bitmap.height = static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + border - bitmap.top;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bitmap.width, bitmap.height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_scaled_font(cairo, scaled);
    // Moves the pen so that the box's top left corner falls on pixel 0, 0 of the surface.
    shape.x = -bitmap.left;
    shape.y = -bitmap.top;
    if (outline > 0) {
        cairo_glyph_path(cairo, &shape, 1);
        // A stroke is centred on the path, so half of its width lies outside the glyph: twice the
        // outline leaves `outline` pixels there. The fill then covers the inside.
        cairo_set_line_width(cairo, 2.0 * outline);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cairo);
        cairo_fill(cairo);
    } else {
        cairo_show_glyphs(cairo, &shape, 1);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface);

    const unsigned char* rows = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, while alpha holds exactly width bytes for each, so the rows are
    // copied one by one.
    const int stride = cairo_image_surface_get_stride(surface);
    bitmap.alpha.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(rows + static_cast<std::ptrdiff_t>(y) * stride, bitmap.width,
                    bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width);
    cairo_surface_destroy(surface);
    return bitmap;
}

std::string FontLibrary::familyOf(std::uint32_t font) const
{
    if (font >= state->used.size())
        return {};
    PangoFontDescription* description = pango_font_describe(state->used[font]);
    const char* name = pango_font_description_get_family(description);
    // The name belongs to the description, so it is copied before that is freed.
    std::string family = name ? name : "";
    pango_font_description_free(description);
    return family;
}

bool FontLibrary::isBold(std::uint32_t font) const
{
    if (font >= state->used.size())
        return false;
    PangoFontDescription* description = pango_font_describe(state->used[font]);
    // Bold is 700 in Pango, so a semibold face of 600 gives false.
    const bool bold = pango_font_description_get_weight(description) >= PANGO_WEIGHT_BOLD;
    pango_font_description_free(description);
    return bold;
}

} // namespace engine
