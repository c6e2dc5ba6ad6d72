#include "battle/ActionLayer.h"

#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <stdexcept>

FightOverlay* ActionLayer::overlay = nullptr;
std::function<const stOutgoingWave&(int index)> OutgoingCampaign::waveAt;
std::function<int()> OutgoingCampaign::waveCount;
std::function<void()> OutgoingCampaign::completed;

namespace act = engine::act;

namespace {

constexpr float fightFadeSeconds = 1.0f;
constexpr int outgoingEnd = 5;
/// A wave's enemies fight at this level, so that their enhancement and the wave's figures set their strength.
constexpr int waveEnemyLevel = 1;
/// How much taller the road of the group fight is than an ordinary street's.
constexpr float groupRoadScale = 4.6f;
constexpr float groupBackRise = 0;
constexpr const char* victorySound = "sfx_ui_victory";
constexpr const char* failedSound = "sfx_ui_failed";

} // namespace

stGangsterData* ActionLayer::allocWaveData(const stMatchPlayer& entry, const stFightFigures& figures, bool boss)
{
    const stGangster* row = DataLoader::getInstance()->getGangsterData(entry.id);
    if (!row)
        return nullptr;
    stGangsterData& record = *AObject::allocRecord();
    record.uid = static_cast<std::uint64_t>(row->id);
    record.row = row;
    record.uidText = std::to_string(row->id);
    const int rarity = std::clamp(entry.r, 1, 9);
    record.rarity.set(rarity);
    record.rarityPlain = rarity;
    record.line = record.linePvP = entry.p;
    record.setLevel(waveEnemyLevel);
    record.enhance.set(entry.e);
    record.enhancePlain = entry.e;
    record.passiveId.set(entry.pi);
    record.passiveIdPlain = entry.pi;
    record.passiveValue.set(entry.pv);
    record.passiveValuePlain = entry.pv;
    const int marker = boss ? bossMarker : entry.bb;
    record.beBoss.set(marker);
    record.beBossPlain = marker;
    AObject::applyStatRule(record, waveEnemyLevel + entry.e, figures.ta, figures.th, figures.ts);
    return &record;
}

void ActionLayer::startOutgoing(bool group)
{
    stopActionByTag(fadeTag);
    removeChildByTag(fadeTag);
    resetActionLayer();
    gameMode = group ? battleMode::outgoingGroup : battleMode::outgoingClub;
    outgoingEnded = false;
    setUpOutgoing();
    engine::ColorLayer* black = addFadeLayer(1.0f);
    black->setOpacity(255);
    black->runAction(act::sequence({act::fadeOut(fightFadeSeconds), act::removeSelf()}));
    resumeBGM();
    host.showStartRoundEffect(gameMode, 0);
}

void ActionLayer::spreadGroundOverScreen()
{
    // The group fight's nine streets run up the whole screen: the road grows to hold them, the shop fronts stand
    // above it.
    float frontHeight = 0;
    for (auto& tile : frontTiles) {
        frontHeight = tile->getContentSize().height;
        tile->setScale(1, groupRoadScale);
    }
    for (auto& tile : backTiles)
        tile->setPositionY(frontHeight * (groupRoadScale - 1) + groupBackRise);
}

