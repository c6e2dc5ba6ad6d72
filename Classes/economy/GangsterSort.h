#pragma once

#include <cstdint>
#include <vector>

struct stGangsterData;

/// The orders of the gangster lists, as the player's "SortGster" setting stores them. Any other value keeps the order
/// in which the player owns the gangsters.
enum class GangsterSortMode {
    Enhance = 4,
    Rarity = 5,
    Line = 6,
    Name = 7,
    Skill = 8,
    Health = 9,
    Attack = 10,
    Power = 11,
    AttackType = 12,
    BossThenEnhance = 15,
};

/// A boss outranks every enhance level below this.
inline constexpr std::int64_t bossEnhanceBonus = 1'000'000;

/// Enhance level plus the boss bonus, larger first: the order in which the assign-all buttons place gangsters.
bool byBossThenEnhance(const stGangsterData* a, const stGangsterData* b);

/// Sorts in place by the setting's mode; gangsters of equal key keep their order.
void sortGangsters(std::vector<stGangsterData*>& gangsters, int mode);

/// The free gangsters (not at a business or a turf) in the order the player owns them.
std::vector<stGangsterData*> idleGangsters();
