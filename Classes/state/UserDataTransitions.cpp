/*
 * Carries the player's state through the larger changes: leaving and returning to the app,
 * rebirth, dropping the loaded records, choosing a server, chat bans and quests. Most steps change
 * a live value and its counterpart in a stored map together, and then save at once or through the
 * queue. Rebirth differs: it rewrites the stored gangster and area entries, saves them in a fixed
 * order and then resets the game. Quest progress and quest rewards share one record, whose goal
 * and step fields decide what can be claimed.
 */
#include "engine/base/Log.h"
#include "state/Tables.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr std::array<int, 3> validServers{2, 3, 5};
// Quest keys that start over each day and pay once a day; other keys climb through ever higher
// goals.
constexpr std::array<int, 3> dailyQuests{4, 5, 6};
constexpr int rebirthMarksQuest = 4;
constexpr int rebirthCountQuest = 5;
// 2^30 - 1 = 1073741823, the most that one rebirth adds to the marks quest.
constexpr std::int64_t questStepCap = (std::int64_t{1} << 30) - 1;
// The day stamp is the day of the year, counted from 0, times 10: 1 February is day 31 and gives
// 310.
constexpr int dayStampFactor = 10;
constexpr int rebirthEntry = 1;
constexpr int replySuccess = 1;

void put(engine::ValueMap& map, std::string_view key, engine::Value value)
{
    map.insert_or_assign(std::string(key), std::move(value));
}

bool isDaily(int key)
{
    return std::ranges::find(dailyQuests, key) != dailyQuests.end();
}

/// A reply number truncated into 64 bits; what is not a finite number gives 0.
std::int64_t wholeOf(const engine::Value& value)
{
    const double number = value.asDouble();
    return std::isfinite(number) ? value.asInt64() : 0;
}

} // namespace

// The report flag decides only about the network post; the saves run in either case once a game is
// entered.
void UserDataManager::saveForBackground(bool report)
{
    if (!isEnterGame())
        return;
    if (report && isEnableNet()) {
        engine::ValueMap body;
        body["r"] = getRoundValue();
        TimeManager::getInstance()->addBusinessReport(body);
        requestPort->postHttpRequest(request::backgroundReport, std::move(body), {}, false);
    }
    saveUserInfo(true, true, false);
    saveGangsterInfo(false, true, false);
    saveAreaInfo(nullptr, true, false);
    // Tools, medals and quests may still be queued; a kill after this must not lose what was paid for.
    waitForSaves();
}

// Asks the server for the idle time and handles the answer later in the callback. The callback
// holds this, so the manager must still exist when the reply comes. A failed reply changes
// nothing.
void UserDataManager::checkForeground()
{
    if (!isEnterGame() || !isEnableNet())
        return;
    requestPort->postHttpRequest(
        request::idleTime, {},
        [this](int, bool ok, const engine::ValueMap& reply) {
            if (!ok || engine::valueAt(reply, "ret").asInt() != replySuccess)
                return;
            applyIdleReply(reply);
            if (TimeManager::getInstance()->checkIdleTime()) {
                if (listener && listener->hasMainScene())
                    listener->showIdleTimeGoldPopup();
            } else {
                // Clears only the idle figures. A round already raised by applyIdleReply stays
                // raised.
                idleMinutes.set(0);
                idleRound.set(0);
                roundsGained = 0;
            }
        },
        true);
}

void UserDataManager::applyIdleReply(const engine::ValueMap& reply)
{
    idleMinutes.set(engine::valueAt(reply, "idle_min").asInt());
    idleRound.set(engine::valueAt(reply, "idle_r").asInt());
    // A player at round 120 with an idle round of 150 gains 30 and then stands at 150. The gain
    // must be worked out before setRoundValue, or the difference would be 0. An idle round that is
    // equal or lower counts as no gain.
    if (getRoundValue() < idleRound.get()) {
        roundsGained = static_cast<int>(
            std::min<std::int64_t>(std::int64_t{idleRound.get()} - getRoundValue(), std::numeric_limits<int>::max()));
        // Through the setter, so that "RoundP" holds the round the player now stands at.
        setRoundValue(idleRound.get());
    } else {
        idleRound.set(0);
        roundsGained = 0;
    }
    // A missing, non-finite or negative number ends up as 0, so the idle reward cannot take marks
    // away.
    TimeManager::getInstance()->idleMark.set(std::max<std::int64_t>(0, wholeOf(engine::valueAt(reply, "idle_mark"))));
}

