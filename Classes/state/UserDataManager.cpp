/*
 * Creates, changes and removes the player's live records and reads and writes the keyed settings,
 * keeping both in step with the value maps they are stored in. Each gangster, tool, medal or area
 * record holds a pointer to its entry in a dictionary, and the setters write the record first and
 * then that entry. Gangsters, tools and medals draw their uids from one shared sequence. The add
 * methods return null while their dictionary pointer is null, so the dictionaries must be in place
 * before records are added. Settings go through storeMap, and text set in the user store also
 * refreshes the matching in-memory holder.
 */
#include "state/UserDataManager.h"

#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "engine/files/Files.h"
#include "state/Tables.h"
#include "state/TimeManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

void put(engine::ValueMap& map, std::string_view key, engine::Value value)
{
    map.insert_or_assign(std::string(key), std::move(value));
}

constexpr std::int64_t medalNewSeconds = 1800;
constexpr int toolCountQuest = 3;

std::uint64_t makeUid(int sequence, int tableId)
{
    // The sequence fills the upper 32 bits and the table id the lower 32: sequence 2 with id 7
    // gives 2 * 4294967296 + 7 = 8589934599. Casting the id to 32 unsigned bits first keeps a
    // negative one from spreading its sign into the sequence half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sequence)) << 32) |
           static_cast<std::uint32_t>(tableId);
}

int nextSequence()
{
    // Increments before returning, so MAX_UID_SEQ is always the last number handed out; from its
    // initial 1 the first uid gets 2. Lowering it while records exist could repeat a uid.
    return ++UserDataManager::MAX_UID_SEQ;
}

} // namespace

AValue<std::int64_t> LeaguePowers::myPower;
AValue<std::int64_t> LeaguePowers::myWarPower;

std::map<std::string, std::unique_ptr<stGangsterData>> UserDataManager::mapGangsterData;
std::map<int, stToolData> UserDataManager::mapToolData;
std::map<std::uint64_t, std::unique_ptr<stMedalData>> UserDataManager::mapMedalData;
std::map<int, stAreaData> UserDataManager::mapAreaData;
std::map<int, stQuestData> UserDataManager::mapQuestData;
std::list<std::unique_ptr<stGangsterData>> UserDataManager::listDeleteGangsterData;
int UserDataManager::MAX_UID_SEQ = 1;
bool UserDataManager::isMonthPackage = false;
bool UserDataManager::isEventFame = false;

// ---- Player records ----------------------------------------------------------------------------------------------

void stGangsterData::setLevel(int value)
{
    // The holder is set before getText is called, so the entry receives the text of the new level.
    // A dismissed gangster has no entry, and then only the record changes.
    level.set(value);
    levelPlain = value;
    if (entry)
        put(*entry, "levelC", level.getText());
}

void stGangsterData::setRarity(int value)
{
    rarity.set(value);
    rarityPlain = value;
    if (entry)
        put(*entry, "rarityC", rarity.getText());
}

void stGangsterData::setEnhance(int value)
{
    enhance.set(value);
    enhancePlain = value;
    if (entry)
        put(*entry, "enhanceC", enhance.getText());
}

void stGangsterData::setPassive(int id, int value)
{
    passiveId.set(id);
    passiveIdPlain = id;
    passiveValue.set(value);
    passiveValuePlain = value;
    if (entry) {
        put(*entry, "pr7Id", passiveId.getText());
        put(*entry, "pr7Value", passiveValue.getText());
    }
}

void stGangsterData::setAssignment(int newPart, int index)
{
    part = newPart;
    partIndex = index;
    if (entry) {
        put(*entry, "part", part);
        put(*entry, "partIndex", partIndex);
    }
}

void stAreaData::setLevel(int value)
{
    level.set(value);
    levelPlain = value;
    if (entry)
        put(*entry, "levelC", level.getText());
}

// ---- The singleton -------------------------------------------------------------------------------------------------

