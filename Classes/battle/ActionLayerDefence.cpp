/*
 * Swaps the rounds out for turf defence and back in again. Both changes work alike: isTransition
 * is raised, a black layer fades in, and a delayed action rebuilds the layer before the flag
 * drops. During the fight the wave number decides the attackers' draw row, their strength and the
 * side they enter from. Kills feed the label and can set off a break, whose progress defenceBreak
 * keeps as 0, 1, 2 and 3.
 */
#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "battle/ActionLayer.h"
#include "battle/FightConstants.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace act = engine::act;

namespace {

using fight::roundsMusic;
using fight::walkSpeed;

/// Mode values around turf defence: its start fade, the fight and its end fade.
constexpr int defenceStart = 2;
constexpr int defenceEnd = 3;
constexpr float defenceFade = 1.0f;
constexpr float defenceFrontLine = 400;
constexpr float attackerSpeed = 150;
/// The game speed of turf defence with the high animation interval option on.
constexpr float fastDefenceScale = 2.0f;
constexpr int attackersPerWave = 9;
/// Every this many waves the attackers pause until the field is clear.
constexpr int breakEveryWaves = 1000;
constexpr float breakSeconds = 1.0f;
constexpr int shownRarity = 9;
constexpr int enhancePerLevel = 10;
const char* const defenceMusic = "bgm_ingame_def";

int validStreet(int street)
{
    return street < 0 || street > 2 ? 0 : street;
}

} // namespace

// A weighted roll picks a draw row, then the loader picks a gangster from it. A level without
// defence data gives an empty list, and a draw without a gangster leaves the wave one attacker
// smaller.
std::vector<stGangsterData*> AObject::allocDefenceObjects(int level)
{
    std::vector<stGangsterData*> attackers;
    DataLoader* loader = DataLoader::getInstance();
    const stStage* row = loader->getDefenceData(level);
    if (!row)
        return attackers;
    for (int i = 0; i < attackersPerWave; ++i) {
        const long roll = row->weightTotal > 0 ? lrand48() % row->weightTotal : 0;
        int drawRow = 1;
        // The first sum that reaches the roll wins. With sums that begin 50, 80, a roll of 60
        // passes over 50, stops at 80 and gives row 2. Rows count from 1, and row 1 stands if no
        // sum reaches the roll.
        for (int k = 0; k < stStage::rows; ++k)
            if (row->weightSums[static_cast<std::size_t>(k)] >= roll) {
                drawRow = k + 1;
                break;
            }
        const stGangster* gangster = loader->getRandomGangster(drawRow, true, true);
        if (!gangster)
            continue;
        stGangsterData& record = *allocRecord();
        record.uid = static_cast<std::uint64_t>(gangster->id);
        record.row = gangster;
        record.uidText = std::to_string(gangster->id);
        record.rarityPlain = gangster->startRarity;
        record.rarity.set(shownRarity);
        record.line = record.linePvP = validStreet(gangster->battleType);
        record.setLevel(1);
        // Wave 1 gives 1 to 10 and wave 5 gives 41 to 50, so the ranges of different waves never
        // overlap.
        const int enhance = level * enhancePerLevel - static_cast<int>(lrand48() % 10);
        record.enhance.set(enhance);
        record.enhancePlain = enhance;
        applyStatRule(record, 1 + enhance, 1, 1, 1);
        record.resurrected = false;
        attackers.push_back(&record);
    }
    loader->endRandomGangster();
    return attackers;
}

int ActionLayer::defencePatternOf(int wave)
{
    if (wave <= 30)
        return 0;
    if (wave <= 50)
        return 1;
    if (wave <= 70)
        return 2;
    if (wave <= 90)
        return 1;
    if (wave <= 110)
        return 0;
    // From here the pattern repeats every 100 waves in steps of 20. Wave 115 gives 115 / 20 = 5,
    // so k is 0 and the pattern 1; wave 145 gives 7, so k is 2 and the pattern 2.
    const int k = (wave / 20) % 5;
    return k == 0 ? 1 : k == 2 ? 2 : 0;
}

// Up to wave 30 both patterns keep the 0 from dataSetDefence. Later each wave saves the pattern
// before it, so at wave 91 previousPattern is still 1 although the new pattern is 0, and
// findTarget goes on considering every foe for one more wave.
void ActionLayer::setDefenceEnermyIndex()
{
    if (defenceWave <= 30)
        return;
    previousPattern = defencePattern;
    defencePattern = defencePatternOf(defenceWave);
    // The camera takes the front again.
    frontX = 0;
}

