/*
 * Loads the player's medals, gangsters, tools, areas, quests and practice teams from their record
 * files and writes them back. Each loader replaces the file's map, adds missing members or
 * converts older forms, and saves if the file needs it; all but the practice teams also build
 * records whose `entry` points into that map. A save therefore prints the map, and whatever
 * replaces the map or erases an entry must also renew or drop the records that point there. Medals
 * have to load before gangsters, which link to them.
 */
#include "engine/base/Log.h"
#include "state/Tables.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int maxRarity = 9;
constexpr int maxEnhance = 10000;
constexpr int maxBusinessIndex = 79;
// The evolution stage from which a gangster's passive is filled in and its value checked.
constexpr int passiveRarity = 7;
constexpr int defaultPassiveValue = 100;
// A counted save raises "SaveGang" only when the player owns more gangsters than this.
constexpr std::size_t countedGangsters = 7;
constexpr int firstArea = 1;
constexpr std::array<int, 3> dailyQuests{4, 5, 6};

/// How many gangsters of each start rarity a new player is dealt.
constexpr std::array<std::pair<int, int>, 4> newPlayerRoster{{{1, 3}, {2, 2}, {3, 1}, {4, 1}}};

void put(engine::ValueMap& map, std::string_view key, engine::Value value)
{
    map.insert_or_assign(std::string(key), std::move(value));
}

// A stored null counts as missing, so `ensure` replaces it with the default.
bool has(const engine::ValueMap& map, std::string_view key)
{
    return !engine::valueAt(map, key).isNull();
}

/// Adds `key` with `value` when it is missing; true when it was added.
bool ensure(engine::ValueMap& map, std::string_view key, engine::Value value)
{
    if (has(map, key))
        return false;
    put(map, key, std::move(value));
    return true;
}

int intOf(const engine::ValueMap& map, std::string_view key)
{
    return engine::valueAt(map, key).asInt();
}

std::optional<std::uint64_t> uidOf(std::string_view text)
{
    std::uint64_t uid = 0;
    if (!avalue::fromText(text, uid))
        return std::nullopt;
    return uid;
}

void raiseSequence(std::uint64_t uid)
{
    // The high word of a uid is its sequence number: 0x0000000500000065 has sequence 5 and table
    // id 101. The limit keeps the cast within int. Medals, gangsters and tools share the one
    // maximum, which never goes down here.
    const auto sequence = static_cast<int>(std::min<std::uint64_t>(uid >> 32, INT32_MAX));
    UserDataManager::MAX_UID_SEQ = std::max(UserDataManager::MAX_UID_SEQ, sequence);
}

bool isDaily(int key)
{
    return std::ranges::find(dailyQuests, key) != dailyQuests.end();
}

int inLine(int line)
{
    return line >= 0 && line < lineCount ? line : 0;
}

} // namespace

std::vector<std::string> UserDataManager::missingTables() const
{
    std::vector<std::string> missing;
    if (tables::gangsters().empty())
        missing.emplace_back("Gangster.xml");
    if (tables::tools().empty())
        missing.emplace_back("Tool.xml");
    if (tables::medals().empty())
        missing.emplace_back("Medal.xml");
    if (tables::areas().empty())
        missing.emplace_back("Area.xml");
    if (tables::quests().empty())
        missing.emplace_back("Quest.xml");
    return missing;
}

bool UserDataManager::loadUserData()
{
    // Saves still under way must finish first, since the loaders read the same files and replace
    // the maps.
    waitForSaves();
    // Without the tables every owned gangster and tool would look unknown and be dropped from the save.
    if (const auto missing = missingTables(); !missing.empty()) {
        for (const auto& table : missing)
            engine::log("The table {} is empty; the player's files are left alone", table);
        recordFilesLive = false;
        if (listener)
            listener->tablesMissing(missing);
        return false;
    }
    if (filePath(SaveFile::UserInfo).empty()) {
        engine::log("No server is chosen; the player's files are not loaded");
        recordFilesLive = false;
        return false;
    }
    // Raised before the loaders run, because they already save the files they had to fill or
    // convert.
    recordFilesLive = true;
    loadUserInfo();
    // Must come before the gangsters: linkMedalsOf looks worn medals up in mapMedalData and may
    // add to medalDictionary. Loading medals also destroys the old medal records, so the
    // gangsters' slots have to be filled again afterwards.
    loadMedalInfo();
    loadGangsterInfo();
    loadToolInfo();
    loadAreaInfo();
    loadQuestInfo();
    loadSimulInfo();
    return true;
}

