#include "economy/EconomyRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();

bingint::uint128_t wide(std::int64_t value)
{
    return bingint::uint128_t(static_cast<std::uint64_t>(value));
}

} // namespace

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
    for (const Case c : {Case{1, 1, 4}, Case{4, 2, 4}, Case{75, 19, 20}, Case{76, 20, 20}, Case{80, 20, 20}}) {
        SCOPED_TRACE(c.unlocked);
        EXPECT_EQ(economy::tableRowsShown(c.unlocked), c.shown);
        EXPECT_EQ(economy::tableRowsBuilt(c.unlocked), c.built);
    }
}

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
    EXPECT_EQ(economy::affordableLevels(1, most, rich, 1'000'000), 3);
}

TEST(TurfRules, TheGoldDecidesHowManyLevelsItBuys)
{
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
    EXPECT_EQ(economy::crewReductionPercent(economy::crewReduction(3, 12)), 32);
}

TEST(BusinessRules, AGiftPaysTheBestRoundForEachWorker)
{
    EXPECT_EQ(economy::giftGold(1000, 7), 7000);
    EXPECT_EQ(economy::giftGold(1000, 0), 1000);
    EXPECT_EQ(economy::giftGold(most / 2, 3), std::numeric_limits<std::int32_t>::max());
}
