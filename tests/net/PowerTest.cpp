/*
 * Checks how a gangster's strength becomes the power figures the client reports, at two levels.
 * The PowerFormula tests feed plain numbers to the pure functions, so each expected value can be
 * worked out by hand. The PowerFigureTest tests put gangsters into the player's state and read
 * what the client makes of them: league, elite and training figures, and the tool values sent with
 * the profile. That state is partly static, so the fixture empties it before each test.
 */
#include "../state/StateWorld.h"

#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "net/ANetManager.h"
#include "net/wire/PowerFormula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/// Rates with every multiplier at 1 and every other figure at 0, so that sums can be followed by hand.
power::ToolRates plainRates()
{
    power::ToolRates rates;
    rates.atkToolBuffRate = rates.hpToolBuffRate = rates.skillToolBuffRate = 1;
    return rates;
}

} // namespace

TEST(PowerFormula, BasesGrowWithRarityEnhanceAndTheBoss)
{
    struct Case {
        int rarity, enhance;
        bool boss;
        double attack;
    };
    // Only attack is read, so the other two table values stay 0. With 100 in the table, rarity 8
    // gives 300; one enhance or the boss mark doubles that to 600.
    for (const Case& c : {Case{8, 0, false, 300}, Case{9, 0, false, 400}, Case{7, 0, false, 240},
                          Case{8, 1, false, 600}, Case{8, 0, true, 600}})
        EXPECT_DOUBLE_EQ(power::bases(c.rarity, c.enhance, c.boss, 100, 0, 0).attack, c.attack)
            << c.rarity << " " << c.enhance << " " << c.boss;
}

TEST(PowerFormula, MedalsAddInSlotOrder)
{
    using namespace MedalType;
    const power::Bases bases = power::bases(8, 0, false, 100, 100, 100);
    struct Case {
        const char* what;
        std::vector<power::Medal> medals;
        double power;
    };
    // Without medals: 10 x (300 + 300 + 150) from the weighed terms, 90 of tool skill, 300 of the better strike.
    const Case cases[] = {
        {"no medal", {}, 7890},
        {"a flat attack medal adds half its value", {{AtkAdd, 10}}, 7895},
        {"a cool-time medal lowers power", {{CoolTime, 20}}, 7881},
        {"evasion after the HP medal grows from it", {{HpIncrese, 100}, {Evasion, 10}}, 9840},
        {"evasion before the HP medal does not", {{Evasion, 10}, {HpIncrese, 100}}, 9690},
    };
    // The last two cases hold the same medals in swapped order and differ by 150 (9840 against
    // 9690), so medals must not be sorted or grouped by kind before they are applied.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(power::calcPower(bases, 0, c.medals, plainRates()), c.power) << c.what;
}