namespace {

/// Reads a record file with its fallbacks into `target`; true when it must be saved into the main folder.
bool readRecords(const UserDataManager& user, SaveFile file, engine::ValueMap& target, std::string_view dictionary)
{
    // The practice teams are never taken from the backup folder.
    const auto backup = file == SaveFile::Simulation
                            ? std::filesystem::path()
                            : AFileUtils::backupPath(user.getSavePath(), user.serverIndex.get(), file);
    auto loaded = AFileUtils::loadRecordFile(user.filePath(file), backup, dictionary);
    // Replacing the map leaves pointers from an earlier load dangling, so a loader must fetch its
    // dictionary and rebuild its records after this call.
    target = std::move(loaded.map);
    return loaded.source != AFileUtils::Source::Main;
}

} // namespace

void UserDataManager::loadMedalInfo()
{
    bool save = readRecords(*this, SaveFile::Medals, medalFile, "valueMedalInfo");
    medalDictionary = &medalFile["valueMedalInfo"].asValueMap();
    mapMedalData.clear();
    for (auto& [key, value] : *medalDictionary) {
        // Entries whose key is not a uid, or whose value is not a map, get no record but stay in
        // the file.
        const auto uid = uidOf(key);
        if (!uid || !value.isMap())
            continue;
        raiseSequence(*uid);
        auto& entry = value.asValueMap();
        const auto* row = tables::medal(intOf(entry, "id"));
        // A medal without a table row is skipped but kept in the file, unlike gangsters and tools,
        // which are erased in that case.
        if (!row)
            continue;
        auto medal = std::make_unique<stMedalData>();
        medal->row = row;
        medal->uid = *uid;
        medal->uidText = key;
        medal->entry = &entry;
        medal->value.setText(engine::valueAt(entry, "valueC").asString());
        medal->valuePlain = medal->value.get();
        medal->grade = std::clamp(intOf(entry, "rarity"), 1, stMedal::grades);
        mapMedalData[*uid] = std::move(medal);
    }
    outgoingDictionary = &medalFile["valueOutgoingInfo"].asValueMap();
    // Checked before the loop below, which may add this key itself.
    const bool hellMissing = !has(*outgoingDictionary, "MedalHellDropCount");
    // `|=` runs `ensure` for each key. With `save || ensure(...)` the defaults would no longer be
    // added once `save` is true.
    for (const auto& key : settings::keysOf(settings::Store::Medals))
        save |= ensure(*outgoingDictionary, key.name, settings::defaultValue(key));
    if (hellMissing || save)
        saveMedalInfo(true);
}

