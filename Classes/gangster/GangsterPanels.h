#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {
class ImageView;
class Node;
class Text;
} // namespace engine

/// What the gangster popups share in placing their panels and showing a figure.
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

/// Stands a panel in the tab area: on its bottom edge just above the screen's bottom, or centred in the tab area
/// when that is tall.
void placeDetailsPanel(engine::Node* panel);
/// Where the tab area is tall, stands a panel that hangs from the list line in the middle of the room above the tab
/// bar instead, so that no void opens under it.
void centreOnTallTabArea(engine::Node* panel);
/// Lays the dim back over the tab area below the list line, `heightShare` times its height, and shows it.
void coverTabArea(engine::Node* modalBack, float heightShare = 1);
/// Stretches a back that hangs from the list line, or from its own place below it, down to the tab bar.
void fitTabArea(engine::Node* back);
/// Puts the animated figure of a skeleton into the holder, facing left, in place of what it held; nothing when a
/// name is empty or the skeleton cannot be loaded.
void showFigure(engine::Node* holder, const std::string& skeleton, const std::string& atlas, float scale);

} // namespace panels
