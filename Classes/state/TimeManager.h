#pragma once

#include "core/plain/AValue.h"
#include "engine/files/Value.h"
#include "state/StatePorts.h"

#include <cstdint>
#include <ctime>
#include <list>
#include <optional>
#include <string>
#include <string_view>

struct stGangsterData;
struct stAreaData;

namespace engine {
class Scheduler;
}

/// Seconds since 1970 of a UTC broken-down time; -1 before 1970. Months outside 0 to 11 borrow from the year.
std::int64_t _mkgmtime(const std::tm& time); // NOLINT(bugprone-reserved-identifier): its spelled name

/// Orders the business list by slot.
struct GsterBussinessComparatorV {
    bool operator()(const stGangsterData* a, const stGangsterData* b) const;
};

/// The game clock: the device clock corrected to the server's, the three repeating schedules (income, buffs, the
/// status report), the business list and the idle reward. One per process; game thread only.
class TimeManager {
public:
    /// The battle's fast time scale, against which a business cycle's device seconds are counted.
    static constexpr float businessTimeScale = 1.5f;
    static constexpr float incomeInterval = 0.25f;
    static constexpr float buffInterval = 1.0f;
    static constexpr float reportInterval = 600.0f;
    static constexpr std::int64_t defaultBusinessValue = 10000;
    /// The clock runs this far behind the server.
    static constexpr int serverMarginSeconds = 60;
    static constexpr std::string_view incomeKey = "timerSchedule";
    static constexpr std::string_view buffKey = "scheduleGlobalBuff";
    static constexpr std::string_view reportKey = "scheduleEventR";

    static TimeManager* getInstance();
    virtual ~TimeManager() = default;

    /// The scheduler that runs the three schedules; the director's unless set.
    void setScheduler(engine::Scheduler* scheduler) { schedulerOverride = scheduler; }

    // ---- Clock ---------------------------------------------------------------------------------------------------

    /// Server seconds since 1970: the device clock less the offset.
    std::int64_t getUtcTime() const;
    /// Applies a server time "%Y-%m-%dT%H:%M:%S" (UTC). A text that does not parse fully keeps the offset.
    bool setRemoteUTCTime(std::string_view text);
    /// "%Y-%m-%d %H:%M:%S" in the device's zone, or "" for a text that does not parse.
    static std::string utcTimeToLocalTime(std::string_view text);
    /// "%Y-%m-%d %H:%M".
    static std::string utcTimeToLocalTime2(std::string_view text);
    /// "YYYY-MM-DD HH" of the device's local time that many minutes ago.
    static std::string getPassTimeString(std::int64_t minutes);
    /// Parses "%Y-%m-%dT%H:%M:%S"; nothing unless the whole text is a time.
    static std::optional<std::int64_t> parseUtc(std::string_view text);
    /// Empties the business list and stops the three schedules.
    void clearTimer();

    virtual bool getIsChecking() const { return isChecking; }
    virtual void setIsChecking(bool value) { isChecking = value; }
    virtual bool getIsUTCTime() const { return isUTCTime; }
    virtual void setIsUTCTime(bool value) { isUTCTime = value; }
    virtual std::int64_t getDiffSecs() const { return diffSecs; }
    virtual void setDiffSecs(std::int64_t value) { diffSecs = value; }

    // ---- Income --------------------------------------------------------------------------------------------------

    std::list<stGangsterData*> businessList;
    AValue<std::int64_t> businessValue{defaultBusinessValue};
    /// The business girl's bonus in per cent.
    AValue<int> girlRate;
    std::int64_t businessIncome = 0;
    std::int64_t lastSecond = 0;
    /// Business marks paid since the last status report.
    AValue<std::int64_t> pendingMarks;
    float offlineMarkTimer = 0;

    void initBusinessSchedule();
    void initAreaSchedule();
    void startTimerSchedule();
    void setBusinessTime(stGangsterData* gangster, bool reset);
    void addBusinessSchedule(stGangsterData* gangster);
    void removeBusinessSchedule(stGangsterData* gangster);
    void addAreaSchedule(stAreaData* area, stGangsterData* gangster);
    void removeAreaSchedule(stAreaData* area, stGangsterData* gangster);
    void removeAreaSchedule(stGangsterData* gangster);
    /// One pass of the income schedule.
    void incomeTick(float dt);
    /// rebirth rate + girl rate / 100 + the wanted-list bonus.
    double businessRate() const;
    /// The cycle time of an area's crew.
    static void updateAreaCycle(stAreaData& area);
    /// The income and next level-up cost that follow from an area's level.
    static void setAreaFigures(stAreaData& area);
    /// The body fields "bz_count", "bz_rate", "bz_mark" that the reports share.
    void addBusinessReport(engine::ValueMap& body) const;

    // ---- Global buffs --------------------------------------------------------------------------------------------

    static bool isLevelupCanceled;
    void setlobalBuffGoldupTime(std::int64_t seconds);
    void setlobalBuffAbilityupTime(std::int64_t seconds);
    void setlobalBuffAbilityRoundTime(std::int64_t seconds);
    void setlobalBuffLevelupTime(std::int64_t seconds);
    void setlobalBuffAutoOpenTime(std::int64_t seconds);
    void setlobalBuffGameSpeedTime(std::int64_t seconds);
    int getRemainGlobalBuffTime(GlobalBuff buff) const;
    int getRemainGlobalBuffGoldupTime() const { return getRemainGlobalBuffTime(GlobalBuff::Goldup); }
    int getRemainGlobalBuffAbilityupTime() const { return getRemainGlobalBuffTime(GlobalBuff::Abilityup); }
    int getRemainGlobalBuffAbilityRoundTime() const { return getRemainGlobalBuffTime(GlobalBuff::AbilityRound); }
    int getRemainGlobalBuffLevelupTime() const { return getRemainGlobalBuffTime(GlobalBuff::Levelup); }
    int getRemainGlobalBuffAutoOpenTime() const { return getRemainGlobalBuffTime(GlobalBuff::AutoOpen); }
    int getRemainGlobalBuffGameSpeedTime() const { return getRemainGlobalBuffTime(GlobalBuff::GameSpeed); }
    int getRemainGlobalMonthPackageTime() const;
    void setGlobalMonthPackageTime(std::int64_t seconds);
    void startGlobalBuffSchedule();
    /// One pass of the buff schedule.
    void buffTick(float dt);

    // ---- Idle earnings -------------------------------------------------------------------------------------------

    AValue<std::int64_t> idleMark;
    static std::int64_t idleTotalTime;
    static std::int64_t idleBattleGold;
    static std::int64_t idleAreaGold;
    bool checkIdleTime();

    // ---- Status report -------------------------------------------------------------------------------------------

    /// One pass of the report schedule: sends the report, or closes the game offline when the login said so.
    void reportTick(float dt);
    void onReportReply(bool ok, const engine::ValueMap& reply);

private:
    TimeManager() = default;
    engine::Scheduler& scheduler() const;
    void setBuffTime(GlobalBuff buff, std::int64_t seconds, bool onlyOnline);
    void expireBuff(GlobalBuff buff);

    bool isChecking = false;
    bool isUTCTime = false;
    std::int64_t diffSecs = 0;
    engine::Scheduler* schedulerOverride = nullptr;
};