UserDataManager* UserDataManager::getInstance()
{
    // Built on the first call, so the language and clear hooks that the constructor registers do
    // not exist before then. They capture this, which stays valid because the instance is static.
    static UserDataManager instance;
    return &instance;
}

UserDataManager::UserDataManager()
{
    gameState::keepLanguageIn([this] { return getLocalLanguage(); },
                              [this](int language) {
                                  setLocalLanguage(language);
                                  saveSettingFile(true);
                              });
    gameState::onClearPlayer([this] {
        clearUserData();
        TimeManager::getInstance()->clearTimer();
    });
}

UserDataManager::~UserDataManager() = default;

std::filesystem::path UserDataManager::getSavePath() const
{
    return savePath.empty() ? std::filesystem::path(engine::files::writablePath()) : savePath;
}

stGangsterData* UserDataManager::addGangsterData(const stGangster* row)
{
    // Checked before nextSequence, so a refused call uses up no sequence number.
    if (!row || !gangsterDictionary)
        return nullptr;
    auto gangster = std::make_unique<stGangsterData>();
    // The row is referenced, not copied, so the table it comes from must outlive the record.
    gangster->row = row;
    gangster->uid = makeUid(nextSequence(), row->id);
    gangster->uidText = std::to_string(gangster->uid);
    gangster->rarity.set(row->startRarity);
    gangster->rarityPlain = row->startRarity;
    gangster->line = row->battleType;
    gangster->linePvP = row->battleType;

    engine::ValueMap entry;
    put(entry, "uid", gangster->uidText);
    put(entry, "id", row->id);
    put(entry, "rarityC", gangster->rarity.getText());
    put(entry, "levelC", gangster->level.getText());
    put(entry, "enhanceC", gangster->enhance.getText());
    put(entry, "portrait", row->battleType);
    put(entry, "part", 0);
    put(entry, "partIndex", 0);
    put(entry, "pr7Id", gangster->passiveId.getText());
    put(entry, "pr7Value", gangster->passiveValue.getText());
    put(entry, "pr7Count", 0);
    put(entry, "beBoss", 0);
    put(entry, "portraitPvP", row->battleType);
    put(entry, "fc", 0);
    // This empty map must be in the entry before it is stored, because medalDictionary is pointed
    // at it below.
    put(entry, "medal", engine::ValueMap());
    auto [slot, inserted] = gangsterDictionary->try_emplace(gangster->uidText, std::move(entry));
    // The entry was moved into the dictionary, so the pointer is taken from the stored slot and
    // not from the local variable. Later setters then write straight into the stored map.
    gangster->entry = &slot->second.asValueMap();
    gangster->medalDictionary = &(*gangster->entry)["medal"].asValueMap();

    // The raw pointer is taken before the move, which leaves gangster null; the map key and the
    // return value both need it.
    auto* record = gangster.get();
    mapGangsterData[record->uidText] = std::move(gangster);
    LeaguePowers::clear();
    return record;
}

void UserDataManager::delGangster(const std::string& uidText)
{
    if (gangsterDictionary)
        gangsterDictionary->erase(uidText);
    const auto found = mapGangsterData.find(uidText);
    if (found == mapGangsterData.end())
        return;
    // The erase above destroyed the values these pointers led into. With them null, a later setter
    // on the dismissed gangster skips the stored part.
    found->second->entry = nullptr;
    found->second->medalDictionary = nullptr;
    // Moving the unique_ptr keeps the record at its address, so pointers held elsewhere stay
    // readable. It also keeps uidText valid if the caller passed the record's own string.
    listDeleteGangsterData.push_back(std::move(found->second));
    mapGangsterData.erase(found);
}