// Fills the gangster's medal slots without gaps, in the order of its "medal" dictionary, and sets
// each medal's wearer. It relies on wearers being null after a fresh loadMedalInfo; with medals
// left from an earlier gangster load, worn ones would look taken and be dropped. Entries left over
// once all three slots are full stay in the dictionary unlinked.
void UserDataManager::linkMedalsOf(stGangsterData& gangster)
{
    auto& medals = *gangster.medalDictionary;
    // Keys are collected and erased after the loop, because erasing the current entry would break
    // the iteration.
    std::vector<std::string> dropped;
    std::size_t filled = 0;
    for (auto& [key, value] : medals) {
        if (filled == gangster.medals.size())
            break;
        const auto uid = uidOf(key);
        if (!uid) {
            dropped.push_back(key);
            continue;
        }
        auto* medal = getMedalData(*uid);
        // A medal has one wearer: if two gangsters list the same medal, the one loaded first keeps
        // it and the other loses its entry.
        if (medal && medal->wearer) {
            dropped.push_back(key);
            continue;
        }
        if (!medal) {
            // An older file kept the worn medal only here.
            const auto& described = value.asValueMap();
            const auto* row = tables::medal(intOf(described, "id"));
            if (!row || !medalDictionary) {
                dropped.push_back(key);
                continue;
            }
            raiseSequence(*uid);
            auto created = std::make_unique<stMedalData>();
            created->row = row;
            created->uid = *uid;
            created->uidText = key;
            created->grade = std::clamp(intOf(described, "rarity"), 1, stMedal::grades);
            created->value.setText(engine::valueAt(described, "valueC").asString());
            created->valuePlain = created->value.get();
            engine::ValueMap entry;
            put(entry, "id", row->id);
            put(entry, "rarity", created->grade);
            put(entry, "valueC", created->value.getText());
            // The record must point at the map stored in the medal dictionary, since the local
            // `entry` is moved from and ends with this block.
            created->entry = &medalDictionary->insert_or_assign(key, std::move(entry)).first->second.asValueMap();
            // The plain pointer is taken before the move, which leaves `created` empty.
            medal = created.get();
            mapMedalData[*uid] = std::move(created);
        }
        medal->wearer = &gangster;
        gangster.medals[filled++] = medal;
    }
    for (const auto& key : dropped)
        medals.erase(key);
}