bool ActionLayer::entersFromBehind() const
{
    return defencePattern == 1 || (defencePattern == 2 && defenceWave % 2 == 0);
}

// An anchor at -25 gives 375 + 25 = 400, one at 100 gives 375 - 50 = 325, and from 187.5 on there
// is no shift. The two formulas meet at 375 for an anchor at 0.
float ActionLayer::ambushShiftFor(float anchorScreenX)
{
    constexpr float halfWidth = 375;
    if (anchorScreenX < 0)
        return halfWidth - anchorScreenX;
    if (anchorScreenX < halfWidth / 2)
        return halfWidth - anchorScreenX * 0.5f;
    return 0;
}

float ActionLayer::ambushShift() const
{
    const AObject* anchor = ambushAnchor.get();
    return anchor ? ambushShiftFor(getScreenPos(anchor).x) : 0;
}

void ActionLayer::startDefence()
{
    gameMode = defenceStart;
    DataLoader::getInstance()->stopSoundCurBgm(true);
    isTransition = true;
    removeChildByTag(fadeTag);
    stopActionByTag(fadeTag);
    engine::ColorLayer* black = addFadeLayer(0.5f);
    black->runAction(act::fadeIn(defenceFade));
    runAction(act::after(defenceFade, [this] { setUpDefence(); }), fadeTag);
    host.resetSupportPanel();
}

// Runs when the fade is over. The flag has to drop before the roster is checked:
// startDefenceComplete returns at once while isTransition is set, and a gang without a single
// fighter would then be left in the fight.
void ActionLayer::setUpDefence()
{
    host.hideTopMenu();
    resetActionLayer();
    dataSetDefence();
    removeChildByTag(fadeTag);
    host.showStartRoundEffect(battleMode::defence, 0);
    isTransition = false;
    if (vecActionGster[0].empty())
        startDefenceComplete();
}

void ActionLayer::dataSetDefence()
{
    scrollThreshold = 300;
    scrollSpeedMax = 0.5f;
    scrollSpeed = 0;
    cameraNudge = 0;
    marchTarget[2] = defenceFrontLine;
    defencePattern = previousPattern = 0;
    ambushAnchor = nullptr;
    backButtonShown = false;
    AObject::ObjectMoveSpeed[1] = attackerSpeed;
    AObject::ObjectMoveSpeed[0] = static_cast<float>(UserDataManager::speedToolBuffRate * walkSpeed);
    deathCount = {};
    gameMode = battleMode::defence;
    AObject::dataPoolIndex = AObject::medalPoolIndex = 0;
    // initDefenceObjects draws the first attackers with this number, so it must be set before that
    // call.
    defenceWave = 1;
    defenceIntroTime = 0;
    defenceKills = 0;
    defenceBreak = 0;
    spawnBatch = streetCount = defaultSpawnBatch;
    tileWidth = defaultTileWidth;
    laneScale = 1;

    // A tile behind the start as well, for attackers may come from behind.
    buildGround(DataLoader::getInstance()->getStageListData(), -1);

    initDefenceObjects();
    battleResult = 2;
    enemySpawnStarted = true;
    hideStrongBox();
    host.readyFight(battleMode::defence);
    talkTimer = 0;
    strongBoxLevel = 0;
    DataLoader::getInstance()->playSound(defenceMusic, {}, 1, false);
    host.showKillLabel();
    engine::Director::getInstance()->getScheduler().setTimeScale(
        UserDataManager::getInstance()->getHighAnimationInterval() == 1 ? fastDefenceScale : timeScale);
}

// supportDamage becomes the highest attack among the own fighters, raised by the host's bonus in
// thousandths: 5000 with a bonus of 150 gives 5750. Gangsters that are skipped here do not count
// towards it either.
void ActionLayer::initDefenceObjects()
{
    auto* user = UserDataManager::getInstance();
    supportDamage = 0;
    std::array<std::vector<stGangsterData*>, 3> own;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        if (!gangster->row || user->isSubeGangster(gangster->row->id))
            continue;
        stGangsterData* record = AObject::allocPvPData(gangster.get());
        fileByLine(own, record, record->line, true);
        supportDamage = std::max(supportDamage, record->attackPlain);
    }
    std::array<std::vector<stGangsterData*>, 3> attackers;
    for (stGangsterData* record : AObject::allocDefenceObjects(defenceWave))
        fileByLine(attackers, record, record->line, false);
    fillRoster(0, own);
    fillRoster(1, attackers);
    spawnFirstBatch(1);
    if (const int bonus = host.supportBonus(); bonus >= 1)
        supportDamage = static_cast<std::int64_t>(static_cast<double>(supportDamage) +
                                                  static_cast<double>(supportDamage) * bonus / 1000);
}

