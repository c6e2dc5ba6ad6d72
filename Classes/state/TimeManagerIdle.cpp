/*
 * Credits the player for time spent away: battle gold from an average per second, area gold from
 * the income of crewed areas, and the marks waiting in idleMark. checkIdleTime works out the
 * amounts in members first and credits them at the end, so an early return pays nothing.
 */
#include "state/TimeManager.h"

#include "engine/base/Log.h"
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int minIdleMinutes = 10;
constexpr std::int64_t maxIdleSeconds = 32400;
constexpr double singleCrewShare = 0.2;
constexpr double pairCrewShare = 0.5;
constexpr int minutesToSeconds = 60;

/// A single-precision product truncated into 64 bits; one out of range gives 0, as overflow does.
std::int64_t truncated(double value)
{
    // The negated comparison also catches not a number; the upper limit is 2 to the power of 63,
    // the first value that no longer fits.
    if (!(value >= 0) || value >= 9.2233720368547758e18)
        return 0;
    return static_cast<std::int64_t>(value);
}

} // namespace

bool TimeManager::checkIdleTime()
{
    auto* user = UserDataManager::getInstance();
    if (!user->isEnableNet() || gameState::gameEnterMode() != 0)
        return false;
    const int minutes = user->idleMinutes.get();
    if (minutes < minIdleMinutes)
        return false;
    const std::int64_t average = std::max(0, user->getRoundGoldAverage());
    idleTotalTime = static_cast<std::int64_t>(minutes) * minutesToSeconds;
    // idleTotalTime keeps the full absence while earnings stop at 9 hours: 600 minutes are 36000
    // seconds, of which 32400 count.
    const std::int64_t seconds = std::min(idleTotalTime, maxIdleSeconds);
    idleBattleGold = 0;
    if (__builtin_mul_overflow(average, seconds, &idleBattleGold))
        idleBattleGold = 0;

    idleAreaGold = 0;
    for (auto& [key, area] : UserDataManager::mapAreaData) {
        if (area.gsters.empty() || area.cycleTime <= 0)
            continue;
        const float cycles = static_cast<float>(seconds) / area.cycleTime;
        // Income 100 with a cycle of 90 over 900 seconds is 10 cycles, so 1000 gold for a crew of
        // three, 500 for two and 200 for one.
        std::int64_t gold = truncated(static_cast<float>(area.income.get()) * cycles);
        if (area.gsters.size() == 1)
            gold = truncated(static_cast<double>(gold) * singleCrewShare);
        else if (area.gsters.size() == 2)
            gold = truncated(static_cast<double>(gold) * pairCrewShare);
        if (__builtin_add_overflow(idleAreaGold, gold, &idleAreaGold))
            idleAreaGold = 0;
    }
    idleBattleGold = std::max<std::int64_t>(idleBattleGold, 0);
    idleAreaGold = std::max<std::int64_t>(idleAreaGold, 0);

    const int idleRound = user->idleRound.get();
    std::int64_t marks = idleMark.get();
    // Marks are dropped when nobody is in business, so initBusinessSchedule has to fill the list
    // before this runs.
    if (marks > 0 && businessList.empty()) {
        idleMark.set(0);
        marks = 0;
    }
    // A nonzero idleRound alone is enough for a true result, even with nothing to credit.
    if (idleBattleGold == 0 && idleAreaGold == 0 && marks == 0 && idleRound == 0)
        return false;

    user->addGold(idleBattleGold);
    if (marks > 0) {
        user->addMarkValue(marks, true);
        user->addLifetimeMarks(marks);
    }
    user->addGold(idleAreaGold);
    user->saveUserInfo(true, true, true);
    return true;
}
