#pragma once

#include "core/plain/AValue.h"
#include "engine/files/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct stGangster;
struct stTool;
struct stMedal;
struct stArea;
struct stQuest;
struct stMedalData;

/// Where a gangster works.
namespace assignment {
inline constexpr int none = 0;
inline constexpr int business = 1;
inline constexpr int area = 2;
} // namespace assignment

/// The boss marker that doubles a gangster's stats.
inline constexpr int bossMarker = 777;
/// Formation lines run 0 to 2.
inline constexpr int lineCount = 3;
inline constexpr int medalSlotCount = 3;

/// One gangster the player owns. Every stored field is written into its entry of the gangster file at once, so that a
/// save only prints the file's map.
struct stGangsterData {
    /// Low word the table id, high word the sequence number.
    std::uint64_t uid = 0;
    const stGangster* row = nullptr;
    std::string uidText;
    AValue<int> level{1};
    std::int64_t levelPlain = 1;
    /// Evolution stage, 1 to 9.
    AValue<int> rarity;
    std::int64_t rarityPlain = 0;
    /// 0 to 10000.
    AValue<int> enhance;
    std::int64_t enhancePlain = 0;
    AValue<int> passiveId;
    int passiveIdPlain = 0;
    /// Per cent.
    AValue<int> passiveValue;
    int passiveValuePlain = 0;
    int passiveCount = 0;
    /// "portrait": the formation line 0 to 2.
    int line = 0;
    /// "portraitPvP".
    int linePvP = 0;
    /// "part" and "partIndex": see `assignment`; the index is a business slot (0 to 79) or an area key.
    int part = assignment::none;
    int partIndex = 0;
    /// The order the battle set-up gives the gangster; loading sets it to the assignment index.
    int battleSlot = 0;
    /// Null once the gangster has been dismissed.
    engine::ValueMap* entry = nullptr;
    /// Gold.
    AValue<std::int64_t> levelupCost;
    std::int64_t levelupCostPlain = 0;
    AValue<std::int64_t> attack;
    std::int64_t attackPlain = 0;
    AValue<std::int64_t> hp;
    std::int64_t hpPlain = 0;
    AValue<std::int64_t> skill;
    std::int64_t skillPlain = 0;
    /// Marks.
    AValue<std::int64_t> enhanceCost;
    std::int64_t enhanceCostPlain = 0;
    /// Gems.
    AValue<int> evolutionPrice;
    /// The business schedule's state, in seconds; memory only.
    float businessCycle = 0;
    float businessElapsed = 0;
    float businessTicksNeeded = 0;
    float businessTicks = 0;
    float businessPause = 0;
    bool businessPaid = false;
    std::array<stMedalData*, medalSlotCount> medals{};
    /// The entry's "medal" dictionary: uid texts of the medals worn.
    engine::ValueMap* medalDictionary = nullptr;
    AValue<int> beBoss;
    int beBossPlain = 0;
    /// "fc": 1 once the detail screen has changed the gangster's table id.
    int changed = 0;
    /// Set while a fallen fighter comes back to the fight, which it starts at half health; memory only.
    bool resurrected = false;
    /// In guild training, the member a fighter came from; null for the player's own gangsters. Memory only.
    const struct stMatchTrain* trainLink = nullptr;

    bool isBeBoss() const { return beBoss.get() == bossMarker; }
    int getLevel() const { return level.get(); }
    int getRarity() const { return rarity.get(); }
    int getEnhance() const { return enhance.get(); }

    /// These change the holder, its mirror and the entry's text form.
    void setLevel(int value);
    void setRarity(int value);
    void setEnhance(int value);
    void setPassive(int id, int value);
    /// "part" and "partIndex".
    void setAssignment(int newPart, int index);
};

/// One kind of tool the player owns, however many.
struct stToolData {
    int toolId = 0;
    int uidSeq = 0;
    const stTool* row = nullptr;
    std::string uidText;
    AValue<int> count{1};
    engine::ValueMap* entry = nullptr;

    /// A count that was never stored counts as one.
    int getCount() const { return count.get() < 1 ? 1 : count.get(); }
};

/// One medal the player owns.
struct stMedalData {
    const stMedal* row = nullptr;
    /// 1 to 5; stored as "rarity".
    int grade = 1;
    AValue<int> value;
    int valuePlain = 0;
    /// The gangster whose slot holds it.
    stGangsterData* wearer = nullptr;
    /// Shown as new until then (game clock seconds); memory only.
    std::int64_t newUntil = 0;
    std::uint64_t uid = 0;
    std::string uidText;
    engine::ValueMap* entry = nullptr;
};

/// One turf area the player owns.
struct stAreaData {
    int key = 0;
    const stArea* row = nullptr;
    /// Changed since the last area save.
    bool dirty = false;
    engine::ValueMap* entry = nullptr;
    float cycleTime = 0;
    /// Seconds into the current cycle; stored as "dt".
    float elapsed = 0;
    /// The rest after a payout; memory only.
    float pause = 0;
    bool paid = false;
    /// At most three.
    std::vector<stGangsterData*> gsters;
    AValue<int> level{1};
    int levelPlain = 1;
    /// Gold.
    AValue<std::int64_t> levelupCost;
    std::int64_t levelupCostPlain = 0;
    /// Gold per cycle.
    AValue<std::int64_t> income;
    std::int64_t incomePlain = 0;
    /// 1: the area waits for a crew of three before its cycle runs. Stored as "pause".
    int waitFullCrew = 1;
    float rarityBonus = 0;

    void setLevel(int value);
};

/// The progress of one quest.
struct stQuestData {
    int key = 0;
    AValue<std::int64_t> progress;
    AValue<int> rewardStep;
    /// Memory only.
    AValue<std::int64_t> quantityGoal;
    const stQuest* row = nullptr;
    engine::ValueMap* entry = nullptr;
    AValue<int> achieveStep;
    /// Ten times the day of the year of the last reward (daily quests).
    AValue<int> dayStamp;
};

/// One unit of a practice team: a table gangster and its rank (0 first, 1 middle, 2 last). Saved as {"id", "p"}.
struct stSimulationInfo {
    const stGangster* gangster = nullptr;
    int p = 0;
    /// The list row that shows it, -1 for none.
    int row = -1;
};
