/*
 * Shapes a string into glyphs and draws them as textured quads from the glyph atlas, with shadow
 * and outline beneath. Changes that can move glyphs end in relayout, which measures at one pixel
 * to a point; text and shadow colours are read only when drawing. Drawing asks layoutAt for a
 * layout at the screen's scale, so the measured size does not depend on the screen while the
 * glyphs stay sharp.
 */
#include "engine/ui/Text.h"

#include "engine/render/Renderer.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

#include <cmath>

namespace engine {

namespace {

/// Glyphs are drawn for screens in steps of this many pixels to a point, so that resizing a window fills the glyph
/// atlas with a few sizes rather than with one for every width the window passed through.
constexpr float scaleStep = 0.25f;

} // namespace

// Shapes even the empty text, because layoutAt dereferences the layout without a check.
Text::Text()
{
    relayout();
}

Text::Text(std::string_view text, std::string_view fontName, float fontSize) : text(text)
{
    style.fontName = fontName;
    style.fontSize = fontSize;
    relayout();
}

Text::Text(const Text& other)
    : Widget(other), text(other.text), style(other.style), ownBox(other.ownBox), wrapping(other.wrapping)
{
    relayout();
}

Text::~Text() = default;

Ref<Node> Text::copy() const
{
    return Ref<Text>::adopt(new Text(*this));
}

const std::string& Text::getString() const
{
    return text;
}

void Text::setString(std::string_view newText)
{
    if (newText == text)
        return;
    text = newText;
    relayout();
}

const TextStyle& Text::getStyle() const
{
    return style;
}

void Text::setStyle(const TextStyle& newStyle)
{
    style = newStyle;
    relayout();
}

const std::string& Text::getFontName() const
{
    return style.fontName;
}

void Text::setFontName(std::string_view name)
{
    if (name == style.fontName)
        return;
    style.fontName = name;
    relayout();
}

float Text::getFontSize() const
{
    return style.fontSize;
}

void Text::setFontSize(float size)
{
    if (size == style.fontSize)
        return;
    style.fontSize = size;
    relayout();
}

Color Text::getTextColor() const
{
    return style.color;
}

void Text::setTextColor(Color color)
{
    // The colour is applied in draw, so the glyphs need no new layout.
    style.color = color;
}

void Text::setOutline(Color color, float width)
{
    style.outlineColor = color;
    // The outline counts towards the needed size and narrows the wrap width, hence the relayout.
    style.outlineWidth = std::max(width, 0.0f);
    relayout();
}

void Text::setShadow(Color color, Vec2 offset)
{
    style.shadowColor = color;
    style.shadowOffset = offset;
}

void Text::setAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical)
{
    style.horizontal = horizontal;
    style.vertical = vertical;
    relayout();
}

bool Text::hasBox() const
{
    return ownBox;
}

void Text::clearBox()
{
    ownBox = false;
    relayout();
}

void Text::setContentSize(Size size)
{
    // Set before relayout, which would otherwise put the needed size in place of the one given
    // here.
    ownBox = true;
    Widget::setContentSize(size);
    relayout();
}

void Text::setWrapping(bool wrap)
{
    wrapping = wrap;
    relayout();
}

bool Text::isWrapping() const
{
    return wrapping;
}

void Text::relayout()
{
    // Room for the outline on both sides: an outline of 3 in a box 100 wide leaves 94 for wrapped
    // lines.
    const float margin = 2 * style.outlineWidth;
    TextLayout::Settings settings{style.fontName, style.fontSize, style.horizontal, std::nullopt};
    if (wrapping && ownBox)
        settings.wrapWidth = std::max(getContentSize().width - margin, 1.0f);
    layout = TextLayout::shared(text, settings);
    // The sharp layout belongs to the old text or style. It is shaped again at the next draw that
    // needs it.
    sharpLayout.reset();
    // An empty text takes no width, but keeps the height of a line.
    needed = {text.empty() ? 0 : layout->getSize().width + margin, layout->getSize().height + margin};
    // Widget's version is called by name, because the override here would give the text a box of
    // its own and come back to relayout.
    if (!ownBox)
        Widget::setContentSize(needed);
}

const TextLayout& Text::layoutAt(float pixelsPerPoint)
{
    if (pixelsPerPoint == 1)
        return *layout;
    // Only the scale is compared, since relayout drops this layout on the other changes.
    if (!sharpLayout || sharpScale != pixelsPerPoint) {
        TextLayout::Settings settings{style.fontName, style.fontSize * pixelsPerPoint, style.horizontal, std::nullopt};
        if (wrapping && ownBox)
            settings.wrapWidth = std::max(getContentSize().width - 2 * style.outlineWidth, 1.0f) * pixelsPerPoint;
        sharpLayout = TextLayout::shared(text, settings);
        sharpScale = pixelsPerPoint;
    }
    return *sharpLayout;
}

