/*
 * Orders lists of gangsters by a signed 64-bit key, apart from names, which are compared as text.
 * sortGangsters picks the key and the direction for a mode and hands them to sortByKey, whose
 * stable sort leaves equal gangsters as they came. The lists hold plain pointers and own nothing.
 */
#include "economy/GangsterSort.h"

#include "core/plain/Records.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

std::int64_t bossThenEnhanceKey(const stGangsterData* g)
{
    // A boss at enhance level 12 gets 1,000,012, which puts it before a gangster of level 900 who
    // is no boss.
    return g->getEnhance() + (g->isBeBoss() ? bossEnhanceBonus : 0);
}

/// Attack, health and skill together, held at the 64-bit limits.
std::int64_t powerKey(const stGangsterData* g)
{
    // A sum overflows only when both numbers have the same sign, so the sign of the part just
    // added tells which limit was passed.
    std::int64_t sum = 0;
    for (const std::int64_t part : {g->attackPlain, g->hpPlain, g->skillPlain})
        if (__builtin_add_overflow(sum, part, &sum))
            return part > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

/// Sorts by a signed key, larger first or smaller first.
void sortByKey(std::vector<stGangsterData*>& gangsters, std::int64_t (*key)(const stGangsterData*), bool largerFirst)
{
    // The comparison is swapped for the other direction instead of reversing a sorted list, which
    // would turn the order of equal gangsters round.
    std::ranges::stable_sort(gangsters, [key, largerFirst](const stGangsterData* a, const stGangsterData* b) {
        return largerFirst ? key(a) > key(b) : key(a) < key(b);
    });
}

} // namespace

bool byBossThenEnhance(const stGangsterData* a, const stGangsterData* b)
{
    return bossThenEnhanceKey(a) > bossThenEnhanceKey(b);
}

void sortGangsters(std::vector<stGangsterData*>& gangsters, int mode)
{
    using Key = std::int64_t (*)(const stGangsterData*);
    switch (static_cast<GangsterSortMode>(mode)) {
    case GangsterSortMode::Enhance:
        return sortByKey(gangsters, [](const stGangsterData* g) -> std::int64_t { return g->getEnhance(); }, true);
    case GangsterSortMode::Rarity:
        return sortByKey(gangsters, [](const stGangsterData* g) -> std::int64_t { return g->getRarity(); }, true);
    case GangsterSortMode::Line:
        return sortByKey(gangsters, [](const stGangsterData* g) -> std::int64_t { return g->line; }, false);
    case GangsterSortMode::Name:
        std::ranges::stable_sort(gangsters, [](const stGangsterData* a, const stGangsterData* b) {
            // A gangster without a row has no name to read and is compared with an empty one.
            const std::string empty;
            return (a->row ? a->row->name : empty) < (b->row ? b->row->name : empty);
        });
        return;
    case GangsterSortMode::Skill:
        return sortByKey(gangsters, [](const stGangsterData* g) { return g->skillPlain; }, true);
    case GangsterSortMode::Health:
        return sortByKey(gangsters, [](const stGangsterData* g) { return g->hpPlain; }, true);
    case GangsterSortMode::Attack:
        return sortByKey(gangsters, [](const stGangsterData* g) { return g->attackPlain; }, true);
    case GangsterSortMode::Power:
        return sortByKey(gangsters, static_cast<Key>(powerKey), true);
    case GangsterSortMode::AttackType:
        // A missing row counts as attack type 0, so no null row is followed.
        return sortByKey(
            gangsters, [](const stGangsterData* g) -> std::int64_t { return g->row ? g->row->atkType : 0; }, false);
    case GangsterSortMode::BossThenEnhance:
        return sortByKey(gangsters, static_cast<Key>(bossThenEnhanceKey), true);
    }
}

std::vector<stGangsterData*> idleGangsters()
{
    // The pointers belong to the player's map and hold only as long as it keeps the gangsters.
    std::vector<stGangsterData*> idle;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->part == assignment::none)
            idle.push_back(gangster.get());
    return idle;
}
