/*
 * Stages a practice fight between two teams supplied through PracticeTeams::team, with gangsters
 * built from table rows instead of the player's own records. startSimul prepares the screen and
 * calls dataSetSimul, which resets the fight state, builds the ground and fills both rosters;
 * startSimulComplete ends it and goes back to the rounds through returnToRounds. The outgoingEnded
 * flag is shared with the campaign fight and is cleared at each start.
 */
#include "battle/ActionLayer.h"
#include "battle/FightConstants.h"

#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "state/PlayerRecords.h"

std::function<std::vector<const stSimulationInfo*>(int team)> PracticeTeams::team;

namespace act = engine::act;

namespace {

using fight::practiceEnd;

constexpr int practiceRarity = 5;
constexpr int practiceLevel = 1;
constexpr int practiceEnhance = 1000;
/// The practice stats: the table's base times these, times the wave figures.
constexpr std::int64_t practiceBase = 1001;
constexpr std::int64_t attackFactor = 2;
constexpr std::int64_t healthFactor = 11;

} // namespace

// Builds a record with fixed rarity, level and enhancement. A base attack of 10 gives 10 * 1001 *
// 2 = 20020 and a base health of 10 gives 110110, before the wave figures scale them. The uid is
// the table id, so two units of the same gangster share it.
stGangsterData* ActionLayer::allocSimulData(const stGangster* row, int position)
{
    stGangsterData& record = *AObject::allocRecord();
    record.uid = static_cast<std::uint64_t>(row->id);
    record.row = row;
    record.uidText = std::to_string(row->id);
    record.rarity.set(practiceRarity);
    record.rarityPlain = practiceRarity;
    record.setLevel(practiceLevel);
    record.enhance.set(practiceEnhance);
    record.enhancePlain = practiceEnhance;
    record.line = record.linePvP = position < 0 || position > stMatchPlayer::lastPosition ? 0 : position;
    const stFightFigures& figures = FightFigures::current;
    const auto stat = [](int base, std::int64_t factor, float rate) {
        return static_cast<std::int64_t>(static_cast<double>(base * practiceBase * factor) * rate);
    };
    record.attackPlain = stat(row->atk, attackFactor, figures.ta);
    record.skillPlain = stat(row->special, attackFactor, figures.ts);
    record.hpPlain = stat(row->health, healthFactor, figures.th);
    record.attack.set(record.attackPlain);
    record.skill.set(record.skillPlain);
    record.hp.set(record.hpPlain);
    return &record;
}

void ActionLayer::startSimul()
{
    stopActionByTag(fadeTag);
    removeChildByTag(fadeTag);
    resetActionLayer();
    gameMode = battleMode::practice;
    outgoingEnded = false;
    host.hideTopMenu();
    host.lowerBottomPanel(fight::loweredGround);
    backLayer->setPosition(0, groundOffsetY + fight::loweredGround);
    // Has to come before dataSetSimul: allocSimulData multiplies by these figures, and those of an
    // earlier fight would still be in place.
    FightFigures::current = stFightFigures{};
    dataSetSimul();
    engine::ColorLayer* black = addFadeLayer(1.0f);
    black->setOpacity(255);
    black->runAction(act::sequence({act::fadeOut(fight::fadeSeconds), act::removeSelf()}));
    resumeBGM();
    host.showStartRoundEffect(gameMode, 0);
}

void ActionLayer::dataSetSimul()
{
    AObject::dataPoolIndex = AObject::medalPoolIndex = 0;
    deathCount = {};
    battleResult = 2;
    battleTime = 0;
    enemySpawnStarted = true;
    marchTarget[2] = roundFrontLine;
    buildGround(DataLoader::getInstance()->getStageListData());
    initSimulObjects();
    if (overlay)
        overlay->readyFight(0);
}

void ActionLayer::initSimulObjects()
{
    for (int side = 0; side < fighter::sides; ++side) {
        std::array<std::vector<stGangsterData*>, 3> lines;
        if (PracticeTeams::team)
            for (const stSimulationInfo* unit : PracticeTeams::team(side))
                if (unit && unit->gangster)
                    fileByLine(lines, allocSimulData(unit->gangster, unit->p), unit->p, true);
        auto& roster = vecActionGster[static_cast<std::size_t>(side)];
        roster.clear();
        for (auto& line : lines)
            roster.insert(roster.end(), line.begin(), line.end());
        for (std::size_t i = 0; i < roster.size(); ++i)
            roster[i]->battleSlot = static_cast<int>(i);
    }
}

// Runs once per fight. An undecided result counts as lost, and won is read before that change.
void ActionLayer::startSimulComplete()
{
    if (outgoingEnded)
        return;
    outgoingEnded = true;
    const bool won = battleResult == 1;
    if (battleResult == 2)
        battleResult = 0;
    if (overlay)
        overlay->endFight(won);
    engine::ColorLayer* black = addFadeLayer(1.0f);
    black->runAction(act::fadeIn(fight::fadeSeconds));
    returnToRounds(fight::fadeSeconds, practiceEnd);
}