void Text::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    if (text.empty() || color.a == 0)
        return;
    const Size box = getContentSize();
    // A screen of 1.6 pixels to a point gives 6.4 steps, rounded to 6, and so a scale of 1.5. One
    // step is the least, which keeps the division below from meeting zero.
    const float scale = std::max(std::round(renderer.getPixelsPerPoint() / scaleStep), 1.0f) * scaleStep;
    const TextLayout& shaped = layoutAt(scale);
    const bool wrapped = wrapping && ownBox;

    // Points per pixel of the layout, made smaller when a line that may not break is too long for the box.
    float perPixel = 1 / scale;
    // A text that needs 200 in a box of 100 is drawn at half size.
    if (ownBox && !wrapped && needed.width > box.width && box.width > 0)
        perPixel *= box.width / needed.width;
    // perPixel * scale is 1 unless the text was shrunk, so the outline's margin shrinks with the
    // glyphs.
    const float margin = style.outlineWidth * perPixel * scale;
    const Size block(shaped.getSize().width * perPixel + 2 * margin, shaped.getSize().height * perPixel + 2 * margin);

    // Wrapped lines are aligned across the box by the layout; others are placed here as one block.
    float left = 0;
    if (!wrapped) {
        const float room = box.width - block.width;
        left = style.horizontal == HorizontalAlignment::Left     ? 0
               : style.horizontal == HorizontalAlignment::Center ? room / 2
                                                                 : room;
        left -= shaped.getLeft() * perPixel;
    }
    // The y axis points up and this is the block's upper edge: a block of 20 in a box of 40 has it
    // at 40 for top, 20 for bottom and 30 for centre.
    const float top = style.vertical == VerticalAlignment::Top      ? box.height
                      : style.vertical == VerticalAlignment::Bottom ? block.height
                                                                    : (box.height + block.height) / 2;
    if (!renderer.isInView(toWorld * Rect{{std::min(left, 0.0f), top - block.height},
                                          {std::max(block.width, box.width), block.height}}))
        return;

    // One buffer for every text's quads, so that drawing allocates nothing once it has grown.
    static std::vector<Quad> batch;
    batch.clear();
    Material material;
    material.program = getProgramState();
    const auto flush = [&] {
        if (!batch.empty())
            renderer.drawQuads(material, batch);
        batch.clear();
    };
    GlyphAtlas& atlas = GlyphAtlas::getInstance();
    const auto pass = [&](float outline, Color tint, Vec2 shift) {
        if (tint.a == 0)
            return;
        const Color premultiplied = (tint * color).premultiplied();
        for (const TextLayout::Glyph& glyph : shaped.getGlyphs()) {
            const GlyphAtlas::Entry& entry = atlas.find(glyph.font, glyph.index, outline * scale);
            if (!entry.texture)
                continue;
            // A batch goes out with one texture, so the quads gathered so far must be drawn before
            // the texture changes.
            if (entry.texture != material.texture) {
                flush();
                material.texture = entry.texture;
            }
            // Glyphs were drawn with the pen on a whole pixel, so they stay sharp there.
            const float x = left + margin + (std::round(glyph.pen.x) + entry.offset.x) * perPixel + shift.x;
            const float y = top - margin - (std::round(glyph.pen.y) + entry.offset.y) * perPixel + shift.y;
            const float width = entry.size.width * perPixel;
            const float height = entry.size.height * perPixel;
            const Rect& uv = entry.uv;
            const float u2 = uv.origin.x + uv.size.width;
            const float v2 = uv.origin.y + uv.size.height;
            // Corners run counterclockwise from the bottom left. v2 goes with the lower edge, as v
            // grows downwards in the atlas while y grows upwards.
            batch.push_back(Quad{Vertex{toWorld * Vec2(x, y - height), {uv.origin.x, v2}, premultiplied},
                                 Vertex{toWorld * Vec2(x + width, y - height), {u2, v2}, premultiplied},
                                 Vertex{toWorld * Vec2(x + width, y), {u2, uv.origin.y}, premultiplied},
                                 Vertex{toWorld * Vec2(x, y), uv.origin, premultiplied}});
        }
    };
    const float outline = style.outlineWidth;
    // Later passes cover earlier ones, so the order is shadow, outline, letters. The shadow takes
    // the outline's width to match the outlined shape.
    pass(outline, style.shadowColor, style.shadowOffset);
    if (outline > 0)
        pass(outline, style.outlineColor, {});
    pass(0, style.color, {});
    flush();
}

} // namespace engine
