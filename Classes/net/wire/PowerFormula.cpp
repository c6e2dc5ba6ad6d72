/*
 * Computes power figures from plain numbers. Stats are scaled into bases, which are combined with
 * tool rates and medals into one real per gangster; that real is added to a truncated integer sum,
 * and the sum is finally lifted into the displayed figure. The functions keep no state, so results
 * depend on the arguments alone. Rounding depends on the order of the additions, so regrouping
 * terms can change the last digits.
 */
#include "net/wire/PowerFormula.h"

#include "core/plain/GameTypes.h"

#include <cmath>
#include <limits>

namespace power {

namespace {

constexpr int bossFactor = 2;
constexpr std::int64_t rarityWeight = 10000;
constexpr std::int64_t bossWeight = 100000;
constexpr std::int64_t liftCeiling = 10000;
constexpr std::int64_t liftDivisor = 10;

/// The rarity divisor of the ordinary bases.
double rarityDivisor(int rarity)
{
    return rarity == 8 ? 4 : rarity == 9 ? 3 : 5;
}

/// W(x, s, l) of the power sum: a value weighed by its short- and long-range debuffs.
double weighed(double x, double shortRate, double longRate)
{
    // Lower rates weigh more: both at 1 give 2x, 0.8 and 1 give 2.2 * 1.15 = 2.53x, and both at 0
    // give 10x.
    return x * ((2 - shortRate) + (2 - longRate)) * (1 + ((1 - shortRate) + (1 - longRate)) * 0.75);
}

std::int64_t truncated(double value)
{
    // As a double this is 2^63, one past the largest integer, so the test has to include equality.
    constexpr double top = 9223372036854775807.0;
    if (std::isnan(value))
        return 0;
    if (value >= top)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -top)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace

Bases bases(int rarity, int enhance, bool boss, int atk, int health, int special)
{
    // Rarity 8, enhance 4, a boss and attack 100 give 5 * 100 * 2 * 3 = 3000.
    const double level = static_cast<double>(enhance) + 1;
    const double boost = boss ? bossFactor : 1;
    const double growth = static_cast<double>(rarity) / rarityDivisor(rarity) + 1;
    return {level * atk * boost * growth, level * health * boost * growth, level * special * boost * growth};
}

double calcPower(const Bases& b, double powerRate, std::span<const Medal> medals, const ToolRates& r)
{
    double atkRate = r.atkToolBuffRate;
    double hpRate = r.hpToolBuffRate;
    double skillRate = r.skillToolBuffRate;
    double critDamage = r.criDmgToolBuffRate;
    double critChance = r.criProbToolBuffValue;
    double coolTime = r.cooltimeToolBuffRate;
    // With an HP rate of 1.2, an HpIncrese medal of 20 followed by an Evasion medal of 10 gives
    // 1.43; the other way round gives 1.42.
    for (const Medal& medal : medals) {
        const double v = medal.value;
        switch (medal.type) {
        case MedalType::AtkIncrese: atkRate += v * 0.005; break;
        case MedalType::HpIncrese: hpRate += v * 0.005; break;
        case MedalType::SkillIncrese: skillRate += v * 0.005; break;
        case MedalType::CriDmg: critDamage += v * 0.01; break;
        case MedalType::CriProb: critChance += v; break;
        case MedalType::CoolTime: coolTime += v * 0.005; break;
        case MedalType::StunIgnore:
        case MedalType::ShockIgnore: skillRate += v * 0.01; break;
        // Grows with the HP rate so far, so its place among the slots matters.
        case MedalType::Evasion: hpRate += hpRate * v * 0.01; break;
        default: break;
        }
    }

    const double attack = b.attack * atkRate;
    const double skill = b.skill * skillRate;
    // Uses the tools' skill rate alone, without what the medals added.
    const double toolSkill = b.skill * r.skillToolBuffRate * 0.3;
    double sum = attack * r.speedToolBuffRate * 0.25;
    sum += weighed(attack, r.sAtkToolDebuffRate, r.lAtkToolDebuffRate);
    sum += weighed(b.hp * hpRate, r.sHpToolDebuffRate, r.lHpToolDebuffRate);
    sum += weighed(skill * 0.5, r.sSkillToolDebuffRate, r.lSkillToolDebuffRate);
    sum += b.attack * critDamage * critChance * 0.01;
    sum += toolSkill * (1 - coolTime);
    sum += 2 * b.attack * r.criProbToolDebuffValue;
    sum += toolSkill * r.cooltimeToolDebuffValue;

    const double chance = r.atkCriProbValue * 0.01;
    // The stronger of scaled attack and skill carries the terms below. Attack 1000 at chance 20
    // scales to 700, so a skill of 800 wins and the attack still adds 1000 * 0.2 * 0.25 = 50 to
    // the sum. A tie goes to skill.
    double best = attack * (chance + 0.5);
    if (!(best > skill)) {
        best = skill;
        if (chance > 0)
            sum += attack * chance * 0.25;
    }

    double result = sum;
    // The terms go in one by one; summing the factors of best first would round differently.
    result += attack * r.atkCriDmgValue * 0.02;
    result += best * r.speedToolDebuffValue * 0.25;
    result += best * (1 - r.criDmgDebuffValue);
    result += best * r.atkDelayBuffValue;
    result += best * r.atkDelayDebuffValue;
    result += best * r.reduceDebufffValue;
    result += best * r.buffTimeUpBufffValue * 0.01;
    result += best * r.faintDeBuffValue * 0.1;
    result += best * r.longRangeValue * 0.05;
    result += best * r.knockValue * 0.1;
    result += best * r.knockReduceValue * 0.1;
    result += best * powerRate * 0.015;
    // These medals add half their value flat, untouched by any rate; the first loop has no case
    // for them.
    for (const Medal& medal : medals)
        if (medal.type == MedalType::AtkAdd || medal.type == MedalType::HpAdd || medal.type == MedalType::SkillAdd)
            result += medal.value * 0.5;
    return result;
}

std::int64_t addPower(std::int64_t sum, double power)
{
    // The fraction is lost at each addition: adding 10.7 twice to 0 gives 10, then 20, not 21.
    return truncated(static_cast<double>(sum) + power);
}

std::int64_t lift(std::int64_t sum)
{
    std::int64_t x = sum / liftDivisor;
    // A sum of 50000 becomes 5000, then 5000 + 500 = 5500. From 100000 upwards the tenth stays as
    // it is.
    if (x <= liftCeiling - 1)
        x = truncated(static_cast<double>(x) + static_cast<double>(liftCeiling - x) * 0.1);
    return x;
}

std::int64_t rankKey(int rarity, int enhance, bool boss, bool withBossTerm)
{
    // Widened before multiplying, so the product is 64-bit. Rarity 8, enhance 15 and a counted
    // boss give 180015.
    return std::int64_t{rarity} * rarityWeight + enhance + (withBossTerm && boss ? bossWeight : 0);
}

Bases eliteBases(int rarity, int enhance, bool boss, int atk, int health, int special, double powerRate)
{
    // HP grows faster than the other stats at the two top cases: at rarity 8 its factor is 5
    // against 3, at rarity 9 it is 10 against 4.
    const double hpDivisor = rarity == 8 ? 2 : rarity == 9 ? 1 : 5;
    const double otherDivisor = rarity == 8 ? 4 : rarity == 9 ? 3 : 5;
    const double level = static_cast<double>(enhance) + 1;
    const double boost = boss ? bossFactor : 1;
    const double hp = (rarity / hpDivisor + 1) * level * health * boost;
    const double skill = (rarity / otherDivisor + 1) * level * special * boost;
    const double attack = (rarity / otherDivisor + 1) * level * atk * boost;
    // The power rate is a percentage on attack only: 3000 at rate 10 becomes 3300.
    return {attack + attack * powerRate * 0.01, hp, skill};
}

} // namespace power
