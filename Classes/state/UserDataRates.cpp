/*
 * Turns the tools and gangsters a player owns into the static rates of UserDataManager.
 * setToolBuffRate adds up the tool points, holds most sums at a cap, turns much of the excess into
 * HP points and assigns the rates from the result. It then calls setGangsterSetBuffRate, which
 * adds the set bonuses on top of those fresh rates, so the order of the two steps matters.
 * resetBuffRates puts the rates back to neutral values between sessions.
 */
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

/// Extra HP points for each point above a cap.
constexpr std::int64_t excessHp = 3;
// Tool and set values are whole percent points, so 25 points become 0.25.
constexpr double percent = 100.0;
constexpr float baseWalkSpeed = 150;
/// A set counts only while every member is owned 1 to 99 times.
constexpr int maxSetCount = 99;
// One above maxSetCount, so a set with no counted member stays at 100 and fails the range check.
constexpr int setCountStart = 100;
constexpr double buffTimePerSetValue = 6;

/// The sums of every tool field, each count times the tool's value.
struct ToolSums {
    std::int64_t atk = 0, health = 0, special = 0, goldSupplyBattle = 0, goldSupplyArea = 0, markSupplyReborn = 0,
                 criProb = 0, criDmg = 0, cooltime = 0, speed = 0, shortAtkDebuff = 0, longAtkDebuff = 0,
                 shortHpDebuff = 0, longHpDebuff = 0, shortSkillDebuff = 0, longSkillDebuff = 0, criProbDebuff = 0,
                 cooltimeDebuff = 0, speedDebuff = 0, criDmgDebuff = 0, atkDelay = 0, atkDelayDebuff = 0, gibu = 0,
                 faint = 0, boxSkull = 0, longRange = 0, knock = 0, roundAdd = 0;

    // The 64-bit count makes the products 64 bits wide as well, so large stacks do not overflow an
    // int. A new field needs a line here as well as in the list above.
    void add(const stTool& tool, std::int64_t count)
    {
        atk += count * tool.atk.get();
        health += count * tool.health.get();
        special += count * tool.special.get();
        goldSupplyBattle += count * tool.goldSupplyBattle.get();
        goldSupplyArea += count * tool.goldSupplyArea.get();
        markSupplyReborn += count * tool.markSupplyReborn.get();
        criProb += count * tool.criProb.get();
        criDmg += count * tool.criDmg.get();
        cooltime += count * tool.cooltime.get();
        speed += count * tool.speed.get();
        shortAtkDebuff += count * tool.shortAtkDebuff.get();
        longAtkDebuff += count * tool.longAtkDebuff.get();
        shortHpDebuff += count * tool.shortHpDebuff.get();
        longHpDebuff += count * tool.longHpDebuff.get();
        shortSkillDebuff += count * tool.shortSkillDebuff.get();
        longSkillDebuff += count * tool.longSkillDebuff.get();
        criProbDebuff += count * tool.criProbDebuff.get();
        cooltimeDebuff += count * tool.cooltimeDebuff.get();
        speedDebuff += count * tool.speedDebuff.get();
        criDmgDebuff += count * tool.criDmgDebuff.get();
        atkDelay += count * tool.atkDelay.get();
        atkDelayDebuff += count * tool.atkDelayDebuff.get();
        gibu += count * tool.gibu.get();
        faint += count * tool.faint.get();
        boxSkull += count * tool.boxSkull.get();
        longRange += count * tool.longRange.get();
        knock += count * tool.knock.get();
        roundAdd += count * tool.roundAdd.get();
    }
};

/// A sum held at its cap; what lies above the cap becomes extra HP points when `factor` is not 0.
class Capper {
public:
    // Excess piles up in extraHp over all calls on one object, so it may be read only after the
    // last sum is capped. With sum 45, cap 30 and factor 3 this returns 30 and adds 45 HP points.
    // Sums at or below the cap, negative ones included, pass unchanged.
    std::int64_t operator()(std::int64_t sum, std::int64_t cap, std::int64_t factor)
    {
        if (sum <= cap)
            return sum;
        extraHp += (sum - cap) * factor;
        return cap;
    }
    std::int64_t extraHp = 0;
};

double rate(std::int64_t sum)
{
    return static_cast<double>(sum) / percent;
}

} // namespace

// Multipliers start at 1 and added amounts at 0. resetBuffRates repeats these neutral values, so a
// changed default belongs in both places.
double UserDataManager::atkToolBuffRate = 1, UserDataManager::hpToolBuffRate = 1,
       UserDataManager::skillToolBuffRate = 1, UserDataManager::battleToolBuffRate = 1,
       UserDataManager::areaToolBuffRate = 1, UserDataManager::rebornToolBuffRate = 1,
       UserDataManager::cooltimeToolBuffRate = 1;
int UserDataManager::criProbToolBuffValue = 0;
double UserDataManager::criDmgToolBuffRate = 2, UserDataManager::speedToolBuffRate = 1,
       UserDataManager::speedToolBuffValue = 1;