void UserDataManager::loadGangsterInfo()
{
    bool save = readRecords(*this, SaveFile::Gangsters, gangsterFile, "valueGangsterInfo");
    gangsterDictionary = &gangsterFile["valueGangsterInfo"].asValueMap();
    mapGangsterData.clear();
    save |= ensure(gangsterFile, "ProtectGangsterInfo", 1);
    // Read once: the loop below converts every entry of an older file, not only the first.
    const bool textForms = getProtectGangsterInfo() != 0;
    // With no saved gangsters the starting roster is dealt instead, and that path does its own
    // saving.
    if (gangsterDictionary->empty()) {
        newPlayerGangsters();
        return;
    }
    save |= ensure(gangsterFile, "SaveGang", 1);

    // Entries without a table row are noted here and erased after the loop, which is still walking
    // the dictionary.
    std::vector<std::string> unknown;
    for (auto& [key, value] : *gangsterDictionary) {
        const auto uid = uidOf(key);
        if (!uid || !value.isMap())
            continue;
        raiseSequence(*uid);
        auto& entry = value.asValueMap();
        const auto* row = tables::gangster(intOf(entry, "id"));
        if (!row) {
            unknown.push_back(key);
            continue;
        }
        auto gangster = std::make_unique<stGangsterData>();
        auto& g = *gangster;
        g.uid = *uid;
        g.uidText = key;
        g.row = row;
        g.entry = &entry;
        g.line = inLine(intOf(entry, "portrait"));
        // An entry without a PvP line takes over the normal one, so "portrait" 2 also gives
        // linePvP 2.
        save |= ensure(entry, "portraitPvP", g.line);
        g.linePvP = inLine(intOf(entry, "portraitPvP"));
        g.part = intOf(entry, "part");
        g.partIndex = intOf(entry, "partIndex");
        g.battleSlot = g.partIndex;
        // A gangster at business slot 80, or at any negative index, counts as unassigned, while
        // area key 80 is left alone. Only the record changes: partIndex and the entry keep the
        // stored numbers.
        if ((g.part == assignment::business && g.partIndex > maxBusinessIndex) || g.partIndex < 0)
            g.part = assignment::none;
        save |= ensure(entry, "beBoss", 0);
        save |= ensure(entry, "fc", 0);
        g.beBoss.set(intOf(entry, "beBoss"));
        g.beBossPlain = g.beBoss.get();
        g.changed = intOf(entry, "fc");

        int rarity = 0;
        int level = 0;
        int enhance = 0;
        // With text forms the holders are filled from the "...C" members. Otherwise the plain
        // numbers are read, limited, and written out as text, so that the next load can take the
        // first branch.
        if (textForms) {
            g.rarity.setText(engine::valueAt(entry, "rarityC").asString());
            g.level.setText(engine::valueAt(entry, "levelC").asString());
            g.enhance.setText(engine::valueAt(entry, "enhanceC").asString());
            rarity = g.rarity.get();
            level = g.level.get();
            enhance = g.enhance.get();
            // Keeps the first excessive value before it is capped: a stored 12000 is noted as
            // "maxEnh" 12000, and the record goes on with 10000. An existing note is not
            // overwritten.
            if (enhance > maxEnhance && !has(entry, "maxEnh")) {
                put(entry, "maxEnh", enhance);
                save = true;
            }
        } else {
            rarity = std::clamp(intOf(entry, "rarity"), 1, maxRarity);
            level = intOf(entry, "level");
            enhance = std::min(intOf(entry, "enhance"), maxEnhance);
            g.rarity.set(rarity);
            g.level.set(level);
            g.enhance.set(enhance);
            put(entry, "rarityC", g.rarity.getText());
            put(entry, "levelC", g.level.getText());
            put(entry, "enhanceC", g.enhance.getText());
            put(entry, "pr7Id", AValue<int>().getText());
            put(entry, "pr7Value", AValue<int>().getText());
            put(entry, "pr7Count", 0);
            save = true;
        }
        // These limits serve both branches, since values from text forms have not been checked
        // yet. They must precede the passive step, which depends on the corrected rarity.
        rarity = std::clamp(rarity, 1, maxRarity);
        enhance = std::min(enhance, maxEnhance);
        level = std::max(level, 1);

        save |= ensure(entry, "pr7Id", AValue<int>().getText());
        save |= ensure(entry, "pr7Value", AValue<int>().getText());
        save |= ensure(entry, "pr7Count", 0);
        g.passiveId.setText(engine::valueAt(entry, "pr7Id").asString());
        g.passiveValue.setText(engine::valueAt(entry, "pr7Value").asString());
        g.passiveCount = intOf(entry, "pr7Count");
        // From stage 7 on, a gangster with passive id 0 gets its table row's passive at 100. A
        // value outside the passive's range then falls to the minimum, not to the nearer end: with
        // a range of 10 to 60, both 5 and 100 become 10. A passive without a table row keeps its
        // value.
        if (rarity >= passiveRarity) {
            if (g.passiveId.get() == 0) {
                g.passiveId.set(row->passive7);
                g.passiveValue.set(defaultPassiveValue);
            }
            if (const auto* passive = tables::passive(g.passiveId.get())) {
                const int value = g.passiveValue.get();
                if (value > passive->maxValue.get() || value < passive->minValue.get()) {
                    g.passiveValue.set(passive->minValue.get());
                    save = true;
                }
            }
        }
        g.passiveIdPlain = g.passiveId.get();
        g.passiveValuePlain = g.passiveValue.get();
        g.rarity.set(rarity);
        g.rarityPlain = rarity;
        g.level.set(level);
        g.levelPlain = level;
        g.enhance.set(enhance);
        g.enhancePlain = enhance;

        // Indexing adds the member when it is missing. Anything that is not a map is replaced by
        // an empty one before its address is taken, because linkMedalsOf dereferences
        // medalDictionary.
        auto& medals = entry["medal"];
        if (!medals.isMap()) {
            medals = engine::ValueMap();
            save = true;
        }
        g.medalDictionary = &medals.asValueMap();
        linkMedalsOf(g);
        // Moves the owning pointer, not the gangster itself, so the wearer addresses that
        // linkMedalsOf has just stored stay valid.
        mapGangsterData[key] = std::move(gangster);
    }
    for (const auto& key : unknown) {
        engine::log("A saved gangster has no table row and is dropped: {}", key);
        gangsterDictionary->erase(key);
    }
    // The marker is set only after the loop has converted the entries; set earlier, it would
    // declare text forms that are not there yet.
    if (!textForms) {
        setProtectGangsterInfo(1);
        save = true;
    }
    // Without a chosen main gangster, the last one in the map's order takes the role.
    if (getMainGster() == 0 && !mapGangsterData.empty()) {
        const auto& last = *mapGangsterData.rbegin()->second;
        setMainGster(last.row->id);
        setMainGsterUID(last.uidText);
    }
    if (save)
        saveGangsterInfo(false, true, true);
}

