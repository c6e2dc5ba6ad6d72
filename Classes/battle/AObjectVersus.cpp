/*
 * Builds the records that fight in versus fights. Three allocators fill a pooled record, from
 * another player's match entry or from one of the player's own records, and finishVersusRecord
 * then works out attack, HP and skill. It reads the passive, medals and enhancement from the
 * record, so it has to run last. Opponents start from the rates in FightFigures::current, while
 * the player's own fighters and training opponents start from the player's tool rates.
 */
#include "battle/AObject.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <cmath>

namespace {

constexpr int highestRarity = 9;

/// A street outside the three becomes the first.
int validStreet(int street)
{
    return street < 0 || street > 2 ? 0 : street;
}

/// The attack, HP and skill rates of a versus record.
struct Rates {
    double attack;
    double hp;
    double skill;
};

/// The passive and the percentage medals raise the rates; then the stat rule, then the flat medals.
void finishVersusRecord(stGangsterData& record, Rates rates)
{
    // Ids 1 and 2 raise attack and skill, 3 and 16 both raise HP, and other ids change nothing.
    // Shares add up rather than multiply: an attack rate of 1.0 with a passive value of 20 and a
    // medal value of 15 gives 1.35.
    const int passive = record.passiveId.get();
    const double passiveShare = record.passiveValue.get() / 100.0;
    if (passive == 1)
        rates.attack += passiveShare;
    else if (passive == 2)
        rates.skill += passiveShare;
    else if (passive == 3 || passive == 16)
        rates.hp += passiveShare;
    for (const stMedalData* medal : record.medals) {
        if (!medal || !medal->row)
            continue;
        const double share = medal->value.get() / 100.0;
        switch (medal->row->medalType) {
        case MedalType::AtkIncrese: rates.attack += share; break;
        case MedalType::SkillIncrese: rates.skill += share; break;
        case MedalType::HpIncrese: rates.hp += share; break;
        default: break;
        }
    }
    // The enhancement is widened before 1 is added, so the largest int cannot overflow.
    AObject::applyStatRule(record, 1 + static_cast<std::int64_t>(record.enhance.get()), rates.attack, rates.hp,
                           rates.skill);
    // Flat values go on top of what the stat rule left in the plain figures, so the rates above do
    // not scale them.
    for (const stMedalData* medal : record.medals) {
        if (!medal || !medal->row)
            continue;
        const std::int64_t value = medal->value.get();
        switch (medal->row->medalType) {
        case MedalType::AtkAdd: record.attackPlain += value; break;
        case MedalType::HpAdd: record.hpPlain += value; break;
        case MedalType::SkillAdd: record.skillPlain += value; break;
        default: break;
        }
    }
    record.attack.set(record.attackPlain);
    record.hp.set(record.hpPlain);
    record.skill.set(record.skillPlain);
    record.resurrected = false;
}

/// An opponent's or a guild member's gangster; only the starting rates differ.
stGangsterData* allocEntryData(const stGangster* row, const stMatchPlayer& entry, Rates rates, bool training)
{
    stGangsterData& record = *AObject::allocRecord();
    record.uid = static_cast<std::uint64_t>(row->id);
    record.row = row;
    record.uidText = std::to_string(row->id);
    record.beBoss.set(entry.bb);
    record.beBossPlain = entry.bb;
    // The slot advances when a medal is placed, so an unknown id leaves no gap: known, unknown,
    // known fills slots 0 and 1. Medals beyond the record's slots are dropped.
    std::size_t slot = 0;
    for (const auto& [medalId, value] : entry.slot) {
        if (slot >= record.medals.size())
            break;
        const stMedal* medalRow = DataLoader::getInstance()->getMedalData(medalId);
        if (!medalRow)
            continue;
        stMedalData* medal = AObject::allocMedalData();
        medal->row = medalRow;
        medal->grade = 1;
        medal->value.set(value);
        medal->valuePlain = value;
        record.medals[slot++] = medal;
    }
    // A rarity outside 1 to 9 falls back to 1 rather than to the nearer bound: 12 gives 1, not 9.
    const int rarity = entry.r >= 1 && entry.r <= highestRarity ? entry.r : 1;
    record.rarity.set(rarity);
    record.rarityPlain = rarity;
    record.linePvP = validStreet(entry.p);
    record.line = training ? record.linePvP : validStreet(row->battleType);
    const int enhance = std::max(entry.e, 0);
    record.enhance.set(enhance);
    record.enhancePlain = enhance;
    record.level.set(1);
    record.levelPlain = 1;
    record.passiveId.set(entry.pi);
    record.passiveIdPlain = entry.pi;
    record.passiveValue.set(entry.pv);
    record.passiveValuePlain = entry.pv;
    finishVersusRecord(record, rates);
    return &record;
}

Rates ownToolRates()
{
    return {UserDataManager::atkToolBuffRate, UserDataManager::hpToolBuffRate, UserDataManager::skillToolBuffRate};
}

} // namespace

// The pool keeps ownership of the medal. A pool slot used before gets a new medal and its old one
// is destroyed, so no record may still point to it once the index has gone back. Growing the pool
// moves the owning pointers, not the medals, so those handed out earlier stay valid.
stMedalData* AObject::allocMedalData()
{
    if (medalPoolIndex >= medalPool.size())
        medalPool.push_back(std::make_unique<stMedalData>());
    auto& medal = medalPool[medalPoolIndex++];
    medal = std::make_unique<stMedalData>();
    return medal.get();
}

stGangsterData* AObject::allocPvPData(const stGangster* row, const stMatchPlayer& entry)
{
    // These figures must be in place before a record is built, since its rates are taken from them
    // once.
    const stFightFigures& other = FightFigures::current;
    return allocEntryData(row, entry, {other.ta, other.th, other.ts}, false);
}

stGangsterData* AObject::allocPvPTrainData(const stGangster* row, const stMatchPlayer& entry)
{
    return allocEntryData(row, entry, ownToolRates(), true);
}

stGangsterData* AObject::allocPvPData(stGangsterData* own)
{
    stGangsterData& record = *allocRecord();
    record.row = own->row;
    record.uid = own->uid;
    record.uidText = own->uidText;
    record.rarity.set(own->rarity.get());
    record.rarityPlain = own->rarityPlain;
    // A street outside the three is mended in the player's own record as well.
    own->line = validStreet(own->line);
    own->linePvP = validStreet(own->linePvP);
    record.line = own->line;
    record.linePvP = own->linePvP;
    // Versus records stand at level 1 whatever the own record's level, as those built from entries
    // do.
    record.level.set(1);
    record.levelPlain = 1;
    record.enhance.set(own->enhance.get());
    record.enhancePlain = own->enhance.get();
    record.passiveId.set(own->passiveId.get());
    record.passiveIdPlain = own->passiveId.get();
    record.passiveValue.set(own->passiveValue.get());
    record.passiveValuePlain = own->passiveValue.get();
    // The medal pointers are shared, not cloned, so the own record's medals must outlive this
    // copy's use of them.
    record.medals = own->medals;
    record.beBoss.set(own->beBoss.get());
    record.beBossPlain = own->isBeBoss() ? bossMarker : 0;
    finishVersusRecord(record, ownToolRates());
    return &record;
}
