#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Button;
class ImageView;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// One rival's row of a fight lobby: the rank line, the portrait and its rarity frame, the name, the power after its
/// label, the flag and the fight button. The league lobbies and the guild training ladder fill theirs alike; each
/// lobby keeps its own opponent by value (a reply may refill the list while the row is shown), puts in the portrait
/// by its own rarity rule and answers the fight button in its own way.
class RivalRow {
public:
    static constexpr float pressedZoom = -0.05f;

    virtual ~RivalRow() = default;
    /// Finds the parts in `row` ("iconEdge" beside the portrait's button or within it), gives them their fonts and
    /// has the fight button call `touchFightButton`.
    void setWidget(engine::Widget* row);
    /// Shows the rank line at `rankSize`, the name, the power `powerGap` points after its label and the flag.
    void showRival(const std::string& rank, float rankSize, const std::string& name, std::int64_t power,
                   const std::string& country, float powerGap);
    virtual void touchFightButton() = 0;

    engine::Widget* widget = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Button* iconButton = nullptr;
    engine::Sprite* icon = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Text* nickName = nullptr;
    engine::Button* fightButton = nullptr;
    engine::Text* powerLabel = nullptr;
    engine::Text* powerValue = nullptr;
    /// A row may have no flag.
    engine::ImageView* flag = nullptr;
};
