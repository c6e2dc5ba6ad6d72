#pragma once

#include "server/Config.h"
#include "tests/driver/GameDriver.h"

#include <cstdint>

namespace test {

/// An event of `kind` that began a day before the game's clock and runs two more days, counting marks.
inline server::ServerConfig eventOf(int kind)
{
    constexpr std::int64_t day = 86400;
    server::ServerConfig settings;
    settings.timedEvent.kind = kind;
    settings.timedEvent.start = GameDriver::defaultClock / 1000 - day;
    settings.timedEvent.end = GameDriver::defaultClock / 1000 + 2 * day;
    settings.timedEvent.counts = "marks";
    settings.timedEvent.rewards = {3000, 2000, 1000, 500, 500, 300, 300};
    return settings;
}

} // namespace test
