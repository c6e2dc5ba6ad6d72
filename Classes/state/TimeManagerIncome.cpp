/*
 * Runs two continuous incomes: marks from gangsters in business and gold from crewed areas. The
 * init methods rebuild businessList and the area crews from mapGangsterData, and
 * startTimerSchedule registers incomeTick, which advances the separate timers and pays when a
 * cycle is over. Marks go to the user at once and also collect in pendingMarks for the next status
 * report. The lists hold raw pointers taken from mapGangsterData, so a gangster has to leave them
 * before it is destroyed.
 */
#include "state/TimeManager.h"

#include "core/plain/Rules.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Scheduler.h"
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int maxBusinessSlots = 80;
constexpr int fullCrew = 3;
constexpr float payoutPause = 0.5f;
constexpr float offlineMarkPeriod = 60;
constexpr float businessBaseCycle = 180;
constexpr float businessCyclePerRarity = 10;
constexpr float crewRarityBonus = 0.08f;
constexpr int minGirlLevel = 1;
constexpr int maxGirlLevel = 6;

/// Truncates a double into 64 bits; out of range holds at the nearer end, and not a number gives 0.
std::int64_t toInt64(double value)
{
    if (std::isnan(value))
        return 0;
    return rules::wholeAmount(value, value > 0 ? rules::largest : std::numeric_limits<std::int64_t>::min());
}

} // namespace

// The girl's rate is a percentage and the other two terms are plain factors: a base of 1, a girl
// rate of 20 and a bonus of 0.6 add up to 1.8.
double TimeManager::businessRate() const
{
    auto* user = UserDataManager::getInstance();
    return UserDataManager::rebornToolBuffRate + girlRate.get() / 100.0 + user->subeBonus;
}

// A cycle is 180 seconds less 10 for each point of rarity, so rarity 3 gives 150. With reset
// false, a running cycle keeps its progress and only its length is worked out again.
void TimeManager::setBusinessTime(stGangsterData* gangster, bool reset)
{
    if (!gangster)
        return;
    gangster->businessCycle = businessBaseCycle - businessCyclePerRarity * static_cast<float>(gangster->rarityPlain);
    gangster->businessTicksNeeded = gangster->businessCycle / businessTimeScale;
    if (reset) {
        gangster->businessTicks = 0;
        gangster->businessElapsed = 0;
    }
}

void TimeManager::initBusinessSchedule()
{
    auto* user = UserDataManager::getInstance();
    businessList.clear();
    const int slots = user->bussSlot.get();
    int counted = 0;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        if (gangster->part != assignment::business)
            continue;
        // Gangsters keep their business place in map order until the slots are used up; the rest
        // lose the assignment but keep their partIndex.
        if (counted++ < slots)
            businessList.push_back(gangster.get());
        else
            gangster->setAssignment(assignment::none, gangster->partIndex);
    }
    businessList.sort(GsterBussinessComparatorV());
    for (auto* gangster : businessList)
        setBusinessTime(gangster, true);

    int girl = user->businessGirl.get();
    // A level outside 1 to 6 becomes 1 and is written back, so the row lookup below works with a
    // level in range.
    if (girl < minGirlLevel || girl > maxGirlLevel) {
        girl = minGirlLevel;
        user->setBusinessGirlValue(girl);
    }
    const auto* row = tables::businessGirl(girl);
    girlRate.set(row ? row->gold.get() : 0);
    businessIncome = toInt64(static_cast<double>(businessValue.get()) *
                             (UserDataManager::rebornToolBuffRate + girlRate.get() * 0.01));
}

// Has to run after a change of crew, because the cycle depends on who is in it. One gangster gives
// no speedup; from two on, the average rarity shortens the cycle by 8 percent a point. Rarities 2
// and 4 average 3, so the bonus is 0.24 and a cool of 100 becomes 76.
void TimeManager::updateAreaCycle(stAreaData& area)
{
    const float cool = area.row ? area.row->cool : 0;
    if (area.gsters.size() < 2) {
        area.cycleTime = cool;
    } else {
        float rarities = 0;
        for (const auto* gangster : area.gsters)
            rarities += static_cast<float>(gangster->rarityPlain);
        area.rarityBonus = crewRarityBonus * (rarities / static_cast<float>(area.gsters.size()));
        area.cycleTime = cool - cool * area.rarityBonus;
    }
    // Without this floor, an area with no row would have a cycle of 0 and pay on the first tick
    // after each pause.
    if (area.cycleTime <= 0)
        area.cycleTime = 1;
}

