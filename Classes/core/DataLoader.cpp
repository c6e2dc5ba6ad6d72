/*
 * Turns the game's XML tables into records held by DataLoader and builds the weighted draw pools
 * from them. A load starts in loadXMLDataThread, which runs loadXMLData on the calling thread or
 * on a worker; the loaders there pass readTable a callback that turns each row into a record
 * through readRecord. Pools and some lists hold pointers into the std::map tables, whose entries
 * stay in place as rows are added. After a change of language resetGameData must run before the
 * next load, because many loaders append without emptying their lists first. Several tables
 * survive that reset, and their loaders skip the read or renew only the texts.
 */
#include "core/DataLoader.h"

#include "core/AUtil.h"
#include "core/GameMaster.h"
#include "core/plain/RecordReader.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "engine/files/Files.h"

#include <thread>

int DataLoader::maxAreaKey = 0;

namespace {

/// Adds a fresh record of each readable row to `table` under its key; a key already there keeps its row, and `update`
/// may take over texts from the new one.
template <class Record, class Key, class Update>
auto intoMap(std::map<int, Record>& table, const RowReading& reading, Key key, Update update)
{
    // The callback holds `table` and `reading` by reference, so it may be used only while the
    // loader that owns `reading` is still running. `key` is called for every readable row, repeats
    // included, so it may also keep a tally, as loadAreaData does.
    return [&table, &reading, key, update](const TableRow& row) {
        Record record;
        if (!readRecord(row, record, reading))
            return;
        // An entry is built only for a new key, so `added` tells a first sight from a repeat. With
        // keys 4, 7, 4 the third row goes to `update` together with the stored first one.
        const auto [place, added] = table.try_emplace(key(record));
        if (added)
            place->second = std::move(record);
        else
            update(place->second, record);
    };
}

// Without an `update` a repeated key changes nothing: the first row read wins.
template <class Record, class Key>
auto intoMap(std::map<int, Record>& table, const RowReading& reading, Key key)
{
    return intoMap(table, reading, key, [](Record&, Record&) {});
}

/// Appends a fresh record of each readable row to `list`.
template <class Record>
auto intoList(std::vector<Record>& list, const RowReading& reading)
{
    return [&list, &reading](const TableRow& row) {
        Record record;
        if (readRecord(row, record, reading))
            list.push_back(std::move(record));
    };
}

} // namespace

DataLoader* DataLoader::getInstance()
{
    // Built once, on the first call, even when two threads make that call together.
    static DataLoader instance;
    return &instance;
}

// Texts take their language while a row is being read, through the translate hook, which is why a
// change of language means reading tables again. The hook keeps `this`, so the result must not
// outlive the loader.
RowReading DataLoader::rowReading() const
{
    RowReading reading;
    reading.translate = [this](std::string& text) { setLocalizedString(text); };
    reading.language = language;
    return reading;
}

// A name that dataFileNames lacks, a file that yields no bytes and a file that readRows refuses
// all end alike: one log line, an entry in failedTables and false. The loaders below ignore the
// result, so failedTables is where a failure shows.
bool DataLoader::readTable(std::string_view table, const std::function<void(const TableRow&)>& eachRow)
{
    const auto stored = dataFileNames.find(table);
    const std::string path = stored == dataFileNames.end() ? "" : engine::files::fullPath(stored->second);
    const std::optional<std::string> bytes = path.empty() ? std::nullopt : engine::files::read(path);
    // noRoot stands in for missing bytes, which leaves one success value to test; the log then
    // looks at `bytes` to tell missing from unreadable.
    const int result = bytes ? DataTable::readRows(*bytes, eachRow) : DataTable::noRoot;
    if (result == DataTable::ok)
        return true;
    if (!bytes)
        engine::log("Data table {} is missing", table);
    else
        engine::log("Data table {} is unreadable ({})", table, result);
    failedTables.emplace_back(table);
    return false;
}

