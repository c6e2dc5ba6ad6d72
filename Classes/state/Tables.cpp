/*
 * Gives the player state one narrow way to the data tables and the game-wide state, by forwarding
 * each call to `DataLoader` or `GameMaster`. Single rows come back as pointers that are null for
 * an unknown key, whole tables as references to the loader's own maps. The buff values and the
 * entry mode are handed out as writable references, so an assignment through them changes the
 * game-wide value at once. No state is kept here.
 */
#include "state/Tables.h"

#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "state/UserDataManager.h"

namespace tables {

namespace {

DataLoader& loader()
{
    return *DataLoader::getInstance();
}

// Uses `find` because `operator[]` would insert an empty row for an unknown key and does not work
// on a const map. The pointer aims into the map itself, so it must not be used after that row is
// erased or the table is cleared.
template <class Row>
const Row* rowOf(const std::map<int, Row>& table, int key)
{
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace

const stGangster* gangster(int id)
{
    return rowOf(loader().gangsterTable, id);
}

const std::map<int, stGangster>& gangsters()
{
    return loader().gangsterTable;
}

const stTool* tool(int id)
{
    return rowOf(loader().toolTable, id);
}

const std::map<int, stTool>& tools()
{
    return loader().toolTable;
}

const stMedal* medal(int id)
{
    return rowOf(loader().medalTable, id);
}

const std::map<int, stMedal>& medals()
{
    return loader().medalTable;
}

const stArea* area(int key)
{
    return rowOf(loader().areaTable, key);
}

const std::map<int, stArea>& areas()
{
    return loader().areaTable;
}

// Read from a static member, so unlike the row lookups this does not go through the loader's
// instance.
int maxAreaKey()
{
    return DataLoader::maxAreaKey;
}

const stQuest* quest(int key)
{
    return rowOf(loader().questTable, key);
}

const std::map<int, stQuest>& quests()
{
    return loader().questTable;
}

const stPassive* passive(int id)
{
    return rowOf(loader().passiveTable, id);
}

const stBusinessGirl* businessGirl(int rarity)
{
    return rowOf(loader().businessGirlTable, rarity);
}

const std::vector<stGangsterSet>& gangsterSets()
{
    return loader().gangsterSetList;
}

// The reference is not const: counts written through it land in the loader's map, and `operator[]`
// with a new id would add an entry.
std::map<int, int>& setMemberCounts()
{
    return loader().gangsterSetMemberIds;
}

std::string text(const std::string& key)
{
    return loader().getTextkeyData(key);
}

std::string commaText(const bingint::uint128_t& value)
{
    return GameMaster::toStringCommaEx(value);
}

std::string goldUnitText(const bingint::uint128_t& value)
{
    // The upper 64 bits are nonzero exactly from 18,446,744,073,709,551,616 on; one less still
    // takes the full text.
    return value.upper() != 0 ? GameMaster::toStringHarfText(value) : GameMaster::toStringFullText(value);
}

std::int64_t areaRealValue(stAreaData& area)
{
    return GameMaster::getAreaRealValue(&area);
}

} // namespace tables

namespace gameState {

// Bind the result to a reference to write the multiplier; `auto value = goldup()` makes a copy
// whose changes reach nobody. The same holds for the other accessors that return references.
double& goldup()
{
    return GameMaster::globalBuffGoldup;
}

double& abilityup()
{
    return GameMaster::globalBuffAbilityup;
}

std::int64_t& abilityRound()
{
    return GameMaster::globalBuffAbilityRound;
}

std::int64_t& levelup()
{
    return GameMaster::globalBuffLevelup;
}

std::int64_t& autoOpen()
{
    return GameMaster::globalBuffAutoOpen;
}

std::int64_t& gameSpeed()
{
    return GameMaster::globalBuffGameSpeed;
}

int& gameEnterMode()
{
    return GameMaster::gameEnterMode;
}

void setSoundSwitches(int music, int effects)
{
    GameMaster::getInstance()->setIsBgmSound(music);
    GameMaster::getInstance()->setIsSfxSound(effects);
}

void keepLanguageIn(std::function<int()> stored, std::function<void(int)> store)
{
    DataLoader::setLanguageChoice({std::move(stored), std::move(store), {}});
}

// The hook runs at later resets, long after this call returns, so whatever `clear` captures by
// reference must still exist then.
void onClearPlayer(std::function<void()> clear)
{
    GameMaster::addResetHook(GameMaster::ResetStep::ClearPlayer, std::move(clear));
}

void resetGame()
{
    GameMaster::getInstance()->resetGame();
}

} // namespace gameState