stToolData* UserDataManager::addToolCountData(const stTool* row, int count)
{
    if (!row || !toolDictionary)
        return nullptr;
    // Tools stack: there is one record and one uid per tool id, and further copies only raise the
    // count, so adding 2 to a stack of 3 stores 5. Rates and quest progress are not touched here;
    // addToolData does that.
    auto found = mapToolData.find(row->id);
    if (found == mapToolData.end()) {
        stToolData tool;
        tool.toolId = row->id;
        tool.row = row;
        tool.uidSeq = nextSequence();
        tool.uidText = std::to_string(makeUid(tool.uidSeq, row->id));
        tool.count.set(count);
        engine::ValueMap entry;
        put(entry, "uid", tool.uidText);
        put(entry, "id", row->id);
        put(entry, "count", count);
        auto [slot, inserted] = toolDictionary->insert_or_assign(tool.uidText, std::move(entry));
        tool.entry = &slot->second.asValueMap();
        // The entry pointer survives this move because it refers to the dictionary, not to the
        // local tool. The record's own address is stable from here until the tool is erased from
        // the map.
        found = mapToolData.emplace(row->id, std::move(tool)).first;
    } else {
        auto& tool = found->second;
        tool.count.set(tool.getCount() + count);
        if (tool.entry)
            put(*tool.entry, "count", tool.count.get());
    }
    return &found->second;
}

stToolData* UserDataManager::addToolData(const stTool* row, bool recompute, bool save)
{
    auto* tool = addToolCountData(row, 1);
    if (!tool)
        return nullptr;
    if (recompute)
        setToolBuffRate();
    // Passes the total over all stacks with add false, so the quest receives an absolute figure
    // and not an increment of one.
    setQuestInfo(toolCountQuest, getToolCount(), false, save);
    return tool;
}

void UserDataManager::delTool(int toolId)
{
    const auto found = mapToolData.find(toolId);
    if (found == mapToolData.end())
        return;
    auto& tool = found->second;
    // Takes one copy off the stack: 3 becomes 2, while 1 becomes 0 and removes both the stored
    // entry and the record, after which pointers to that record are invalid.
    const int left = tool.getCount() - 1;
    if (left >= 1) {
        tool.count.set(left);
        if (tool.entry)
            put(*tool.entry, "count", left);
    } else {
        // The stored entry goes first because tool is a reference into mapToolData and its uidText
        // is gone once the record is erased.
        if (toolDictionary)
            toolDictionary->erase(tool.uidText);
        mapToolData.erase(found);
    }
    setToolBuffRate();
}

void UserDataManager::delToolAll(int toolId)
{
    const auto found = mapToolData.find(toolId);
    if (found == mapToolData.end())
        return;
    // Drops the whole stack whatever its count. Unlike delTool, it does not recompute the battle
    // rates, which stay as they are until setToolBuffRate next runs.
    if (toolDictionary)
        toolDictionary->erase(found->second.uidText);
    mapToolData.erase(found);
}

int UserDataManager::getToolCount() const
{
    // Adds up copies, not kinds: stacks of 3 and 2 give 5.
    int total = 0;
    for (const auto& [id, tool] : mapToolData)
        total += tool.getCount();
    return total;
}

