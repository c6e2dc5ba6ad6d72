/*
 * Drives the ordinary rounds and holds the spawning and layering helpers that the other fight
 * modes use too. dataSet prepares a round: speeds, stage, ground, rosters and the strong box.
 * spawnTick then feeds both rosters onto the streets in batches, with spawnCount marking how far
 * each side has got. Kills pay gold through addChildDropEntity, which adds up in roundGold.
 * endRoundComplete works out the next round from battleResult, stores the progress, and only then
 * resets the layer and calls dataSet again.
 */
#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "engine/action/Actions.h"
#include "engine/base/WallClock.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float backTileScaleY = 1.2f;
constexpr std::int64_t goldPerRound = 250;
constexpr std::int64_t defenceKillGold = 1000;
constexpr std::int64_t lateRound = 5000;
constexpr int bossScalePercent = 125;
/// Rounds whose multiples pay more gold.
constexpr std::int64_t tenthRound = 10;
constexpr std::int64_t hundredthRound = 100;
constexpr int averageAfterRounds = 3;
constexpr std::int64_t largestAverage = 2147483647;
/// Every this many round ends the user and gangster files are saved.
constexpr int saveEveryRounds = 10;
constexpr int roundSkipLimit = 90;

/// Screen x of a new fighter by street, for the player's side and the other side.
constexpr float spawnX[2][3] = {{-40, -70, -75}, {790, 820, 825}};
constexpr float defenceSpawnX = 200;
constexpr float versusSpawnX = 700;
/// Attackers of turf defence come every this many seconds, faster in the third pattern.
constexpr float defenceSpawn = 0.7f;
constexpr float defenceFastSpawn = 0.35f;

/// The next multiple of `step` above `round`.
std::int64_t nextMultiple(std::int64_t round, std::int64_t step)
{
    // The result is strictly above round, even when round is a multiple already: with step 10, 57
    // gives 60 and 60 gives 70.
    return round - round % step + step;
}

int roundEndCounter = 0;

} // namespace

void ActionLayer::dataSet(bool)
{
    auto* user = UserDataManager::getInstance();
    scrollThreshold = 350;
    scrollSpeedMax = 0.5f;
    scrollSpeed = 0;
    cameraNudge = 0;
    engine::Director::getInstance()->getScheduler().setTimeScale(
        GameMaster::globalBuffGameSpeed == 2 ? timeScale : timeScaleDefault);
    marchTarget[2] = roundFrontLine;

    const int round = user->getRoundValue();
    AObject::ObjectMoveSpeed[0] = static_cast<float>(UserDataManager::speedToolBuffRate * 150);
    // Enemies speed up past round 10000: round 50000 gives 1.2, and from round 100000 on the
    // factor stays at 1.4. The player's debuff is taken off next, but the result never falls below
    // 1, which is a speed of 130.
    const double lateSpeed = round > 10000 ? 1 + std::min(round / 100000.0 * 0.4, 0.4) : 1;
    AObject::ObjectMoveSpeed[1] =
        static_cast<float>(std::max(1.0, lateSpeed - UserDataManager::speedToolDebuffValue) * 130);
    AObject::dataPoolIndex = AObject::medalPoolIndex = 0;
    deathCount = {};
    gameMode = battleMode::rounds;
    // Kept at ten times the round; addChildDropEntity divides by 10 again before it works out the
    // gold.
    roundValue = static_cast<std::int64_t>(round) * 10;

    DataLoader* loader = DataLoader::getInstance();
    stage = loader->getStageData(round);
    if (!stage)
        stage = loader->getStageData(1);
    buildGround(loader->getStageListData());
    initPlayerObjects(false);

    enemySpawnStarted = false;
    battleResult = 2;
    battleTime = 0;
    talkTimer = 0;
    roundGold = 0;
    // The box is rolled at the current level before the level goes up, so level 0 shows none and
    // the following round rolls at level 1.
    initRandomStrongBox();
    ++strongBoxLevel;
    roundStartTime = engine::wallClock::milliseconds() / 1000;
}

// Lays tiles from firstTile up to index 1, so 0 gives two tiles and -1 adds a third to the left.
// The tile lists are appended to, while textureKeys is replaced, so further keys have to be added
// after this call. Without a ground nothing changes, the tile edges included.
void ActionLayer::buildGround(const stStageList* ground, int firstTile)
{
    if (!ground)
        return;
    for (int i = firstTile; i < 2; ++i) {
        const float x = static_cast<float>(i) * tileWidth;
        auto back = engine::make<engine::Sprite>(ground->back);
        back->setAnchorPoint({0, 1});
        back->setPosition(x, 0);
        back->setScale(1, backTileScaleY);
        backLayer->addChild(back);
        backTiles.push_back(back);
        auto front = engine::make<engine::Sprite>(ground->front);
        front->setAnchorPoint({0, 0});
        front->setPosition(x, 0);
        groundLayer->addChild(front);
        frontTiles.push_back(front);
    }
    textureKeys = {ground->back, ground->front};
    frontTileRight = backTileRight = 2 * tileWidth;
    frontTileLeft = backTileLeft = static_cast<float>(firstTile) * tileWidth;
}

