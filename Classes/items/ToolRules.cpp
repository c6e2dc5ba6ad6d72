/*
 * Works out tool and medal prices and sums the stats of the owned tools. Slot prices come from a
 * formula, the other prices from a price row looked up by rarity or grade, where a missing row
 * counts as 0. The summary is driven by the abilityFields table, and its lines are turned into
 * text one at a time. No state is kept between calls.
 */
#include "items/ToolRules.h"

#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <algorithm>

namespace {

// The slot price's three pieces begin at these slot counts.
constexpr int secondPieceSlots = 26;
constexpr int thirdPieceSlots = 356;
/// Tools from this rarity cost gems.
constexpr int gemRarity = 5;
constexpr int medalSaleFactor = 10;
/// As the battle's rates count it: a capped stat's excess adds this many health points a point.
constexpr int excessToHealth = 3;

/// A summed stat of the summary, with its cap and what each point above the cap adds to health.
struct AbilityField {
    // The summary lines copy this view, so it must point to text that outlives them, as the
    // literals below do.
    std::string_view group;
    AValue<int> stTool::*field;
    int cap;
    int healthPerExcess = excessToHealth;
};

const std::array<AbilityField, 25> abilityFields{{
    {"atk", &stTool::atk, 0},
    {"health", &stTool::health, 0},
    {"special", &stTool::special, 0},
    {"goldSupplyBattle", &stTool::goldSupplyBattle, 0},
    {"goldSupplyArea", &stTool::goldSupplyArea, 0},
    {"markSupplyReborn", &stTool::markSupplyReborn, 0},
    {"gibu", &stTool::gibu, 0},
    {"roundAdd", &stTool::roundAdd, 90, 0},
    {"criProb", &stTool::criProb, 30},
    {"criDmg", &stTool::criDmg, 3000, 1},
    {"cooltime", &stTool::cooltime, 30},
    {"speed", &stTool::speed, 40},
    {"shortAtkDebuff", &stTool::shortAtkDebuff, 70},
    {"shortHpDebuff", &stTool::shortHpDebuff, 70},
    {"shortSkillDebuff", &stTool::shortSkillDebuff, 70},
    {"criProbDebuff", &stTool::criProbDebuff, 20},
    {"cooltimeDebuff", &stTool::cooltimeDebuff, 30},
    {"speedDebuff", &stTool::speedDebuff, 40},
    {"criDmgDebuff", &stTool::criDmgDebuff, 60},
    {"atkDelay", &stTool::atkDelay, 40},
    {"atkDelayDebuff", &stTool::atkDelayDebuff, 50},
    {"faintDebuff", &stTool::faint, 200},
    {"boxSkull", &stTool::boxSkull, 100},
    {"longRange", &stTool::longRange, 30},
    {"knock", &stTool::knock, 100},
}};

} // namespace

std::int64_t toolSlotPrice(int slots)
{
    // Widened first so that the products are computed in 64 bits. With 5 slots the price is 40 * 1
    // * 0 + 200 = 200, with 25 it is 40 * 21 * 20 + 200 = 17000, and with 26 the second piece
    // starts at 17800.
    const std::int64_t n = slots;
    if (n < secondPieceSlots)
        return 40 * (n - 4) * (n - 5) + 200;
    if (n < thirdPieceSlots)
        return 800 * n - 3000;
    return 10800 * n - 3400000;
}

int toolSellMarks(const stTool& tool)
{
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(tool.rarity);
    return price ? price->sellMarkPrice.get() / 2 : 0;
}

ToolOffer toolOfferPrice(const stTool& tool)
{
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(tool.rarity);
    // The rarity alone picks the currency, so a missing price row still reports gems or marks
    // correctly, with price 0. Halving drops the remainder: 25 gems become 12.
    if (tool.rarity >= gemRarity)
        return {true, price ? price->buyGemPrice.get() / 2 : 0};
    return {false, price ? price->buyMarkPrice.get() : 0};
}

std::int64_t medalSalePrice(const std::vector<const stMedalData*>& medals)
{
    std::int64_t total = 0;
    for (const stMedalData* medal : medals)
        if (const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(medal->grade))
            total += static_cast<std::int64_t>(medalSaleFactor) * price->sellMarkPrice.get();
    return total;
}

std::vector<ToolAbilityLine> toolAbilitySummary(const std::map<int, stToolData>& owned)
{
    std::vector<ToolAbilityLine> lines;
    lines.reserve(abilityFields.size());
    // Lines and table entries share their index, which the loops below rely on.
    for (const AbilityField& field : abilityFields)
        lines.push_back({field.group, 0, field.cap});
    for (const auto& [id, record] : owned) {
        if (!record.row)
            continue;
        const int count = record.getCount();
        for (std::size_t index = 0; index < abilityFields.size(); ++index)
            lines[index].sum += count * (record.row->*abilityFields[index].field).get();
    }
    // Sums stay uncapped in the lines because toolAbilityText shows the real value. A criProb of
    // 42 against its cap of 30 adds 12 * 3 = 36 health, while roundAdd above 90 adds nothing.
    int excess = 0;
    for (std::size_t index = 0; index < abilityFields.size(); ++index)
        if (const ToolAbilityLine& line = lines[index]; line.cap > 0 && line.sum > line.cap)
            excess += abilityFields[index].healthPerExcess * (line.sum - line.cap);
    // The result is used without a check, so the table must keep its "health" entry.
    auto health = std::ranges::find(lines, std::string_view("health"), &ToolAbilityLine::group);
    health->sum += excess;
    return lines;
}

std::string toolAbilityText(const ToolAbilityLine& line)
{
    // A sum of 42 with cap 30 reads "+30%(42)"; a sum equal to the cap shows plainly.
    if (line.cap > 0 && line.sum > line.cap)
        return formatText("+%d%%(%d)", {line.cap, line.sum});
    return formatText("+%d%%", {line.sum});
}