double UserDataManager::sAtkToolDebuffRate = 1, UserDataManager::lAtkToolDebuffRate = 1,
       UserDataManager::sHpToolDebuffRate = 1, UserDataManager::lHpToolDebuffRate = 1,
       UserDataManager::sSkillToolDebuffRate = 1, UserDataManager::lSkillToolDebuffRate = 1;
int UserDataManager::criProbToolDebuffValue = 0;
double UserDataManager::cooltimeToolDebuffValue = 0, UserDataManager::speedToolDebuffValue = 0,
       UserDataManager::criDmgDebuffValue = 1, UserDataManager::atkDelayBuffValue = 0,
       UserDataManager::atkDelayDebuffValue = 0, UserDataManager::gibuBffValue = 1,
       UserDataManager::faintDeBuffValue = 0;
AValue<int> UserDataManager::boxSkullValue;
double UserDataManager::longRangeValue = 0, UserDataManager::knockValue = 0;
AValue<int> UserDataManager::roundAddValue;
double UserDataManager::reduceDebufffValue = 0, UserDataManager::buffTimeUpBufffValue = 0,
       UserDataManager::knockReduceValue = 0;
int UserDataManager::atkCriProbValue = 0;
double UserDataManager::atkCriDmgValue = 0;
float UserDataManager::playerWalkSpeed = baseWalkSpeed;

// Run by initValue and by clearUserData, so that bonuses of the records just dropped do not reach
// the next session.
void UserDataManager::resetBuffRates()
{
    atkToolBuffRate = hpToolBuffRate = skillToolBuffRate = battleToolBuffRate = areaToolBuffRate = rebornToolBuffRate =
        cooltimeToolBuffRate = 1;
    criProbToolBuffValue = 0;
    criDmgToolBuffRate = 2;
    speedToolBuffRate = speedToolBuffValue = 1;
    sAtkToolDebuffRate = lAtkToolDebuffRate = sHpToolDebuffRate = lHpToolDebuffRate = sSkillToolDebuffRate =
        lSkillToolDebuffRate = 1;
    criProbToolDebuffValue = 0;
    cooltimeToolDebuffValue = speedToolDebuffValue = 0;
    criDmgDebuffValue = 1;
    atkDelayBuffValue = atkDelayDebuffValue = 0;
    gibuBffValue = 1;
    faintDeBuffValue = 0;
    boxSkullValue.set(0);
    longRangeValue = knockValue = 0;
    roundAddValue.set(0);
    reduceDebufffValue = buffTimeUpBufffValue = knockReduceValue = 0;
}

// Assigns the rates anew instead of adjusting them, so it can run after each change of tools or
// gangsters without counting a bonus twice.
void UserDataManager::setToolBuffRate()
{
    ToolSums sums;
    // A tool without a table row has no values to add and is passed over.
    for (const auto& [id, tool] : mapToolData)
        if (tool.row)
            sums.add(*tool.row, tool.getCount());

    Capper cap;
    // The sums from here to gibu have no cap: 250 attack points give 1 + 2.5 = 3.5.
    atkToolBuffRate = 1 + rate(sums.atk);
    skillToolBuffRate = 1 + rate(sums.special);
    battleToolBuffRate = 1 + rate(sums.goldSupplyBattle);
    areaToolBuffRate = 1 + rate(sums.goldSupplyArea);
    rebornToolBuffRate = 1 + rate(sums.markSupplyReborn);
    gibuBffValue = 1 + rate(sums.gibu);
    // 45 points are held at 30, which gives 1 - 0.3 = 0.7, and the 15 points above the cap become
    // 45 HP points.
    cooltimeToolBuffRate = 1 - rate(cap(sums.cooltime, 30, excessHp));
    // Stays in whole points and is not divided by 100, unlike the rates around it.
    criProbToolBuffValue = static_cast<int>(cap(sums.criProb, 30, excessHp));
    // Excess turns into HP points one for one here, not threefold. At the cap the rate is 2 + 30 =
    // 32.
    criDmgToolBuffRate = 2 + rate(cap(sums.criDmg, 3000, 1));
    // The capped speed is kept in a local because several results use it; a second cap call would
    // pay out the excess HP twice. 40 points give a rate of 1.4 and a value of 0.6.
    const double speed = rate(cap(sums.speed, 40, excessHp));
    speedToolBuffRate = 1 + speed;
    speedToolBuffValue = 1 - speed;
    if (sums.speed != 0)
        playerWalkSpeed = static_cast<float>(baseWalkSpeed * (1 + speed));
    sAtkToolDebuffRate = 1 - rate(cap(sums.shortAtkDebuff, 70, excessHp));
    // Factor 0 drops the excess of the long debuffs, while the short ones pay it out as HP. The
    // cap of 70 keeps what tools alone can reach at 0.3 or above.
    lAtkToolDebuffRate = 1 - rate(cap(sums.longAtkDebuff, 70, 0));
    sHpToolDebuffRate = 1 - rate(cap(sums.shortHpDebuff, 70, excessHp));
    lHpToolDebuffRate = 1 - rate(cap(sums.longHpDebuff, 70, 0));
    sSkillToolDebuffRate = 1 - rate(cap(sums.shortSkillDebuff, 70, excessHp));
    lSkillToolDebuffRate = 1 - rate(cap(sums.longSkillDebuff, 70, 0));
    criProbToolDebuffValue = static_cast<int>(cap(sums.criProbDebuff, 20, excessHp));
    cooltimeToolDebuffValue = rate(cap(sums.cooltimeDebuff, 30, excessHp));
    speedToolDebuffValue = rate(cap(sums.speedDebuff, 40, excessHp));
    criDmgDebuffValue = 1 - rate(cap(sums.criDmgDebuff, 60, excessHp));
    atkDelayBuffValue = rate(cap(sums.atkDelay, 40, excessHp));
    atkDelayDebuffValue = rate(cap(sums.atkDelayDebuff, 50, excessHp));
    faintDeBuffValue = rate(cap(sums.faint, 200, excessHp));
    // The excess is taken from the full sum, and only the capped part is halved, rounding toward
    // zero: 7 points give 3, and 130 points give 50 plus 90 HP points.
    boxSkullValue.set(static_cast<int>(cap(sums.boxSkull, 100, excessHp) / 2));
    longRangeValue = rate(cap(sums.longRange, 30, excessHp));
    knockValue = rate(cap(sums.knock, 100, excessHp));
    roundAddValue.set(static_cast<int>(cap(sums.roundAdd, 90, 0)));
    // Must stay below all the cap calls, since each of them may still raise extraHp. 120 health
    // points and 45 extra ones give 1 + 1.65 = 2.65.
    hpToolBuffRate = 1 + rate(sums.health + cap.extraHp);

    // No tool feeds these three. The set step only adds to them, so without this line they would
    // grow with each run.
    reduceDebufffValue = buffTimeUpBufffValue = knockReduceValue = 0;
    setGangsterSetBuffRate();
    LeaguePowers::clear();
}

