#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {
class ImageView;
class Node;
class Text;
} // namespace engine

/// What the gangster popups share: the card that shows one gangster, and their texts.
namespace panels {

/// The widgets that show one gangster alike in the details and in the table view: the frame with its figure, the
/// name, the three stats, the stars, the job and the line.
struct Card {
    engine::ImageView* iconBack = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Node* spine = nullptr;
    engine::Text* gsterName = nullptr;
    engine::Text* atkValue = nullptr;
    engine::Text* hpValue = nullptr;
    engine::Text* skillValue = nullptr;
    std::array<engine::Node*, 9> stars{};
    engine::Text* jobLabel = nullptr;
    engine::Text* jobValue = nullptr;
    engine::Text* typeLabel = nullptr;
    engine::Text* typeValue = nullptr;

    /// Finds them below the panel; the stars start hidden.
    void find(const engine::Node* back);
};

/// Puts the layout text at a path below `root` into the player's language and shrinks it to its box; a text
/// missing from the layout is skipped.
void localiseAt(const engine::Node* root, std::string_view path, float minimumSize);

} // namespace panels