stMedalData* UserDataManager::addMedalData(const stMedal* row, int grade, bool lowRoll)
{
    if (!row || !medalDictionary)
        return nullptr;
    auto medal = std::make_unique<stMedalData>();
    medal->row = row;
    medal->uid = makeUid(nextSequence(), row->id);
    medal->uidText = std::to_string(medal->uid);
    if (grade == 0) {
        // The range includes both ends: rarities 2 to 4 give a span of 3 and a grade of 2, 3 or 4.
        // The minimum of 1 keeps the modulo from dividing by zero when the range is reversed.
        const int span = std::max(1, row->endRarity - row->startRarity + 1);
        grade = row->startRarity + static_cast<int>(lrand48() % span);
    }
    // Applies to a given grade as well as a drawn one, so that grade - 1 is a valid index into the
    // per-grade values.
    medal->grade = std::clamp(grade, 1, stMedal::grades);
    const auto index = static_cast<std::size_t>(medal->grade - 1);
    // The roll runs from 0 to spread - 1, so a base of 10 with an offset of 5 gives 10 to 14. An
    // offset of 0 or less counts as 1 and always gives the base.
    const int spread = std::max(1, row->offsetValues[index].get());
    long roll = lrand48() % spread;
    if (lowRoll)
        roll = std::min(roll, lrand48() % spread);
    const int value = row->baseValues[index].get() + static_cast<int>(roll);
    medal->value.set(value);
    medal->valuePlain = value;
    // The medal counts as new for 1800 seconds, half an hour. This time is kept in the record only
    // and is not written to the entry below.
    medal->newUntil = TimeManager::getInstance()->getUtcTime() + medalNewSeconds;

    engine::ValueMap entry;
    put(entry, "uid", medal->uidText);
    put(entry, "id", row->id);
    put(entry, "valueC", medal->value.getText());
    put(entry, "rarity", medal->grade);
    auto [slot, inserted] = medalDictionary->insert_or_assign(medal->uidText, std::move(entry));
    medal->entry = &slot->second.asValueMap();
    auto* record = medal.get();
    mapMedalData[record->uid] = std::move(medal);
    return record;
}

void UserDataManager::removeMedalData(stMedalData* medal)
{
    if (!medal)
        return;
    // The dictionary is keyed by the uid's text and the live map by its number. The text belongs
    // to the medal, so it must be used before the second erase destroys the record; the caller's
    // pointer is invalid afterwards.
    if (medalDictionary)
        medalDictionary->erase(medal->uidText);
    mapMedalData.erase(medal->uid);
}

stMedalData* UserDataManager::getMedalData(std::uint64_t uid) const
{
    const auto found = mapMedalData.find(uid);
    return found == mapMedalData.end() ? nullptr : found->second.get();
}

int UserDataManager::getMedalCount() const
{
    // Counts only medals that no gangster wears, so the result can be smaller than mapMedalData.
    return static_cast<int>(
        std::ranges::count_if(mapMedalData, [](const auto& medal) { return medal.second->wearer == nullptr; }));
}

stAreaData* UserDataManager::addAreaData(const stArea* row)
{
    if (!row || !areaDictionary)
        return nullptr;
    // Adding an area twice is harmless: the second call returns the existing record with its level
    // unchanged.
    if (const auto found = mapAreaData.find(row->seq); found != mapAreaData.end())
        return &found->second;
    stAreaData area;
    area.key = row->seq;
    area.row = row;
    engine::ValueMap entry;
    put(entry, "key", row->seq);
    put(entry, "dt", engine::Value::single(0));
    put(entry, "levelC", area.level.getText());
    put(entry, "pause", 0);
    // An entry already stored under this key is kept, and the new record is linked to it.
    auto [slot, inserted] = areaDictionary->try_emplace(std::to_string(row->seq), std::move(entry));
    area.entry = &slot->second.asValueMap();
    return &mapAreaData.emplace(row->seq, std::move(area)).first->second;
}

// ---- Settings store ------------------------------------------------------------------------------------------------

engine::ValueMap* UserDataManager::storeMap(settings::Store store)
{
    using settings::Store;
    switch (store) {
    case Store::Device: return &settingsMap;
    case Store::User: return userMap;
    case Store::Gangsters: return &gangsterFile;
    case Store::Tools: return &toolFile;
    // This map and the user map are reached through pointers that can be null; the other four are
    // members and always exist.
    case Store::Medals: return outgoingDictionary;
    case Store::Areas: return &areaFile;
    }
    return nullptr;
}

const engine::ValueMap* UserDataManager::storeMap(settings::Store store) const
{
    // Casting const away is sound because the lookup changes nothing, and the result is const
    // again for the caller.
    return const_cast<UserDataManager*>(this)->storeMap(store);
}