// No lock guards the tables, so with a worker the other threads must leave them alone until
// `completion` arrives. Without a worker `completion` runs before this call returns.
void DataLoader::loadXMLDataThread(std::function<void()> completion, bool onWorkerThread)
{
    if (loadDataComplete) {
        if (completion)
            completion();
        return;
    }
    // Set before the work begins, so that a call arriving during a load does not start a second
    // one that fills the same lists.
    loadDataComplete = true;
    loadSoundData();
    if (!onWorkerThread) {
        loadXMLData();
        if (completion)
            completion();
        return;
    }
    // The thread owns `completion` by move, since this function may have returned long before it
    // is needed. It is posted only after the last table has been read.
    std::thread([this, completion = std::move(completion)] {
        loadXMLData();
        if (completion)
            engine::gameThread::post(completion);
    }).detach();
}

// The order matters in two places. loadOutgoingData walks medalTable, so medals come first;
// loadGangsterSetData checks ids against gangsterTable, so gangsters come before their sets.
// Turned round, a first load would leave the drop pools empty and drop the set members as unknown.
void DataLoader::loadXMLData()
{
    failedTables.clear();
    loadMedalData();
    loadOutgoingData();
    loadGangsterData();
    loadGangsterPriceData();
    loadToolData();
    loadBusinessGirlData();
    loadAreaData();
    loadItemData();
    loadStageData();
    loadStageListData();
    loadShopGemData();
    loadShopItemData();
    loadShopPackageData();
    loadQuestData();
    loadEventData();
    loadTicketData();
    loadEtcData();
    loadTipData();
    loadNoticsData();
    loadPvPRewardData();
    loadPassive();
    loadShopSkullData();
    loadGangsterSetData();
    loadGuildBuildingData();
    loadWarShop();
    loadWarRegion();
}

// A medal enters the pool of each grade it spans as often as its weight says, which makes the even
// draw in getRandomMedal a weighted one. With startRarity 1, endRarity 2 and gradeProb 3 it takes
// three places in pool 1 and three in pool 2. Grades index the pool array, so they must lie
// between 0 and medalRows - 1.
void DataLoader::loadMedalData()
{
    // Medals already in the table are pooled again below, so old entries must go first or they
    // would count twice.
    for (auto& pool : medalPools)
        pool.clear();
    RowReading reading = rowReading();
    reading.shortNumber = [](std::uint64_t value) { return GameMaster::toStringShortText(value); };
    readTable("Medal.xml", [&](const TableRow& row) {
        stMedal record;
        if (!readRecord(row, record, reading))
            return;
        const auto [place, added] = medalTable.try_emplace(record.id);
        if (added)
            place->second = std::move(record);
        // The pools need the address of the stored medal; `record` ends with this row.
        stMedal* medal = &place->second;
        for (int grade = medal->startRarity; grade <= medal->endRarity; ++grade)
            medalPools[grade].insert(medalPools[grade].end(), medal->gradeProb, medal);
    });
}

void DataLoader::loadOutgoingData()
{
    const RowReading reading = rowReading();
    readTable("Outgoing.xml", [&](const TableRow& row) {
        stOutgoing record;
        if (!readRecord(row, record, reading))
            return;
        // The drop pools are weighted like the medal pools, but take only medals of the listed
        // types.
        for (const int type : record.dropMedalTypes)
            for (auto& [id, medal] : medalTable) {
                if (medal.medalType != type)
                    continue;
                for (int grade = medal.startRarity; grade <= medal.endRarity; ++grade)
                    record.dropPools[grade].insert(record.dropPools[grade].end(), medal.gradeProb, &medal);
            }
        // Ids count from 1 and the array has two places, so an id must be 1 or 2; id 2 lands in
        // slot 1. The whole record is replaced, texts and pools included.
        outgoingData[record.id - 1] = std::move(record);
    });
}