// Changes the user values first, then the stored entries, then writes the files, and resets the
// game last, when the new state is already saved.
void UserDataManager::runRebirth(std::int64_t markReward)
{
    gameState::gameEnterMode() = rebirthEntry;
    if (listener)
        listener->setRebirthMarkValue(markReward);
    setRoundValue(1);
    setRoundTurnMax(0);
    addMarkValue(markReward, false);
    addLifetimeMarks(markReward);
    setRebirth(getRebirth() + 1);
    setGoldV2(bingint::uint128_0);

    // The level goes into the stored entries in the text form of AValue, not as a plain number.
    // The live records keep their old level here.
    const AValue<int> first{1};
    for (auto& [uid, gangster] : mapGangsterData)
        if (gangster->entry)
            put(*gangster->entry, "levelC", first.getText());
    for (auto& [key, area] : mapAreaData) {
        if (!area.entry)
            continue;
        put(*area.entry, "levelC", first.getText());
        put(*area.entry, "dt", engine::Value::single(area.elapsed));
        put(*area.entry, "pause", area.waitFullCrew);
        // The area save would otherwise write the old level back from the live record.
        area.dirty = false;
    }

    // The user file first: a kill between the writes keeps the marks of this rebirth.
    saveUserInfo(true, true, false);
    saveAreaInfo(nullptr, true, false);
    saveGangsterInfo(false, true, false);

    // Neither call saves by itself; the single saveQuestInfo below writes both. A reward of
    // 2000000000 marks counts as 1073741823 for the quest.
    setQuestInfo(rebirthMarksQuest, std::min(markReward, questStepCap), true, false);
    setQuestInfo(rebirthCountQuest, 1, true, false);
    saveQuestInfo(false);
    gameState::resetGame();
}

void UserDataManager::clearUserData()
{
    // From here until the next load the maps are stale: no record file may be written from them.
    recordFilesLive = false;
    for (auto& [uid, gangster] : mapGangsterData) {
        gangster->entry = nullptr;
        gangster->medalDictionary = nullptr;
    }
    // The clock's lists point at the records about to go.
    TimeManager::getInstance()->businessList.clear();
    mapGangsterData.clear();
    listDeleteGangsterData.clear();
    mapToolData.clear();
    mapAreaData.clear();
    mapQuestData.clear();
    mapMedalData.clear();
    hireList.clear();
    toolList.clear();
    // The rates were built from the tools and gangsters just cleared.
    resetBuffRates();
}

// Returns true while the player still has to choose a server. Stored text "3" gives false and "4"
// gives true. Empty or unreadable text is replaced by the current index, and both copies of the
// index are then set to match.
bool UserDataManager::isServerSelect()
{
    const std::string text = getServerIndexP();
    AValue<int> index;
    if (text.empty() || !index.setText(text)) {
        index.set(getServerIndex());
        setServerIndexP(index.getText());
    }
    serverIndex.set(index.get());
    serverIndexPlain = index.get();
    return std::ranges::find(validServers, serverIndexPlain) == validServers.end();
}

// The index is kept in two members and as text in the settings; all three must agree, since
// isServerSelect goes by the text.
void UserDataManager::endServerSelect(int index)
{
    serverIndex.set(index);
    serverIndexPlain = index;
    setServerIndexP(serverIndex.getText());
    saveSettingFile(true);
}

// The plain list and the stored one change together, because initValue rebuilds banChat from the
// stored one.
void UserDataManager::addBanChat(int id)
{
    banChat.push_back(id);
    settingsMap["BanChat"].asValueVector().emplace_back(id);
    saveSettingFile(true);
}

void UserDataManager::removeBanChat(int id)
{
    // Leaves early because the [] below would create the key. Without a stored list there is
    // nothing to remove or save.
    if (!settingsMap.contains("BanChat"))
        return;
    if (const auto found = std::ranges::find(banChat, id); found != banChat.end())
        banChat.erase(found);
    auto& stored = settingsMap["BanChat"].asValueVector();
    if (const auto found = std::ranges::find_if(stored, [id](const engine::Value& v) { return v.asInt() == id; });
        found != stored.end())
        stored.erase(found);
    saveSettingFile(true);
}

