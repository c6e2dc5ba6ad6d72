/*
 * Holds the arithmetic of the roster: level and slot prices, even spending over many gangsters,
 * and the marks a rebirth pays. A closed sum prices a run of levels, a binary search over it finds
 * how many levels some gold buys, and `evenLevelup` uses that search to take many equal rounds in
 * one step. The two even-spending functions change the gangsters they are given and return the
 * unspent amount with the list of those changed; the player's own gold and marks are for the
 * caller to update.
 */
#include "gangster/RosterRules.h"

#include "core/plain/Rules.h"
#include "state/PlayerRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace roster {

namespace {

using bingint::uint128_t;

// `levelRunCost` relies on a level k costing 100 k (k + 1). A change to that price needs a new
// closed sum as well.
constexpr std::int64_t levelCostFactor = 100;
// Levels end up in an `int`, so no purchase may pass its maximum.
constexpr std::int64_t highestLevel = std::numeric_limits<int>::max();
/// Rounds past this one add to the rebirth's stage bonus, up to the cap.
constexpr std::int64_t longRunRound = 5000;
// At round 10000 this adds 0.012 to the bonus.
constexpr double longRunRate = 1.2 / 1'000'000;
constexpr double bonusCap = 5;
constexpr double marksPerRound = 2500;
constexpr double figureUnit = 100;
constexpr std::int64_t highPartUnit = 100'000'000;

uint128_t wide(std::int64_t value)
{
    return uint128_t(static_cast<std::uint64_t>(std::max<std::int64_t>(0, value)));
}

/// (x - 1) x (x + 1), the part of the level sum up to x.
uint128_t tripleProduct(std::int64_t x)
{
    // For x = 0 the first factor is clamped from -1 to 0, and the product is 0 as it should be.
    return wide(x - 1) * wide(x) * wide(x + 1);
}

std::int64_t truncated(double value)
{
    // The fraction is cut towards zero, so 2.9 counts as 2.
    return rules::wholeAmount(std::trunc(value), rules::largest);
}

bool levelLess(const stGangsterData* a, const stGangsterData* b)
{
    return a->getLevel() < b->getLevel();
}

// Writes level and cost, each with its plain copy, so that all four agree at once. There is no
// range check: callers keep the sum within `highestLevel`.
void raiseLevel(stGangsterData* g, std::int64_t levels)
{
    const int level = static_cast<int>(g->getLevel() + levels);
    g->level.set(level);
    g->levelPlain = level;
    const std::int64_t cost = levelCost(level);
    g->levelupCost.set(cost);
    g->levelupCostPlain = cost;
}

void raiseEnhance(stGangsterData* g, int steps)
{
    const int enhance = g->getEnhance() + steps;
    g->enhance.set(enhance);
    g->enhancePlain = enhance;
    const std::int64_t cost = rules::enhanceCost(enhance);
    g->enhanceCost.set(cost);
    g->enhanceCostPlain = cost;
}

// `seen` goes by position in the sorted list, so the list must not be reordered once raising has
// begun. A gangster raised in several passes is still reported once.
void markChanged(std::vector<stGangsterData*>& changed, std::vector<char>& seen, std::size_t at, stGangsterData* g)
{
    if (!seen[at]) {
        seen[at] = 1;
        changed.push_back(g);
    }
}

/// Whether every gangster stands at the same level with the cost of that level: full passes then repeat alike.
bool levelsEven(const std::vector<stGangsterData*>& list)
{
    const int level = list.front()->getLevel();
    return std::all_of(list.begin(), list.end(), [level](const stGangsterData* g) {
        // The stored cost is compared too, because single raises charge the stored cost while the
        // combined step charges the formula's; both must agree before passes are merged.
        return g->getLevel() == level && g->levelupCost.get() == levelCost(level);
    });
}

} // namespace

std::int64_t levelCost(std::int64_t level)
{
    return rules::levelupCost(level);
}