// Adds to the end of the attackers' roster, so earlier entries keep their place. Slots start again
// at 0 and run through the three lines in order, which makes them unique within a wave only.
void ActionLayer::addDefenceWave()
{
    const int wave = defenceWave + 1;
    defenceWave = wave;
    std::array<std::vector<stGangsterData*>, 3> lines;
    for (stGangsterData* record : AObject::allocDefenceObjects(wave))
        fileByLine(lines, record, record->line, false);
    auto& roster = vecActionGster[1];
    int slot = 0;
    for (auto& line : lines)
        for (stGangsterData* record : line) {
            record->battleSlot = slot++;
            roster.push_back(record);
        }
    setDefenceEnermyIndex();
    if (wave % breakEveryWaves == 0 && defenceBreak == 0)
        defenceBreak = 1;
}

void ActionLayer::onDefenceKill()
{
    ++defenceKills;
    host.setKillLabel(defenceKills);
    if (defenceBreak == 1 && defenceKills >= spawnCount[1])
        resetDefObject();
}

bool ActionLayer::isDefenceBreakPending() const
{
    return getActionByTag(waveStepTag) != nullptr;
}

// Moves the break to 2 at once, so further kills no longer pass the test in onDefenceKill and the
// clearing is scheduled only once.
void ActionLayer::resetDefObject()
{
    defenceBreak = 2;
    runAction(act::after(breakSeconds,
                         [this] {
                             for (auto& list : targetObject)
                                 list.clear();
                             lastSpawned[1].clear();
                             const std::vector<AObject::Ref> attackers = AObject::objects[1];
                             // Survivors must not keep aiming at what is cleared away.
                             for (const AObject::Ref& fighter : AObject::objects[0])
                                 if (AObject* aim = fighter->getTarget(); aim && aim->getBaseCountry() == 1)
                                     fighter->setTarget(nullptr);
                             // The loop walks a copy whose references keep the attackers alive, so
                             // nothing that removal does to AObject::objects can upset it.
                             // onRelease drops the attacker's timed entries, which hideNodes would
                             // otherwise still act on later.
                             for (const AObject::Ref& attacker : attackers) {
                                 onRelease(attacker);
                                 attacker->removeFromParent();
                             }
                             AObject::objects[1].clear();
                             AObject::objectRelease.clear();
                             ABullet::resetBullets();
                             ADropEntity::resetDropEntitys();
                             defenceBreak = 3;
                         }),
              waveStepTag);
}

// A second call during the fade does nothing. The host gets the kills straight away, while the
// layer is rebuilt only after the fade.
void ActionLayer::startDefenceComplete()
{
    if (isTransition)
        return;
    isTransition = true;
    DataLoader::getInstance()->stopSoundCurBgm(true);
    engine::Director::getInstance()->getScheduler().setTimeScale(
        GameMaster::globalBuffGameSpeed == 2 ? timeScale : timeScaleDefault);
    engine::ColorLayer* black = addFadeLayer(0.5f);
    black->runAction(act::fadeIn(defenceFade));
    stopActionByTag(fadeTag);
    // The break between waves ends with the fight.
    stopActionByTag(waveStepTag);
    runAction(act::after(defenceFade,
                         [this] {
                             endDefenceComplete();
                             isTransition = false;
                         }),
              fadeTag);
    host.endFight(battleMode::defence, defenceKills);
}

// The layer is reset and set up for the rounds before the black layer goes, so the change stays
// covered.
void ActionLayer::endDefenceComplete()
{
    gameMode = defenceEnd;
    host.hideKillLabel();
    host.showTopMenu();
    resetActionLayer();
    dataSet(false);
    removeChildByTag(fadeTag);
    host.startRound();
    DataLoader::getInstance()->playSound(roundsMusic, {}, 1, false);
}