// The pools are appended to and not cleared here, so a second load relies on resetGameData having
// emptied them. The table itself survives that reset, which keeps pointers to its gangsters valid
// across a change of language.
void DataLoader::loadGangsterData()
{
    constexpr int superRarity = 5;
    const RowReading reading = rowReading();
    readTable("Gangster.xml", [&](const TableRow& row) {
        stGangster record;
        if (!readRecord(row, record, reading))
            return;
        const auto [place, added] = gangsterTable.try_emplace(record.id);
        stGangster& stored = place->second;
        if (added) {
            // Copied, not moved, because `record` is still needed below.
            stored = record;
        } else {
            // A reload in another language brings new texts; the numbers stay those first read.
            stored.name = record.name;
            stored.job = record.job;
            stored.battleTypeText = record.battleTypeText;
            stored.skillName = record.skillName;
            stored.skillDesc = record.skillDesc;
            stored.dialog01 = record.dialog01;
            stored.dialog02 = record.dialog02;
        }
        gangsterPools[stored.startRarity].push_back(&stored);
        // A gangster of start rarity 5 can be drawn from two rows: the original from pool 5 and a
        // copy marked 6 from pool 6. Both have the same id, so the copy lives in a table of its
        // own.
        if (record.startRarity == superRarity) {
            record.startRarity = superRarity + 1;
            stGangster& copy = superGangsterTable.try_emplace(record.id, record).first->second;
            gangsterPools[copy.startRarity].push_back(&copy);
        }
    });
}

void DataLoader::loadGangsterPriceData()
{
    // resetGameData leaves this table alone, so a filled one is kept through a change of language.
    // One that a read left empty is tried again on the next load.
    if (!gangsterPriceTable.empty())
        return;
    const RowReading reading = rowReading();
    readTable("Gangster_Price.xml", intoMap(gangsterPriceTable, reading, [](auto& r) { return r.rarity; }));
}

void DataLoader::loadToolData()
{
    // Tools are dropped and read afresh, so stTool pointers from before this line are dead after
    // it. Those in the tool pools must already be gone, which resetGameData sees to.
    toolTable.clear();
    const RowReading reading = rowReading();
    readTable("Tool.xml", [&](const TableRow& row) {
        stTool record;
        if (!readRecord(row, record, reading))
            return;
        const auto [place, added] = toolTable.try_emplace(record.id);
        stTool& stored = place->second;
        if (added) {
            stored = std::move(record);
        } else {
            stored.name = record.name;
            stored.toolText = record.toolText;
        }
        // Rarity 0 keeps a tool out of the draws, though getToolData still finds it.
        if (stored.rarity == 0)
            return;
        // The special pools take all tools that get this far, the plain pools only those with
        // skull 0. A tool of rarity 3 with skull 20 can thus come from getRandomToolWithSpecial
        // but not from getRandomTool.
        specialToolPools[stored.rarity].push_back(&stored);
        if (stored.skull.get() == 0)
            toolPools[stored.rarity].push_back(&stored);
    });
}

void DataLoader::loadBusinessGirlData()
{
    const RowReading reading = rowReading();
    readTable("Business_Girl.xml", intoMap(
                                       businessGirlTable, reading, [](auto& r) { return r.rarity; },
                                       [](stBusinessGirl& stored, stBusinessGirl& fresh) {
                                           // Only the texts are taken over; the other fields stay
                                           // as first read.
                                           stored.name = fresh.name;
                                           stored.dialog01 = fresh.dialog01;
                                           stored.dialog02 = fresh.dialog02;
                                       }));
}

void DataLoader::loadAreaData()
{
    const RowReading reading = rowReading();
    readTable("Area.xml", intoMap(
                              areaTable, reading,
                              [](auto& r) {
                                  // Raised inside the key function because that runs for each
                                  // readable row, whether its seq is new or not.
                                  maxAreaKey = std::max(maxAreaKey, r.seq);
                                  return r.seq;
                              },
                              [](stArea& stored, stArea& fresh) { stored.name = fresh.name; }));
}

void DataLoader::loadItemData()
{
    if (!itemTable.empty())
        return;
    const RowReading reading = rowReading();
    readTable("Item.xml", intoMap(itemTable, reading, [](auto& r) { return r.id; }));
}

