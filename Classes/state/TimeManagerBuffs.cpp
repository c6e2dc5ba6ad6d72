/*
 * Runs the timed gameState multipliers from absolute expiry times held in UserDataManager. Setters
 * store an expiry as current UTC time plus a duration, startGlobalBuffSchedule turns the expiries
 * into multipliers and registers the ticks, and buffTick then updates the countdowns and ends
 * buffs whose time has passed. A month package covers five of the six buffs with one end time of
 * its own, and buffTick zeroes their single expiries while it runs. An expiry of 0 means nothing
 * to do, so a buff that still has to be ended gets a small nonzero time in the past instead.
 * Without network the multipliers go back to 1.
 */
#include "state/TimeManager.h"

#include "engine/scene/Scheduler.h"
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>

namespace {

// Longest remaining time in seconds that buffTick lets a buff keep: 86400 is 24 hours, 3000 is 50
// minutes and 21600 is 6 hours.
constexpr std::int64_t dayCap = 86400;
constexpr std::int64_t autoOpenCap = 3000;
constexpr std::int64_t gameSpeedCap = 21600;
constexpr double buffOn = 2.0;
constexpr std::int64_t buffOnInteger = 2;
constexpr double thousandths = 1000.0;
constexpr int gs25Building = 2;
constexpr int factoryBuilding = 3;
/// An expiry that counts as just expired.
constexpr std::int64_t longPast = 1;

// Holds all six buffs. The package list below leaves out AutoOpen, whose expiry therefore runs on
// independently of a month package.
constexpr std::array<GlobalBuff, globalBuffCount> tickOrder{GlobalBuff::AutoOpen,  GlobalBuff::Goldup,
                                                            GlobalBuff::Abilityup, GlobalBuff::AbilityRound,
                                                            GlobalBuff::Levelup,   GlobalBuff::GameSpeed};
/// The five buffs a month package switches on.
constexpr std::array<GlobalBuff, 5> packageBuffs{GlobalBuff::Goldup, GlobalBuff::Abilityup, GlobalBuff::AbilityRound,
                                                 GlobalBuff::Levelup, GlobalBuff::GameSpeed};

std::int64_t capOf(GlobalBuff buff)
{
    switch (buff) {
    case GlobalBuff::AutoOpen: return autoOpenCap;
    case GlobalBuff::GameSpeed: return gameSpeedCap;
    default: return dayCap;
    }
}

// Returns a reference into the user's array, so assigning to the result changes the expiry in
// memory only; storing it takes a separate storeGlobalBuffTime call.
std::int64_t& expiryOf(GlobalBuff buff)
{
    return UserDataManager::getInstance()->globalBuffTime[static_cast<std::size_t>(buff)];
}

StateListener* listener()
{
    return UserDataManager::getInstance()->getListener();
}

bool mainScene()
{
    return listener() && listener()->hasMainScene();
}

// Gives 0 while there is no main scene or the bonus is not positive, which leaves the multiplier
// at a plain 2. Otherwise the bonus counts in thousandths: 250 becomes 0.25, and an active goldup
// becomes 2.25.
double guildBonus(int building)
{
    if (!mainScene())
        return 0;
    const int bonus = listener()->guildBuildingBonus(building);
    return bonus > 0 ? bonus / thousandths : 0;
}

/// Sets a multiplier to its active value (with the guild bonus where one applies) or back to 1.
void setMultiplier(GlobalBuff buff, bool active, bool withBonus = true)
{
    switch (buff) {
    case GlobalBuff::Goldup:
        gameState::goldup() = active ? buffOn + (withBonus ? guildBonus(gs25Building) : 0) : 1.0;
        break;
    case GlobalBuff::Abilityup:
        gameState::abilityup() = active ? buffOn + (withBonus ? guildBonus(factoryBuilding) : 0) : 1.0;
        break;
    case GlobalBuff::AbilityRound: gameState::abilityRound() = active ? buffOnInteger : 1; break;
    case GlobalBuff::Levelup: gameState::levelup() = active ? buffOnInteger : 1; break;
    case GlobalBuff::AutoOpen: gameState::autoOpen() = active ? buffOnInteger : 1; break;
    case GlobalBuff::GameSpeed: gameState::gameSpeed() = active ? buffOnInteger : 1; break;
    }
}

// Comparing doubles exactly works here because setMultiplier writes either exactly 1 or a value of
// at least 2.
bool isOn(GlobalBuff buff)
{
    switch (buff) {
    case GlobalBuff::Goldup: return gameState::goldup() != 1.0;
    case GlobalBuff::Abilityup: return gameState::abilityup() != 1.0;
    case GlobalBuff::AbilityRound: return gameState::abilityRound() != 1;
    case GlobalBuff::Levelup: return gameState::levelup() != 1;
    case GlobalBuff::AutoOpen: return gameState::autoOpen() != 1;
    case GlobalBuff::GameSpeed: return gameState::gameSpeed() != 1;
    }
    return false;
}

/// What the screens redraw when a buff ends.
void announceEnd(GlobalBuff buff)
{
    if (!listener())
        return;
    if (buff == GlobalBuff::Goldup && mainScene())
        listener()->resetGlobalBuff();
    if (buff == GlobalBuff::Abilityup)
        listener()->resetGsterAbility();
    // AbilityRound is left out here and in show, so it runs and ends without a countdown or
    // greying on the screen.
    if (buff != GlobalBuff::AbilityRound && mainScene())
        listener()->greyBuff(buff);
}

void show(GlobalBuff buff, std::int64_t seconds)
{
    if (buff != GlobalBuff::AbilityRound && mainScene())
        listener()->showBuffTime(buff, seconds);
}

} // namespace