void UserDataManager::newPlayerGangsters()
{
    ensure(gangsterFile, "SaveGang", 0);
    const stGangster* mainRow = nullptr;
    // Deals 3 + 2 + 1 + 1 = 7 gangsters when each start rarity has table rows. A rarity without
    // rows is passed over, which also keeps the modulo below from dividing by zero.
    for (const auto& [startRarity, count] : newPlayerRoster) {
        std::vector<const stGangster*> group;
        for (const auto& [id, row] : tables::gangsters())
            if (row.startRarity == startRarity)
                group.push_back(&row);
        if (group.empty()) {
            engine::log("No gangster of start rarity {} to deal", startRarity);
            continue;
        }
        for (int dealt = 0; dealt < count; ++dealt) {
            // Each draw is independent, so the same table row can be dealt more than once.
            const auto* row = group[static_cast<std::size_t>(lrand48()) % group.size()];
            addGangsterData(row);
            mainRow = row;
        }
    }
    // The roster runs from low to high rarity, so the last gangster dealt, one of the highest
    // start rarity that had rows, becomes the main one.
    if (mainRow)
        setMainGster(mainRow->id);
    setProtectGangsterInfo(1);
    saveGangsterInfo(false, true, true);
}

void UserDataManager::loadToolInfo()
{
    bool save = readRecords(*this, SaveFile::Tools, toolFile, "valueToolInfo");
    toolDictionary = &toolFile["valueToolInfo"].asValueMap();
    mapToolData.clear();
    // A file without "ToolSlotV2" holds one entry per single tool and no usable counts. Such
    // entries start at count 1 and are merged by table id below.
    const bool counted = has(toolFile, "ToolSlotV2");
    if (counted) {
        save |= ensure(toolFile, "SaveTool", toolDictionary->empty() ? 0 : 1);
    } else {
        put(toolFile, "ToolSlotV2", 1);
        ensure(toolFile, "SaveTool", 0);
        save = true;
    }
    std::vector<std::string> unknown;
    std::vector<std::string> merged;
    for (auto& [key, value] : *toolDictionary) {
        const auto uid = uidOf(key);
        if (!uid || !value.isMap())
            continue;
        raiseSequence(*uid);
        auto& entry = value.asValueMap();
        const auto* row = tables::tool(intOf(entry, "id"));
        if (!row) {
            unknown.push_back(key);
            continue;
        }
        // In a counted file a missing or non-positive count still means one tool, as in
        // stToolData::getCount.
        int count = 1;
        if (counted)
            count = std::max(1, intOf(entry, "count"));
        else
            put(entry, "count", 1);
        const auto found = mapToolData.find(row->id);
        if (found == mapToolData.end()) {
            stToolData tool;
            tool.toolId = row->id;
            tool.uidSeq = static_cast<int>(*uid >> 32);
            tool.row = row;
            tool.uidText = key;
            tool.count.set(count);
            tool.entry = &entry;
            mapToolData.emplace(row->id, std::move(tool));
        } else {
            // Two entries of one tool become one.
            auto& tool = found->second;
            // The first entry met survives and takes the sum: three older entries of one tool go
            // 1, 2, 3, and the other two are erased after the loop.
            tool.count.set(tool.getCount() + count);
            put(*tool.entry, "count", tool.count.get());
            merged.push_back(key);
            save = true;
        }
    }
    for (const auto& key : unknown) {
        engine::log("A saved tool has no table row and is dropped: {}", key);
        toolDictionary->erase(key);
    }
    for (const auto& key : merged)
        toolDictionary->erase(key);
    if (save)
        saveToolInfo(false, true);
    // Runs on each load, saved or not, once the tool map is complete with its merged counts.
    setToolBuffRate();
}

