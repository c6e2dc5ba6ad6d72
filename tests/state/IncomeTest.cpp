/*
 * Follows gold from an area and marks from a business through the income schedule, including work
 * done offline and an income too large for its type. The fixture starts a game, sets up both
 * schedules and picks three gangsters of different rarity; the tests assign them, let time pass
 * and read the user's totals. Payment depends on the crew, the cycle time and the clock together.
 */
#include "StateWorld.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"

#include <gtest/gtest.h>

namespace {

// Returns the first match in the order of the map, or null if the roster has none. The map keeps
// ownership.
stGangsterData* ofStartRarity(int rarity)
{
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->row->startRarity == rarity)
            return gangster.get();
    return nullptr;
}

/// A started game with its income schedule running and one owned area.
class IncomeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        world.clock.initBusinessSchedule();
        world.clock.initAreaSchedule();
        world.clock.startTimerSchedule();
        // Points into the static map, so it is good only until the areas are loaded again; a test
        // that restarts the world must not use it afterwards.
        area = &UserDataManager::mapAreaData.begin()->second;
        crew = {ofStartRarity(1), ofStartRarity(2), ofStartRarity(4)};
    }

    StateWorld world;
    stAreaData* area = nullptr;
    std::vector<stGangsterData*> crew;
};

} // namespace

TEST_F(IncomeTest, AnAreaWaitsForAFullCrewAfterAShortPayout)
{
    EXPECT_EQ(area->income.get(), 900);
    EXPECT_EQ(area->levelupCost.get(), 400);
    // With the flag cleared, a single gangster may earn one payout. That payout sets the flag, and
    // the next two minutes bring nothing.
    area->waitFullCrew = 0;
    world.clock.addAreaSchedule(area, crew[0]);
    EXPECT_FLOAT_EQ(area->cycleTime, 60);
    world.run(60.25f);
    EXPECT_EQ(world.user.getGold(), bingint::uint128_t(900));
    EXPECT_EQ(area->waitFullCrew, 1);
    world.run(120);
    EXPECT_EQ(world.user.getGold(), bingint::uint128_t(900));

    world.clock.addAreaSchedule(area, crew[1]);
    // Two gangsters of rarities 1 and 2: 8 % off per point of mean rarity.
    EXPECT_FLOAT_EQ(area->cycleTime, 60 - 60 * 0.12f);
    // The third gangster completes the crew and clears the flag, so the next cycle pays another
    // 900. Before that the mean rarity was 1.5, and 1.5 * 8 % took 12 % off, leaving 52.8 of 60
    // seconds.
    world.clock.addAreaSchedule(area, crew[2]);
    EXPECT_EQ(area->waitFullCrew, 0);
    world.run(area->cycleTime + 0.25f);
    EXPECT_EQ(world.user.getGold(), bingint::uint128_t(1800));
    EXPECT_GE(world.listener.goldRedraws, 2);

    // One overload finds the area from the gangster, the other is told. With one gangster of
    // rarity 1 left, the cycle is back at 60.
    world.clock.removeAreaSchedule(crew[2]);
    world.clock.removeAreaSchedule(area, crew[1]);
    EXPECT_FLOAT_EQ(area->cycleTime, 60);
}

TEST_F(IncomeTest, TheDeviceClockAndTheTickTimeMustBothPassTheCycle)
{
    auto* worker = crew[2];
    worker->setAssignment(assignment::business, 0);
    world.clock.addBusinessSchedule(worker);
    // The schedule runs at the battle's fast scale: its time runs ahead of the device clock.
    for (int tick = 0; tick < 600; ++tick) {
        // 600 rounds give 150 seconds of tick time but 75 seconds on the device clock. Nothing is
        // paid yet, so tick time alone is not enough.
        world.advanceClock(0.125);
        world.clock.incomeTick(0.25f);
    }
    EXPECT_EQ(world.user.getMarkValue(), 0);
    world.run(20);
    EXPECT_EQ(world.user.getMarkValue(), 10000);
}

TEST_F(IncomeTest, MarksPaidOfflineAreKeptForTheNextStart)
{
    auto* worker = crew[2];
    worker->setAssignment(assignment::business, 0);
    world.clock.addBusinessSchedule(worker);
    world.port.online = false;
    world.run(300);
    EXPECT_EQ(world.user.getMarkValue(), 20000);
    // Marks earned without a server count for the player at once and are also added up separately,
    // to be reported later.
    EXPECT_EQ(world.user.getOffLineMark(), 20000);
    world.user.saveUserInfo(true, true, false);

    ASSERT_TRUE(world.restart());
    world.clock.startTimerSchedule();
    // The start moves the offline sum into the pending marks and clears it, so that the same marks
    // are not carried over twice. The next report sends them.
    EXPECT_EQ(world.clock.pendingMarks.get(), 20000);
    EXPECT_EQ(world.user.getOffLineMark(), 0);
    world.port.online = true;
    world.clock.reportTick(600);
    EXPECT_DOUBLE_EQ(engine::valueAt(world.port.sent.back().body, "mark").asDouble(), 20000);
}

TEST_F(IncomeTest, AnAreaIncomeThatOverflowsHoldsAtTheLargestValue)
{
    DataLoader::getInstance()->areaTable[1].revenueWeight = std::int64_t{1} << 62;
    area->setLevel(4);
    // Works out income and cost again from the new level and the changed table. With a weight of
    // 2^62 a doubling already leaves the signed 64 bit range, so the income stops at INT64_MAX
    // while the cost is worked out as usual.
    world.clock.initAreaSchedule();
    EXPECT_EQ(area->income.get(), INT64_MAX);
    EXPECT_EQ(area->levelupCost.get(), 2500);
}