void DataLoader::loadStageData()
{
    if (!stageList.empty())
        return;
    // Reset only past the early return, so that a kept list also keeps its maximum. getDefenceData
    // caps levels with it.
    maxStageSeq = 0;
    const RowReading reading = rowReading();
    readTable("Stage.xml", [&](const TableRow& row) {
        stStage record;
        if (!readRecord(row, record, reading))
            return;
        maxStageSeq = std::max(maxStageSeq, record.seq);
        // File order must be kept: getStageData takes the first match, and getDefenceData falls
        // back on the last row.
        stageList.push_back(record);
    });
}

void DataLoader::loadStageListData()
{
    if (!stageBackgroundList.empty())
        return;
    const RowReading reading = rowReading();
    readTable("Stage_List.xml", intoList(stageBackgroundList, reading));
}

// Appends to a list that only resetGameData empties; loading again without that reset would list
// each offer twice.
void DataLoader::loadShopGemData()
{
    const RowReading reading = rowReading();
    readTable("Shop_Gem.xml", intoList(shopGemList, reading));
}

void DataLoader::loadShopItemData()
{
    const RowReading reading = rowReading();
    readTable("Shop_Item.xml", intoList(shopItemList, reading));
}

void DataLoader::loadShopPackageData()
{
    // The sum covers the rows of this run alone: seqs 1, 2 and 3 give 6.
    shopPackageSeqSum = 0;
    const RowReading reading = rowReading();
    readTable("Shop_Package.xml", [&](const TableRow& row) {
        stShopPackage record;
        if (!readRecord(row, record, reading))
            return;
        shopPackageSeqSum += record.seq;
        shopPackageList.push_back(std::move(record));
    });
}

void DataLoader::loadQuestData()
{
    const RowReading reading = rowReading();
    readTable("Quest.xml", intoMap(
                               questTable, reading, [](auto& r) { return r.seq; },
                               [](stQuest& stored, stQuest& fresh) {
                                   // A quest already in the table keeps its address and its other
                                   // fields; just the two texts follow the language.
                                   stored.name = fresh.name;
                                   stored.desc = fresh.desc;
                               }));
}

void DataLoader::loadEventData()
{
    if (!eventList.empty())
        return;
    const RowReading reading = rowReading();
    readTable("Event.xml", intoList(eventList, reading));
}

void DataLoader::loadTicketData()
{
    const RowReading reading = rowReading();
    readTable("Ticket.xml", intoMap(
                                ticketTable, reading, [](auto& r) { return r.seq; },
                                [](stTicket& stored, stTicket& fresh) { stored.rewardName = fresh.rewardName; }));
}

void DataLoader::loadEtcData()
{
    if (!etcTable.empty())
        return;
    const RowReading reading = rowReading();
    // Of two rows with the same systemKey the first one counts.
    readTable("Etc.xml", intoMap(etcTable, reading, [](auto& r) { return r.systemKey; }));
}

void DataLoader::loadTipData()
{
    const RowReading reading = rowReading();
    readTable("Tip.xml", intoList(tipList, reading));
}

void DataLoader::loadNoticsData()
{
    if (!noticsList.empty())
        return;
    const RowReading reading = rowReading();
    readTable("Notics.xml", intoList(noticsList, reading));
}

void DataLoader::loadPvPRewardData()
{
    if (!pvpRewardList.empty())
        return;
    const RowReading reading = rowReading();
    readTable("PVP_Reward.xml", intoList(pvpRewardList, reading));
}

// Deals each passive as many slots as its weight, so that an even slot number gives a weighted
// passive. With weights 30 and 20, slots 0 to 29 hold the first id, slots 30 to 49 the second, and
// passiveDrawCount becomes 50.
void DataLoader::loadPassive()
{
    const RowReading reading = rowReading();
    std::size_t filled = 0;
    bool overfull = false;
    readTable("Passive.xml", [&](const TableRow& row) {
        stPassive record;
        if (!readRecord(row, record, reading))
            return;
        const auto [place, added] = passiveTable.try_emplace(record.id);
        if (added) {
            place->second = std::move(record);
        } else {
            place->second.name = record.name;
            place->second.desc = record.desc;
        }
        // The draw table is dealt anew on every load, from the rows in file order.
        for (int slot = 0; slot < place->second.prob.get(); ++slot) {
            // Weights of 60 and 50 leave the second row 40 slots, and its last ten points fall
            // away. Later rows get no slot, yet their records are still stored.
            if (filled == passiveDrawTable.size()) {
                overfull = true;
                break;
            }
            passiveDrawTable[filled++] = place->first;
        }
    });
    // When no row was read this becomes 0, and getPassiveAtSlot then gives null for every slot.
    passiveDrawCount = static_cast<int>(filled);
    if (overfull)
        engine::log("Passive weights pass {}; the excess is left out", passiveSlots);
}

