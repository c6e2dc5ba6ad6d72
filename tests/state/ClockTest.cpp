/*
 * Checks how time turns into game effects: parsing server times, the offset between device and
 * server, timed buffs, the reward for time away and the schedules that drive them. A buff is set
 * as a remaining number of seconds, stored in the user settings as an absolute end time, and
 * turned into a GameMaster multiplier by buffTick. The multipliers and idle totals are static, so
 * the tests read them from the classes and not from the world they created.
 */
#include "StateWorld.h"
#include "core/GameMaster.h"
#include "engine/base/WallClock.h"

#include <gtest/gtest.h>

TEST(Clock, ServerTimesConvertToSecondsSince1970)
{
    // The dates sit on the edges of the calendar: one second before 1970 is -1, 2024 has a 29
    // February, and 2100 has none, so 28 February and 1 March 2100 lie just 86400 seconds apart.
    const struct {
        const char* text;
        std::int64_t seconds;
    } cases[] = {{"1970-01-01T00:00:00", 0},          {"1970-01-02T00:00:00", 86400},
                 {"1969-12-31T23:59:59", -1},         {"2024-02-29T00:00:00", 1709164800},
                 {"2024-03-01T00:00:00", 1709251200}, {"2100-02-28T00:00:00", 4107456000},
                 {"2100-03-01T00:00:00", 4107542400}};
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(TimeManager::parseUtc(text), seconds) << text;
    for (const char* broken : {"", "2024-03-01", "2024-03-01T00:00:00Z", "garbage", "2024-13-01T00:00:00"})
        EXPECT_EQ(TimeManager::parseUtc(broken), std::nullopt) << broken;

    // Month -1 of year 124 (2024) has to borrow from the year and come out as December 2023.
    std::tm borrowed{};
    borrowed.tm_year = 124;
    borrowed.tm_mon = -1;
    borrowed.tm_mday = 1;
    EXPECT_EQ(_mkgmtime(borrowed), 1701388800); // 2023-12-01
}

TEST(Clock, TheServerTimeSetsTheOffsetAndABrokenOneKeepsIt)
{
    StateWorld world;
    // The device stands half a second past the server's time. The result is still a whole number
    // of seconds, the server's time less the margin.
    world.nowMilliseconds = 1709251200000 + 500;
    ASSERT_TRUE(world.clock.setRemoteUTCTime("2024-03-01T00:00:00"));
    EXPECT_EQ(world.clock.getUtcTime(), 1709251200 - TimeManager::serverMarginSeconds);
    EXPECT_TRUE(world.clock.getIsUTCTime());
    // A text that does not parse returns false and leaves the offset from the good time in place.
    for (const char* broken : {"", "2024-03-0", "tomorrow"}) {
        EXPECT_FALSE(world.clock.setRemoteUTCTime(broken));
        EXPECT_EQ(world.clock.getUtcTime(), 1709251200 - TimeManager::serverMarginSeconds);
    }
    EXPECT_EQ(TimeManager::utcTimeToLocalTime("broken"), "");
    EXPECT_EQ(TimeManager::getPassTimeString(1440).size(), 13u);
}

/// A running game online, with the buff schedule started.
class BuffTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        world.clock.startGlobalBuffSchedule();
    }

    std::int64_t stored(GlobalBuff buff)
    {
        // The setting holds the end time in UTC seconds as text, 0 meaning that the buff is over.
        // A text that is no number would make stoll throw and fail the test.
        return std::stoll(world.user.textAt(settings::Store::User, UserDataManager::globalBuffKey(buff)));
    }

    StateWorld world;
    TimeManager& clock = world.clock;
};

TEST_F(BuffTest, ARemainderAboveTheCapIsPulledBack)
{
    // Two remainders lie above their caps and one below: 10000 is cut to 3000 and 100000 to 86400,
    // while 50 stays as it is. The cut shows in the stored end time after the tick.
    clock.setlobalBuffAutoOpenTime(10000);
    clock.setlobalBuffGoldupTime(100000);
    clock.setlobalBuffLevelupTime(50);
    clock.buffTick(1);
    const std::int64_t now = clock.getUtcTime();
    EXPECT_EQ(stored(GlobalBuff::AutoOpen), now + 3000);
    EXPECT_EQ(stored(GlobalBuff::Goldup), now + 86400);
    EXPECT_EQ(GameMaster::globalBuffAutoOpen, 2);
    EXPECT_EQ(GameMaster::globalBuffGoldup, 2.0);
    EXPECT_EQ(clock.getRemainGlobalBuffLevelupTime(), 50);
    EXPECT_EQ(clock.getRemainGlobalBuffAbilityupTime(), 0);

    // One second past the 50 left. The next tick resets the multiplier to 1, clears the stored end
    // and reports this one buff as greyed; the other two still run.
    world.advanceClock(51);
    clock.buffTick(1);
    EXPECT_EQ(GameMaster::globalBuffLevelup, 1);
    EXPECT_EQ(stored(GlobalBuff::Levelup), 0);
    EXPECT_EQ(clock.getRemainGlobalBuffLevelupTime(), 0);
    EXPECT_EQ(world.listener.greyed, std::vector{GlobalBuff::Levelup});
}

