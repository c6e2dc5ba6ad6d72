#pragma once

#include "league/LeagueRecords.h"

#include <string>
#include <utility>

namespace engine {
class Button;
class ImageView;
class Node;
class Sprite;
class Text;
class Widget;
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

/// One opponent's row of a league lobby: portrait, name, rank, power and flag, and the fight button, which each
/// lobby answers in its own way.
class OpponentRow {
public:
    static constexpr float pressedZoom = -0.05f;

    virtual ~OpponentRow() = default;
    void setWidget(engine::Widget* row);
    void dataSet(const stPvPPlayer& shown);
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
    /// The row's opponent, kept by value: a reply may refill the list while the row is shown.
    stPvPPlayer player;
};

} // namespace leagueLook
