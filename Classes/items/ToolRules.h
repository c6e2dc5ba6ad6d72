#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct stTool;
struct stToolData;
struct stMedalData;

/// The gem price of one more tool slot when the player has `slots`; it rises in three pieces.
std::int64_t toolSlotPrice(int slots);
/// The marks one piece of a tool sells for: half the sale price of its rarity.
int toolSellMarks(const stTool& tool);
/// What a tool of the shop costs: marks up to rarity 4, half the hiring gem price from rarity 5.
struct ToolOffer {
    bool inGems = false;
    int price = 0;
};
ToolOffer toolOfferPrice(const stTool& tool);
/// The marks a number of medals sell for: ten times the sale price of each one's grade.
std::int64_t medalSalePrice(const std::vector<const stMedalData*>& medals);

/// One line of the tool summary: the sum of a stat over every piece owned, and the cap the battle holds it at (0 for
/// none).
struct ToolAbilityLine {
    std::string_view group;
    int sum = 0;
    int cap = 0;
};
/// The summary's lines in the order of the screen; "health" carries the excess of every capped stat.
std::vector<ToolAbilityLine> toolAbilitySummary(const std::map<int, stToolData>& owned);
/// The text of one line: "+s%", or "+cap%(s)" above the cap.
std::string toolAbilityText(const ToolAbilityLine& line);