// With add, the amount is added to the progress; without it, the amount is a new total that counts
// only if it beats the old one, so a lower or equal value returns without a save. An unknown key
// is ignored.
void UserDataManager::setQuestInfo(int key, std::int64_t amount, bool add, bool save)
{
    const auto found = mapQuestData.find(key);
    if (found == mapQuestData.end())
        return;
    auto& quest = found->second;
    // Progress of a new day must not be wiped by the day's first look at the quest.
    refreshDailyQuest(quest);
    if (add) {
        // A sum too large for 64 bits is held at the maximum instead of wrapping to a negative
        // value.
        std::int64_t sum = 0;
        quest.progress.set(__builtin_add_overflow(quest.progress.get(), amount, &sum) ? INT64_MAX : sum);
    } else {
        if (quest.progress.get() >= amount)
            return;
        quest.progress.set(amount);
    }
    if (quest.progress.get() >= quest.quantityGoal.get()) {
        if (isDaily(key)) {
            // A daily quest shows its mark only until today's reward is taken.
            if (quest.rewardStep.get() == 0 && listener)
                listener->showQuestMark();
        } else {
            if (listener)
                listener->showQuestMark();
            // achieveStep climbs by at most one per call. With quantity 10, quantityStep 5 and
            // achieveStep 2 the next threshold is 20, so a progress of 23 moves it to 3.
            const std::int64_t next =
                static_cast<std::int64_t>(quest.row->quantity.get()) +
                static_cast<std::int64_t>(quest.row->quantityStep.get()) * quest.achieveStep.get();
            if (quest.progress.get() >= next) {
                quest.achieveStep.set(quest.achieveStep.get() + 1);
                if (quest.entry)
                    put(*quest.entry, "achieveStep", quest.achieveStep.get());
            }
        }
    }
    if (quest.entry)
        put(*quest.entry, "quantityCount", static_cast<double>(quest.progress.get()));
    if (save)
        saveQuestInfo(true);
}

bool UserDataManager::isDailyQuest(int key)
{
    return isDaily(key);
}

// Starts a daily quest over when its stamp differs from today's, and returns true only then. It
// updates the live record and its entry but writes no file, so saving is left to the caller.
bool UserDataManager::refreshDailyQuest(stQuestData& quest)
{
    if (!isDaily(quest.key))
        return false;
    const std::time_t now = static_cast<std::time_t>(TimeManager::getInstance()->getUtcTime());
    // The clock gives UTC, but the day is taken in the device's time zone, so the change comes at
    // local midnight.
    std::tm local{};
    localtime_r(&now, &local);
    const int today = local.tm_yday * dayStampFactor;
    if (quest.dayStamp.get() == today)
        return false;
    quest.progress.set(0);
    quest.rewardStep.set(0);
    quest.dayStamp.set(today);
    if (quest.row)
        quest.quantityGoal.set(quest.row->quantity.get());
    if (quest.entry) {
        put(*quest.entry, "quantityCount", 0.0);
        put(*quest.entry, "rewardStep", 0);
        put(*quest.entry, "daytime", today);
    }
    return true;
}

// Pays one step per call and returns false if the key is unknown, the goal is not reached or the
// daily reward is already taken.
bool UserDataManager::rewardQuestInfo(int key, bool save)
{
    const auto found = mapQuestData.find(key);
    if (found == mapQuestData.end())
        return false;
    auto& quest = found->second;
    if (quest.progress.get() < quest.quantityGoal.get())
        return false;
    const bool daily = isDaily(key);
    if (daily && quest.rewardStep.get() > 0)
        return false;
    quest.rewardStep.set(quest.rewardStep.get() + 1);
    if (!daily) {
        // Progress is kept and only the goal moves. With quantity 10, quantityStep 5 and a
        // progress of 23, the goals 10, 15 and 20 can be claimed one after another; the goal is
        // then 25 and the next call returns false.
        quest.quantityGoal.set(static_cast<std::int64_t>(quest.row->quantity.get()) +
                               static_cast<std::int64_t>(quest.row->quantityStep.get()) * quest.rewardStep.get());
    } else if (isEnableNet()) {
        const std::time_t now = static_cast<std::time_t>(TimeManager::getInstance()->getUtcTime());
        std::tm local{};
        localtime_r(&now, &local);
        quest.dayStamp.set(local.tm_yday * dayStampFactor);
        if (quest.entry)
            put(*quest.entry, "daytime", quest.dayStamp.get());
    }
    if (quest.entry)
        put(*quest.entry, "rewardStep", quest.rewardStep.get());
    addGem(quest.row->gem.get(), false, save);
    if (listener)
        listener->dataSetGem();
    // With save false, the caller has to write the quests itself, or the raised rewardStep stays
    // in memory only.
    if (save)
        saveQuestInfo(true);
    return true;
}