void ActionLayer::fileByLine(std::array<std::vector<stGangsterData*>, 3>& lines, stGangsterData* record, int line,
                             bool coinFlip)
{
    // C++ keeps the sign in %, so -1 % 3 is -1; adding 3 and taking % again turns it into 2, a
    // valid index.
    auto& list = lines[static_cast<std::size_t>(((line % 3) + 3) % 3)];
    // About half of the records go to the front, which varies the order within a line from fight
    // to fight.
    if (coinFlip && (lrand48() & 1))
        list.insert(list.begin(), record);
    else
        list.push_back(record);
}

// Builds both rosters but spawns the player's first batch alone; the enemies wait for
// initOtherObjects or for spawnTick once enemySpawnStarted is set. supportDamage becomes the
// strongest own attack, lowered in late rounds and then raised by the host's bonus.
void ActionLayer::initPlayerObjects(bool)
{
    supportDamage = 0;
    const int round = UserDataManager::getInstance()->getRoundValue();

    std::array<std::vector<stGangsterData*>, 3> own;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        stGangsterData* record = gangster.get();
        if (!record->row)
            continue;
        record->resurrected = false;
        fileByLine(own, record, record->line, true);
        record->attackPlain = record->attack.get();
        record->skillPlain = record->skill.get();
        supportDamage = std::max(supportDamage, record->attackPlain);
    }
    if (round > lateRound)
        supportDamage =
            static_cast<std::int64_t>(static_cast<double>(supportDamage) *
                                      (1 - std::min(static_cast<double>(round - lateRound) / 50000.0 * 0.8, 0.8)));

    std::array<std::vector<stGangsterData*>, 3> enemies;
    if (stage) {
        auto* row = const_cast<stStage*>(stage);
        // One more enemy for each full 5000 rounds once past round 5000: round 12000 adds 2.
        row->roundEnemyCount = stage->enemyCount + (round > lateRound ? round / static_cast<int>(lateRound) : 0);
        for (stGangster* enemy : GameMaster::genStageOtherObjectRariry(stage, round)) {
            stGangsterData* record = AObject::allocOtherData(round, stage, enemy);
            fileByLine(enemies, record, record->line, false);
        }
        DataLoader::getInstance()->endRandomGangster();
    }
    for (int side = 0; side < fighter::sides; ++side) {
        auto& roster = vecActionGster[static_cast<std::size_t>(side)];
        roster.clear();
        for (auto& line : side == 0 ? own : enemies)
            roster.insert(roster.end(), line.begin(), line.end());
        // battleSlot is the place in the joined roster, so it has to be given after the three
        // lines are put together.
        for (std::size_t i = 0; i < roster.size(); ++i)
            roster[i]->battleSlot = static_cast<int>(i);
    }

    const auto& roster0 = vecActionGster[0];
    for (int i = 0; i < std::min(static_cast<int>(roster0.size()), spawnBatch); ++i) {
        spawnObject(i, roster0[static_cast<std::size_t>(i)], 0);
        ++spawnCount[0];
    }
    // The bonus is in thousandths: 250 adds a quarter.
    if (const int bonus = host.supportBonus(); bonus >= 1)
        supportDamage = static_cast<std::int64_t>(static_cast<double>(supportDamage) +
                                                  static_cast<double>(supportDamage) * bonus / 1000);
}

void ActionLayer::initOtherObjects()
{
    const auto& roster = vecActionGster[1];
    for (int i = 0; i < std::min(static_cast<int>(roster.size()), spawnBatch); ++i) {
        spawnObject(i, roster[static_cast<std::size_t>(i)], 1);
        ++spawnCount[1];
    }
}

