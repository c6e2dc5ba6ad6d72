/*
 * Checks the number rules behind costs, stats, area amounts and random draws, with no setup or
 * shared state of its own. Costs, stats and amounts are 64-bit, and a result past that range is
 * expected to hold at rules::largest instead of wrapping. The draws use lists of row numbers,
 * either fixed tables or ones dealt from weights, or search running sums with firstAtLeast and
 * firstGreater.
 */
#include "core/plain/Rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using rules::Stat;

TEST(Rules, GrowthCosts)
{
    // The small costs fit 100 * n * (n + 1): level 10 gives 100 * 10 * 11 = 11000. At four billion
    // that is about 1.6e21, far past the 9.2e18 that 64 signed bits hold.
    const std::pair<std::int64_t, std::int64_t> levelups[] = {
        {1, 200}, {2, 600}, {10, 11000}, {4'000'000'000, rules::largest}};
    for (const auto& [level, cost] : levelups)
        EXPECT_EQ(rules::levelupCost(level), cost) << level;
    // These fit 3 * (n + 1) squared: 9 gives 3 * 100 = 300. At three billion the result is about
    // 2.7e19 and holds at the limit.
    const std::pair<std::int64_t, std::int64_t> enhances[] = {
        {0, 3}, {1, 12}, {9, 300}, {3'000'000'000, rules::largest}};
    for (const auto& [enhance, cost] : enhances)
        EXPECT_EQ(rules::enhanceCost(enhance), cost) << enhance;
}

TEST(Rules, StatsFollowLevelRarityAndBoss)
{
    struct Case {
        Stat stat;
        std::int64_t level;
        std::int64_t enhance;
        int rarity;
        bool boss;
        std::int64_t expected;
    };
    // Rarities 5, 8 and 9 at the same level and base show the steps of attack: 2000, 3000 and
    // 4000.
    const Case cases[] = {
        {Stat::Attack, 10, 0, 8, false, 3000}, {Stat::Attack, 10, 0, 9, false, 4000},
        {Stat::Attack, 10, 0, 5, false, 2000}, {Stat::Skill, 10, 0, 5, true, 4000},
        {Stat::Health, 1, 0, 9, false, 1900},  {Stat::Health, 1, 0, 8, false, 1400},
        {Stat::Health, 2, 3, 5, false, 5500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::rawStat(c.stat, c.level, c.enhance, c.rarity, 100, c.boss), c.expected)
            << c.level << " " << c.rarity;
    // Past 64 bits the stat holds at the largest value rather than wrapping.
    EXPECT_EQ(rules::rawStat(Stat::Attack, 4'000'000'000, 0, 9, 4'000'000'000, true), rules::largest);

    // Preview health of a base above 195,030 no longer wraps at 32 bits.
    EXPECT_EQ(rules::previewStat(Stat::Health, 200'000, 1.0), 2'202'200'000);
    EXPECT_EQ(rules::previewStat(Stat::Attack, 100, 1.5), 300'300);
}

// The large income is the interesting one: 3 * 6,148,914,691,236,517,206 is 2^64 + 2, which would
// wrap to 2. Looking for a negative result would miss it.
TEST(Rules, AreaAmountsHoldAtTheLargestValue)
{
    EXPECT_EQ(rules::areaIncome(3, 500), 1500);
    EXPECT_EQ(rules::areaLevelupCost(3, 10), 160);
    // This product wraps to a positive number in 64 bits.
    EXPECT_EQ(rules::areaIncome(3, 6'148'914'691'236'517'206), rules::largest);
    EXPECT_EQ(rules::areaLevelupCost(4'000'000'000, 2), rules::largest);
    // The second argument is what comes back when the number does not fit. 1e19 is past 64 signed
    // bits, and not-a-number fails every ordinary comparison, so it needs its own case. -5 is easy
    // to recognise as the fallback.
    EXPECT_EQ(rules::wholeAmount(1e19, -5), -5);
    EXPECT_EQ(rules::wholeAmount(std::nan(""), -5), -5);
    // The fraction is cut, not rounded.
    EXPECT_EQ(rules::wholeAmount(12.9, -5), 12);
    // A hit or a payout scaled past the range holds there, as after a reply with a huge rate.
    EXPECT_EQ(rules::scaled(1'000'000, 1e300), rules::largest);
    EXPECT_EQ(rules::scaled(1'000, 1.5), 1'500);
}

TEST(Rules, RarityTablesDealTheirShares)
{
    const auto count = [](const std::array<int, rules::tableSize>& table, int row) {
        return std::count(table.begin(), table.end(), row);
    };
    // The four shares add up to 100. Single slots are pinned as well, since the counts alone would
    // also pass for the same rows in another order.
    const auto& low = rules::lowRarityTable();
    EXPECT_EQ(count(low, 1), 33);
    EXPECT_EQ(count(low, 2), 33);
    EXPECT_EQ(count(low, 3), 32);
    EXPECT_EQ(count(low, 4), 2);
    EXPECT_EQ(low[3], 4);
    EXPECT_EQ(low[7], 4);
    EXPECT_EQ(low[98], 1);
    EXPECT_EQ(low[99], 2);

    const auto& normal = rules::normalRarityTable();
    EXPECT_EQ(count(normal, 4), 59);
    EXPECT_EQ(count(normal, 5), 41);
    // Fours and fives are still mixed this far into the table, not laid out in two blocks.
    EXPECT_EQ(normal[80], 4);
    EXPECT_EQ(normal[81], 5);
    EXPECT_EQ(normal[83], 4);
    const auto& super = rules::superRarityTable();
    EXPECT_EQ(count(super, 4), 31);
    EXPECT_EQ(count(super, 5), 69);
    EXPECT_EQ(super[61], 5);
    EXPECT_EQ(super[62], 5);
}

TEST(Rules, WeightsAreDealtInPasses)
{
    // The leading -1 fills slot 0, and dealing starts at row 1. Dealing in passes comes close to
    // the weights without matching them: 50, 30 and 20 end as 48, 31 and 21.
    const std::vector<int> tickets = rules::dealWeights({-1, 50, 30, 20}, 1, 100);
    ASSERT_EQ(tickets.size(), 100u);
    EXPECT_EQ(std::count(tickets.begin(), tickets.end(), 1), 48);
    EXPECT_EQ(std::count(tickets.begin(), tickets.end(), 2), 31);
    EXPECT_EQ(std::count(tickets.begin(), tickets.end(), 3), 21);
    // A weight of 0 still gets one entry; a total of 0 gets none.
    EXPECT_EQ(rules::dealWeights({-1, 0, 2}, 1, 2), (std::vector<int>{1, 2}));
    EXPECT_TRUE(rules::dealWeights({-1, 0}, 1, 0).empty());
    // The weights add up to 180, yet the list never grows past 100 entries.
    EXPECT_LE(rules::dealWeights({-1, 90, 90}, 1, 180).size(), 100u);

    // On an exact hit the two searches differ: firstAtLeast takes slot 0, firstGreater moves on to
    // slot 1. Slot 2 repeats the sum of slot 1, so a row of weight 0 is passed over.
    EXPECT_EQ(rules::firstAtLeast({1000, 3000, 3000}, 1000), 0);
    EXPECT_EQ(rules::firstGreater({1000, 3000, 3000}, 1000), 1);
    // Nothing is greater than the last sum, so a draw has to stay below the total to find a row.
    EXPECT_EQ(rules::firstGreater({1000, 3000}, 3000), -1);
}

} // namespace
