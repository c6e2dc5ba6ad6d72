/*
 * Computes costs, stats, incomes and draw tables from the numbers passed in; the only state kept
 * is three constant tables. The integer formulas chain through saturatingProduct, so an oversized
 * step sticks at the largest value instead of wrapping. Stats then move to floating point for
 * their rates and return through wholeAmount, which clamps again. The draw tables are dealt in a
 * fixed order with no randomness, so the caller supplies the roll.
 */
#include "core/plain/Rules.h"

#include <cmath>

namespace rules {

namespace {

/// Rows of the cheap table and how many entries each may take beyond the first.
constexpr std::array<int, 4> lowCaps = {33, 33, 33, 1};
/// The two rarities the normal and super tables alternate, and the counts at which the alternation stops.
constexpr int alternateLow = 4;
constexpr int alternateHigh = 5;

// Stops pairing as soon as either count reaches its limit, then pads with `fill`, so the limits
// are not the final shares.
std::array<int, tableSize> alternate(int lowLimit, int highLimit, int fill)
{
    std::array<int, tableSize> table{};
    int low = 0;
    int high = 0;
    std::size_t at = 0;
    while (at < table.size() && low < lowLimit && high < highLimit) {
        table[at++] = alternateLow;
        ++low;
        if (at < table.size()) {
            table[at++] = alternateHigh;
            ++high;
        }
    }
    while (at < table.size())
        table[at++] = fill;
    return table;
}

} // namespace

std::int64_t saturatingProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    // On overflow the product is unusable, so the sign comes from the operands: unlike signs mean
    // a negative result, held at 0.
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? 0 : largest;
    return product < 0 ? 0 : product;
}

std::int64_t wholeAmount(double value, std::int64_t outOfRange)
{
    // 2^63 is the first double past the 64-bit range.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double outside the 64-bit range is undefined, so this test must precede the cast.
    // -2^63 itself fits, hence the strict comparison.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return outOfRange;
    return static_cast<std::int64_t>(value);
}

std::int64_t levelupCost(std::int64_t level)
{
    // Level 10 costs 10 * 100 * 11 = 11000.
    return saturatingProduct(saturatingProduct(level, 100), level + 1);
}

std::int64_t enhanceCost(std::int64_t enhance)
{
    return saturatingProduct(3, saturatingProduct(enhance + 1, enhance + 1));
}

double rarityFactor(Stat stat, int rarity)
{
    constexpr int topRarity = 9;
    constexpr int highRarity = 8;
    if (stat == Stat::Health) {
        // The double divisor keeps the fraction: rarity 7 gives 7 / 5 + 10 = 11.4, while 8 gives
        // 14 and 9 gives 19.
        const double divisor = rarity == highRarity ? 2 : rarity == topRarity ? 1 : 5;
        return rarity / divisor + 10;
    }
    const double divisor = rarity == highRarity ? 4 : rarity == topRarity ? 3 : 5;
    return rarity / divisor + 1;
}

std::int64_t rawStat(Stat stat, std::int64_t level, std::int64_t enhance, int rarity, std::int64_t base, bool boss)
{
    // The boss doubling happens in floating point, after the integer product is clamped, so it
    // cannot wrap.
    const double product = static_cast<double>(saturatingProduct(level + enhance, base)) * (boss ? 2 : 1);
    return wholeAmount(product * rarityFactor(stat, rarity), largest);
}

std::int64_t previewStat(Stat stat, std::int64_t base, double toolRate)
{
    constexpr std::int64_t attackFactor = 2002;
    constexpr std::int64_t healthFactor = 11011;
    const std::int64_t product = saturatingProduct(base, stat == Stat::Health ? healthFactor : attackFactor);
    return wholeAmount(static_cast<double>(product) * toolRate, largest);
}

std::int64_t areaIncome(std::int64_t level, std::int64_t revenueBase)
{
    return saturatingProduct(level, revenueBase);
}

std::int64_t areaLevelupCost(std::int64_t level, std::int64_t levelupBase)
{
    return saturatingProduct(saturatingProduct(level + 1, level + 1), levelupBase);
}

const std::array<int, tableSize>& lowRarityTable()
{
    static const std::array<int, tableSize> table = [] {
        std::array<int, tableSize> dealt{};
        std::array<int, lowCaps.size()> counts{};
        std::size_t at = 0;
        // Ends only because the caps admit 34 + 34 + 34 + 2 = 104 entries, at least the table's
        // 100; smaller caps would loop forever.
        while (at < dealt.size())
            for (std::size_t row = 0; row < lowCaps.size() && at < dealt.size(); ++row)
                if (counts[row] <= lowCaps[row]) {
                    dealt[at++] = static_cast<int>(row) + 1;
                    ++counts[row];
                }
        return dealt;
    }();
    return table;
}

const std::array<int, tableSize>& normalRarityTable()
{
    // Pairing ends at 41 fives, so the table holds 59 fours and 41 fives.
    static const std::array<int, tableSize> table = alternate(61, 41, alternateLow);
    return table;
}

const std::array<int, tableSize>& superRarityTable()
{
    // Pairing ends at 31 fours, so the table holds 31 fours and 69 fives.
    static const std::array<int, tableSize> table = alternate(31, 71, alternateHigh);
    return table;
}

std::vector<int> dealWeights(const std::vector<int>& weights, int firstRow, int total)
{
    std::vector<int> dealt;
    std::vector<int> counts(weights.size(), 0);
    if (total <= 0)
        return dealt;
    bool open = true;
    while (open && static_cast<int>(dealt.size()) < total && dealt.size() < tableSize) {
        open = false;
        for (std::size_t row = static_cast<std::size_t>(firstRow); row < weights.size(); ++row) {
            // A weight of w allows w + 1 entries, so 0 still deals one and only a negative weight
            // shuts a row out.
            if (weights[row] < 0 || counts[row] > weights[row] || dealt.size() >= tableSize)
                continue;
            dealt.push_back(static_cast<int>(row));
            ++counts[row];
            // A pass that deals nothing leaves this false, which ends the loop when the rows run
            // out before `total`.
            open = true;
        }
    }
    return dealt;
}

int firstAtLeast(const std::vector<int>& thresholds, int roll)
{
    for (std::size_t n = 0; n < thresholds.size(); ++n)
        if (thresholds[n] >= roll)
            return static_cast<int>(n);
    return -1;
}

// With thresholds {10, 30}, a roll of 10 gives 1 here but 0 from firstAtLeast.
int firstGreater(const std::vector<int>& thresholds, int roll)
{
    for (std::size_t n = 0; n < thresholds.size(); ++n)
        if (thresholds[n] > roll)
            return static_cast<int>(n);
    return -1;
}

} // namespace rules