// Two levels from level 1 cost (2 x 3 x 4 - 0) x 100 / 3 = 800, the same as 200 + 600. A product
// of three neighbouring numbers is divisible by 3, so the division loses nothing.
uint128_t levelRunCost(std::int64_t level, std::int64_t count)
{
    if (count <= 0)
        return {};
    // 100 k (k + 1) summed over k = L .. L + n - 1 is 100 / 3 ((L + n - 1)(L + n)(L + n + 1) - (L - 1) L (L + 1)).
    return (tripleProduct(level + count) - tripleProduct(level)) * wide(levelCostFactor) / wide(3);
}

// Binary search for the largest count the gold covers, which works because the cost grows with the
// count. A limit of 0 or less means no limit other than the highest level. From level 1, 1000 gold
// gives 2 levels for 800, since 3 would cost 2000.
LevelPurchase affordableLevels(std::int64_t level, const uint128_t& gold, std::int64_t limit)
{
    std::int64_t high = highestLevel - level;
    if (limit > 0)
        high = std::min(high, limit);
    std::int64_t low = 0;
    while (low < high) {
        // The middle is rounded up so that `low = middle` always moves forward; with low 4 and
        // high 5, rounding down would pick 4 for ever.
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (levelRunCost(level, middle) <= gold)
            low = middle;
        else
            high = middle - 1;
    }
    return {low, levelRunCost(level, low)};
}

// The first two formulas meet at 35 slots, where both give 17000. 15 slots give 200, 16 give 280
// and 36 give 17800.
std::int64_t slotPrice(std::int64_t slots)
{
    if (slots <= 35)
        return 40 * (slots - 14) * (slots - 15) + 200;
    if (slots <= 235)
        return 800 * slots - 11000;
    return 10800 * slots - 2208000;
}

// Three gangsters at level 1 with 5000 gold: 1666 each pays for 2 levels, so 2400 is spent and all
// reach level 3. Of the 2600 left, two more raises at 1200 bring two of them to level 4. The third
// cannot pay with the last 200, which is returned.
EvenGrowth<uint128_t> evenLevelup(std::vector<stGangsterData*> list, uint128_t gold)
{
    EvenGrowth<uint128_t> result;
    if (list.empty()) {
        result.left = gold;
        return result;
    }
    // Stable, so gangsters of equal level keep the order they came in; that order decides who gets
    // the gold that does not cover a whole round.
    std::stable_sort(list.begin(), list.end(), levelLess);
    std::vector<char> seen(list.size(), 0);
    const auto count = static_cast<std::int64_t>(list.size());
    for (;;) {
        if (levelsEven(list)) {
            // Every pass would raise everyone by one: take all the full passes the gold pays for at once.
            const std::int64_t level = list.front()->getLevel();
            const LevelPurchase each = affordableLevels(level, gold / wide(count), 0);
            std::int64_t passes = each.levels;
            while (passes > 0 && levelRunCost(level, passes) * wide(count) > gold)
                --passes;
            // A single pass is left to the loop below, which also hands out gold too small for
            // everybody.
            if (passes > 1) {
                gold -= levelRunCost(level, passes) * wide(count);
                for (std::size_t i = 0; i < list.size(); ++i) {
                    raiseLevel(list[i], passes);
                    markChanged(result.changed, seen, i, list[i]);
                }
                continue;
            }
        }
        std::int64_t sum = 0;
        for (const stGangsterData* g : list)
            sum += g->getLevel();
        // Rounded down and fixed for the whole pass. The lowest gangster is never above it, so
        // there is always a candidate, and nobody rises twice in one pass.
        const std::int64_t average = sum / count;
        bool raised = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            stGangsterData* g = list[i];
            if (g->getLevel() > average || g->getLevel() >= highestLevel)
                continue;
            const uint128_t cost = wide(g->levelupCost.get());
            if (cost > gold)
                continue;
            gold -= cost;
            raiseLevel(g, 1);
            markChanged(result.changed, seen, i, g);
            raised = true;
        }
        // A pass without a raise changes neither gold nor levels, so further passes would repeat
        // it.
        if (!raised)
            break;
    }
    result.left = gold;
    return result;
}

