/*
 * Works out what a gangster or an area earns, costs and scores, writes the numbers into the record
 * and hands back the text to show. The text methods are therefore not plain readers: the stat ones
 * overwrite the stored stat, and the cost ones overwrite the stored price. The paying methods
 * charge that stored price rather than working it out again, so the text method for the current
 * level has to run before a purchase. After the purchase they raise the level and store the next
 * price. Most stored numbers are kept twice, once through set() and once in a Plain field, and
 * both are written together.
 */
#include "core/GameMaster.h"

#include "core/DataLoader.h"
#include "core/plain/Rules.h"
#include "state/PlayerRecords.h"
#include "state/StatePorts.h"
#include "state/UserDataManager.h"

#include <cmath>
#include <cstdlib>

namespace {

/// Passive kinds that raise each stat, in per cent of the passive's value.
constexpr int attackPassive = 1;
constexpr int skillPassive = 2;
constexpr int healthPassives[] = {3, 16};
constexpr double percent = 0.01;
constexpr std::string_view maxText = "MAX";

// Health is the one stat with two passive kinds; a passive of another kind leaves the stat alone.
bool raises(rules::Stat stat, int passive)
{
    switch (stat) {
    case rules::Stat::Attack: return passive == attackPassive;
    case rules::Stat::Skill: return passive == skillPassive;
    case rules::Stat::Health: return passive == healthPassives[0] || passive == healthPassives[1];
    }
    return false;
}

/// The medal kinds that add a percentage and a flat amount to a stat.
std::pair<int, int> medalKinds(rules::Stat stat)
{
    switch (stat) {
    case rules::Stat::Attack: return {MedalType::AtkIncrese, MedalType::AtkAdd};
    case rules::Stat::Health: return {MedalType::HpIncrese, MedalType::HpAdd};
    case rules::Stat::Skill: return {MedalType::SkillIncrese, MedalType::SkillAdd};
    }
    // Reached only by a value outside the three stats; the switch has no default branch.
    return {0, 0};
}

double toolRate(rules::Stat stat)
{
    switch (stat) {
    case rules::Stat::Attack: return UserDataManager::atkToolBuffRate;
    case rules::Stat::Health: return UserDataManager::hpToolBuffRate;
    case rules::Stat::Skill: return UserDataManager::skillToolBuffRate;
    }
    return 1;
}

int baseOf(rules::Stat stat, const stGangster& row)
{
    switch (stat) {
    case rules::Stat::Attack: return row.atk;
    case rules::Stat::Health: return row.health;
    case rules::Stat::Skill: return row.special;
    }
    return 0;
}

/// The value of the first worn medal of a kind; only the first counts.
int firstMedalValue(const stGangsterData& gangster, int kind)
{
    for (const stMedalData* medal : gangster.medals)
        if (medal && medal->row && medal->row->medalType == kind)
            return medal->value.get();
    return 0;
}

/// Computes and stores a stat; the two-unit text of what the player sees, with the ability buff.
std::string statText(rules::Stat stat, stGangsterData* gangster, int level, int rarity, int enhance)
{
    // Without a record or its row there is nothing to compute from, so the text is "0" and no stat
    // is stored.
    if (!gangster || !gangster->row)
        return "0";
    const std::int64_t raw =
        rules::rawStat(stat, level, enhance, rarity, baseOf(stat, *gangster->row), gangster->isBeBoss());
    const auto [increase, add] = medalKinds(stat);
    // The bonuses are summed into one rate, not multiplied with each other: a tool rate of 1.5, a
    // passive of 20 and a medal of 10 give 1.5 + 0.2 + 0.1 = 1.8, not 1.98.
    double rate = toolRate(stat);
    if (raises(stat, gangster->passiveId.get()))
        rate += gangster->passiveValue.get() * percent;
    rate += firstMedalValue(*gangster, increase) * percent;
    // The percentages apply before the flat medal amount, so that amount is not itself scaled.
    std::int64_t value = rules::wholeAmount(static_cast<double>(raw) * rate, rules::largest);
    const int flat = firstMedalValue(*gangster, add);
    // The room left is tested before adding, because a test after the sum would come too late once
    // it had overflowed. A flat amount of zero or less skips the cap and is simply added.
    value = flat > 0 && value > rules::largest - flat ? rules::largest : value + flat;
    // The level, rarity and enhance passed in decide what is stored here, even when they differ
    // from the gangster's own. After showing another level's stat, call again with the current
    // values to restore the record.
    switch (stat) {
    case rules::Stat::Attack:
        gangster->attack.set(value);
        gangster->attackPlain = value;
        break;
    case rules::Stat::Health:
        gangster->hp.set(value);
        gangster->hpPlain = value;
        break;
    case rules::Stat::Skill:
        gangster->skill.set(value);
        gangster->skillPlain = value;
        break;
    }
    // The buff counts in whole multiples only.
    const auto buff = static_cast<std::int64_t>(GameMaster::globalBuffAbilityup);
    // The buff goes into the returned text alone; the stat stored above stays without it.
    return GameMaster::toStringHarfText(rules::saturatingProduct(value, buff));
}

std::int64_t areaValue(std::int64_t income)
{
    const double value = static_cast<double>(income) * UserDataManager::areaToolBuffRate * GameMaster::globalBuffGoldup;
    const std::int64_t whole = rules::wholeAmount(value, rules::largest);
    // A negative amount is answered with the largest one, so callers do not receive a value below
    // zero from here.
    return whole < 0 ? rules::largest : whole;
}

} // namespace

