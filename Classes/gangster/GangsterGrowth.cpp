/*
 * Works out the mark prices of enhance steps, the refund for a dismissed gangster and the sort key
 * of reroll results. The functions keep no state. Step totals are differences of one closed sum,
 * so no loop over the levels is needed.
 */
#include "gangster/GangsterGrowth.h"

#include "core/plain/Rules.h"

namespace growth {

namespace {

/// The sum of 3 × j² for j from 1 to n.
constexpr std::int64_t squaresTimesThree(std::int64_t n)
{
    // The product n * (n + 1) is even, so the division is exact. For n = 3 it gives 3 * 4 * 7 / 2
    // = 42, which is 3 + 12 + 27.
    return n * (n + 1) * (2 * n + 1) / 2;
}

/// The enhance cost sums stay in whole numbers up to here; above it the refund switches to its linear form.
constexpr std::int64_t refundSwitch = std::int64_t{1} << 31;
constexpr double refundShare = 0.701;
constexpr std::int64_t refundBase = 1503238552;
constexpr int refundKnee = 1289;
constexpr double refundSlope = 1000;
constexpr double refundCurve = 9000;

} // namespace

std::int64_t enhanceTotal(std::int64_t enhance, int steps)
{
    if (steps <= 0)
        return 0;
    // From level 2, two steps cost 90 - 15 = 75, which is 27 + 48.
    return squaresTimesThree(enhance + steps) - squaresTimesThree(enhance);
}

EnhanceRun buyEnhanceRun(int enhance, std::int64_t marks, int limit)
{
    EnhanceRun run;
    run.enhance = enhance;
    std::int64_t cost = rules::enhanceCost(enhance);
    // The body runs before the limit and the marks are tested, so even a limit of 0 buys one step.
    do {
        marks -= cost;
        run.spent += cost;
        ++run.enhance;
        ++run.steps;
        cost = rules::enhanceCost(run.enhance);
    } while (run.steps < limit && marks >= cost && run.enhance < maxEnhance);
    run.nextCost = cost;
    return run;
}

bool enhanceRunOpen(std::int64_t enhance, int steps, std::int64_t marks)
{
    if (enhance + steps - 1 > maxEnhance)
        return false;
    return marks > 0 && marks >= enhanceTotal(enhance, steps);
}

std::int64_t dismissalRefund(int enhance)
{
    if (enhance < 1)
        return 0;
    // The first step is not refunded.
    const std::int64_t spent = squaresTimesThree(enhance) - squaresTimesThree(1);
    // Level 3 has spent 42 - 3 = 39 and gets 27 back. Level 1289 is the last one below the switch,
    // with 2144193492 spent.
    if (spent < refundSwitch)
        return static_cast<std::int64_t>(static_cast<double>(spent) * refundShare);
    // Level 1290 is the first to come here, so past starts at 1 and grows by one per level.
    const double past = enhance - refundKnee > 1 ? enhance - refundKnee : 1;
    const auto linear = static_cast<std::int64_t>(static_cast<double>(refundBase) * (1 + past / refundSlope));
    return static_cast<std::int64_t>(static_cast<double>(linear) * (1 + past / refundCurve));
}

std::int64_t rerollResultKey(int passiveId, int value, int draw)
{
    // Passive 12, value 85 and draw 3 give 1200008503. The order holds while draw stays below 100
    // and value below 1000000, neither of them negative; the 64-bit factors keep large ids from
    // overflowing an int.
    constexpr std::int64_t valueStep = 100;
    constexpr std::int64_t idStep = 100000000;
    return std::int64_t{value} * valueStep + std::int64_t{passiveId} * idStep + draw;
}

} // namespace growth
