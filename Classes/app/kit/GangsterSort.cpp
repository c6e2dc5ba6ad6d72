/*
 * Compares and sorts gangster records by a numeric mode. sortGangsters() sorts just the modes that
 * ordersByKey() accepts, and before() supplies the comparison.
 */
#include "app/kit/GangsterSort.h"

#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <algorithm>
#include <cstdint>

namespace gangster_sort {

namespace {

constexpr int sequenceShift = 32;

std::int64_t powerOf(const stGangsterData& g)
{
    return g.attackPlain + g.hpPlain + g.skillPlain;
}

// The weight lifts a boss over anyone whose enhance level is less than a million higher: a boss at
// 3 gets 1,000,003 and beats a non-boss at 90.
long long bossKey(const stGangsterData& g)
{
    return g.enhance.get() + (g.isBeBoss() ? bossWeight : 0);
}

} // namespace

bool ordersByKey(int mode)
{
    // A new mode numbered between 4 and 12 counts as keyed at once, so before() needs a case for
    // it.
    return (mode >= enhance && mode <= attackType) || mode == bossFirst;
}

bool before(int mode, const stGangsterData& a, const stGangsterData& b, bool leaguePositions)
{
    switch (mode) {
    case enhance: return a.enhance.get() > b.enhance.get();
    case rarity: return a.rarity.get() > b.rarity.get();
    case position: return leaguePositions ? a.linePvP < b.linePvP : a.line < b.line;
    // A record without a row compares as an empty name and comes first.
    case name: return (a.row ? a.row->name : std::string()) < (b.row ? b.row->name : std::string());
    case skill: return a.skillPlain > b.skillPlain;
    case hp: return a.hpPlain > b.hpPlain;
    case attack: return a.attackPlain > b.attackPlain;
    case power: return powerOf(a) > powerOf(b);
    case attackType: return (a.row ? a.row->atkType : 0) < (b.row ? b.row->atkType : 0);
    case bossFirst: return bossKey(a) > bossKey(b);
    default: return hiredBefore(a, b);
    }
}

bool hiredBefore(const stGangsterData& a, const stGangsterData& b)
{
    // Only the upper part of the uid counts: (5 << 32) + 7 yields 5, so uids that differ just in
    // the low 32 bits tie.
    return (a.uid >> sequenceShift) < (b.uid >> sequenceShift);
}

void sortGangsters(std::vector<stGangsterData*>& list, int mode, bool leaguePositions)
{
    if (!ordersByKey(mode))
        return;
    // Stable, so records with equal keys keep the order they came in.
    std::stable_sort(list.begin(), list.end(),
                     [mode, leaguePositions](const stGangsterData* a, const stGangsterData* b) {
                         return before(mode, *a, *b, leaguePositions);
                     });
}

} // namespace gangster_sort