std::string GameMaster::toStringLevelup(stGangsterData* gangster)
{
    // Without a gangster the text shows the price at level 1, and nothing is stored.
    return toStringLevelup(gangster, gangster ? gangster->getLevel() : 1);
}

std::string GameMaster::toStringLevelup(stGangsterData* gangster, int level)
{
    const std::int64_t cost = rules::levelupCost(level);
    // levelup() charges this stored cost, so a call with some other level also changes what the
    // next purchase takes.
    if (gangster) {
        gangster->levelupCost.set(cost);
        gangster->levelupCostPlain = cost;
    }
    return toStringHarfText(cost);
}

std::string GameMaster::toStringEnhance(stGangsterData* gangster)
{
    // Without a gangster the text shows the price at enhancement 0.
    return toStringEnhance(gangster, gangster ? gangster->getEnhance() : 0);
}

std::string GameMaster::toStringEnhance(stGangsterData* gangster, int enhance)
{
    const std::int64_t cost = rules::enhanceCost(enhance);
    if (gangster) {
        gangster->enhanceCost.set(cost);
        gangster->enhanceCostPlain = cost;
    }
    // This price is written in full with commas, whereas the level-up price is shortened to two
    // units.
    return toStringCommaEx(cost);
}

std::string GameMaster::toStringEvolution(stGangsterData* gangster)
{
    return toStringEvolution(gangster, gangster ? gangster->getRarity() : 0);
}

std::string GameMaster::toStringEvolution(stGangsterData* gangster, int rarity)
{
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(rarity);
    // A rarity without a price row costs 0 gems, and that 0 is stored as well.
    const int gems = price ? price->evolutionGemPrice.get() : 0;
    if (gangster)
        gangster->evolutionPrice.set(gems);
    return toStringCommaEx(gems);
}

std::string GameMaster::toStringAtk(stGangsterData* gangster)
{
    // The gangster's own level, rarity and enhancement go in, so this call brings the stored
    // attack up to date.
    return gangster ? toStringAtk(gangster, gangster->getLevel(), gangster->getRarity(), gangster->getEnhance()) : "0";
}

std::string GameMaster::toStringAtk(stGangsterData* gangster, int level, int rarity, int enhance)
{
    return statText(rules::Stat::Attack, gangster, level, rarity, enhance);
}

std::string GameMaster::toStringHp(stGangsterData* gangster)
{
    return gangster ? toStringHp(gangster, gangster->getLevel(), gangster->getRarity(), gangster->getEnhance()) : "0";
}

std::string GameMaster::toStringHp(stGangsterData* gangster, int level, int rarity, int enhance)
{
    return statText(rules::Stat::Health, gangster, level, rarity, enhance);
}

std::string GameMaster::toStringSkill(stGangsterData* gangster)
{
    return gangster ? toStringSkill(gangster, gangster->getLevel(), gangster->getRarity(), gangster->getEnhance())
                    : "0";
}

std::string GameMaster::toStringSkill(stGangsterData* gangster, int level, int rarity, int enhance)
{
    return statText(rules::Stat::Skill, gangster, level, rarity, enhance);
}