TEST(PowerFormula, SumsSaturateAndLiftTowardsTenThousand)
{
    // Sums stop at the ends of the 64-bit range instead of wrapping, NaN gives 0 whatever the sum
    // was, and fractions are cut: 10 + 2.9 gives 12.
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(power::addPower(top - 10, 1e300), top);
    EXPECT_EQ(power::addPower(0, -1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(power::addPower(5, std::nan("")), 0);
    EXPECT_EQ(power::addPower(10, 2.9), 12);
    // The expected values fit a tenth of the sum plus, below 10000, a tenth of the gap to 10000:
    // 50000 gives 5000 + 500 = 5500, and 0 gives 1000. The last case needs whole-number division,
    // as a double cannot hold its result exactly.
    for (const auto& [sum, lifted] : {std::pair<std::int64_t, std::int64_t>{50000, 5500},
                                      {200000, 20000},
                                      {0, 1000},
                                      {99999, 9999},
                                      {top, top / 10}})
        EXPECT_EQ(power::lift(sum), lifted) << sum;
}

/// The player's own gangsters, set up by the test.
class PowerFigureTest : public testing::Test {
protected:
    PowerFigureTest()
    {
        EXPECT_TRUE(world.start());
        // The gangster map is static and would carry gangsters over from an earlier test. Clearing
        // comes after start, so that anything starting put there goes too and the sums cover only
        // what add creates.
        world.clock.businessList.clear();
        UserDataManager::mapGangsterData.clear();
        world.user.subeIds.clear();
        world.user.subeWeek = 0;
    }

    stGangsterData* add(int id, int rarity, int enhance, bool boss = false)
    {
        stGangsterData* g = world.user.addGangsterData(DataLoader::getInstance()->getGangsterData(id));
        g->setRarity(rarity);
        g->setEnhance(enhance);
        g->beBoss.set(boss ? bossMarker : 0);
        return g;
    }

    StateWorld world;
    ANetManager& net = *ANetManager::getInstance();
};

TEST_F(PowerFigureTest, WantedGangstersAreListedButNotCounted)
{
    add(101, 5, 3);
    add(102, 6, 0);
    Json::array list;
    const std::int64_t before = net.getGangsterPower(list);
    const std::int64_t total = PowerFigures::myTotalPower.get();
    EXPECT_EQ(before, total);
    EXPECT_EQ(list.size(), 2u);

    world.user.setSube({102}, 1);
    list.clear();
    const std::int64_t league = net.getGangsterPower(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_LT(league, before);
    EXPECT_EQ(PowerFigures::myTotalPower.get(), total) << "the total counts everyone";
    // Two kinds both fit into the elite and 102 is left out there as well, so the two figures
    // meet.
    Json::array elite;
    EXPECT_EQ(net.getGangsterElitePower(elite), league);
}

TEST_F(PowerFigureTest, TheEliteKeepsOnePerKindAndTrainingRanksBossesFirst)
{
    const stGangsterData* first = add(101, 8, 2);
    add(101, 8, 2);
    // Rarity 7 with enhance 9 still loses its place to rarity 8 with enhance 2: rarity decides
    // before enhance.
    add(101, 7, 9);
    Json::array elite;
    net.getGangsterWarElitePower(elite);
    ASSERT_EQ(elite.size(), 1u);
    EXPECT_EQ(elite[0]["key"].string_value(), first->uidText) << "a tie keeps the one met first";

    const stGangsterData* boss = add(102, 5, 0, true);
    const stGangsterData* strong = add(103, 9, 0);
    const stGangsterData* twin = add(104, 9, 0);
    ANetManager::TrainEliteComparator before;
    // The boss has rarity 5 and still goes before rarity 9. The twins are compared both ways,
    // because a sort needs exactly one of the two answers to be true.
    EXPECT_TRUE(before(boss, strong));
    EXPECT_TRUE(before(strong, twin)) << "ties go by ascending table id";
    EXPECT_FALSE(before(twin, strong));

    add(201, 2, 0);
    add(202, 2, 0);
    Json::array list;
    Json::array training;
    net.getTrainPower(list, training);
    // Three of 101 and one each of 102, 103, 104, 201 and 202 make eight gangsters of six kinds.
    EXPECT_EQ(list.size(), 8u);
    ASSERT_EQ(training.size(), 5u) << "six kinds, five counted";
    EXPECT_EQ(training[0]["id"].int_value(), 102);
    EXPECT_EQ(training[0]["bb"].int_value(), bossMarker);
    EXPECT_GT(net.trainTotals[1], 0);
}

TEST_F(PowerFigureTest, ToolKeysAndTheLeaderTravelWithTheProfile)
{
    const stGangsterData* leader = add(301, 4, 0);
    world.user.setMainGsterUID(leader->uidText);
    Json body;
    const double sum = net.setHttpTool(body);
    EXPECT_EQ(body.size(), 28u) << "25 tool keys, ext1, main and version";
    EXPECT_TRUE(body["tcp"].is_integer());
    EXPECT_FALSE(body["ta"].is_integer());
    EXPECT_EQ(body["main"]["id"].int_value(), 301);
    EXPECT_EQ(body["main"]["r"].int_value(), 4);
    double expected = 0;
    // The sum covers the top-level numbers except version. The main object is no number and drops
    // out by itself, while the two figures inside ext1 have to be added by hand.
    for (const auto& [key, value] : body.object_items())
        if (value.is_number() && key != "version")
            expected += value.number_value();
    expected += body["ext1"]["acp"].number_value() + body["ext1"]["acd"].number_value();
    EXPECT_DOUBLE_EQ(sum, expected);
}