void UserDataManager::loadAreaInfo()
{
    bool save = readRecords(*this, SaveFile::Areas, areaFile, "valueAreaInfo");
    areaDictionary = &areaFile["valueAreaInfo"].asValueMap();
    mapAreaData.clear();
    save |= ensure(areaFile, "ProtectAreaInfo", 1);
    const bool textForms = getProtectAreaInfo() != 0;
    // A player without areas starts with the first one, provided its table row exists.
    if (areaDictionary->empty()) {
        if (const auto* row = tables::area(firstArea))
            addAreaData(row);
        setProtectAreaInfo(1);
        saveAreaInfo(nullptr, false, true);
        return;
    }
    for (auto& [key, value] : *areaDictionary) {
        const int areaKey = std::atoi(key.c_str());
        const auto* row = tables::area(areaKey);
        // atoi gives 0 for a key that is not a number, so the lower limit also filters such keys.
        // Skipped entries stay in the file.
        if (areaKey < 1 || areaKey > tables::maxAreaKey() || !row || !value.isMap())
            continue;
        auto& entry = value.asValueMap();
        stAreaData area;
        area.key = areaKey;
        area.row = row;
        area.entry = &entry;
        area.elapsed = engine::valueAt(entry, "dt").asFloat();
        // The elapsed seconds move into the record and the entry goes back to 0: a stored 42 gives
        // `elapsed` 42 and "dt" 0. It stays 0 until saveAreaInfo stores the area with its elapsed
        // time.
        put(entry, "dt", engine::Value::single(0));
        if (textForms) {
            area.level.setText(engine::valueAt(entry, "levelC").asString());
        } else {
            area.level.set(intOf(entry, "level"));
            put(entry, "levelC", area.level.getText());
            save = true;
        }
        if (area.level.get() < 1)
            area.level.set(1);
        area.levelPlain = area.level.get();
        area.waitFullCrew = intOf(entry, "pause");
        // `emplace` keeps the first record of a key, so of "3" and "03", which both read as 3,
        // only the first one met counts.
        mapAreaData.emplace(areaKey, std::move(area));
    }
    if (!textForms)
        setProtectAreaInfo(1);
    if (save)
        saveAreaInfo(nullptr, false, true);
}

void UserDataManager::loadQuestInfo()
{
    bool save = readRecords(*this, SaveFile::Quests, questFile, "valueQuestInfo");
    questDictionary = &questFile["valueQuestInfo"].asValueMap();
    mapQuestData.clear();
    // An empty file gets one zeroed entry for each quest in the table, and each goal is the
    // table's base quantity because no reward has been taken yet.
    if (questDictionary->empty()) {
        for (const auto& [id, row] : tables::quests()) {
            engine::ValueMap entry;
            put(entry, "key", id);
            put(entry, "quantityCount", 0);
            put(entry, "rewardStep", 0);
            put(entry, "achieveStep", 0);
            put(entry, "daytime", 0);
            stQuestData quest;
            quest.key = id;
            quest.row = &row;
            quest.quantityGoal.set(row.quantity.get());
            // Points at the map stored in the dictionary, so the pointer stays good when `quest`
            // is copied into mapQuestData.
            quest.entry =
                &questDictionary->insert_or_assign(std::to_string(id), std::move(entry)).first->second.asValueMap();
            mapQuestData.emplace(id, quest);
        }
        saveQuestInfo(true);
        return;
    }
    for (auto& [key, value] : *questDictionary) {
        const int questKey = std::atoi(key.c_str());
        const auto* row = tables::quest(questKey);
        if (questKey < 1 || !row || !value.isMap())
            continue;
        auto& entry = value.asValueMap();
        stQuestData quest;
        quest.key = questKey;
        quest.row = row;
        quest.entry = &entry;
        // The double only decides whether there is positive progress. The value itself is read as
        // a 64-bit integer, so large counts lose nothing.
        const double progress = engine::valueAt(entry, "quantityCount").asDouble();
        quest.progress.set(progress > 0 ? engine::valueAt(entry, "quantityCount").asInt64() : 0);
        quest.rewardStep.set(intOf(entry, "rewardStep"));
        quest.achieveStep.set(intOf(entry, "achieveStep"));
        quest.dayStamp.set(intOf(entry, "daytime"));
        // A daily quest keeps its base goal. Other goals grow with the rewards taken: quantity 10,
        // step 5 and rewardStep 3 give 10 + 5 * 3 = 25. The casts make the sum and product 64 bits
        // wide, beyond the reach of int overflow.
        if (isDaily(questKey)) {
            quest.quantityGoal.set(row->quantity.get());
            save |= ensure(entry, "daytime", 0);
        } else {
            quest.quantityGoal.set(static_cast<std::int64_t>(row->quantity.get()) +
                                   static_cast<std::int64_t>(row->quantityStep.get()) * quest.rewardStep.get());
        }
        mapQuestData.emplace(questKey, quest);
    }
    if (save)
        saveQuestInfo(true);
}

