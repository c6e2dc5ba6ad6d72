#pragma once

#include <cstdint>

/// The prices and results of growing one gangster, as plain functions of numbers.
namespace growth {

inline constexpr int maxEnhance = 10000;

/// Marks for the `steps` enhance steps that follow `enhance`, the next one included.
std::int64_t enhanceTotal(std::int64_t enhance, int steps);

/// What a run of enhance steps buys with the marks at hand.
struct EnhanceRun {
    int steps = 0;
    std::int64_t spent = 0;
    int enhance = 0;
    /// The cost of the step after the run.
    std::int64_t nextCost = 0;
};

/// Buys up to `limit` steps from `enhance` while the marks last and the level is below the top; the first step is
/// always bought, so callers check that the marks cover it.
EnhanceRun buyEnhanceRun(int enhance, std::int64_t marks, int limit);

/// Whether a multi-step button may be pressed: the whole run must fit below the top, and the marks must pay for it.
bool enhanceRunOpen(std::int64_t enhance, int steps, std::int64_t marks);

/// The marks a dismissal gives back for the enhance steps bought, before the rarity's sale price.
std::int64_t dismissalRefund(int enhance);

/// The key that orders the ten reroll results: by passive, then value, then draw.
std::int64_t rerollResultKey(int passiveId, int value, int draw);

} // namespace growth
