/*
 * Checks the arithmetic behind tables, turf levels, crews and gifts by calling the economy
 * functions directly, with no game running. Level costs and gold are compared in 128 bits, because
 * their sums may pass the 64-bit range. The buying of levels across several areas is checked by
 * hand-worked numbers, against a plain pass-by-pass model and with an amount of gold that no loop
 * over single levels could spend in reasonable time.
 */
#include "economy/EconomyRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

// As a base cost this pushes every level past the 64-bit range.
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();

// Goes through an unsigned type, so the value must not be negative: -1 would become a huge amount.
bingint::uint128_t wide(std::int64_t value)
{
    return bingint::uint128_t(static_cast<std::uint64_t>(value));
}

} // namespace

// The prices fit 5,000 x n x (n + 1) for n unlocked tables: 5,000 x 10 x 11 = 550,000.
TEST(BusinessRules, TablesCostMoreAsTheBusinessGrows)
{
    EXPECT_EQ(economy::tableUnlockPrice(1), 10'000);
    EXPECT_EQ(economy::tableUnlockPrice(10), 550'000);
    EXPECT_EQ(economy::tableUnlockPrice(79), 31'600'000);
}

TEST(BusinessRules, TheListKeepsAHiddenRowUntilItIsFull)
{
    struct Case {
        int unlocked, shown, built;
    };
    // The numbers fit four tables a row, with the next table to unlock counted in: 4 / 4 + 1 = 2
    // rows shown. One more row is built, at least 4 and at most 20.
    for (const Case c : {Case{1, 1, 4}, Case{4, 2, 4}, Case{75, 19, 20}, Case{76, 20, 20}, Case{80, 20, 20}}) {
        SCOPED_TRACE(c.unlocked);
        EXPECT_EQ(economy::tableRowsShown(c.unlocked), c.shown);
        EXPECT_EQ(economy::tableRowsBuilt(c.unlocked), c.built);
    }
}

// The first level bought from level 1 costs 2 x 2 x 100 = 400. Ten levels take the squares of 2 to
// 11, which add up to 505, hence 50,500.
TEST(TurfRules, LevelRunsSumTheSquaresOfTheLevelsAhead)
{
    struct Case {
        std::int64_t level, base, count, cost;
    };
    for (const Case c :
         {Case{1, 100, 1, 400}, Case{1, 100, 10, 50'500}, Case{1, 100, 100, 34'855'000}, Case{5, 100, 0, 0}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(economy::levelRunCost(c.level, c.base, c.count), wide(c.cost));
    }
}

TEST(TurfRules, HeldCostsAddUpWithoutWrapping)
{
    // Every level past the 64-bit range costs the largest 64-bit value; the sum goes on in 128 bits.
    const bingint::uint128_t three = economy::levelRunCost(1, most, 3);
    EXPECT_EQ(three, wide(most) + wide(most) + wide(most));
    EXPECT_GT(three, wide(most));
    // A sum of gold far beyond 64 bits still finds its end.
    const bingint::uint128_t rich = three + wide(1);
    // The fourth level would again cost the largest 64-bit value while only 1 gold is left, so the
    // count stops at 3, far below the limit passed in.
    EXPECT_EQ(economy::affordableLevels(1, most, rich, 1'000'000), 3);
}

TEST(TurfRules, TheGoldDecidesHowManyLevelsItBuys)
{
    // Comes to (4 + 9 + 16) x 100 = 2,900; one gold less pays for two levels only.
    const bingint::uint128_t forThree = economy::levelRunCost(1, 100, 3);
    EXPECT_EQ(economy::affordableLevels(1, 100, forThree, 100), 3);
    EXPECT_EQ(economy::affordableLevels(1, 100, forThree - wide(1), 100), 2);
    EXPECT_EQ(economy::affordableLevels(1, 100, forThree, 2), 2);
    EXPECT_EQ(economy::affordableLevels(1, 100, 0, 100), 0);
}

TEST(TurfRules, ACrewOfTwoOrMoreShortensTheCycle)
{
    EXPECT_EQ(economy::crewReduction(1, 5), 0);
    // Rarities 3 and 5: 8 % of 4.
    EXPECT_EQ(economy::crewReductionPercent(economy::crewReduction(2, 8)), 32);
    // The second argument is the sum of the rarities: 12 over three members averages 4, as 8 over
    // two does.
    EXPECT_EQ(economy::crewReductionPercent(economy::crewReduction(3, 12)), 32);
}

TEST(BusinessRules, AGiftPaysTheBestRoundForEachWorker)
{
    EXPECT_EQ(economy::giftGold(1000, 7), 7000);
    // Without workers the gift still pays one round.
    EXPECT_EQ(economy::giftGold(1000, 0), 1000);
    // The product would not fit 64 bits; the gift stops at the largest 32-bit value.
    EXPECT_EQ(economy::giftGold(most / 2, 3), std::numeric_limits<std::int32_t>::max());
}

TEST(TurfRules, LevellingEveryAreaBuysOneLevelAPassWhileTheGoldLasts)
{
    // Level 1 at base 100 costs 400, then 900; at base 300: 1,200, then 2,700. With 2,600 gold: pass one buys both
    // (400 + 1,200), pass two only the cheap one (900), leaving 100.
    std::vector<economy::AreaLevels> areas{{1, 100, 0}, {1, 300, 0}};
    const bingint::uint128_t left = economy::levelAll(areas, 2'600);
    EXPECT_EQ(areas[0].bought, 2);
    EXPECT_EQ(areas[1].bought, 1);
    EXPECT_EQ(left, wide(100));
}

TEST(TurfRules, LevellingEveryAreaMatchesPassByPassForAnyGold)
{
    // The passes one at a time, as the rule reads.
    const auto slowly = [](std::vector<economy::AreaLevels> areas, std::int64_t gold) {
        for (bool bought = true; bought;) {
            bought = false;
            for (economy::AreaLevels& area : areas) {
                const std::int64_t cost = (area.level + 1) * (area.level + 1) * area.base;
                // An area that costs too much is passed over without ending the pass, so a cheaper
                // one behind it can still buy.
                if (cost > gold)
                    continue;
                gold -= cost;
                ++area.level;
                ++area.bought;
                bought = true;
            }
        }
        return std::pair{areas, gold};
    };
    // With 399 gold the first area (400) is out of reach, but the second costs 16 x 15 = 240 and
    // leaves 159.
    for (const std::int64_t gold : {0LL, 399LL, 50'000LL, 1'234'567LL, 98'765'432LL}) {
        SCOPED_TRACE(gold);
        std::vector<economy::AreaLevels> fast{{1, 100, 0}, {3, 15, 0}, {1, 700, 0}, {10, 40, 0}};
        // Has to run before levelAll, which raises the levels in place.
        const auto [expected, expectedLeft] = slowly(fast, gold);
        const bingint::uint128_t left = economy::levelAll(fast, wide(gold));
        EXPECT_EQ(left, wide(expectedLeft));
        for (std::size_t i = 0; i < fast.size(); ++i)
            EXPECT_EQ(fast[i].level, expected[i].level);
    }
}

TEST(TurfRules, LevellingEveryAreaWithGoldBeyondSixtyFourBitsEnds)
{
    std::vector<economy::AreaLevels> areas{{1, 15, 0}, {1, 30, 0}};
    // About 8.5e37, which still fits 128 bits. Raising both areas to the largest int would take
    // only about 1.5e29, so it is not the gold that ends the buying.
    const bingint::uint128_t huge = wide(most) * wide(most);
    economy::levelAll(areas, huge);
    EXPECT_GT(areas[0].bought, 1'000'000);
    EXPECT_LE(areas[0].level, std::numeric_limits<int>::max());
}
