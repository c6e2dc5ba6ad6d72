#pragma once

#include "engine/text/TextStyle.h"
#include "engine/ui/Widget.h"

#include <memory>

namespace engine {

class TextLayout;

/// Shaped text in any script. Its box follows the text until it is given a size; then the text is aligned in it.
class Text : public Widget {
public:
    Text();
    Text(std::string_view text, std::string_view fontName, float fontSize);
    ~Text() override;

    const std::string& getString() const;
    void setString(std::string_view text);

    const TextStyle& getStyle() const;
    void setStyle(const TextStyle& style);
    const std::string& getFontName() const;
    void setFontName(std::string_view name);
    float getFontSize() const;
    void setFontSize(float size);
    Color getTextColor() const;
    void setTextColor(Color color);
    void setOutline(Color color, float width);
    void setShadow(Color color, Vec2 offset);
    void setAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical = VerticalAlignment::Center);

    /// Whether the text has a box of its own.
    bool hasBox() const;
    /// Lets the box follow the text again.
    void clearBox();
    /// Breaks lines at the box's width. Without it, a line too long for its box is drawn smaller.
    void setWrapping(bool wrap);
    bool isWrapping() const;
    /// What the text needs at its font size, whatever its box. Right straight after each change.
    Size getNeededSize() const { return needed; }

    /// Gives the text a box of its own.
    void setContentSize(Size size) override;

protected:
    Text(const Text& other);
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    /// Shapes the text again after a change that moves its glyphs.
    void relayout();
    /// The layout for drawing at this many pixels to a point.
    const TextLayout& layoutAt(float pixelsPerPoint);

    std::string text;
    TextStyle style;
    bool ownBox = false;
    bool wrapping = false;
    Size needed;
    /// At one pixel to a point, which measures the text.
    std::shared_ptr<const TextLayout> layout;
    /// At the scale of the screen, when that is another.
    std::shared_ptr<const TextLayout> sharpLayout;
    float sharpScale = 0;
};

/// Text that floats in a scene.
using Label = Text;

} // namespace engine
