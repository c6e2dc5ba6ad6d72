/*
 * Answers lookups by key and makes random draws from the tables and pools that the loaders fill.
 * Results point into the loader's own containers, so a pointer lasts no longer than its entry. A
 * draw with `keep` false moves its pick to the matching used list, which prevents repeats until
 * the end call for that kind puts the picks back. Draws change shared pools without a lock and use
 * the process-wide lrand48 generator.
 */
#include "core/DataLoader.h"

#include "engine/base/WallClock.h"

#include <algorithm>
#include <cstdlib>

namespace {

template <class Record, class Key>
Record* findIn(std::map<Key, Record>& table, int key)
{
    // find does not insert, so asking for an unknown key leaves the table as it was.
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

/// A uniform place below `count`, which must not be 0.
std::size_t drawPlace(std::size_t count)
{
    // lrand48 is never negative, so the remainder is a valid index: 17 with a count of 5 gives 2.
    return static_cast<std::size_t>(lrand48()) % count;
}

/// Moves the pick at `place` from the pool to the end of the drawn list.
template <class Record>
void setAside(std::vector<Record*>& pool, std::vector<Record*>& used, std::size_t place)
{
    // Noted before the erase, which moves the later entries down over this place.
    used.push_back(pool[place]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(place));
}

/// Puts every drawn list of rows 1 on back at the end of its pool, in drawn order.
template <class Record, std::size_t rows>
void giveBack(std::array<std::vector<Record*>, rows>& pools, std::array<std::vector<Record*>, rows>& used)
{
    for (std::size_t row = 1; row < rows; ++row) {
        pools[row].insert(pools[row].end(), used[row].begin(), used[row].end());
        used[row].clear();
    }
}

} // namespace

stGangster* DataLoader::getGangsterData(int id)
{
    return findIn(gangsterTable, id);
}

stTool* DataLoader::getToolData(int id)
{
    return findIn(toolTable, id);
}

stMedal* DataLoader::getMedalData(int id)
{
    return findIn(medalTable, id);
}

stGangsterPrice* DataLoader::getGangsterPriceData(int rarity)
{
    return findIn(gangsterPriceTable, rarity);
}

stBusinessGirl* DataLoader::getBusinessGirlData(int rarity)
{
    return findIn(businessGirlTable, rarity);
}

stArea* DataLoader::getAreaData(int seq)
{
    return findIn(areaTable, seq);
}

stQuest* DataLoader::getQuestData(int seq)
{
    return findIn(questTable, seq);
}

stTicket* DataLoader::getTicketData(int seq)
{
    return findIn(ticketTable, seq);
}

stPassive* DataLoader::getPassive(int id)
{
    return findIn(passiveTable, id);
}

stPassive* DataLoader::getPassiveAtSlot(long slot)
{
    // A slot beyond the total may still hold the id of an earlier load: it names nothing now.
    if (slot < 0 || slot >= passiveDrawCount)
        return nullptr;
    // With 50 slots filled, slot 49 still gets here and slot 50 does not.
    return getPassive(passiveDrawTable[static_cast<std::size_t>(slot)]);
}

stEtc* DataLoader::getEtcData(int key)
{
    return findIn(etcTable, key);
}

stWarRegion* DataLoader::geWarRegion(int key)
{
    return findIn(warRegionTable, key);
}

stItem* DataLoader::getItemData(int id)
{
    return findIn(itemTable, id);
}

stStage* DataLoader::getStageData(int stage)
{
    const auto found = std::find_if(stageList.begin(), stageList.end(), [stage](const stStage& row) {
        // Both ends belong to the range; a stage outside all ranges gives null.
        return row.stageMin <= stage && stage <= row.stageMax;
    });
    return found == stageList.end() ? nullptr : &*found;
}

stStage* DataLoader::getDefenceData(int level)
{
    if (stageList.empty())
        return nullptr;
    // Levels past the end repeat the highest seq: with maxStageSeq 80, level 120 looks for 80. A
    // seq that no row has falls back on the last row in file order.
    const int seq = std::min(level, maxStageSeq);
    const auto found =
        std::find_if(stageList.begin(), stageList.end(), [seq](const stStage& row) { return row.seq == seq; });
    return found == stageList.end() ? &stageList.back() : &*found;
}

stStageList* DataLoader::getStageListData()
{
    if (stageBackgroundList.empty())
        return nullptr;
    return &stageBackgroundList[drawPlace(stageBackgroundList.size())];
}

stGangster* DataLoader::getRandomGangster(int row, bool keep, bool limited, int)
{
    constexpr int lastUnlimitedRow = 4;
    if (row < 0 || row >= gangsterRows || gangsterPools[row].empty())
        return nullptr;
    std::vector<stGangster*>& pool = gangsterPools[row];
    std::size_t range = pool.size();
    // A pool of 80 in row 5 offers its first 59 entries, while row 4 offers all 80. When a pick is
    // set aside, the 60th entry moves up into reach.
    if (limited && row > lastUnlimitedRow)
        range = std::min<std::size_t>(range, limitedDrawCount);
    const std::size_t place = drawPlace(range);
    stGangster* pick = pool[place];
    // A pool keeps its last drawable gangster.
    if (!keep && range > 1)
        setAside(pool, gangsterUsed[row], place);
    return pick;
}

void DataLoader::endRandomGangster()
{
    giveBack(gangsterPools, gangsterUsed);
}

stTool* DataLoader::getRandomTool(int row, bool keep)
{
    if (row < 0 || row >= toolRows || toolPools[row].empty())
        return nullptr;
    const std::size_t place = drawPlace(toolPools[row].size());
    stTool* pick = toolPools[row][place];
    // The last tool is handed out but stays in the pool, so later draws can repeat it and the row
    // does not run dry.
    if (!keep && toolPools[row].size() >= 2)
        setAside(toolPools[row], toolUsed[row], place);
    return pick;
}

void DataLoader::endRandomTool()
{
    giveBack(toolPools, toolUsed);
}

stTool* DataLoader::getRandomToolWithSpecial(int row, bool keep)
{
    if (row < 0 || row >= toolRows)
        return nullptr;
    std::vector<stTool*>& pool = specialToolPools[row];
    std::vector<stTool*>& used = specialToolUsed[row];
    // This pool refills itself, so draws can go on without an end call. From A and B, drawing A
    // leaves only B; the next call first brings A back, and either may come.
    if (pool.size() < 2) {
        pool.insert(pool.end(), used.begin(), used.end());
        used.clear();
    }
    if (pool.empty())
        return nullptr;
    ++specialDrawCount;
    // The counter gives draws within one second different seeds: at second 1000, counts 1 and 2
    // seed with 1001 and 1002. This reseeds the generator for the other draws as well.
    srand48(engine::wallClock::seconds() + specialDrawCount);
    const std::size_t place = drawPlace(pool.size());
    stTool* pick = pool[place];
    if (!keep && pool.size() > 1)
        setAside(pool, used, place);
    return pick;
}

void DataLoader::endRandomToolWithSpecial()
{
    giveBack(specialToolPools, specialToolUsed);
}

stMedal* DataLoader::getRandomMedal(int row)
{
    if (row < 0 || row >= medalRows || medalPools[row].empty())
        return nullptr;
    // Medals stand in the pool once per point of weight, so one with three of four places comes up
    // three times in four. Nothing is set aside.
    return medalPools[row][drawPlace(medalPools[row].size())];
}
