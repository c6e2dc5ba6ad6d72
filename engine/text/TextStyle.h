#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };

/// How a text is set.
struct TextStyle {
    /// A font file's name, which "fonts/fonts.plist" maps to an installed face, or "SystemFont".
    std::string fontName = "SystemFont";
    float fontSize = 24;
    Color color;
    float outlineWidth = 0;
    Color outlineColor = colors::black;
    Vec2 shadowOffset;
    Color shadowColor = colors::clear;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Center;
};

} // namespace engine