int UserDataManager::integerAt(settings::Store store, std::string_view key) const
{
    const auto* map = storeMap(store);
    if (!map || engine::valueAt(*map, key).isNull()) {
        // A missing or null value yields the fallback described for the key, or 0 for a key
        // without a description. The fallback is copied into a string because atoi needs a
        // terminated one, which a string_view does not promise.
        const auto* described = settings::find(store, key);
        return described ? std::atoi(std::string(described->fallback).c_str()) : 0;
    }
    return engine::valueAt(*map, key).asInt();
}

void UserDataManager::setIntegerAt(settings::Store store, std::string_view key, int value)
{
    // Without a loaded map the value is dropped silently. Holders are not refreshed on this path,
    // unlike in setTextAt.
    if (auto* map = storeMap(store))
        put(*map, key, value);
}

std::string UserDataManager::textAt(settings::Store store, std::string_view key) const
{
    const auto* map = storeMap(store);
    // An unloaded store gives empty text, not the key's fallback; integerAt does use the fallback
    // in that case.
    if (!map)
        return {};
    const auto& value = engine::valueAt(*map, key);
    if (value.isNull()) {
        const auto* described = settings::find(store, key);
        return described ? std::string(described->fallback) : std::string();
    }
    return value.asString();
}

void UserDataManager::setTextAt(settings::Store store, std::string_view key, const std::string& value)
{
    if (auto* map = storeMap(store))
        put(*map, key, value);
    // Runs even when the user map is null, so the holder can take a value that was not stored.
    if (store == settings::Store::User)
        refreshHolder(key, value);
}

void UserDataManager::refreshHolder(std::string_view key, const std::string& text)
{
    // Generic because the holders wrap different types; each one parses the text itself. Keys not
    // listed below change no holder.
    const auto setFrom = [&text](auto& holder) { holder.setText(text); };
    if (key == "GoldP") {
        setFrom(gold);
        // Gold has a plain copy as well, which must follow every change of the holder.
        goldPlain = gold.get();
    } else if (key == "GemP") {
        setFrom(gem);
    } else if (key == "MarkPP") {
        setFrom(mark);
    } else if (key == "RoundP") {
        setFrom(round);
    } else if (key == "GsterSlotP") {
        setFrom(gsterSlot);
    } else if (key == "BussSlotP") {
        setFrom(bussSlot);
    } else if (key == "BusinessGirlP") {
        setFrom(businessGirl);
    } else if (key == "TicketCountP") {
        setFrom(ticketCount);
    } else if (key == "ToolSlotP") {
        setFrom(toolSlot);
    } else if (key == "RebirthP") {
        setFrom(rebirth);
    } else if (key == "MarkSumP") {
        setFrom(markSum);
    } else if (key == "MarkHighSumP") {
        setFrom(markHighSum);
    } else if (key == "RoundMaxP") {
        setFrom(roundMax);
    } else if (key == "RoundSumP") {
        setFrom(roundSum);
    } else if (key == "RebirthGibuIndexP") {
        setFrom(rebirthGibuIndex);
    } else if (key == "FacebookBonus") {
        setFrom(facebookBonus);
    } else if (key == "ShareBonus") {
        setFrom(shareBonus);
    } else if (key == "Evolution7Free") {
        setFrom(evolution7Free);
    } else if (key == "Evolution8Free") {
        setFrom(evolution8Free);
    } else if (key == "Evolution9Free") {
        setFrom(evolution9Free);
    }
}

std::int64_t UserDataManager::getOffLineMark() const
{
    if (!userMap)
        return 0;
    const auto& value = engine::valueAt(*userMap, "OffLineMark");
    return value.isNull() ? 0 : value.asInt64();
}

void UserDataManager::setOffLineMark(std::int64_t marks)
{
    // Stored as a double, which represents whole numbers exactly up to 2^53 (9007199254740992);
    // larger amounts may be rounded.
    if (userMap)
        put(*userMap, "OffLineMark", static_cast<double>(marks));
}

void UserDataManager::writeHeld(std::string_view key, const std::string& text)
{
    // Writes the map alone, without the holder refresh that setTextAt performs.
    if (userMap)
        put(*userMap, key, text);
}
