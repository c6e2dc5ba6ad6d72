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

/// A few threads of our own that share out one batch of work at a time while the caller waits for it.
class WorkerPool {
public:
    /// `slice(begin, end, worker)` handles the items [begin, end) on the worker numbered `worker`.
    using Slice = std::function<void(std::size_t begin, std::size_t end, int worker)>;

    explicit WorkerPool(int workers);
    /// Stops and joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(threads.size()); }
    /// Splits [0, count) into one slice a worker and returns once every slice is done. Without workers the calling
    /// thread does it all, as worker 0.
    void run(std::size_t count, const Slice& slice);

private:
    void work(const std::stop_token& stop, int worker, int workers);

    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable finished;
    const Slice* job = nullptr;
    std::size_t jobCount = 0;
    /// Counts the batches, so that each worker takes each batch once.
    std::uint64_t batch = 0;
    int unfinished = 0;
    /// Last, so that the threads are joined before what they use goes.
    std::vector<std::jthread> threads;
};

} // namespace engine
