#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {
class ImageView;
class Text;
} // namespace engine

struct stGangster;

/// What every gangster cell shows alike: the portrait by rarity, the rarity frame, the stars and the names and
/// figures shrunk to their boxes. A cell's flag is `showFlag` of app/kit/Flag.h.

/// The frame of a gangster rarity: one for 0 to 3, then one each for 4 to 9.
std::string_view rarityFrame(int rarity);
/// The normal portrait below the super rarity, the super one from it.
std::string_view portraitOf(const stGangster* row, int rarity);
/// Another player's main gangster as a portrait, by its id and rarity as the server tells them. A gangster the
/// tables do not know, or none at all, shows the first gangster at its starting rarity.
std::string_view playerPortrait(int gangsterId, int rarity);
/// The back behind a portrait, a boss's or not.
std::string_view portraitBack(bool boss);
/// Shows a picture in a sprite's or image's box, whatever the picture's own size; nothing for no picture.
void showPicture(engine::Node* holder, std::string_view picture);
/// Shows the gangster of table id `id` in a cell's portrait and rarity frame, at a rarity the caller has brought
/// within the frames' range; an id the tables do not know keeps the pictures that stand.
void showGangsterPortrait(engine::Node* icon, engine::ImageView* edge, int id, int rarity);
/// Stands `value` `gap` points after the right end of `label`.
void placeAfter(const engine::Text* label, engine::Node* value, float gap);
/// Shows stars 1 up to the rarity.
void showStars(const std::array<engine::Node*, 9>& stars, int rarity);
/// Writes a text at the layout's font size (when given), then shrinks it to its box down to `minimum`.
void fitValue(engine::Text* text, const std::string& value, float layoutSize, float minimum);

/// The stars of a cell, centred under its portrait: read once from the template, then laid out by rarity.
struct StarRow {
    float centre = 0;
    float y = 0;
    float step = 0;

    /// Reads the places of "star1" and "star2" inside `iconButton`.
    static StarRow of(const engine::Node* iconButton);
    /// Shows stars 1 up to the rarity, centred.
    void show(const std::array<engine::Node*, 9>& stars, int rarity) const;
};

/// A widget below `root` by its path of names, or null where the layout lacks it.
template <class T>
T* part(const engine::Node* root, std::string_view path)
{
    return root ? dynamic_cast<T*>(root->getChildByPath(path)) : nullptr;
}

/// The sound of every button of these screens.
void playButton();
