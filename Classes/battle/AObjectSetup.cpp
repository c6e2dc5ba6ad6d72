/*
 * Builds enemy records from stage and fighter rows, and turns a fighter's record into the live
 * figures it fights with. allocOtherData takes a blank record from the pool and fills its stats
 * through applyStatRule; initObject reads a record, the fight mode and the bonuses of both sides
 * to set speeds, delays, reach, rates and health. The order matters: side rates come first, then
 * applyTimingBonuses, then settleRates, because the skill timer and the health are computed from
 * their results. resetInitObject repeats the rate steps for the player's fighters and leaves
 * health as it is.
 */
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <cmath>
#include <span>

using namespace fighter;

namespace {

/// Stages beyond this grow their enemies' enhance and rates.
constexpr long long lateStage = 5000;
constexpr double lateRateStep = 0.0001;
/// The rarity that shows the evolved look for the other side's fighters.
constexpr int enemyShownRarity = 9;
constexpr int balanceStageStep = 100;
/// The passive that shortens the skill's cool time by its value in percent.
constexpr int coolPassive = 5;
/// Cool-time medals never bring the cool time to nothing: at or below 0 it becomes this share.
constexpr double shortestCoolRate = 0.15;
/// A buff-time medal's value in percent of this many seconds lengthens buffs and dealt debuffs.
constexpr double buffTimeMedalSeconds = 7;

/// The player's fighters weaken late in the game: from `start` on, by up to 80 %, then by up to 15 % more.
double lateWeakening(double value, double start, double span, double secondStart, double secondSpan)
{
    double rate = 1;
    // With the defence's figures (1000, 10000, 10000, 50000) a value of 6000 is half way through
    // the span and gives 1 - 0.5 * 0.8 = 0.6.
    if (value > start)
        rate = 1 - std::min((value - start) / span * 0.8, 0.8);
    // The two cuts are capped separately and add up, so the rate never falls below 1 - 0.8 - 0.15
    // = 0.05. With the defence's figures 11000 gives 1 - 0.8 - 0.003 = 0.197.
    if (value > secondStart)
        rate -= std::min((value - secondStart) / secondSpan * 0.15, 0.15);
    return rate;
}

} // namespace

// Hands out the next slot of the pool and grows the pool when the index has reached its end. The
// pool holds pointers, so growth does not move records already handed out. The pool keeps
// ownership: a record is destroyed once its slot is handed out again, so no fighter may still use
// it by then.
stGangsterData* AObject::allocRecord()
{
    if (dataPoolIndex >= dataPool.size())
        dataPool.push_back(std::make_unique<stGangsterData>());
    // Every builder starts from a blank record: a reused one must not carry an earlier fighter's medals or passive.
    auto& record = dataPool[dataPoolIndex++];
    record = std::make_unique<stGangsterData>();
    return record.get();
}

// Derives attack, health and skill from the row's base values, the sum of level and enhance, the
// rarity and the given rates. The record's row and rarityPlain must be set before the call.
void AObject::applyStatRule(stGangsterData& record, std::int64_t levelAndEnhance, double attackRate, double hpRate,
                            double skillRate)
{
    // The plain rarity: the other side's records show a grander look than their stats.
    const auto shown = static_cast<int>(record.rarityPlain);
    const double rarity = static_cast<double>(shown);
    // A smaller divisor makes the rarity count for more. Rarity 5 gives an attack factor of 5 / 5
    // + 1 = 2, rarity 8 gives 8 / 4 + 1 = 3 and rarity 9 gives 9 / 3 + 1 = 4; the health factors
    // are 11, 14 and 19.
    const double attackDivisor = shown == 8 ? 4 : shown == 9 ? 3 : 5;
    const double hpDivisor = shown == 8 ? 2 : shown == 9 ? 1 : 5;
    const double boss = record.isBeBoss() ? 2 : 1;
    const stGangster& row = *record.row;
    const auto rule = [&](double rarityTerm, int base, double rate) {
        const double product = static_cast<double>(levelAndEnhance * base) * boss;
        // The fraction is dropped twice, before and after the rate, and merging the steps would
        // change results. Rarity 7 with a sum of 3 and a base of 7 gives 2.4 * 21 = 50.4, cut to
        // 50; a rate of 2.5 then makes 125, where a single cut at the end would make 126.
        return static_cast<std::int64_t>(std::trunc(std::trunc(rarityTerm * product) * rate));
    };
    const std::int64_t attack = rule(rarity / attackDivisor + 1, row.atk, attackRate);
    const std::int64_t health = rule(rarity / hpDivisor + 10, row.health, hpRate);
    const std::int64_t skill = rule(rarity / attackDivisor + 1, row.special, skillRate);
    // Each stat is stored twice, guarded and plain, and both copies must be written together to
    // stay equal.
    record.attack.set(attack);
    record.attackPlain = attack;
    record.hp.set(health);
    record.hpPlain = health;
    record.skill.set(skill);
    record.skillPlain = skill;
}