// Same scheme as `evenLevelup`, with a top enhancement that takes gangsters out of the running.
EvenGrowth<std::int64_t> evenEnhance(std::vector<stGangsterData*> list, std::int64_t marks)
{
    EvenGrowth<std::int64_t> result;
    std::erase_if(list, [](const stGangsterData* g) { return g->getEnhance() >= maxEnhance; });
    if (list.empty()) {
        result.left = marks;
        return result;
    }
    std::stable_sort(list.begin(), list.end(), [](const stGangsterData* a, const stGangsterData* b) {
        return a->getEnhance() < b->getEnhance();
    });
    std::vector<char> seen(list.size(), 0);
    const auto count = static_cast<std::int64_t>(list.size());
    for (;;) {
        const int first = list.front()->getEnhance();
        const bool even = std::all_of(list.begin(), list.end(), [first](const stGangsterData* g) {
            return g->getEnhance() == first && g->enhanceCost.get() == rules::enhanceCost(first);
        });
        if (even && first < maxEnhance) {
            // Full passes repeat alike: take as many as the marks pay for at once.
            int passes = 0;
            std::int64_t spent = 0;
            // The steps are few enough to add up one by one, as they end at `maxEnhance`.
            while (first + passes < maxEnhance) {
                const std::int64_t next = rules::saturatingProduct(rules::enhanceCost(first + passes), count);
                // Comparing with what is left, not adding to `spent` first, keeps the sum from
                // overflowing.
                if (next > marks - spent)
                    break;
                spent += next;
                ++passes;
            }
            if (passes > 1) {
                marks -= spent;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    raiseEnhance(list[i], passes);
                    markChanged(result.changed, seen, i, list[i]);
                }
                continue;
            }
        }
        std::int64_t sum = 0;
        for (const stGangsterData* g : list)
            if (g->getEnhance() < maxEnhance)
                sum += g->getEnhance();
        const std::int64_t average = sum / count;
        bool raised = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            stGangsterData* g = list[i];
            if (g->getEnhance() > average || g->getEnhance() >= maxEnhance)
                continue;
            const std::int64_t cost = g->enhanceCost.get();
            if (cost > marks)
                continue;
            marks -= cost;
            raiseEnhance(g, 1);
            markChanged(result.changed, seen, i, g);
            raised = true;
        }
        if (!raised)
            break;
    }
    result.left = marks;
    return result;
}

// Round 1000 with a bonus of 1 gives 2500000. Past the long-run round the extra is taken from the
// whole round number, and the cap applies in that branch only.
std::int64_t rebirthBase(std::int64_t round, double rebornBonus)
{
    double bonus = rebornBonus;
    if (round > longRunRound)
        bonus = std::min(bonus + static_cast<double>(round) * longRunRate, bonusCap);
    return truncated(static_cast<double>(round) * marksPerRound * bonus);
}

std::int64_t normalRebirthReward(std::int64_t base, double wantedBonus, double toolRate, bool doubleEvent)
{
    std::int64_t reward = base;
    // Bonuses can raise the reward but not lower it: base 1000 with 1 and 0.5 becomes 1500, while
    // a sum of 0.8 leaves 1000.
    if (wantedBonus + toolRate > 1)
        reward = truncated(static_cast<double>(reward) * (wantedBonus + toolRate));
    if (doubleEvent)
        reward = rules::saturatingProduct(reward, 2);
    return std::max<std::int64_t>(0, reward);
}

// The multiplier applies even below 1, and the result is then always doubled, or multiplied by
// four during the event. Base 1000 at 1.5 gives 3000, or 6000 with the event. The fraction is cut
// before that step.
std::int64_t extendedRebirthReward(std::int64_t base, double multiplier, bool doubleEvent)
{
    const std::int64_t reward = truncated(static_cast<double>(base) * multiplier);
    return std::max<std::int64_t>(0, rules::saturatingProduct(reward, doubleEvent ? 4 : 2));
}

// The total is split in two, with the high part counting units of 100000000. High 2, low 500 and
// reward 1500 make 200002000, shown as 2000020. Working in `double` avoids integer overflow, at
// the price of exact last digits for very large totals.
double lifetimeMarksFigure(std::int64_t highPart, std::int64_t lowPart, std::int64_t reward)
{
    return (static_cast<double>(highPart) * highPartUnit + static_cast<double>(lowPart) + static_cast<double>(reward)) /
           figureUnit;
}

} // namespace roster