// Expiries are stored under these keys, so renaming one detaches the times already saved under it.
std::string_view UserDataManager::globalBuffKey(GlobalBuff buff)
{
    switch (buff) {
    case GlobalBuff::AutoOpen: return "GlobalBuffAutoOpenTime";
    case GlobalBuff::Goldup: return "GlobalBuffGoldupTime";
    case GlobalBuff::Abilityup: return "GlobalBuffAbilityupTime";
    case GlobalBuff::AbilityRound: return "GlobalBuffAbilityRoundTime";
    case GlobalBuff::Levelup: return "GlobalBuffLevelupTime";
    case GlobalBuff::GameSpeed: return "GlobalBuffGameSpeedTime";
    }
    return {};
}

void UserDataManager::storeGlobalBuffTime(GlobalBuff buff)
{
    setTextAt(settings::Store::User, globalBuffKey(buff),
              std::to_string(globalBuffTime[static_cast<std::size_t>(buff)]));
}

// Gives the package and its five buffs the expiry 1 rather than 0, because buffTick skips 0 but
// treats 1 as run out and so resets the multipliers and the screen. The early return matters:
// onReportReply calls this whenever a reply carries no package, and without it buffs set one by
// one would be ended too.
void UserDataManager::offMonthPackage()
{
    if (!isMonthPackage)
        return;
    isMonthPackage = false;
    monthPackageTime = longPast;
    for (const auto buff : packageBuffs)
        expiryOf(buff) = longPast;
}

// Replaces the expiry instead of extending it: with 1800 seconds left, a call with 3600 leaves
// 3600, not 5400. Only the expiry changes here, not the multiplier.
void TimeManager::setBuffTime(GlobalBuff buff, std::int64_t seconds, bool onlyOnline)
{
    auto* user = UserDataManager::getInstance();
    expiryOf(buff) = getUtcTime() + seconds;
    // GameSpeed is the one buff that passes onlyOnline. Without network its new expiry stays in
    // memory and is not stored, a rule expireBuff follows as well.
    if (onlyOnline && !user->isEnableNet())
        return;
    user->storeGlobalBuffTime(buff);
    user->saveUserInfo(true, true, true);
}

void TimeManager::setlobalBuffGoldupTime(std::int64_t seconds)
{
    setBuffTime(GlobalBuff::Goldup, seconds, false);
}

void TimeManager::setlobalBuffAbilityupTime(std::int64_t seconds)
{
    setBuffTime(GlobalBuff::Abilityup, seconds, false);
}

void TimeManager::setlobalBuffAbilityRoundTime(std::int64_t seconds)
{
    setBuffTime(GlobalBuff::AbilityRound, seconds, false);
}

void TimeManager::setlobalBuffLevelupTime(std::int64_t seconds)
{
    setBuffTime(GlobalBuff::Levelup, seconds, false);
}

void TimeManager::setlobalBuffAutoOpenTime(std::int64_t seconds)
{
    setBuffTime(GlobalBuff::AutoOpen, seconds, false);
}

void TimeManager::setlobalBuffGameSpeedTime(std::int64_t seconds)
{
    setBuffTime(GlobalBuff::GameSpeed, seconds, true);
}

namespace {

// Clamps before narrowing to int, so an expiry of 0 or in the past gives 0 and a very distant one
// gives INT32_MAX rather than a wrapped number.
int remainingSeconds(std::int64_t expiry, std::int64_t now)
{
    return static_cast<int>(std::clamp<std::int64_t>(expiry - now, 0, INT32_MAX));
}

} // namespace

int TimeManager::getRemainGlobalBuffTime(GlobalBuff buff) const
{
    return remainingSeconds(expiryOf(buff), getUtcTime());
}

int TimeManager::getRemainGlobalMonthPackageTime() const
{
    return remainingSeconds(UserDataManager::getInstance()->monthPackageTime, getUtcTime());
}

// Takes the seconds left, not an end time, so a repeated report reply refreshes the package and
// does not add to it. The multipliers start at a plain 2; the next online buffTick adds the guild
// bonuses.
void TimeManager::setGlobalMonthPackageTime(std::int64_t seconds)
{
    if (seconds <= 0)
        return;
    UserDataManager::getInstance()->monthPackageTime = getUtcTime() + seconds;
    UserDataManager::isMonthPackage = true;
    gameState::goldup() = buffOn;
    gameState::abilityup() = buffOn;
    gameState::abilityRound() = buffOnInteger;
    // A cancelled levelup buff stays off although the package covers it, until
    // startGlobalBuffSchedule clears the flag.
    if (!isLevelupCanceled)
        gameState::levelup() = buffOnInteger;
    gameState::gameSpeed() = buffOnInteger;
}