// Makes the record of an enemy for a stage: the stage number serves as its level, and the stage
// row supplies enhance and rates. Both row pointers are read without a check, and the record keeps
// the fighter row's pointer, so that row must outlive it.
stGangsterData* AObject::allocOtherData(long long stageNumber, const stStage* stageRow, const stGangster* row)
{
    stGangsterData& record = *allocRecord();
    record.uid = static_cast<std::uint64_t>(row->id);
    record.row = row;
    record.uidText = std::to_string(row->id);
    record.rarityPlain = row->startRarity;
    record.rarity.set(enemyShownRarity);
    // Any street outside the three becomes the first.
    const int street = row->battleType < 0 || row->battleType > 2 ? 0 : row->battleType;
    record.line = record.linePvP = street;
    record.setLevel(static_cast<int>(stageNumber));
    int enhance = stageRow->enemyUpgrade;
    double attackRate = stageRow->atkRate;
    double hpRate = stageRow->hpRate;
    double skillRate = stageRow->skillRate;
    if (stageNumber > lateStage) {
        // The first late stage, 5001, adds nothing of its own: 5001 - 5001 leaves enemyUpgradeLv +
        // enemyUpgrade. Stage 6000 adds 999 to that, and its rates grow by 1000 * 0.0001 = 0.1.
        enhance = static_cast<int>(stageNumber + stageRow->enemyUpgradeLv + stageRow->enemyUpgrade - (lateStage + 1));
        const double growth = static_cast<double>(stageNumber - lateStage) * lateRateStep;
        attackRate += growth;
        hpRate += growth;
        skillRate += growth;
    }
    record.enhance.set(enhance);
    record.enhancePlain = enhance;
    applyStatRule(record, stageNumber + enhance, attackRate, hpRate, skillRate);
    // Only stages divisible by 100 are balanced, and a balanceRate of 0 means no balancing rather
    // than stats of 0. The scaling works on the finished stats, so it has to follow applyStatRule.
    if (stageNumber % balanceStageStep == 0 && stageRow->balanceRate != 0) {
        const auto balance = [&](std::int64_t value) { return rules::scaled(value, stageRow->balanceRate); };
        record.attackPlain = balance(record.attackPlain);
        record.hpPlain = balance(record.hpPlain);
        record.skillPlain = balance(record.skillPlain);
        record.attack.set(record.attackPlain);
        record.hp.set(record.hpPlain);
        record.skill.set(record.skillPlain);
    }
    return &record;
}

// The first medal of the type decides and later ones are not added. Empty slots and medals without
// a row are skipped; 0 can mean either no such medal or one with the value 0.
int AObject::medalValue(int medalType) const
{
    for (const stMedalData* medal : data->medals)
        if (medal && medal->row && medal->row->medalType == medalType)
            return medal->value.get();
    return 0;
}