void ActionLayer::setUpOutgoing()
{
    AObject::dataPoolIndex = AObject::medalPoolIndex = 0;
    deathCount = {};
    battleResult = 2;
    battleTime = 0;
    roundGold = 0;
    enemySpawnStarted = true;
    marchTarget[2] = roundFrontLine;
    DataLoader* loader = DataLoader::getInstance();
    buildGround(loader->getStageListData());
    if (gameMode == battleMode::outgoingGroup)
        spreadGroundOverScreen();

    // Only the gangsters that are not at work fight.
    std::array<std::vector<stGangsterData*>, 3> own;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        stGangsterData* record = gangster.get();
        if (!record->row || record->part != assignment::none)
            continue;
        fileByLine(own, record, record->line, true);
        record->attackPlain = record->attack.get();
        record->skillPlain = record->skill.get();
    }
    auto& roster = vecActionGster[0];
    roster.clear();
    for (auto& line : own)
        roster.insert(roster.end(), line.begin(), line.end());
    for (std::size_t i = 0; i < roster.size(); ++i)
        roster[i]->battleSlot = static_cast<int>(i);

    outgoingWaveCount = OutgoingCampaign::waveCount ? OutgoingCampaign::waveCount() : 0;
    outgoingWaveIndex = 0;
    if (!loadWave(0)) {
        // Without waves there is nothing to fight: the fight ends lost at once.
        battleResult = 0;
        startOutgoingComplete();
        return;
    }
    if (overlay)
        overlay->readyFight(0);
}

bool ActionLayer::loadWave(int index)
{
    if (!OutgoingCampaign::waveAt || index >= outgoingWaveCount)
        return false;
    const stOutgoingWave* wave = nullptr;
    try {
        wave = &OutgoingCampaign::waveAt(index);
    } catch (const std::out_of_range&) {
        return false;
    }
    FightFigures::current = wave->figures;
    const bool boss = index + 1 >= outgoingWaveCount;
    std::array<std::vector<stGangsterData*>, 3> lines;
    for (const stMatchPlayer& entry : wave->gster)
        if (stGangsterData* record = allocWaveData(entry, wave->figures, boss))
            fileByLine(lines, record, record->line, false);
    auto& enemies = vecActionGster[1];
    enemies.clear();
    for (auto& line : lines)
        enemies.insert(enemies.end(), line.begin(), line.end());
    for (std::size_t i = 0; i < enemies.size(); ++i)
        enemies[i]->battleSlot = static_cast<int>(i);
    spawnCount[1] = 0;
    spawnTimer[1] = 0;
    deathCount[1] = 0;
    waveTalks = wave->talk;
    waveStartTime = battleTime;
    outgoingWaveIndex = index;
    return true;
}

void ActionLayer::judgeOutgoing(int side)
{
    if (side == 1 && outgoingWaveIndex + 1 < outgoingWaveCount) {
        // The wave is beaten: the next one comes on.
        battleResult = 2;
        for (auto& targets : targetObject)
            targets.clear();
        if (loadWave(outgoingWaveIndex + 1)) {
            if (overlay)
                overlay->nextWave(outgoingWaveIndex);
            return;
        }
        battleResult = 1;
    }
    startOutgoingComplete();
}

void ActionLayer::talkTick()
{
    if (!overlay || battleResult != 2)
        return;
    for (stOutTalk& talk : waveTalks) {
        if (talk.shown || battleTime - waveStartTime < talk.dt)
            continue;
        talk.shown = true;
        overlay->showInfoBox(talk);
    }
}

void ActionLayer::startOutgoingComplete()
{
    if (outgoingEnded)
        return;
    outgoingEnded = true;
    const bool won = battleResult == 1;
    if (battleResult == 2)
        battleResult = 0;
    engine::ColorLayer* black = addFadeLayer(1.0f);
    black->runAction(act::fadeIn(fightFadeSeconds));
    if (overlay)
        overlay->endFight(won);
    DataLoader::getInstance()->playSound(won ? victorySound : failedSound);
    if (won && OutgoingCampaign::completed)
        OutgoingCampaign::completed();
    returnToRounds(fightFadeSeconds, outgoingEnd);
}

void ActionLayer::returnToRounds(float fadeSeconds, int endMode)
{
    // Back to the ordinary rounds once the screen is black.
    stopActionByTag(fadeTag);
    runAction(act::after(fadeSeconds,
                         [this, endMode] {
                             gameMode = endMode;
                             resetActionLayer();
                             dataSet(false);
                             removeChildByTag(fadeTag);
                             host.startRound();
                         }),
              fadeTag);
}