void TimeManager::startGlobalBuffSchedule()
{
    auto& schedules = scheduler();
    // Done before the network check, so an offline start leaves no earlier buff tick running.
    schedules.unschedule(this, buffKey);
    isLevelupCanceled = false;
    auto* user = UserDataManager::getInstance();
    if (!user->isEnableNet()) {
        // The single expiries are left alone here, so a later online start can resume buffs that
        // have not run out by then.
        for (const auto buff : tickOrder)
            setMultiplier(buff, false);
        user->monthPackageTime = 0;
        UserDataManager::isMonthPackage = false;
        return;
    }
    const std::int64_t now = getUtcTime();
    for (const auto buff : tickOrder) {
        if (now < expiryOf(buff)) {
            setMultiplier(buff, true);
        } else {
            setMultiplier(buff, false);
            // Zeroing keeps the first tick from announcing the end of a buff that was already over
            // at the start.
            expiryOf(buff) = 0;
        }
    }
    // Comes after the loop because the package has to switch on buffs the loop may just have
    // switched off.
    if (now < user->monthPackageTime) {
        for (const auto buff : packageBuffs)
            setMultiplier(buff, true, false);
        UserDataManager::isMonthPackage = true;
    }
    schedules.schedule(
        this, buffKey, [this](float dt) { buffTick(dt); }, buffInterval);
    schedules.schedule(
        this, reportKey, [this](float dt) { reportTick(dt); }, reportInterval);
}

// The multiplier and expiry change before announceEnd, so whatever the listener redraws reads the
// ended state. The zero expiry makes later ticks skip the buff, and its end is announced once.
void TimeManager::expireBuff(GlobalBuff buff)
{
    auto* user = UserDataManager::getInstance();
    setMultiplier(buff, false);
    expiryOf(buff) = 0;
    if (buff != GlobalBuff::GameSpeed || user->isEnableNet())
        user->storeGlobalBuffTime(buff);
    announceEnd(buff);
}

void TimeManager::buffTick(float)
{
    auto* user = UserDataManager::getInstance();
    if (!user->isEnableNet()) {
        // Handles just the buffs that are still on, so the screens are told once when the network
        // goes and not again on later ticks.
        for (const auto buff : tickOrder) {
            if (!isOn(buff))
                continue;
            setMultiplier(buff, false);
            announceEnd(buff);
        }
        user->monthPackageTime = 0;
        UserDataManager::isMonthPackage = false;
        return;
    }

    const std::int64_t now = getUtcTime();
    const std::int64_t packageLeft = user->monthPackageTime - now;
    if (packageLeft >= 1) {
        UserDataManager::isMonthPackage = true;
        setMultiplier(GlobalBuff::Goldup, true);
        show(GlobalBuff::Goldup, packageLeft);
        setMultiplier(GlobalBuff::Abilityup, true);
        show(GlobalBuff::Abilityup, packageLeft);
        setMultiplier(GlobalBuff::AbilityRound, true);
        if (!isLevelupCanceled) {
            setMultiplier(GlobalBuff::Levelup, true);
            show(GlobalBuff::Levelup, packageLeft);
        }
        setMultiplier(GlobalBuff::GameSpeed, true);
        show(GlobalBuff::GameSpeed, packageLeft);
        // The package end time rules while it runs, so the loop below has to skip these five.
        for (const auto buff : packageBuffs)
            expiryOf(buff) = 0;
    } else if (UserDataManager::isMonthPackage) {
        // The past expiry set here makes the loop below expire all five package buffs within this
        // same tick.
        UserDataManager::isMonthPackage = false;
        for (const auto buff : packageBuffs)
            expiryOf(buff) = longPast;
    }

    for (const auto buff : tickOrder) {
        const std::int64_t expiry = expiryOf(buff);
        if (expiry == 0)
            continue;
        const bool bonusBuff = buff == GlobalBuff::Goldup || buff == GlobalBuff::Abilityup;
        if (now >= expiry) {
            expireBuff(buff);
            continue;
        }
        // The value of these two includes a guild bonus that reads 0 without a main scene, so they
        // wait for one. Expiry is tested first, so they still end without it.
        if (bonusBuff && !mainScene())
            continue;
        const std::int64_t remain = expiry - now;
        const std::int64_t cap = capOf(buff);
        // A longer time is cut and stored: AutoOpen with 5000 seconds left continues with 3000.
        if (remain > cap) {
            setMultiplier(buff, true);
            expiryOf(buff) = now + cap;
            user->storeGlobalBuffTime(buff);
            show(buff, cap);
        } else {
            show(buff, remain);
            // Set again on each tick, so a guild bonus that changes while the buff runs takes
            // effect.
            if (bonusBuff)
                setMultiplier(buff, true);
        }
    }
}