// Sets the speed, delay and stat rates of the player's side. The caller must first restore range
// from the row, because the cut below works on the current value and would otherwise pile up with
// each call.
void AObject::applyOwnRates(int mode, float baseDelay, bool ranger, double growth)
{
    using User = UserDataManager;
    timeScale = static_cast<float>(User::speedToolBuffRate);
    delayScale = static_cast<float>(User::speedToolBuffValue);
    attackDelay = baseDelay - baseDelay * static_cast<float>(User::atkDelayBuffValue);
    if (mode >= battleMode::versus) {
        const stFightFigures& other = FightFigures::current;
        // Only what the opponent's slowing exceeds the player's own figure by counts, and it is
        // measured on the base delay. A base of 2, a buff of 0.2 and an excess of 0.2 give 2 - 0.4
        // + 0.4 = 2.
        if (const double slower = other.add - User::atkDelayDebuffValue; slower > 0)
            attackDelay += baseDelay * static_cast<float>(slower);
        attackRate = ranger ? other.lad : other.sad;
        hpRate = ranger ? other.lhd : other.shd;
        skillRate = ranger ? other.lsd : other.ssd;
        if (const double d = other.spdd - User::speedToolDebuffValue; d > 0) {
            timeScale = User::speedToolBuffRate - d;
            delayScale = User::speedToolBuffValue + d;
        }
        // The opponent's slowing can use up the player's speed bonus but cannot push a fighter
        // below normal speed here.
        timeScale = std::max(timeScale, 1.0);
        delayScale = std::min(delayScale, 1.0);
        faintRate = static_cast<float>(other.fd);
        if (range > 140)
            range -= range * static_cast<float>(other.lr);
        // Kept even for fighters whose own range is too short to be cut, because isUseSkill
        // shortens skill reaches by it.
        rangeReduction = static_cast<float>(other.lr);
    } else {
        // The defence weakens the gang with its kills, the other fights with their round.
        const double rate = mode == battleMode::defence ? lateWeakening(growth, 1000, 10000, 10000, 50000)
                                                        : lateWeakening(growth, 10000, 100000, 100000, 100000);
        attackRate = hpRate = skillRate = rate;
    }
    // This gives back part of the lost rates. The sum may pass 1 here; settleRates caps it
    // afterwards.
    if (User::reduceDebufffValue > 0) {
        attackRate += User::reduceDebufffValue;
        hpRate += User::reduceDebufffValue;
        skillRate += User::reduceDebufffValue;
    }
    coolRate = User::cooltimeToolBuffRate + (mode >= battleMode::versus ? FightFigures::current.tctd : 0);
}

