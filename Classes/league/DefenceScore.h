#pragma once

#include <cstdint>

/// What a defence fight's kills are worth in marks.
namespace defenceScore {

inline constexpr std::int64_t marksPerKill = 1000;
/// The kills above which stopping a fight keeps its result; at this many or fewer it is given up.
inline constexpr int mostGivenUp = 2000;
/// The running score is reported at every whole multiple of this many kills.
inline constexpr int reportStep = 1000;

/// The marks a finished fight pays: a thousand a kill, times the rebirth tools' rate when it raises them, doubled
/// during the double-reward event.
inline std::int64_t marksFor(int kills, double rebirthRate, bool doubled)
{
    auto marks = static_cast<std::int64_t>(kills) * marksPerKill;
    if (rebirthRate > 1)
        marks = static_cast<std::int64_t>(static_cast<double>(marks) * rebirthRate);
    return doubled ? 2 * marks : marks;
}

/// The marks a running report names: the kills (doubled during the event) at a thousand each, times the rate.
inline double runningMarks(int kills, double rebirthRate, bool doubled)
{
    const double counted = doubled ? 2.0 * kills : static_cast<double>(kills);
    return counted * static_cast<double>(marksPerKill) * rebirthRate;
}

} // namespace defenceScore
