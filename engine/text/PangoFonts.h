#pragma once

// Included by the text sources only: the rest of the game never sees Pango.

#include "engine/text/FontLibrary.h"

#include <pango/pangocairo.h>
#include <unordered_map>

namespace engine {

/// Pango's side of the font library: one font map and context, and a small number for every font a layout used.
struct FontLibrary::Fonts {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    /// Held, so that a number always names the same font.
    std::vector<PangoFont*> used;
    std::unordered_map<PangoFont*, std::uint32_t> numbers;

    std::uint32_t numberOf(PangoFont* font);
};

} // namespace engine