// Readies a fighter for a fight, whether new or used before. It clears what an earlier fight may
// have left, so data and gangster must already be set, and a new per-fight field needs its reset
// here too.
void AObject::initObject()
{
    using User = UserDataManager;
    setVisible(true);
    attackTimer = 0;
    debuffKind.clear();
    debuffTimer.fill(0);
    debuffValue.fill(0);
    buffKind.clear();
    buffTimer.fill(0);
    buffValue.fill(0);
    stolenSkill = stolenAttack = 0;
    forcedMove = false;
    callDeathSourceEnhance = sleepSourceEnhance = 0;
    bombSource = nullptr;
    sacrificeReceived = deathSkillDone = summoned = resurrecting = false;
    summonCount = 0;
    areaReduction = 0;
    buffTimeBonus = debuffTimeBonus = 0;
    defenceUses = 0;
    defenceUseLimit = 3;
    coolRate = 1;
    faintRate = 0;
    rangeReduction = 0;
    range = gangster->range;
    const float baseDelay = gangster->atkDelay;
    attackDelay = baseDelay;

    const int mode = ActionLayer::gameMode;
    const ActionLayer* scene = ActionLayer::layer;
    // Integer division: round 57 counts as 5. Without a scene the value is 1.
    const std::int64_t wholeTens = scene ? scene->getRoundValue() / 10 : 1; // the rule counts whole tens of rounds
    // What makes a fight harder as it goes on: the defence's kills, or else the round.
    const double growth =
        mode == battleMode::defence ? (scene ? scene->defenceKills : 0) : static_cast<double>(wholeTens);
    const bool ranger = gangster->battleType == 2;

    if (country == 0) {
        buffTimeBonus = static_cast<float>(User::buffTimeUpBufffValue);
        facing = 1;
        if (hpBar)
            hpBar->setColor({63, 226, 0});
        applyOwnRates(mode, baseDelay, ranger, growth);
    } else {
        faintRate = static_cast<float>(User::faintDeBuffValue);
        // Only ranges above 140 are cut: 200 with a value of 0.1 becomes 180, while 140 stays as
        // it is.
        if (range > 140) {
            range -= range * static_cast<float>(User::longRangeValue);
            rangeReduction = static_cast<float>(User::longRangeValue);
        }
        facing = -1;
        if (hpBar)
            hpBar->setColor({226, 1, 0});
        if (mode >= battleMode::versus) {
            const stFightFigures& other = FightFigures::current;
            timeScale = other.spd;
            // The delay mirrors the speed around 1: a speed of 1.2 gives a delay scale of 0.8.
            delayScale = 2 - other.spd;
            attackDelay = baseDelay - baseDelay * static_cast<float>(other.ad);
            buffTimeBonus = static_cast<float>(other.bup);
            if (const double d = User::speedToolDebuffValue - other.spdd; d > 0) {
                timeScale -= d;
                delayScale += d;
            }
            if (const double slower = User::atkDelayDebuffValue - other.add; slower > 0)
                attackDelay += baseDelay * static_cast<float>(slower);
        } else {
            timeScale = delayScale = 1;
            const bool defence = mode == battleMode::defence;
            if (growth > (defence ? 2000 : 10000)) {
                // In the defence 5000 kills give 5000 / 20000 * 0.4 = 0.1, so speed 1.1 and delay
                // 0.9. The gain stops at 0.4, and the player's slowing is taken off afterwards.
                const double speedUp = std::min(growth / (defence ? 20000 : 100000) * 0.4, 0.4);
                timeScale = 1 + speedUp;
                delayScale = 1 - speedUp;
            }
            timeScale -= User::speedToolDebuffValue;
            delayScale += User::speedToolDebuffValue;
            attackDelay += baseDelay * static_cast<float>(User::atkDelayDebuffValue);
        }
        timeScale = std::max(timeScale, 1.0);
        delayScale = std::min(delayScale, 1.0);
        attackRate = ranger ? User::lAtkToolDebuffRate : User::sAtkToolDebuffRate;
        hpRate = ranger ? User::lHpToolDebuffRate : User::sHpToolDebuffRate;
        skillRate = ranger ? User::lSkillToolDebuffRate : User::sSkillToolDebuffRate;
        coolRate = mode >= battleMode::versus ? FightFigures::current.tct + User::cooltimeToolDebuffValue
                                              : 1 + User::cooltimeToolDebuffValue;
        if (mode >= battleMode::versus && FightFigures::current.rd > 0) {
            attackRate += FightFigures::current.rd;
            hpRate += FightFigures::current.rd;
            skillRate += FightFigures::current.rd;
        }
    }
    // The flip must come before the skeleton is turned, since the root scale is the negative of
    // facing.
    if (spawnMode == 1)
        facing = -facing;
    if (skeleton)
        skeleton->setRootScaleX(-facing);

    // An enemy outside the versus modes skips this, so its passive and medals do not change its
    // cool rate or buff time.
    if (country == 0 || mode >= battleMode::versus)
        applyTimingBonuses();
    const float startShare = (gangster->skillMask & skillType::SupportReturn) ? 0.75f : 0.5f;
    // The timer counts up to skillCool * coolRate, so a new fighter has part of the wait behind
    // it. A cool time of 10 at a rate of 0.8 needs 8 and starts at 4, or at 6 for SupportReturn.
    skillTimer = startShare * gangster->skillCool * static_cast<float>(coolRate);
    // isUseSkill refuses while this is 0, so a fighter without the Magic bit cannot use its skill
    // until something else sets it.
    skillCharging = (gangster->skillMask & skillType::Magic) ? 1 : 0;
    if ((country == 0 && mode == battleMode::defence) || mode == battleMode::practice)
        defenceUseLimit = 100;

    double health = static_cast<double>(data->hpPlain);
    if (mode == battleMode::rounds && country == 0 && GameMaster::globalBuffAbilityup > 1)
        health *= GameMaster::globalBuffAbilityup;
    if (mode == battleMode::war || mode == battleMode::real)
        health *= country == 0 ? UserDataManager::getInstance()->vitalRate.get() : FightFigures::vitalRate.get();
    // Must run before the health is computed, because it still changes hpRate.
    settleRates();

    hp = static_cast<std::int64_t>(health * hpRate);
    maxHp = hp;
    if (hpBar)
        hpBar->setPercent(100);
    if (hpBarBack)
        hpBarBack->setVisible(false);
    // maxHp is already set, so a resurrected fighter starts with half health on a full-length bar.
    if (data->resurrected) {
        hp = maxHp / 2;
        updateHpBar();
        if (hpBarBack)
            hpBarBack->setVisible(true);
    }
    if (skeleton)
        skeleton->setVisible(true);
    if (shadow)
        shadow->setVisible(true);
    if (attackEffect)
        attackEffect->setVisible(false);
    if (timeScale != 1 && skeleton)
        skeleton->setTimeScale(static_cast<float>(timeScale));
    moveSpeed = ObjectMoveSpeed[static_cast<std::size_t>(country)];
    savedAttack = data->attackPlain;
    savedSkill = data->skillPlain;
}

