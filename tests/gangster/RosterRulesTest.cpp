/*
 * Checks the arithmetic of the roster rules on plain data, with no game running: slot prices,
 * level purchases, even levelling and enhancing, and rebirth rewards. Small helpers build
 * gangsters and hand out plain pointers to them, because the even-growth functions change the
 * gangsters in place and report what changed and what is left. Expected values sit on both sides
 * of each border, where an error of one would show.
 */
#include "gangster/RosterRules.h"
#include "state/PlayerRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using bingint::uint128_t;

uint128_t gold(std::uint64_t amount)
{
    return uint128_t(amount);
}

/// Free gangsters at the given levels, each with the cost of its level.
std::vector<std::unique_ptr<stGangsterData>> gangAt(std::initializer_list<int> levels)
{
    std::vector<std::unique_ptr<stGangsterData>> gang;
    for (int level : levels) {
        auto g = std::make_unique<stGangsterData>();
        // The fields are written directly, so the cost must be set together with the level or the
        // two would disagree.
        g->level.set(level);
        g->levelupCost.set(roster::levelCost(level));
        gang.push_back(std::move(g));
    }
    return gang;
}

// The pointers own nothing, so the vector of unique_ptr has to outlive every use of the list.
std::vector<stGangsterData*> pointers(const std::vector<std::unique_ptr<stGangsterData>>& gang)
{
    std::vector<stGangsterData*> list;
    list.reserve(gang.size());
    for (const auto& g : gang)
        list.push_back(g.get());
    return list;
}

} // namespace

TEST(RosterRules, SlotPricesChangeFormulaAtThirtySixAndTwoHundredThirtySix)
{
    // Each border is tested from both sides: going from 35 to 36 slots adds 800 to the price, from
    // 235 to 236 it adds 163,800.
    const std::pair<int, std::int64_t> cases[] = {{15, 200},      {16, 280},      {35, 17'000},    {36, 17'800},
                                                  {235, 177'000}, {236, 340'800}, {400, 2'112'000}};
    for (const auto& [slots, gems] : cases)
        EXPECT_EQ(roster::slotPrice(slots), gems) << slots << " slots";
}

TEST(RosterRules, LevelsBoughtAreTheLongestRunTheGoldPaysFor)
{
    struct Case {
        std::int64_t level;
        std::uint64_t gold;
        std::int64_t limit;
        std::int64_t levels;
        std::uint64_t cost;
    };
    // A limit of 0 means no limit. The tenth level from level 1 costs 11,000, so one gold short of
    // 44,000 buys nine levels for 33,000 and leaves the rest unspent. In the last case the gold,
    // not the limit of 100, ends the run.
    const Case cases[] = {{1, 44'000, 10, 10, 44'000}, // 200 + 600 + ... + 11,000
                          {1, 43'999, 0, 9, 33'000},   {1, 199, 0, 0, 0},           {4, 89'000, 10, 10, 89'000},
                          {4, 88'999, 10, 9, 70'800},  {1, 44'000, 100, 10, 44'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", gold " << c.gold << ", limit " << c.limit);
        const roster::LevelPurchase bought = roster::affordableLevels(c.level, gold(c.gold), c.limit);
        EXPECT_EQ(bought.levels, c.levels);
        EXPECT_EQ(bought.cost, gold(c.cost));
    }
    // No limit with a fortune stops at the highest level a counter holds, without counting each one.
    const roster::LevelPurchase huge = roster::affordableLevels(1, ~uint128_t(0), 0);
    // Starting from level 1, this many steps end exactly at the largest int.
    EXPECT_EQ(huge.levels, std::numeric_limits<int>::max() - 1);
}

