#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace engine {

/// A few threads of our own that share one batch of work at a time with the caller, which takes a share itself and
/// returns once every share is done.
class WorkerPool {
public:
    /// `slice(begin, end, share)` handles the items [begin, end); share 0 is the caller's, the workers' count from 1.
    using Slice = std::function<void(std::size_t begin, std::size_t end, int share)>;

    explicit WorkerPool(int workers);
    /// Stops and joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// The workers and the caller.
    int shares() const { return static_cast<int>(threads.size()) + 1; }
    /// Splits [0, count) into one slice a share. Batches smaller than `least` items a share run on the caller alone,
    /// where waking the workers would cost more than they save.
    void run(std::size_t count, const Slice& slice, std::size_t least = 1);

private:
    void work(const std::stop_token& stop, int share);
    std::pair<std::size_t, std::size_t> sliceOf(int share) const;

    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable finished;
    const Slice* job = nullptr;
    std::size_t jobCount = 0;
    int jobShares = 0;
    /// Counts the batches, so that each worker takes each batch once.
    std::uint64_t batch = 0;
    int unfinished = 0;
    /// Last, so that the threads are joined before what they use goes.
    std::vector<std::jthread> threads;
};

} // namespace engine
