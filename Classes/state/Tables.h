#pragma once

#include "core/plain/BigInt.h"
#include "core/plain/Records.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct stAreaData;

/// What the player state reads of the data tables and of the game-wide state, in one place.
namespace tables {

const stGangster* gangster(int id);
const std::map<int, stGangster>& gangsters();
const stTool* tool(int id);
const std::map<int, stTool>& tools();
const stMedal* medal(int id);
const std::map<int, stMedal>& medals();
const stArea* area(int key);
const std::map<int, stArea>& areas();
int maxAreaKey();
const stQuest* quest(int key);
const std::map<int, stQuest>& quests();
const stPassive* passive(int id);
const stBusinessGirl* businessGirl(int rarity);
const std::vector<stGangsterSet>& gangsterSets();
/// Every gangster id some set names, with the number owned.
std::map<int, int>& setMemberCounts();
/// The text of a text key in the current language.
std::string text(const std::string& key);
/// Gold as "1,234,567".
std::string commaText(const bingint::uint128_t& value);
/// Gold in the language's units: the two leading units from 2^64 on, else every unit.
std::string goldUnitText(const bingint::uint128_t& value);
/// A turf area's income per cycle with the tool rate and the gold-up buff.
std::int64_t areaRealValue(stAreaData& area);

} // namespace tables

/// The game-wide multipliers of the timed buffs and how the game was entered.
namespace gameState {

double& goldup();
double& abilityup();
std::int64_t& abilityRound();
std::int64_t& levelup();
std::int64_t& autoOpen();
std::int64_t& gameSpeed();
/// 0 an ordinary start, 1 after a rebirth, 2 after a cloud load.
int& gameEnterMode();
/// The music and effect switches.
void setSoundSwitches(int music, int effects);
/// Where the text language is kept: read and written through the settings.
void keepLanguageIn(std::function<int()> stored, std::function<void(int)> store);
/// Runs `clear` at the player's step of every game reset.
void onClearPlayer(std::function<void()> clear);
/// Clears the running game before it restarts from the title.
void resetGame();

} // namespace gameState
