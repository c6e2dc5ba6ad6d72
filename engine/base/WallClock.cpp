/*
 * Gives the time from the system's clock or from an injected source, with one mutex over reading
 * and replacing that source.
 */
#include "engine/base/WallClock.h"

#include <chrono>
#include <mutex>

namespace engine::wallClock {

namespace {

std::mutex sourceMutex;
std::function<std::int64_t()> injected;

} // namespace

std::int64_t milliseconds()
{
    using namespace std::chrono;
    const std::scoped_lock lock(sourceMutex);
    // Called under the lock, so a source must not use this clock itself.
    if (injected)
        return injected();
    return duration_cast<std::chrono::milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t seconds()
{
    // Drops the fraction: 1999 ms gives 1.
    return milliseconds() / 1000;
}

void setSource(std::function<std::int64_t()> source)
{
    const std::scoped_lock lock(sourceMutex);
    injected = std::move(source);
}

} // namespace engine::wallClock
