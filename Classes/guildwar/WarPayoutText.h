#pragma once

#include <array>
#include <string_view>

namespace engine {
class Text;
} // namespace engine

namespace warPayout {

/// The device's hours of the five fame payouts, which fall at 03, 06, 09, 12 and 15 UTC, for a device `offsetHours`
/// from UTC, and the last again: the day's fame comes with it. An hour past 24 wraps, one below 0 comes round from
/// 24, and 24 itself stays 24 (midnight reads as the end of the day).
std::array<int, 6> localHours(int offsetHours);

/// Writes the payout text of `key` into `label` in the player's language, filled with the device's payout hours,
/// and fits it to its box. Korean keeps the layout's own text; Japanese and Traditional Chinese name their own
/// country's hours and take no figures.
void show(engine::Text* label, std::string_view key, float minimumFontSize);

} // namespace warPayout