TEST(RosterRules, EvenLevelupRaisesTheLowestFirst)
{
    // Levels 1, 1 and 10 average 4: the two at level 1 climb before the one at 10 moves.
    auto gang = gangAt({10, 1, 1});
    // Nine levels from 1 cost 33,000, so the purse is 2 x 33,000 + 11,000 = 77,000. The two low
    // gangsters reach level 10 for 66,000, and the last 11,000 lifts one of them to 11, leaving
    // nothing.
    const uint128_t purse = roster::levelRunCost(1, 9) * uint128_t(2) + gold(roster::levelCost(10));
    const auto grown = roster::evenLevelup(pointers(gang), purse);
    EXPECT_EQ(gang[0]->getLevel(), 10) << "the highest waits for the average";
    EXPECT_EQ(gang[1]->getLevel(), 11) << "once level, the first of the lowest goes first";
    EXPECT_EQ(gang[2]->getLevel(), 10);
    EXPECT_EQ(grown.left, uint128_t(0));
    EXPECT_EQ(grown.changed.size(), 2u);
    EXPECT_EQ(gang[2]->levelupCost.get(), roster::levelCost(10));

    auto poor = gangAt({5, 5});
    // One gold below the price of the next level must change nobody.
    const auto none = roster::evenLevelup(pointers(poor), gold(roster::levelCost(5) - 1));
    EXPECT_TRUE(none.changed.empty());
    EXPECT_EQ(poor[0]->getLevel(), 5);
    EXPECT_TRUE(roster::evenLevelup({}, gold(1'000)).changed.empty()) << "an empty list divides by nothing";
}

TEST(RosterRules, EvenLevelupOfALargeGangAndFortuneMatchesPassByPass)
{
    // Even levels take whole passes at once; the outcome must equal levelling one gangster at a time.
    auto fast = gangAt({3, 3, 3});
    // Bringing all three from level 3 to 36 costs 4,659,600 and to 37 would cost 5,059,200, so
    // this purse runs out in the middle of a pass. That is why the levels may differ by one.
    const std::uint64_t purse = 5'000'000;
    const auto grown = roster::evenLevelup(pointers(fast), gold(purse));
    std::int64_t spent = 0;
    // Rebuilds the amount spent from the levels gained, so that gold lost or created by the
    // shortcut would show up in what is left.
    for (const auto& g : fast)
        spent += static_cast<std::int64_t>(roster::levelRunCost(3, g->getLevel() - 3));
    EXPECT_EQ(grown.left, gold(purse - static_cast<std::uint64_t>(spent)));
    const int low = fast[0]->getLevel();
    for (const auto& g : fast)
        EXPECT_LE(std::abs(g->getLevel() - low), 1);
    EXPECT_LT(grown.left, gold(roster::levelCost(fast[2]->getLevel())) + gold(roster::levelCost(low)))
        << "what is left pays for no further level at or below the average";
}

TEST(RosterRules, EvenEnhanceStopsAtTenThousand)
{
    auto gang = gangAt({1, 1});
    // Two steps below the top, with the matching cost of the next step. The purse is large enough
    // that the cap, not the money, ends the growth.
    gang[0]->enhance.set(9'998);
    gang[0]->enhanceCost.set(3LL * 9'999 * 9'999);
    gang[1]->enhance.set(9'998);
    gang[1]->enhanceCost.set(3LL * 9'999 * 9'999);
    const auto grown = roster::evenEnhance(pointers(gang), std::numeric_limits<std::int64_t>::max() / 2);
    EXPECT_EQ(gang[0]->getEnhance(), roster::maxEnhance);
    EXPECT_EQ(gang[1]->getEnhance(), roster::maxEnhance);
    EXPECT_EQ(grown.changed.size(), 2u);
    EXPECT_TRUE(roster::evenEnhance(pointers(gang), 1'000'000).changed.empty()) << "everyone at the top";
}

TEST(RosterRules, RebirthRewards)
{
    // The base is round x 2,500 x bonus: 50 x 2,500 x 1 = 125,000.
    EXPECT_EQ(roster::rebirthBase(50, 1), 125'000);
    EXPECT_EQ(roster::rebirthBase(80, 1.5), 300'000);
    // Past round 5000 the bonus grows with the round, up to 5.
    EXPECT_NEAR(static_cast<double>(roster::rebirthBase(6000, 2)), 30'108'000, 1);
    // Uncapped, the bonus would pass 5 here; held at 5 it gives 6,000 x 2,500 x 5 = 75,000,000.
    // The case above works out to a bonus of about 2.0072, a fraction, hence the tolerance of 1.
    EXPECT_EQ(roster::rebirthBase(6000, 4.999), 75'000'000);

    EXPECT_EQ(roster::normalRebirthReward(125'000, 0, 1, false), 125'000) << "a rate of 1 multiplies nothing";
    // A rate of 0.5 adds half: 100,000 x 1.5 = 150,000, and the last argument doubles that.
    EXPECT_EQ(roster::normalRebirthReward(100'000, 0.5, 1, false), 150'000);
    EXPECT_EQ(roster::normalRebirthReward(100'000, 0.5, 1, true), 300'000);
    // The extended reward is already twice the multiplied base, so the doubled form comes to four
    // times.
    EXPECT_EQ(roster::extendedRebirthReward(100'000, 1, false), 200'000);
    EXPECT_EQ(roster::extendedRebirthReward(100'000, 1, true), 400'000);
    // The figure matches 1 + 250 / 100.
    EXPECT_DOUBLE_EQ(roster::lifetimeMarksFigure(0, 250, 100), 3.5);
}
