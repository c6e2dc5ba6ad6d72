#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ImageView;
} // namespace engine

/// The flags of the countries a player may stand for. A country code that comes from another player or the server is
/// only ever looked up among them, never taken as a picture or file name.

/// "xx" (no country) first, then the codes in alphabetical order.
const std::vector<std::string>& countryCodes();
/// The flag picture of a country code, "xx" included; empty for a code that names no country.
std::string flagPicture(std::string_view code);
/// Shows a country's flag in `flag`, keeping its box. False, leaving the flag the layout or an earlier call gave it,
/// when the code names no country or its flag is not among the loaded frames.
bool showFlag(engine::ImageView* flag, std::string_view code);
/// Shows a player's flag in a card or a list row: the player's own country for the player's own, so that every
/// screen shows the one flag the player chose, and the "no country" flag for a player who has none.
bool showPlayerFlag(engine::ImageView* flag, std::string_view code, bool own);
