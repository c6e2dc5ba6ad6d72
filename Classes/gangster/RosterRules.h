#pragma once

#include "core/plain/BigInt.h"

#include <cstdint>
#include <vector>

struct stGangsterData;

/// The roster's prices and growth as plain functions of numbers, apart from any widget.
namespace roster {

/// Gold to level up from `level` to the next.
std::int64_t levelCost(std::int64_t level);
/// Gold for the `count` levels from `level` on.
bingint::uint128_t levelRunCost(std::int64_t level, std::int64_t count);

/// How many levels from `level` the gold pays for, at most `limit` (0: no limit), and what they cost.
struct LevelPurchase {
    std::int64_t levels = 0;
    bingint::uint128_t cost;
};
LevelPurchase affordableLevels(std::int64_t level, const bingint::uint128_t& gold, std::int64_t limit);

/// Gems for the slot after `slots`.
std::int64_t slotPrice(std::int64_t slots);

/// The highest enhance level the even enhance reaches.
inline constexpr int maxEnhance = 10000;

/// What an even growth left: the currency still held and the gangsters it raised, in list order.
template <class Amount>
struct EvenGrowth {
    Amount left{};
    std::vector<stGangsterData*> changed;
};
/// Levels the gangsters evenly: passes over the list, lowest level first, each raising every gangster at or below
/// the average that the gold still pays for, until a pass raises nobody. Changes only the records' counters (their
/// level, its plain copy and the level-up cost); the caller writes their files and texts.
EvenGrowth<bingint::uint128_t> evenLevelup(std::vector<stGangsterData*> list, bingint::uint128_t gold);
/// The same for enhance levels and marks, stopping every gangster at `maxEnhance`.
EvenGrowth<std::int64_t> evenEnhance(std::vector<stGangsterData*> list, std::int64_t marks);

/// Marks a rebirth at `round` gives before any rate, with the stage's `rebornBonus`.
std::int64_t rebirthBase(std::int64_t round, double rebornBonus);
/// The normal rebirth: the base times the wanted bonus plus the tool rate when that is above 1, doubled by the
/// event; never below 0.
std::int64_t normalRebirthReward(std::int64_t base, double wantedBonus, double toolRate, bool doubleEvent);
/// The extended rebirth: the base times `multiplier`, then four times with the event and twice without.
std::int64_t extendedRebirthReward(std::int64_t base, double multiplier, bool doubleEvent);
/// The "ms" figure the server keeps: the lifetime marks with this reward, in hundreds.
double lifetimeMarksFigure(std::int64_t highPart, std::int64_t lowPart, std::int64_t reward);
/// The wanted bonus of a roster: 0.3 for each gangster on the list.
inline constexpr double wantedShare = 0.3;

} // namespace roster
