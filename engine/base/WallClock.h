#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// The device's clock, which tests replace. Nothing in the game reads the system time directly.
namespace wallClock {

/// Milliseconds since 1970. Safe from any thread.
std::int64_t milliseconds();

/// Seconds since 1970.
std::int64_t seconds();

/// Reads milliseconds from `source` from now on; an empty one restores the system's clock.
void setSource(std::function<std::int64_t()> source);

} // namespace wallClock

} // namespace engine
