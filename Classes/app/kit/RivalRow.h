#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class ImageView;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// The parts of a rival's row in a fight lobby: the rank line, the portrait and its rarity frame, the name, the
/// power after its label, the flag and the fight button. The league lobbies and the guild training ladder fill
/// theirs alike; each lobby puts in the portrait by its own rarity rule.
struct RivalRow {
    engine::Widget* widget = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Sprite* icon = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Text* nickName = nullptr;
    engine::Button* fightButton = nullptr;
    engine::Text* powerLabel = nullptr;
    engine::Text* powerValue = nullptr;
    /// A row may have no flag.
    engine::ImageView* flag = nullptr;

    /// Finds the parts in `row` ("iconEdge" beside the portrait's button or within it) and gives them their fonts;
    /// `fight` answers the fight button.
    void bindRival(engine::Widget* row, std::function<void()> fight);
    /// Shows the rank line at `rankSize`, the name, the power `powerGap` points after its label and the flag.
    void showRival(const std::string& rank, float rankSize, const std::string& name, std::int64_t power,
                   const std::string& country, float powerGap);
};
