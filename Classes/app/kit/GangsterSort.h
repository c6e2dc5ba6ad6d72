#pragma once

#include <vector>

struct stGangsterData;

/// The orders of the gangster lists, by the sort mode of the "SortGster" setting. The roster, the main gangster
/// chooser and the assignment pickers share them.
namespace gangster_sort {

inline constexpr int enhance = 4;
inline constexpr int rarity = 5;
inline constexpr int position = 6;
inline constexpr int name = 7;
inline constexpr int skill = 8;
inline constexpr int hp = 9;
inline constexpr int attack = 10;
inline constexpr int power = 11;
inline constexpr int attackType = 12;
inline constexpr int bossFirst = 15;
/// What a boss adds to its enhance level in the boss-first order.
inline constexpr long long bossWeight = 1'000'000;

/// Whether `mode` orders by a key; the other modes keep the order of hiring.
bool ordersByKey(int mode);
/// Whether `a` comes before `b` under a keyed mode; `leaguePositions` picks the league position for mode 6.
bool before(int mode, const stGangsterData& a, const stGangsterData& b, bool leaguePositions);
/// The order of hiring: the sequence number in the uid.
bool hiredBefore(const stGangsterData& a, const stGangsterData& b);
/// Sorts by `mode`; a mode without a key leaves the list as it is.
void sortGangsters(std::vector<stGangsterData*>& list, int mode, bool leaguePositions);

} // namespace gangster_sort
