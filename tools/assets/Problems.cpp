/*
 * Writes problems as text for a person to read, one per line, leaving out a line number of 0.
 */
#include "tools/assets/Problems.h"

namespace assets {

std::string Problem::describe() const
{
    if (line == 0)
        return fmt::format("{}: {}", file, reason);
    return fmt::format("{}:{}: {}", file, line, reason);
}

std::string Problems::describe() const
{
    std::string out;
    for (const Problem& problem : list)
        out += problem.describe() + "\n";
    return out;
}

} // namespace assets