void AObject::settleRates()
{
    if (data->passiveId.get() == 14) {
        const double share = data->passiveValue.get() * 0.01;
        for (double* rate : {&attackRate, &hpRate, &skillRate})
            if (*rate != 1)
                *rate += (1 - *rate) * share;
    }
    for (double* rate : {&attackRate, &hpRate, &skillRate})
        *rate = std::min(*rate, 1.0);
}

// Recomputes range, delays and rates from the row and the current bonuses. It tests baseCountry,
// not the current country, and does nothing for a fighter without a row or record.
void AObject::resetInitObject()
{
    if (baseCountry != 0 || !gangster || !data)
        return;
    range = gangster->range;
    attackDelay = gangster->atkDelay;
    const ActionLayer* scene = ActionLayer::layer;
    const double round = scene ? static_cast<double>(scene->getRoundValue() / 10) : 1;
    applyOwnRates(ActionLayer::gameMode, gangster->atkDelay, gangster->battleType == 2, round);
    applyTimingBonuses();
    settleRates();
    // A slow that is still running holds the new speeds down until it ends.
    if (debuffKind[debuff::speed] != 0)
        shiftSlow(true);
    if (timeScale != 1 && skeleton)
        skeleton->setTimeScale(static_cast<float>(timeScale));
}

void AObject::applyTimingBonuses()
{
    if (data->passiveId.get() == coolPassive)
        coolRate -= data->passiveValue.get() / 100.0;
    for (const stMedalData* medal : data->medals) {
        if (!medal || !medal->row)
            continue;
        const double value = medal->value.get() * 0.01;
        if (medal->row->medalType == MedalType::CoolTime) {
            coolRate -= value;
            // A rate of 0.3 less a medal of 0.4 would be -0.1 and becomes 0.15. Without this the
            // skill timer's goal would be 0 or less, and the skill would be ready at once every
            // time.
            if (coolRate <= 0)
                coolRate = shortestCoolRate;
        } else if (medal->row->medalType == MedalType::BuffDebuffUp) {
            // A medal value of 10 gives 0.1 * 7 = 0.7 seconds.
            debuffTimeBonus = static_cast<float>(value * buffTimeMedalSeconds);
            buffTimeBonus += debuffTimeBonus;
        }
    }
}

// Measures the way to targetPos and also updates facing and heading, so a call changes where the
// fighter looks and which way it is set to go. targetPos must be current before the call.
float AObject::getTargetDistance()
{
    const engine::Vec2 d{targetPos.x - getPositionX(), targetPos.y - getPositionY()};
    const float newFacing = d.x > 0 ? 1.0f : d.x < 0 ? -1.0f : 0.0f;
    // A facing of 0 keeps the skeleton as it was; otherwise the root turns to the new way.
    if (newFacing != facing && newFacing != 0 && skeleton)
        skeleton->setRootScaleX(-newFacing);
    facing = newFacing;
    const float length = std::hypot(d.x, d.y);
    // On the very spot of the target the old heading stays, which avoids a division by 0.
    if (length > 0)
        heading = {d.x / length, d.y / length};
    return length;
}

// Gives the height of a street in the current mode's layout. Numbers past the end wrap around and
// negative ones take the first: with eleven streets, street 13 is entry 2, which is 710 before
// scaling.
float AObject::getObjectPosY(int street)
{
    struct Streets {
        std::span<const float> heights;
        bool scaled;
    };
    static constexpr float eleven[] = {630, 550, 710, 470, 790, 390, 870, 310, 950, 230, 1030};
    static constexpr float ten[] = {660, 580, 740, 500, 820, 420, 900, 340, 980, 260};
    static constexpr float nine[] = {860, 700, 540, 380, 300, 460, 620, 780, 940};
    static constexpr float five[] = {130, 80, 180, 30, 230};
    static constexpr float three[] = {80, 30, 130};
    Streets streets{three, false};
    switch (ActionLayer::gameMode) {
    case 22: streets = {eleven, true}; break;
    case 24:
    case 25: streets = {ten, true}; break;
    case 27: streets = {nine, true}; break;
    case 23:
    case 26:
    case 28: streets = {five, false}; break;
    default: break;
    }
    const auto count = static_cast<int>(streets.heights.size());
    // The span only points at its table, so the tables have to stay static.
    const float y = streets.heights[static_cast<std::size_t>(street < 0 ? 0 : street % count)];
    return streets.scaled ? y * ActionLayer::laneScale : y;
}
