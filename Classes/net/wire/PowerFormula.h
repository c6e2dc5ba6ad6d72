#pragma once

#include <cstdint>
#include <span>

/// The power number by which the server ranks players and matches opponents, computed from plain figures so that the
/// server and the game agree to the last digit. Sums are in doubles, added in a fixed order, never fused.
namespace power {

/// The tool and set totals that enter a gangster's power.
struct ToolRates {
    double atkToolBuffRate = 0, hpToolBuffRate = 0, skillToolBuffRate = 0, criDmgToolBuffRate = 0;
    int criProbToolBuffValue = 0;
    double cooltimeToolBuffRate = 0, speedToolBuffRate = 0;
    double sAtkToolDebuffRate = 0, lAtkToolDebuffRate = 0, sHpToolDebuffRate = 0, lHpToolDebuffRate = 0,
           sSkillToolDebuffRate = 0, lSkillToolDebuffRate = 0;
    int criProbToolDebuffValue = 0;
    double cooltimeToolDebuffValue = 0, speedToolDebuffValue = 0, criDmgDebuffValue = 0, atkDelayBuffValue = 0,
           atkDelayDebuffValue = 0, reduceDebufffValue = 0, buffTimeUpBufffValue = 0, faintDeBuffValue = 0,
           longRangeValue = 0, knockValue = 0, knockReduceValue = 0;
    int atkCriProbValue = 0;
    double atkCriDmgValue = 0;
};

/// A worn medal: its kind and value.
struct Medal {
    int type = 0;
    int value = 0;
};

/// One gangster's attack, HP and skill bases.
struct Bases {
    double attack = 0;
    double hp = 0;
    double skill = 0;
};

/// (E + 1) x stat x m x (R / D + 1), with D 4 at rarity 8, 3 at 9, else 5, and m 2 for a boss.
Bases bases(int rarity, int enhance, bool boss, int atk, int health, int special);

/// The power of one gangster from its bases, its table's power rate and its medals, in slot order.
double calcPower(const Bases& bases, double powerRate, std::span<const Medal> medals, const ToolRates& rates);

/// Adds a gangster's power to a running sum in reals, truncated back, held within 64 bits.
std::int64_t addPower(std::int64_t sum, double power);

/// The figure the screens and the server see of a sum: a tenth, raised a tenth of the way towards 10000 below it.
std::int64_t lift(std::int64_t sum);

/// Rarity x 10000 + enhance, and 100000 more for a boss when the training ladder asks for it.
std::int64_t rankKey(int rarity, int enhance, bool boss, bool withBossTerm);

/// The bases of the training elite's attack, HP and skill totals, which divide by other numbers.
Bases eliteBases(int rarity, int enhance, bool boss, int atk, int health, int special, double powerRate);

} // namespace power