// Income and cost are each kept as a held value and a plain copy, which have to be set together to
// stay equal.
void TimeManager::setAreaFigures(stAreaData& area)
{
    const std::int64_t level = area.level.get();
    const std::int64_t revenue = area.row ? area.row->revenueWeight : 0;
    const std::int64_t levelup = area.row ? area.row->levelupWeight : 0;
    const std::int64_t income = rules::areaIncome(level, revenue);
    const std::int64_t cost = rules::areaLevelupCost(level, levelup);
    area.income.set(income);
    area.incomePlain = income;
    area.levelupCost.set(cost);
    area.levelupCostPlain = cost;
}

void TimeManager::initAreaSchedule()
{
    // The crews are rebuilt from the assignments, so without clearing them a second call would
    // list gangsters twice.
    for (auto& [key, area] : UserDataManager::mapAreaData)
        area.gsters.clear();
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        if (gangster->part != assignment::area)
            continue;
        const auto found = UserDataManager::mapAreaData.find(gangster->partIndex);
        // A gangster whose area does not exist or already has three members becomes unassigned.
        if (found == UserDataManager::mapAreaData.end() || found->second.gsters.size() >= fullCrew)
            gangster->setAssignment(assignment::none, gangster->partIndex);
        else
            found->second.gsters.push_back(gangster.get());
    }
    // Runs once the crews are complete, since the cycle length is taken from their rarities.
    for (auto& [key, area] : UserDataManager::mapAreaData) {
        setAreaFigures(area);
        updateAreaCycle(area);
    }
}

void TimeManager::startTimerSchedule()
{
    auto& schedules = scheduler();
    schedules.unschedule(this, incomeKey);
    lastSecond = engine::wallClock::seconds();
    auto* user = UserDataManager::getInstance();
    // Moves the saved offline marks into the pending total and zeroes the saved copy, so a later
    // start does not pick up the same marks again.
    pendingMarks.set(user->getOffLineMark());
    user->setOffLineMark(0);
    offlineMarkTimer = 0;
    schedules.schedule(
        this, incomeKey, [this](float dt) { incomeTick(dt); }, incomeInterval);
}

// The gangster must not be null or already listed: incomeTick dereferences the entries and would
// advance a duplicate twice per tick. It goes to the end of the list, unsorted, and starts a fresh
// cycle.
void TimeManager::addBusinessSchedule(stGangsterData* gangster)
{
    setBusinessTime(gangster, true);
    businessList.push_back(gangster);
}

void TimeManager::removeBusinessSchedule(stGangsterData* gangster)
{
    const auto found = std::ranges::find(businessList, gangster);
    if (found != businessList.end())
        businessList.erase(found);
}

void TimeManager::addAreaSchedule(stAreaData* area, stGangsterData* gangster)
{
    if (!area || !gangster || area->gsters.size() >= fullCrew)
        return;
    area->gsters.push_back(gangster);
    updateAreaCycle(*area);
    // The third member lifts the wait for a full crew and any payout pause, so the area earns
    // again from the next tick. Time already elapsed in its cycle is kept.
    if (area->gsters.size() == fullCrew) {
        area->waitFullCrew = 0;
        area->pause = 0;
        area->paid = false;
    }
}

void TimeManager::removeAreaSchedule(stAreaData* area, stGangsterData* gangster)
{
    if (!area)
        return;
    const auto found = std::ranges::find(area->gsters, gangster);
    if (found == area->gsters.end())
        return;
    area->gsters.erase(found);
    updateAreaCycle(*area);
}

void TimeManager::removeAreaSchedule(stGangsterData* gangster)
{
    for (auto& [key, area] : UserDataManager::mapAreaData) {
        if (std::ranges::find(area.gsters, gangster) != area.gsters.end()) {
            removeAreaSchedule(&area, gangster);
            return;
        }
    }
}

