#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "state/PlayerRecords.h"

std::vector<stWarWave> FightTeams::vWarWave;
int FightTeams::waveStep = 0;
int FightTeams::guidWar = 0;
std::string FightTeams::gnameWar;
std::map<std::string, int> FightTeams::mapCaptive;

namespace act = engine::act;

namespace {

/// Seconds between one defender's fall and the next one's coming on.
constexpr float nextDefenderDelay = 1.5f;
/// While the next defender comes on, the camera follows the gang more closely.
constexpr float switchingScrollThreshold = 100;
constexpr float fightScrollThreshold = 300;
/// A defender fighting in its home region counts its vital share twice.
constexpr double homeVitalFactor = 2;

} // namespace

const stWarWave* FightTeams::getWarWave(int step)
{
    if (step < 0 || step >= static_cast<int>(vWarWave.size()))
        return nullptr;
    waveStep = step;
    return &vWarWave[static_cast<std::size_t>(step)];
}

void FightTeams::resetWar()
{
    vWarWave.clear();
    waveStep = 0;
    guidWar = 0;
    gnameWar.clear();
    mapCaptive.clear();
}

bool ActionLayer::isLastWave() const
{
    return outgoingWaveIndex + 1 >= static_cast<int>(FightTeams::vWarWave.size());
}

void ActionLayer::initWarMyObjects(bool oneOfEachId)
{
    std::array<std::vector<stGangsterData*>, 3> own;
    warLeader = nullptr;
    for (stGangsterData* record : ownFighters(oneOfEachId, true)) {
        fileByLine(own, AObject::allocPvPData(record), record->linePvP, true);
        // The last of the most enhanced leads; the elite war has no leader.
        if (!oneOfEachId && (!warLeader || record->enhance.get() >= warLeader->enhance.get()))
            warLeader = record;
    }
    fillRoster(0, own);
}

bool ActionLayer::loadWarDefender(bool oneOfEachId)
{
    vecActionGster[1].clear();
    warWave = FightTeams::getWarWave(outgoingWaveIndex);
    if (!warWave)
        return false;
    // The defender's figures stand for the other side; the attack's own critical figures stay.
    stFightFigures figures = warWave->figures;
    figures.acp = FightFigures::current.acp;
    figures.acd = FightFigures::current.acd;
    FightFigures::current = figures;
    const bool atHome = warRegion && warWave->home == warRegion->key;
    FightFigures::vitalRate.set(warWave->vital / 100 * (atHome ? homeVitalFactor : 1));
    fillOtherRoster(warWave->gster, oneOfEachId);
    return true;
}

bool ActionLayer::initWarOtherObjects()
{
    if (!loadWarDefender(host.warKind() == eliteWarKind))
        return false;
    spawnFirstBatch(1);
    return true;
}

bool ActionLayer::checkWarComplete()
{
    if (waveSwitching)
        return false;
    if (isLastWave())
        return true;
    waveSwitching = true;
    ++outgoingWaveIndex;
    scrollThreshold = switchingScrollThreshold;
    host.showStartRoundEffect(battleMode::war, outgoingWaveIndex);
    runAction(act::after(nextDefenderDelay,
                         [this] {
                             scrollThreshold = fightScrollThreshold;
                             parallaxRate = 0.25f;
                             spawnCount[1] = 0;
                             deathCount[1] = 0;
                             scrollBase = 0.6f;
                             cameraNudge = 0;
                             // Without a next defender the fight waits for its overlay to end it.
                             if (!initWarOtherObjects())
                                 return;
                             resetPlayerObject();
                             waveSwitching = false;
                             host.nextWarWave(outgoingWaveIndex, *warWave);
                         }),
              waveStepTag);
    return false;
}

void ActionLayer::resetPlayerObject()
{
    for (const AObject::Ref& fighter : AObject::objects[0])
        fighter->resetInitObject();
}