void DataLoader::loadShopSkullData()
{
    const RowReading reading = rowReading();
    readTable("Shop_Skull.xml", [&](const TableRow& row) {
        stShopSkull record;
        // The row is read through the stShopGem base, so fields that stShopSkull itself adds are
        // not filled here.
        if (readRecord(row, static_cast<stShopGem&>(record), reading))
            shopSkullList.push_back(std::move(record));
    });
}

void DataLoader::loadGangsterSetData()
{
    const RowReading reading = rowReading();
    readTable("GangsterSet.xml", [&](const TableRow& row) {
        stGangsterSet record;
        if (!readRecord(row, record, reading))
            return;
        // With a list of 3,7,999 and no gangster 999, the set keeps members 3 and 7 and the log
        // names 999. A set stays in the list even when none of its ids is known.
        for (const std::string_view piece : splitList(record.listStr, ',')) {
            const int id = parseInt(piece);
            if (!gangsterTable.contains(id)) {
                engine::log("### GANG SET ERROR - {}", id);
                continue;
            }
            record.members.push_back(id);
            // An existing count is left alone, and a gangster named by two sets has one entry.
            gangsterSetMemberIds.try_emplace(id, 0);
        }
        gangsterSetList.push_back(std::move(record));
    });
}

void DataLoader::loadGuildBuildingData()
{
    const RowReading reading = rowReading();
    readTable("GuildBuilding.xml", intoList(guildBuildingList, reading));
}

void DataLoader::loadWarShop()
{
    const RowReading reading = rowReading();
    readTable("WarShop.xml", intoList(warShopList, reading));
}

void DataLoader::loadWarRegion()
{
    const RowReading reading = rowReading();
    readTable("WarRegion.xml", [&](const TableRow& row) {
        stWarRegion record;
        if (!readRecord(row, record, reading))
            return;
        // The map serves lookups by key, the list keeps file order and points into the map. A
        // repeated key leaves the first row in place and lists it again.
        stWarRegion& stored = warRegionTable.try_emplace(record.key, std::move(record)).first->second;
        warRegionList.push_back(&stored);
    });
}

void DataLoader::resetGameData()
{
    // Without this, loadXMLDataThread would take the data as loaded and only run its completion.
    loadDataComplete = false;
    for (int row = 0; row < gangsterRows; ++row) {
        // The used lists go too: the loaders refill the pools in full, so a later end call would
        // otherwise add the drawn entries a second time.
        gangsterPools[row].clear();
        gangsterUsed[row].clear();
    }
    for (int row = 0; row < toolRows; ++row) {
        toolPools[row].clear();
        toolUsed[row].clear();
        specialToolPools[row].clear();
        specialToolUsed[row].clear();
    }
    shopGemList.clear();
    shopItemList.clear();
    shopPackageList.clear();
    shopSkullList.clear();
    tipList.clear();
    gangsterSetList.clear();
    guildBuildingList.clear();
    warShopList.clear();
    warRegionList.clear();
    textTable.clear();
    // The outgoing pools point into the medal table, which is read again.
    for (stOutgoing& outgoing : outgoingData)
        for (auto& pool : outgoing.dropPools)
            pool.clear();
    // Pointers go before the medals they point to. Any stMedal or stWarRegion pointer held
    // elsewhere ends with the two tables cleared next.
    for (auto& pool : medalPools)
        pool.clear();
    medalTable.clear();
    warRegionTable.clear();
    AUtil::clearTumbleCells();
}