TEST_F(BuffTest, AMonthPackageOverridesFiveBuffsAndEndsThem)
{
    // The shop sets the multiplier of what it sells.
    clock.setlobalBuffAutoOpenTime(2000);
    GameMaster::globalBuffAutoOpen = 2;
    // While the package runs, gold-up reads 2.0 although its own 500 seconds are not kept: its
    // remaining time is 0.
    clock.setGlobalMonthPackageTime(100);
    clock.setlobalBuffGoldupTime(500);
    clock.buffTick(1);
    EXPECT_TRUE(UserDataManager::isMonthPackage);
    EXPECT_EQ(GameMaster::globalBuffGoldup, 2.0);
    EXPECT_EQ(clock.getRemainGlobalBuffGoldupTime(), 0);

    // The server says the package is over.
    world.port.online = true;
    // The tick sends the report, the answer delivers the reply to it, and the next buffTick brings
    // the multipliers in line. The order matters, as there is nothing to answer before the report.
    clock.reportTick(600);
    world.port.answer(true, {{"monthPackage", 0}});
    clock.buffTick(1);
    EXPECT_FALSE(UserDataManager::isMonthPackage);
    for (const auto buff : {GlobalBuff::Goldup, GlobalBuff::Abilityup, GlobalBuff::Levelup, GlobalBuff::GameSpeed})
        EXPECT_EQ(stored(buff), 0);
    EXPECT_EQ(GameMaster::globalBuffGoldup, 1.0);
    EXPECT_EQ(GameMaster::globalBuffGameSpeed, 1);
    // Auto-open is not part of what the package ends: it keeps its multiplier and its remaining
    // time.
    EXPECT_EQ(GameMaster::globalBuffAutoOpen, 2);
    EXPECT_GT(clock.getRemainGlobalBuffAutoOpenTime(), 0);
}

TEST_F(BuffTest, OfflineEveryBuffReadsOneAndComesBack)
{
    clock.setlobalBuffGoldupTime(500);
    clock.buffTick(1);
    world.port.online = false;
    // A buff set while offline is not kept, so its stored end is 0 after the tick. The gold-up end
    // stored earlier is left alone, which lets the buff return once the game is online again.
    clock.setlobalBuffGameSpeedTime(300);
    clock.buffTick(1);
    EXPECT_EQ(GameMaster::globalBuffGoldup, 1.0);
    EXPECT_EQ(stored(GlobalBuff::GameSpeed), 0);
    EXPECT_EQ(stored(GlobalBuff::Goldup), clock.getUtcTime() + 500);
    world.port.online = true;
    clock.startGlobalBuffSchedule();
    EXPECT_EQ(GameMaster::globalBuffGoldup, 2.0);
}

TEST(Idle, TheRulesOfTimeAway)
{
    // Battle gold is average * 60 * minutes, counted for at most 540 minutes: 40 * 60 * 25 =
    // 60000, but 1000 minutes at average 1 give 540 * 60 = 32400. A negative average pays nothing.
    // Less than 10 minutes away is not credited at all.
    const struct {
        int minutes;
        int average;
        int crew;
        std::int64_t battleGold;
        std::int64_t areaGold;
        bool credited;
    } cases[] = {
        {9, 40, 0, 0, 0, false},         {10, 40, 0, 24000, 0, true}, {1000, 1, 0, 32400, 0, true},
        {25, 40, 2, 60000, 11250, true}, {25, -5, 1, 0, 4500, true},  {25, 0, 3, 0, 22500, true},
    };
    for (const auto& [minutes, average, crew, battleGold, areaGold, credited] : cases) {
        SCOPED_TRACE(testing::Message() << minutes << " minutes, crew " << crew);
        StateWorld world;
        ASSERT_TRUE(world.start());
        world.user.setRoundGoldAverage(average);
        world.user.idleMinutes.set(minutes);
        auto& area = UserDataManager::mapAreaData.begin()->second;
        // The number of entries sets the share of area gold. In 25 minutes a 60 second cycle
        // paying 900 makes 22500: three entries get all of it, two get half (11250), one gets a
        // fifth (4500), none gets nothing.
        for (int n = 0; n < crew; ++n)
            area.gsters.push_back(world.gangster(401));
        area.income.set(900);
        area.cycleTime = 60;
        // A leftover amount that must be dropped and not paid, because nobody works in a business
        // here.
        world.clock.idleMark.set(700);
        EXPECT_EQ(world.clock.checkIdleTime(), credited);
        if (!credited)
            continue;
        // The time away is reported in full, even for the 1000 minute row whose battle gold is
        // capped.
        EXPECT_EQ(TimeManager::idleTotalTime, minutes * 60);
        EXPECT_EQ(TimeManager::idleBattleGold, battleGold);
        EXPECT_EQ(TimeManager::idleAreaGold, areaGold);
        EXPECT_EQ(world.user.getGold(), bingint::uint128_t(static_cast<std::uint64_t>(battleGold + areaGold)));
        // No business worker, no marks.
        EXPECT_EQ(world.clock.idleMark.get(), 0);
        EXPECT_EQ(world.user.getMarkValue(), 0);
    }
}

TEST(Clock, TheSchedulesRunOnTheSchedulerUntilCleared)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    world.clock.startTimerSchedule();
    world.clock.startGlobalBuffSchedule();
    for (const auto key : {TimeManager::incomeKey, TimeManager::buffKey, TimeManager::reportKey})
        EXPECT_TRUE(world.scheduler.isScheduled(&world.clock, key)) << key;
    // Offline the buff tick and the report are not started at all.
    world.port.online = false;
    // Clears the schedules started online first; otherwise the report could still be found below
    // from that earlier start.
    world.clock.clearTimer();
    world.clock.startTimerSchedule();
    world.clock.startGlobalBuffSchedule();
    // Income goes on without a server, unlike the report.
    EXPECT_TRUE(world.scheduler.isScheduled(&world.clock, TimeManager::incomeKey));
    EXPECT_FALSE(world.scheduler.isScheduled(&world.clock, TimeManager::reportKey));
    world.clock.clearTimer();
    EXPECT_FALSE(world.scheduler.isScheduled(&world.clock, TimeManager::incomeKey));
}
