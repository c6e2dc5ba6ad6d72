#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace test {

/// Spoils the local server's replies on their way to the game, at random from a seed: late, lost, refused, cut short,
/// or opened and changed, with members missing, of the wrong type, negative or huge, and sealed again as they came.
/// Only one at a time; it stands in front of every HTTP reply while it lives.
class FaultyNetwork {
public:
    /// One reply in `oneIn` is spoiled.
    FaultyNetwork(std::uint64_t seed, int oneIn);
    ~FaultyNetwork();
    FaultyNetwork(const FaultyNetwork&) = delete;
    FaultyNetwork& operator=(const FaultyNetwork&) = delete;

    /// Replies spoiled so far.
    int spoiled() const;

private:
    mutable std::mutex mutex;
    std::mt19937_64 random;
    int oneIn;
    int count = 0;
};

} // namespace test
