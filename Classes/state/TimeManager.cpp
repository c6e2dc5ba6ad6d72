/*
 * Keeps the game clock as an offset between the device clock and the server's, and converts time
 * texts for it. A server text goes through `parseUtc`, which checks its fields and counts its
 * seconds, and `setRemoteUTCTime` stores the resulting offset that `getUtcTime` subtracts on each
 * call. The display helpers parse the same format but write it in the device's time zone.
 * `clearTimer` stops the schedules registered under this object and its three keys.
 */
#include "state/TimeManager.h"

#include "engine/base/WallClock.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"

#include <array>
#include <cstdio>
#include <fmt/format.h>

namespace {

constexpr std::array<int, 12> daysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::int64_t secondsPerMinute = 60;

// Rounds down where plain division rounds toward zero: -1 / 12 is 0, but the result here is -1,
// which puts month -1 in the previous year. `b` must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::optional<std::tm> parseFields(std::string_view text)
{
    std::tm time{};
    int used = 0;
    const std::string copy(text);
    // `%n` stores how many characters were read and does not count toward the six fields.
    // "2024-01-02T03:04:05Z" fills all six, but 19 characters read against a length of 20 rejects
    // it.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &time.tm_year, &time.tm_mon, &time.tm_mday,
                    &time.tm_hour, &time.tm_min, &time.tm_sec, &used) != 6 ||
        used != static_cast<int>(copy.size()))
        return std::nullopt;
    if (time.tm_mon < 1 || time.tm_mon > 12 || time.tm_mday < 1 || time.tm_mday > 31 || time.tm_hour > 23 ||
        time.tm_min > 59 || time.tm_sec > 60)
        return std::nullopt;
    // `std::tm` counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    time.tm_year -= 1900;
    time.tm_mon -= 1;
    return time;
}

std::string localText(std::string_view text, const char* format)
{
    const auto instant = TimeManager::parseUtc(text);
    if (!instant)
        return {};
    const std::time_t seconds = static_cast<std::time_t>(*instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    // A format must yield at most 29 characters plus the terminator; otherwise `strftime` leaves
    // the buffer's contents unspecified. The longest one used here gives 19 for a four-digit year.
    std::array<char, 30> buffer{};
    std::strftime(buffer.data(), buffer.size(), format, &local);
    return buffer.data();
}

} // namespace

std::int64_t _mkgmtime(const std::tm& time) // NOLINT(bugprone-reserved-identifier): its spelled name
{
    const std::int64_t month = floorDiv(time.tm_mon, 12) * -12 + time.tm_mon;
    const std::int64_t year = time.tm_year + floorDiv(time.tm_mon, 12);
    // From March on the year's own leap day has passed, so the leap count looks one year further.
    // For 2024-03-01, year 124 gives 125: 54 * 365 + 59 + 14 - 1 + 1 = 19783 days.
    const std::int64_t leapYear = month > 1 ? year + 1 : year;
    const std::int64_t days = (year - 70) * 365 + daysBeforeMonth[static_cast<std::size_t>(month)] + time.tm_mday - 1 +
                              floorDiv(leapYear - 69, 4) - floorDiv(leapYear - 1, 100) + floorDiv(leapYear + 299, 400);
    const std::int64_t seconds = ((days * 24 + time.tm_hour) * 60 + time.tm_min) * 60 + time.tm_sec;
    return seconds < 0 ? -1 : seconds;
}

bool GsterBussinessComparatorV::operator()(const stGangsterData* a, const stGangsterData* b) const
{
    return a->partIndex < b->partIndex;
}

std::int64_t TimeManager::idleTotalTime = 0;
std::int64_t TimeManager::idleBattleGold = 0;
std::int64_t TimeManager::idleAreaGold = 0;
bool TimeManager::isLevelupCanceled = false;

TimeManager* TimeManager::getInstance()
{
    static TimeManager instance;
    return &instance;
}

// Looked up on each call, so `clearTimer` reaches only the scheduler set at that moment; schedules
// started on another one would keep running.
engine::Scheduler& TimeManager::scheduler() const
{
    return schedulerOverride ? *schedulerOverride : engine::Director::getInstance()->getScheduler();
}

std::int64_t TimeManager::getUtcTime() const
{
    return engine::wallClock::seconds() - diffSecs;
}

std::optional<std::int64_t> TimeManager::parseUtc(std::string_view text)
{
    const auto fields = parseFields(text);
    if (!fields)
        return std::nullopt;
    return _mkgmtime(*fields);
}

bool TimeManager::setRemoteUTCTime(std::string_view text)
{
    // An empty or broken text once moved the clock to 1970 and every buff with it.
    const auto server = parseUtc(text);
    // The second test catches the -1 that `_mkgmtime` returns for times before 1970. On failure
    // both the offset and `isUTCTime` stay as they were.
    if (!server || *server < 0)
        return false;
    // With the device at 1000 and the server at 940 the offset is 120, so `getUtcTime` gives 880,
    // the margin of 60 behind the server.
    diffSecs = engine::wallClock::seconds() - *server + serverMarginSeconds;
    isUTCTime = true;
    return true;
}

std::string TimeManager::utcTimeToLocalTime(std::string_view text)
{
    return localText(text, "%Y-%m-%d %H:%M:%S");
}

std::string TimeManager::utcTimeToLocalTime2(std::string_view text)
{
    return localText(text, "%Y-%m-%d %H:%M");
}

std::string TimeManager::getPassTimeString(std::int64_t minutes)
{
    const std::time_t seconds = static_cast<std::time_t>(engine::wallClock::seconds() - minutes * secondsPerMinute);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("{:02}-{:02}-{:02} {:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour);
}

// The list holds plain pointers, so clearing it destroys no gangster record. The clock offset is
// kept.
void TimeManager::clearTimer()
{
    businessList.clear();
    auto& schedules = scheduler();
    schedules.unschedule(this, buffKey);
    schedules.unschedule(this, incomeKey);
    schedules.unschedule(this, reportKey);
}