// Enters a fighter just off the screen at its street's lane and sends it towards the march target.
// street may exceed 2; it wraps to one of three lanes for x and jitter, while the full number sets
// the height. Attackers from behind in defence start on the player's side and use that side's
// march target.
AObject* ActionLayer::spawnObject(int street, stGangsterData* record, int side)
{
    AObject* fighter = AObject::allocObject(record, side);
    fighter->setSpawnMode(0);
    const int lane = ((street % 3) + 3) % 3;
    float x = spawnX[side][lane];
    const bool behind = side == 1 && gameMode == battleMode::defence && entersFromBehind();
    if (behind) {
        x = spawnX[0][lane] - ambushShift();
        fighter->setSpawnMode(1);
    } else if (side == 1 && gameMode == battleMode::defence)
        x += defenceSpawnX;
    else if (side == 1 && gameMode >= battleMode::versus && !isOutgoing())
        x += versusSpawnX;
    // The x is meant on the screen, so it goes through world space into the camera node; otherwise
    // a scrolled camera would shift the entry point.
    const engine::Vec2 local = cameraNode->convertToNodeSpace(convertToWorldSpace({x, 0}));
    float y = AObject::getObjectPosY(street);
    const long jitter = lrand48() % 10;
    // Lane 0 shifts by -5 to 4, lane 1 by 0 to 9 and lane 2 by -9 to 0, so fighters of one street
    // do not all stand on the same height.
    y += lane == 0   ? static_cast<float>(jitter - 5)
         : lane == 1 ? static_cast<float>(jitter)
                     : -static_cast<float>(jitter);
    fighter->setPosition(local.x, y);
    fighter->setTargetPos({marchTarget[behind ? 0 : static_cast<std::size_t>(side)], AObject::getObjectPosY(street)});
    fighter->setStreetType(street);
    // The height must be set by now, because addObject takes the drawing order from it.
    addObject(street, fighter);
    lastSpawned[static_cast<std::size_t>(side)].push_back(fighter);
    fighter->setScale(record->isBeBoss() ? bossScalePercent / 100.0f : 1.0f);
    return fighter;
}

// Spawns up to spawnBatch more fighters of one side when its timer is due. The timer also runs
// while enemySpawnStarted is false, so the enemies may come at the first tick after it is set.
void ActionLayer::spawnTick(int side, float dt)
{
    const auto index = static_cast<std::size_t>(side);
    spawnTimer[index] += dt;
    bool ready = side == 1 && gameMode == battleMode::rounds ? enemySpawnStarted && spawnTimer[1] >= spawnInterval
                                                             : spawnTimer[index] >= spawnInterval;
    if (side == 1 && gameMode == battleMode::defence) {
        ready = spawnTimer[1] >= (defencePattern == 2 ? defenceFastSpawn : defenceSpawn);
        // Breaks 1 and 2 hold the attackers back; 3 lets them come again and returns to 0 with the
        // first batch that is due.
        if (defenceBreak == 1 || defenceBreak == 2)
            ready = false;
        else if (ready && defenceBreak == 3)
            defenceBreak = 0;
    }
    if (!ready)
        return;
    const auto& roster = vecActionGster[index];
    // With 12 in the roster, 10 already out and a batch of 5, the limit is 12 and the last 2 come.
    const int limit = std::min(static_cast<int>(roster.size()), spawnCount[index] + spawnBatch);
    lastSpawned[index].clear();
    while (spawnCount[index] < limit) {
        if (stGangsterData* record = roster[static_cast<std::size_t>(spawnCount[index])])
            spawnObject(spawnCount[index] % streetCount, record, side);
        // Counted even when the roster entry is null; otherwise the loop would stay on that entry
        // for good.
        ++spawnCount[index];
    }
    spawnTimer[index] = 0;
}

void ActionLayer::addObject(int, engine::Node* node)
{
    // A lower y gets a higher order and so stands in front: y 300 gives 108100000 and y 299.5
    // gives 108105000. The factor 10000 keeps fractions of y apart.
    objectLayer->addChild(node, 111100000 - static_cast<int>(node->getPositionY() * 10000));
}

void ActionLayer::addChildBullet(ABullet* bullet, AObject* shooter, engine::Vec2 point)
{
    bullet->setHeightOffset(point.y);
    const engine::Vec2 local = objectLayer->convertToNodeSpace(shooter->convertToWorldSpace(point));
    bullet->setPosition(local);
    // The same scale as addObject, so bullets sort among the fighters by height.
    objectLayer->addChild(bullet, 111100000 - static_cast<int>(local.y * 10000));
}

void ActionLayer::addChildStreetEffect(int, engine::Node* node, engine::Vec2 point)
{
    node->setPosition(point);
    // A far smaller order than the fighters have, which puts street effects behind them; among
    // themselves the lower one is in front.
    objectLayer->addChild(node, static_cast<int>(10000 - point.y));
}