void UserDataManager::loadSimulInfo()
{
    const bool save = readRecords(*this, SaveFile::Simulation, simulFile, "");
    // Indexing adds a team list that is missing, so there is an element behind both pointers even
    // for a new file. They hold until simulFile is next replaced.
    auto& first = simulFile["vSimulInfo1"];
    auto& second = simulFile["vSimulInfo2"];
    simulInfo1 = &first.asValueVector();
    simulInfo2 = &second.asValueVector();
    if (save)
        saveSimulInfo();
}

// Returns false without writing when nothing has changed and `onlyIfDirty` is set, or when record
// saves are not allowed. Otherwise the result is that of writeFile.
bool UserDataManager::saveGangsterInfo(bool onlyIfDirty, bool count, bool queued)
{
    if (onlyIfDirty && !gangsterDirty)
        return false;
    if (!recordSavesAllowed())
        return false;
    // The counter lives in the file's own map, so it is raised before the write. A fresh roster of
    // 7 does not count; the eighth gangster is the first that does.
    if (count && mapGangsterData.size() > countedGangsters)
        raiseCounter(gangsterFile, "SaveGang");
    // Only a queued save clears the mark. After a direct write it stays set, so the next
    // `onlyIfDirty` save writes again.
    if (queued)
        gangsterDirty = false;
    return writeFile(SaveFile::Gangsters, gangsterFile, queued);
}

bool UserDataManager::saveToolInfo(bool count, bool queued)
{
    if (!recordSavesAllowed())
        return false;
    // One owned tool is enough to count the save, while gangsters need more than countedGangsters.
    if (count && !mapToolData.empty())
        raiseCounter(toolFile, "SaveTool");
    return writeFile(SaveFile::Tools, toolFile, queued);
}

bool UserDataManager::saveAreaInfo(stAreaData* area, bool withElapsed, bool queued)
{
    if (!recordSavesAllowed())
        return false;
    // Copies the record's level, time and crew setting into its entry, which the write below
    // prints. Without `withElapsed` the time is stored as 0, whatever the record holds.
    const auto store = [withElapsed](stAreaData& owned) {
        if (owned.entry) {
            put(*owned.entry, "levelC", owned.level.getText());
            put(*owned.entry, "dt", engine::Value::single(withElapsed ? owned.elapsed : 0));
            put(*owned.entry, "pause", owned.waitFullCrew);
        }
        owned.dirty = false;
    };
    // A given area is stored whether dirty or not, and other dirty areas then keep their mark.
    // Null stores each dirty area. The whole file is written either way.
    if (area)
        store(*area);
    else
        for (auto& [key, owned] : mapAreaData)
            if (owned.dirty)
                store(owned);
    return writeFile(SaveFile::Areas, areaFile, queued);
}

// Writes the map as it stands, so changes must already be in the entries; no save counter is
// raised.
bool UserDataManager::saveQuestInfo(bool queued)
{
    return writeFile(SaveFile::Quests, questFile, queued);
}

bool UserDataManager::saveMedalInfo(bool queued)
{
    return writeFile(SaveFile::Medals, medalFile, queued);
}

bool UserDataManager::saveSimulInfo()
{
    // Always queued, so this result does not come from a direct write.
    return writeFile(SaveFile::Simulation, simulFile, true);
}