// Adds to rates that it does not reset, so setToolBuffRate must have assigned them just before.
// Run twice in a row on its own, it would add the set bonuses twice.
void UserDataManager::setGangsterSetBuffRate()
{
    setMarkBonus = 0;
    atkCriProbValue = 0;
    atkCriDmgValue = 0;
    // Held by reference, so counts of an earlier run may still be in the table and are zeroed
    // first. Its keys decide which gangster ids are counted at all.
    auto& counts = tables::setMemberCounts();
    for (auto& [id, count] : counts)
        count = 0;
    // Copies are counted by row id, not by uid: two gangsters with the same row id give a count of
    // 2.
    for (const auto& [uid, gangster] : mapGangsterData)
        if (gangster->row)
            if (const auto found = counts.find(gangster->row->id); found != counts.end())
                ++found->second;

    for (const auto& set : tables::gangsterSets()) {
        int owned = setCountStart;
        // The scarcest member decides: 3, 1 and 5 copies give 1, and a counted member with no copy
        // gives 0, which drops the set.
        for (const int member : set.members)
            if (const auto found = counts.find(member); found != counts.end())
                owned = std::min(owned, found->second);
        if (owned < 1 || owned > maxSetCount || set.maxLevel < 1)
            continue;
        // Levels start at 1 but the array at 0, hence the check for at least 1 above. With 7
        // copies and a maxLevel of 5 as the lowest bound, levelValues[4] is used.
        const int level = std::min({owned, set.maxLevel, stGangsterSet::maxLevels});
        const int raw = set.levelValues[static_cast<std::size_t>(level - 1)].get();
        const double value = raw / percent;
        switch (set.type) {
        case GangsterSet::Attack: atkToolBuffRate += value; break;
        case GangsterSet::Skill: skillToolBuffRate += value; break;
        case GangsterSet::Critical: criDmgToolBuffRate += value; break;
        case GangsterSet::Mark:
            rebornToolBuffRate += value;
            setMarkBonus = value;
            break;
        case GangsterSet::HP: hpToolBuffRate += value; break;
        // Subtracted after the tool cap, so a set can bring this rate below the 0.3 that tools
        // alone reach.
        case GangsterSet::LongSkillDebuff: lSkillToolDebuffRate -= value; break;
        case GangsterSet::ReduceDebuff: reduceDebufffValue += value; break;
        // A raw value of 50 becomes 0.5 and adds 6 * 0.5 = 3.
        case GangsterSet::BuffTimeUp: buffTimeUpBufffValue += buffTimePerSetValue * value; break;
        case GangsterSet::KnockReduce: knockReduceValue += value; break;
        case GangsterSet::AttackHP:
            atkToolBuffRate += value;
            hpToolBuffRate += value;
            break;
        // Kept in raw points, while atkCriDmgValue takes the fraction. Both are assigned, not
        // added, so the last matching set in the table decides.
        case GangsterSet::AtkCriProb: atkCriProbValue = raw; break;
        case GangsterSet::AtkCriDmg: atkCriDmgValue = value; break;
        default: break;
        }
    }
}
