#pragma once

#include <string>

namespace engine {
class ImageView;
class Sprite;
class Text;
} // namespace engine

/// What the player's card of every league lobby shows alike: the rank and the leader's portrait.
namespace leagueCard {

/// "#Rank" with its ordinal and the grouped rank, or "#NoRank".
std::string rankText(int rank);
/// Shows a gangster row's portrait and rarity frame; an id the tables do not know keeps the layout's pictures, and a
/// rarity outside the frames reads as the lowest.
void showPortrait(engine::Sprite* icon, engine::ImageView* edge, int id, int rarity);
/// Shows the player's leader: the main scene's, else the one the player state names, whose table row's first rarity
/// stands in when the player holds no record of it.
void showLeader(engine::Sprite* icon, engine::ImageView* edge);
/// The player's nickname, in the language's face when it has one, else the system face, fitted to its box.
void showNickName(engine::Text* name);

} // namespace leagueCard