std::string GameMaster::levelup(stGangsterData* gangster)
{
    UserDataManager* player = UserDataManager::getInstance();
    // The cost is raised to at least 0 before the unsigned cast, since -1 would otherwise turn
    // into 18446744073709551615. The gangster must not be null.
    player->decreGold(
        bingint::uint128_t(static_cast<std::uint64_t>(std::max<std::int64_t>(0, gangster->levelupCost.get()))));
    gangster->setLevel(gangster->getLevel() + 1);
    player->gangsterDirty = true;
    // Overwrites the cost just paid with the one for the new level, which is why the gold has to
    // be taken first.
    return toStringLevelup(gangster);
}

std::string GameMaster::enhance(stGangsterData* gangster)
{
    LeaguePowers::clear();
    // Spends by adding the negated stored cost. This must come before toStringEnhance below, which
    // replaces that cost with the next one.
    UserDataManager::getInstance()->addMarkValue(-gangster->enhanceCost.get(), false);
    gangster->setEnhance(gangster->getEnhance() + 1);
    return toStringEnhance(gangster);
}

std::string GameMaster::evolution(stGangsterData* gangster)
{
    LeaguePowers::clear();
    gangster->setRarity(gangster->getRarity() + 1);
    // The rarity is tested after the raise. On reaching the top the text is "MAX", and the stored
    // evolution price is not refreshed because toStringEvolution is skipped.
    if (gangster->getRarity() < rules::maxRarity)
        return toStringEvolution(gangster);
    return std::string(maxText);
}

std::string GameMaster::levelup(stAreaData* area)
{
    UserDataManager::getInstance()->decreGold(
        bingint::uint128_t(static_cast<std::uint64_t>(std::max<std::int64_t>(0, area->levelupCost.get()))));
    area->setLevel(area->level.get() + 1);
    // Income and cost are both taken at the level read back after the raise, so they belong to the
    // new level.
    const std::int64_t level = area->level.get();
    // An area without a row still gains the level, but its income and its next cost become 0.
    const std::int64_t income = area->row ? rules::areaIncome(level, area->row->revenueWeight) : 0;
    const std::int64_t cost = area->row ? rules::areaLevelupCost(level, area->row->levelupWeight) : 0;
    area->income.set(income);
    area->incomePlain = income;
    area->levelupCost.set(cost);
    area->levelupCostPlain = cost;
    area->dirty = true;
    return toStringHarfText(cost);
}

std::int64_t GameMaster::getAreaValue(const stAreaData* area)
{
    // Reads the plain copy of the income, while getAreaRealValue reads the one written through
    // set(); levelup gives both the same number.
    return area ? areaValue(area->incomePlain) : 0;
}

std::int64_t GameMaster::getAreaRealValue(const stAreaData* area)
{
    return area ? areaValue(area->income.get()) : 0;
}

std::int64_t GameMaster::getAtkSimulation(const stGangster* gangster)
{
    // Works from the row alone, so no gangster record is needed and nothing is stored.
    return gangster ? rules::previewStat(rules::Stat::Attack, gangster->atk, UserDataManager::atkToolBuffRate) : 0;
}

std::int64_t GameMaster::getHpSimulation(const stGangster* gangster)
{
    return gangster ? rules::previewStat(rules::Stat::Health, gangster->health, UserDataManager::hpToolBuffRate) : 0;
}

std::int64_t GameMaster::getSkillSimulation(const stGangster* gangster)
{
    return gangster ? rules::previewStat(rules::Stat::Skill, gangster->special, UserDataManager::skillToolBuffRate) : 0;
}

stPassive* GameMaster::genGangsterEvolution7(stGangsterData*)
{
    DataLoader* loader = DataLoader::getInstance();
    // The remainder keeps the slot between 0 and passiveSlots - 1; a slot without a passive ends
    // the roll with null.
    stPassive* passive = loader->getPassiveAtSlot(lrand48() % DataLoader::passiveSlots);
    if (!passive)
        return nullptr;
    const std::int64_t low = passive->minValue.get();
    // The + 1 lets the maximum itself be rolled: 5 to 10 gives a span of 6 and offsets 0 to 5.
    // Widening to 64 bits first keeps the subtraction from overflowing an int.
    const std::int64_t span = std::int64_t{passive->maxValue.get()} - low + 1;
    // A maximum below the minimum can give a span of 0 or less, where the remainder would divide
    // by zero or make no sense; the minimum is used then.
    const auto roll = [&] { return span > 0 ? low + lrand48() % span : low; };
    // Keeping the lower of two rolls favours small values: with two possible values the higher one
    // comes up about one time in four. The result is written into the object the loader handed
    // out, and that same pointer is returned.
    passive->rolledValue = static_cast<int>(std::min(roll(), roll()));
    return passive;
}
