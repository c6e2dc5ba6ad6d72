#pragma once

#include <string>

namespace engine {
class ImageView;
class Node;
class Sprite;
class Text;
} // namespace engine

class RivalRow;
struct stPvPPlayer;

/// How every league lobby shows a player alike: the rank, the leader's portrait, the nickname, a figure placed after
/// its label and an opponent's row.
namespace leagueCard {

/// "#Rank" with its ordinal and the grouped rank, or "#NoRank" below 1.
std::string rankText(int rank);
/// The same with the rank in plain digits, as the log lines write it.
std::string plainRankText(int rank);
/// Shows the player's leader: the main scene's, else the one the player state names, whose table row's first rarity
/// stands in when the player holds no record of it.
void showLeader(engine::Sprite* icon, engine::ImageView* edge);
/// The player's nickname, in the language's face when it has one, else the system face, fitted to its box.
void showNickName(engine::Text* name);
/// Stands a value ten points right of its label.
void placeRight(engine::Text* label, engine::Node* value);
/// Fills an opponent's row of a league lobby: portrait (an unknown id keeps the layout's, a rarity outside the frames
/// reads as the lowest), name, rank, power and flag.
void showOpponent(RivalRow& row, const stPvPPlayer& player);

} // namespace leagueCard
