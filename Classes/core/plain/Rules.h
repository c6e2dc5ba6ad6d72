#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

/// The game's growth and luck as plain functions of numbers, shared by the game and its server.
namespace rules {

inline constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
/// The last rarity a gangster can evolve to.
inline constexpr int maxRarity = 9;
/// Each weighted table has this many entries; a draw takes one at random.
inline constexpr int tableSize = 100;

/// The product, held at the largest 64-bit value when it would pass it; negative products are held at 0.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b);
/// A real amount as a whole one; what does not fit, or is not a number, gives `outOfRange`.
std::int64_t wholeAmount(double value, std::int64_t outOfRange);
/// An amount, such as a hit's damage, times a rate: held at the largest value where the product would pass it.
inline std::int64_t scaled(std::int64_t amount, double rate)
{
    return wholeAmount(static_cast<double>(amount) * rate, largest);
}

/// Gold for levelling a gangster up from `level`.
std::int64_t levelupCost(std::int64_t level);
/// Marks for enhancing a gangster from `enhance`.
std::int64_t enhanceCost(std::int64_t enhance);

enum class Stat { Attack, Health, Skill };

/// The rarity factor of a stat.
double rarityFactor(Stat stat, int rarity);
/// A stat before rates: (level + enhance) × base × rarity factor, doubled for a boss.
std::int64_t rawStat(Stat stat, std::int64_t level, std::int64_t enhance, int rarity, std::int64_t base, bool boss);
/// The stat of a gangster the player does not own.
std::int64_t previewStat(Stat stat, std::int64_t base, double toolRate);

/// An area's income per cycle and its level-up cost at `level`.
std::int64_t areaIncome(std::int64_t level, std::int64_t revenueBase);
std::int64_t areaLevelupCost(std::int64_t level, std::int64_t levelupBase);

/// The rarity rows of the cheap, normal and super slots of the hire and tool lists.
const std::array<int, tableSize>& lowRarityTable();
const std::array<int, tableSize>& normalRarityTable();
const std::array<int, tableSize>& superRarityTable();

/// Deals rows into at most `tableSize` entries in passes over `weights` (row n at index n): each pass appends every
/// row still open, a row staying open while its count is at most its weight; filling stops at the end of the first
/// pass that reaches `total` entries.
std::vector<int> dealWeights(const std::vector<int>& weights, int firstRow, int total);

/// The first of `thresholds` that `roll` passes: "at least" for stage rows, "greater than" for medal grades; -1 for
/// none.
int firstAtLeast(const std::vector<int>& thresholds, int roll);
int firstGreater(const std::vector<int>& thresholds, int roll);

/// The modes whose seasons pay their final ranks.
enum class SeasonLeague { PvP, Elite, Group, Defence, Training, War };
/// What a row of the season rewards pays, in the two columns of the rules screen: for the leagues its gems and the
/// skulls beside them; for guild training the gems of the player's own final rank and the gems that each member of
/// a guild gets for the guild's final rank.
struct SeasonPay {
    std::int64_t first = 0;
    std::int64_t second = 0;
};
/// A row's pay from its gems: the PvP league pays them with half as many skulls, the elite league twice the gems
/// with the gems in skulls, the group league twice the gems and a thousand more with half of that in skulls; the
/// defence pays the gems alone; guild training pays a player two thousand more and a guild's members one thousand
/// more; the guild war pays a player twice the gems and two thousand more, and a guild's members the gems and two
/// thousand more.
inline SeasonPay seasonPay(SeasonLeague league, std::int64_t gems)
{
    switch (league) {
    case SeasonLeague::PvP: return {gems, gems / 2};
    case SeasonLeague::Elite: return {2 * gems, gems};
    case SeasonLeague::Group: return {2 * (gems + 1000), gems + 1000};
    case SeasonLeague::Defence: return {gems, 0};
    case SeasonLeague::Training: return {gems + 2000, gems + 1000};
    case SeasonLeague::War: return {2 * gems + 2000, gems + 2000};
    }
    return {};
}

} // namespace rules
