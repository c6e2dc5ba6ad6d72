/*
 * Works out prices, row counts, crew reductions, level costs and gifts for the business and turf
 * tabs from plain numbers, keeping no state. Sums of level costs run in 128-bit integers, because
 * a single term may already reach the 64-bit maximum. levelRunCost gives such a sum in closed
 * form; affordableLevels and levelAll search over it by halving, which works only because the cost
 * never falls as the count grows.
 */
#include "economy/EconomyRules.h"

#include "core/plain/Rules.h"

#include <algorithm>
#include <limits>

namespace economy {

namespace {

using Wide = unsigned __int128;

constexpr std::int64_t unlockPriceStep = 5000;
/// Tables past this count are the last rows: the list stops adding hidden rows.
constexpr int lastRowsFrom = 76;
constexpr float crewRarityShare = 0.08f;
constexpr float percent = 100;

Wide wide(const bingint::uint128_t& value)
{
    return (static_cast<Wide>(value.upper()) << 64) | value.lower();
}

bingint::uint128_t narrow(Wide value)
{
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}

/// 1^2 + 2^2 + ... + n^2, for n small enough that the sum fits.
Wide sumOfSquares(Wide n)
{
    // For n = 3 this is 3 x 4 x 7 / 6 = 14. The division comes last, where it leaves no remainder.
    return n * (n + 1) * (2 * n + 1) / 6;
}

/// The last n whose n^2 x base stays within 64 bits.
std::int64_t lastUnheldLevel(std::int64_t base)
{
    // The double root may be slightly off, so the loops correct it in both directions, dividing
    // instead of squaring to avoid an overflow. With `most` = 10 the result is 3, as 3 <= 10 / 3
    // but 4 > 10 / 4. The base must be above 0.
    const std::int64_t most = rules::largest / base;
    auto root = static_cast<std::int64_t>(__builtin_sqrt(static_cast<double>(most)));
    while (root > 0 && root > most / root)
        --root;
    while ((root + 1) <= most / (root + 1))
        ++root;
    return root;
}

} // namespace

std::int64_t tableUnlockPrice(int unlocked)
{
    // 16 open tables give 16 x 5000 x 17 = 1,360,000 marks; with none open the price is 0.
    return rules::saturatingProduct(rules::saturatingProduct(unlocked, unlockPriceStep), unlocked + 1);
}

int tableRowsBuilt(int unlocked)
{
    // One row is built ahead of those shown: 16 open tables show 5 rows and build 6. From 76 on
    // both counts are 20.
    const int rows = unlocked / tablesPerRow + 1 + (unlocked < lastRowsFrom ? 1 : 0);
    return std::min(maxTableRows, std::max(minTableRowsBuilt, rows));
}

int tableRowsShown(int unlocked)
{
    return unlocked < lastRowsFrom ? unlocked / tablesPerRow + 1 : maxTableRows;
}

float crewReduction(int crewSize, int raritySum)
{
    if (crewSize < 2)
        return 0;
    // Four gangsters whose rarities add up to 12 have a mean of 3 and give 0.24.
    const double mean = static_cast<double>(raritySum) / crewSize;
    return static_cast<float>(static_cast<double>(crewRarityShare) * mean);
}

int crewReductionPercent(float reduction)
{
    // For 0.24 the single-precision product rounds to 24; in double it would stay just below and
    // truncate to 23.
    return static_cast<int>(reduction * percent);
}

bingint::uint128_t levelRunCost(std::int64_t level, std::int64_t base, std::int64_t count)
{
    if (count <= 0 || base <= 0)
        return 0;
    // Terms (level + 1)^2 .. (level + count)^2; those past the last unheld square each cost the 64-bit maximum.
    const Wide first = static_cast<Wide>(level) + 1;
    const Wide last = static_cast<Wide>(level) + static_cast<Wide>(count);
    const Wide unheldEnd = static_cast<Wide>(lastUnheldLevel(base));
    Wide sum = 0;
    // Level 3, base 10 and count 2 cost (55 - 14) x 10 = 410, which is the squares of 4 and 5
    // times the base.
    if (first <= unheldEnd) {
        const Wide top = std::min(last, unheldEnd);
        sum += (sumOfSquares(top) - sumOfSquares(first - 1)) * static_cast<Wide>(base);
    }
    if (last > unheldEnd) {
        const Wide heldFrom = std::max(first, unheldEnd + 1);
        sum += (last - heldFrom + 1) * static_cast<Wide>(rules::largest);
    }
    return narrow(sum);
}

std::int64_t affordableLevels(std::int64_t level, std::int64_t base, const bingint::uint128_t& gold, std::int64_t limit)
{
    if (limit <= 0)
        return 0;
    if (base <= 0)
        return limit;
    const Wide have = wide(gold);
    std::int64_t low = 0;
    std::int64_t high = limit;
    while (low < high) {
        // Rounding the middle up lets `low` advance when only two candidates are left; rounded
        // down, the loop would never end.
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (wide(levelRunCost(level, base, middle)) <= have)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

bingint::uint128_t levelAll(std::vector<AreaLevels>& areas, bingint::uint128_t gold)
{
    constexpr std::int64_t topLevel = std::numeric_limits<int>::max();
    const auto nextCost = [](const AreaLevels& area) {
        return bingint::uint128_t(static_cast<std::uint64_t>(rules::areaLevelupCost(area.level, area.base)));
    };
    while (true) {
        std::vector<AreaLevels*> paying;
        // No run may carry an area past the top level, so the area closest to it limits the
        // passes.
        std::int64_t room = topLevel;
        for (AreaLevels& area : areas) {
            if (area.level < topLevel && nextCost(area) <= gold) {
                paying.push_back(&area);
                room = std::min(room, topLevel - area.level);
            }
        }
        if (paying.empty())
            return gold;
        // The longest run of passes in which every paying area buys: the gold covers all of them together.
        const auto runCost = [&paying](std::int64_t passes) {
            Wide sum = 0;
            for (const AreaLevels* area : paying)
                sum += wide(levelRunCost(area->level, area->base, passes));
            return sum;
        };
        // Two paying areas at level 0 with base 100 and 700 gold take one pass for 200, as two
        // passes would cost 1000.
        std::int64_t low = 0;
        std::int64_t high = room;
        while (low < high) {
            const std::int64_t middle = low + (high - low + 1) / 2;
            if (runCost(middle) <= wide(gold))
                low = middle;
            else
                high = middle - 1;
        }
        if (low > 0) {
            gold = narrow(wide(gold) - runCost(low));
            for (AreaLevels* area : paying) {
                area->level += low;
                area->bought += low;
            }
        }
        // One pass in list order settles who still pays once the gold no longer covers everybody.
        bool bought = false;
        for (AreaLevels& area : areas) {
            if (area.level >= topLevel || nextCost(area) > gold)
                continue;
            gold -= nextCost(area);
            ++area.level;
            ++area.bought;
            bought = true;
        }
        if (!bought)
            return gold;
    }
}

std::int64_t giftGold(std::int64_t bestRoundGold, int workers)
{
    std::int64_t gold = 0;
    // A negative product is treated like an overflow. With no workers the round's gold is paid
    // once.
    if (__builtin_mul_overflow(bestRoundGold, std::max(1, workers), &gold) || gold < 0)
        return std::numeric_limits<std::int32_t>::max();
    return gold;
}

} // namespace economy
