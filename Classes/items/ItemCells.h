#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class ScrollView;
class Slider;
class Text;
class ImageView;
} // namespace engine

struct stTool;
struct stMedal;
struct stMedalData;

/// Rows and grid cells tinted this grey stand for what the player lacks or has not chosen.
inline constexpr std::uint8_t greyedTint = 150;
/// Rows of the item lists stand this far apart beyond their height; grid cells the wider gap.
inline constexpr float rowGap = 5;
inline constexpr float cellGap = 10;
/// An inner list that outgrows its view has this much spare room, and its first row stands this far below its top.
inline constexpr float listSpare = 20;
inline constexpr float firstRowDrop = 6.5f;
/// Data texts shrink down to this size, button labels to the smaller one.
inline constexpr float minimumDataSize = 14;
inline constexpr float minimumLabelSize = 12;
inline constexpr float pressedZoom = -0.1f;
/// Every item grid has two columns.
inline constexpr int gridColumns = 2;
inline constexpr int starCount = 6;

/// The widgets that every tool row shows, found by their names in the row: the icon in its rarity frame, the name,
/// the text and the six stars.
struct ToolFace {
    engine::ImageView* icon = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Text* name = nullptr;
    engine::Text* desc = nullptr;
    std::array<engine::Node*, starCount> stars{};

    /// Finds the widgets in a row whose "iconButton" holds "icon" and "iconEdge".
    void bind(engine::Node* row);
    void show(const stTool& tool) const;
};

/// The widgets of a medal's cell or card: the icon in the frame of its grade, the name in the grade's colour, the
/// value text and the stars.
struct MedalFace {
    engine::ImageView* icon = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Text* name = nullptr;
    engine::Text* desc = nullptr;
    std::array<engine::Node*, starCount> stars{};

    void bind(engine::Node* holder);
    void show(const stMedalData& medal) const;
};

/// Shows stars 1 to `count` and hides the rest.
void showStars(const std::array<engine::Node*, starCount>& stars, int count);
/// The frame picture of a tool rarity, or of a medal grade behind its icon.
std::string_view toolFrameImage(int rarity);
std::string_view medalFrameImage(int grade);
/// The colour of a medal grade's name; grades outside the table read as the lowest.
void colourByGrade(engine::Text* text, int grade);

/// A medal's value written into its table's format: short unit text for the flat kinds, a whole number otherwise.
std::string medalValueText(const stMedal& row, std::int64_t value);

/// The count of a book ("owned/total"): a white figure with a black outline, standing left-aligned at `position`.
engine::Text* addBookCount(engine::Node* parent, engine::Vec2 position, const std::string& text);

/// Couples a list with its upright slider both ways: scrolling moves the slider, moving the slider jumps the list.
void coupleListAndSlider(engine::ScrollView* list, engine::Slider* slider);

/// Where the rows or cells of an item list stand: from the top of the list's inner area, `columns` to a line.
struct ListGrid {
    engine::Vec2 first;
    float rowPitch = 0;
    float columnPitch = 0;
    int columns = 1;
    /// Room kept under the last line, such as for a button that stands over the list's lower end.
    float spareBelow = 0;

    /// Grows the list's inner area when `count` entries need more room than it has. A list taller than its view
    /// starts the grid at its top; otherwise the grid starts where the template stands.
    void fit(engine::ScrollView* list, int count, engine::Vec2 templatePosition);
    engine::Vec2 at(int index) const;
    /// Places the nodes in turn and shows them.
    void place(const std::vector<engine::Node*>& nodes) const;
};
