#pragma once

#include <string>
#include <utility>

namespace engine {
class ImageView;
class Node;
class Sprite;
class Text;
} // namespace engine

/// How the league lobbies show a player: the rank text, the leader's portrait and a figure placed after its label.
namespace leagueLook {

/// "#Rank" with its ordinal and the grouped rank, or "#NoRank" below 1.
std::string rankText(int rank);
/// The same with the rank in plain digits, as the log lines write it.
std::string plainRankText(int rank);
/// Shows a gangster row's portrait and rarity frame; an id the tables do not know keeps the layout's pictures.
void showPortrait(engine::Sprite* icon, engine::ImageView* edge, int id, int rarity);
/// The leader the player's card shows: the main scene's, else the one the player state names, whose table row's
/// first rarity stands in when the player holds no record of it.
std::pair<int, int> leaderLook();
/// Stands a value ten points right of its label.
void placeRight(engine::Text* label, engine::Node* value);

} // namespace leagueLook