// drop may be null: the gold is then credited at once instead of being handed to the drop.
// roundGold counts it in both cases.
void ActionLayer::addChildDropEntity(ADropEntity* drop, AObject* fighter)
{
    if (drop) {
        drop->setPosition(fighter->getPosition());
        objectLayer->addChild(drop, static_cast<int>(10000 - fighter->getPositionY()));
    }
    const double gold =
        static_cast<double>(killGoldBase(gameMode, roundValue / 10, stage ? stage->balanceRate : 0, defenceKills));
    auto amount = static_cast<std::int64_t>(gold * UserDataManager::battleToolBuffRate);
    if (GameMaster::globalBuffGoldup > 1)
        amount = rules::scaled(amount, GameMaster::globalBuffGoldup);
    amount = AUtil::randVariable(amount, 0.1);
    if (drop) {
        drop->drop(amount);
    } else {
        UserDataManager::getInstance()->addGold(amount);
        goldChanged = true;
    }
    roundGold += amount;
}

// Versus and the modes above it pay a flat 250. In defence the fifth kill, with 4 before it, pays
// 5000. Round 30 pays 30 * 250 * 3 = 22500; round 200 is a multiple of both 100 and 10, so with a
// balanceRate of 2 it pays 50000 * 2 * 3 = 300000.
std::int64_t ActionLayer::killGoldBase(int mode, std::int64_t round, double balanceRate, int defenceKills)
{
    if (mode >= battleMode::versus)
        return goldPerRound;
    if (mode == battleMode::defence)
        return (static_cast<std::int64_t>(defenceKills) + 1) * defenceKillGold;
    double gold = static_cast<double>(round * goldPerRound);
    if (round % hundredthRound == 0)
        gold *= balanceRate;
    if (round % tenthRound == 0)
        gold *= 3;
    return static_cast<std::int64_t>(gold);
}

// From round 57 a win leads to 58, or to 60 with a skip or an ability round; with both, the step
// is 20, which from 65 gives 80. A loss goes back 1, or 10 in ability rounds, but not below round
// 1.
std::int64_t ActionLayer::nextRound(std::int64_t round, bool won, bool skip, bool abilityRound)
{
    if (!won)
        return std::max<std::int64_t>(round - (abilityRound ? 10 : 1), 1);
    if (skip && abilityRound)
        return nextMultiple(round, 20);
    if (skip || abilityRound)
        return nextMultiple(round, 10);
    return round + 1;
}

// Everything taken from battleResult, roundGold and battleTime has to be read before the reset at
// the end, since dataSet puts them back to their starting values.
void ActionLayer::endRoundComplete()
{
    auto* user = UserDataManager::getInstance();
    if (GameMaster::globalBuffLevelup == 2)
        host.allLevelup();
    const std::int64_t round = user->getRoundValue();
    if (round > roundTurnMax) {
        roundTurnMax = round;
        user->setRoundTurnMax(static_cast<int>(round));
    }

    // Held at 90 percent, so a skip never becomes certain however high the value grows.
    const int skipChance = std::min(UserDataManager::roundAddValue.get(), roundSkipLimit);
    const bool skip = skipChance >= 1 && lrand48() % 100 < skipChance;
    const bool abilityRound = GameMaster::globalBuffAbilityRound == 2;
    const std::int64_t next = nextRound(round, battleResult == 1, skip, abilityRound);
    // The round is stored as an int: one past its top stays at the top instead of wrapping below zero.
    user->setRoundValue(static_cast<int>(std::clamp<std::int64_t>(next, 1, std::numeric_limits<int>::max())));
    user->setRoundSum(user->roundSum.get() + 1);
    if (next > user->getRoundMax())
        user->setRoundMax(next);
    user->setQuestInfo(2, next, false, true);

    // The counter starts at 0, so the first round end saves, then every tenth after it. It comes
    // after the new round is stored, so the saved state includes it.
    if (roundEndCounter % saveEveryRounds == 0) {
        user->saveUserInfo(true, false, true);
        user->saveGangsterInfo(true, false, true);
    }
    roundEndCounter = std::max(roundEndCounter + 1, 0);

    roundGoldHistory.push_back({roundGold, battleTime});
    if (static_cast<int>(roundGoldHistory.size()) >= averageAfterRounds) {
        double gold = 0;
        double seconds = 0;
        for (const stRoundGetGold& entry : roundGoldHistory) {
            gold += static_cast<double>(entry.gold);
            seconds += entry.seconds;
        }
        // Gold per second over three rounds: 12000 gold in 40 seconds gives 300. Zero seconds
        // gives 0 instead of a division by zero, and the cap keeps the cast to int in range.
        const double average = seconds > 0 ? std::trunc(gold / seconds) : 0;
        user->setRoundGoldAverage(
            static_cast<int>(average > static_cast<double>(largestAverage) ? largestAverage : average));
        roundGoldHistory.clear();
    }
    bestRoundGold = std::max(bestRoundGold, roundGold);

    resetActionLayer();
    dataSet(false);
    removeChildByTag(fadeTag);
    host.startRound();
}
