#pragma once

#include "core/plain/BigInt.h"

#include <cstdint>
#include <vector>

/// The business and turf figures as plain functions of numbers.
namespace economy {

/// Tables of the business tab: four to a row, at most twenty rows.
inline constexpr int tablesPerRow = 4;
inline constexpr int maxTableRows = 20;
inline constexpr int maxTables = tablesPerRow * maxTableRows;
/// The list keeps at least this many rows built, shown or not.
inline constexpr int minTableRowsBuilt = 4;

/// Marks for the next table when `unlocked` tables are open: n x 5000 x (n + 1).
std::int64_t tableUnlockPrice(int unlocked);
/// Rows the business list builds and rows it shows for `unlocked` open tables.
int tableRowsBuilt(int unlocked);
int tableRowsShown(int unlocked);

/// A turf crew's cool-time reduction: 8 per cent of the crew's mean rarity; none below two gangsters.
float crewReduction(int crewSize, int raritySum);
/// The reduction as the buff text shows it: per cent, truncated, worked out in single precision.
int crewReductionPercent(float reduction);

/// Gold for the `count` levels that follow `level`: the sum of (level + k)^2 x base for k = 1 .. count, each term held
/// at the largest 64-bit value.
bingint::uint128_t levelRunCost(std::int64_t level, std::int64_t base, std::int64_t count);
/// How many levels after `level` the gold pays for, at most `limit`.
std::int64_t affordableLevels(std::int64_t level, std::int64_t base, const bingint::uint128_t& gold,
                              std::int64_t limit);

/// One area as the level-up-all entry sees it.
struct AreaLevels {
    std::int64_t level = 0;
    std::int64_t base = 0;
    /// Levels bought by `levelAll`.
    std::int64_t bought = 0;
};

/// Levels every area in passes until a pass buys nothing: in each pass every area whose next level the gold still pays
/// for buys exactly that one level, in list order. Runs of passes in which every paying area buys are taken at once,
/// so that any amount of gold ends in a few steps. Returns the gold left.
bingint::uint128_t levelAll(std::vector<AreaLevels>& areas, bingint::uint128_t gold);

/// A gift's gold: the best round's gold times the working gangsters (at least one); an overflowing product pays the
/// largest 32-bit value instead.
std::int64_t giftGold(std::int64_t bestRoundGold, int workers);

} // namespace economy
