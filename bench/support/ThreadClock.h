#pragma once

#include <ctime>

namespace bench {

/// The processor time that the calling thread has used so far, in milliseconds. Unlike the wall clock it counts only
/// the thread's own work, so a frame's cost reads the same on a busy machine as on an idle one.
inline double threadMilliseconds()
{
    constexpr double millisecondsPerSecond = 1e3;
    constexpr double nanosecondsPerMillisecond = 1e6;
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * millisecondsPerSecond +
           static_cast<double>(now.tv_nsec) / nanosecondsPerMillisecond;
}

} // namespace bench