void TimeManager::incomeTick(float dt)
{
    auto* user = UserDataManager::getInstance();
    offlineMarkTimer += dt;
    const std::int64_t second = engine::wallClock::seconds();
    // Notes only that the clock's second changed, not by how much, so a jump of an hour still
    // counts as one tick.
    const bool newSecond = second != lastSecond;
    lastSecond = second;

    const double rate = businessRate();
    std::int64_t earned = 0;
    bool businessPaid = false;
    for (auto* gangster : businessList) {
        // For half a second after a payout businessPaid stays true and no time counts towards the
        // next cycle.
        if (gangster->businessPause > 0) {
            gangster->businessPause -= dt;
            continue;
        }
        gangster->businessPaid = false;
        gangster->businessPause = 0;
        gangster->businessElapsed += dt;
        if (newSecond)
            gangster->businessTicks += 1;
        // Both the summed frame time and the count of clock seconds must pass their limits, so
        // neither a fast frame time nor a moving clock ends a cycle early by itself.
        if (gangster->businessElapsed > gangster->businessCycle &&
            gangster->businessTicks > gangster->businessTicksNeeded) {
            // The sum is truncated after each gangster: value 10 at rate 1.25 gives 12 after the
            // first and 24 after the second, not 25.
            earned = toInt64(static_cast<double>(earned) + static_cast<double>(businessValue.get()) * rate);
            setBusinessTime(gangster, true);
            gangster->businessPaid = true;
            gangster->businessPause = payoutPause;
            businessPaid = true;
        }
    }

    bool areaPaid = false;
    for (auto& [key, area] : UserDataManager::mapAreaData) {
        if (area.gsters.empty())
            continue;
        if (area.pause > 0) {
            area.pause -= dt;
            continue;
        }
        area.pause = 0;
        area.paid = false;
        if (area.waitFullCrew == 1) {
            if (area.gsters.size() < fullCrew)
                continue;
            area.waitFullCrew = 0;
        }
        area.elapsed += dt;
        if (area.elapsed > area.cycleTime) {
            user->addGold(tables::areaRealValue(area));
            area.pause = payoutPause;
            area.elapsed = 0;
            area.paid = true;
            // An area with fewer than three members pays for one cycle and then stands still until
            // its crew is full.
            area.waitFullCrew = area.gsters.size() < fullCrew ? 1 : 0;
            areaPaid = true;
        }
    }

    auto* listener = user->getListener();
    if (areaPaid && listener)
        listener->dataSetGold();
    if (businessPaid) {
        pendingMarks.set(pendingMarks.get() + earned);
        // Checked only at a payout, so the offline total is stored at the first payout after more
        // than 60 seconds. startTimerSchedule reads it back.
        if (offlineMarkTimer > offlineMarkPeriod) {
            if (!user->isEnableNet())
                user->setOffLineMark(pendingMarks.get());
            offlineMarkTimer = 0;
        }
        // Passing false updates the marks without a saveUserInfo call for each payout.
        user->addMarkValue(earned, false);
        if (listener) {
            listener->dataSetMark();
            listener->showMarkUpEffect(earned);
        }
    }
}

void TimeManager::addBusinessReport(engine::ValueMap& body) const
{
    if (businessValue.get() <= 0)
        return;
    // The count is capped at 80 and multiplies the marks of a single payout: 4 gangsters at rate
    // 1.5 and value 100 report 600.
    const int count = std::min(static_cast<int>(businessList.size()), maxBusinessSlots);
    body["bz_count"] = count;
    if (count == 0) {
        body["bz_mark"] = 0;
        body["bz_rate"] = 1;
        return;
    }
    // The report adds the wanted-list bonus before the girl's; the income tick adds them the other way round.
    const double rate =
        UserDataManager::rebornToolBuffRate + UserDataManager::getInstance()->subeBonus + girlRate.get() / 100.0;
    body["bz_rate"] = rate;
    body["bz_mark"] = count * rate * static_cast<double>(businessValue.get());
}
