/*
 * Cuts a batch of items into contiguous slices, runs the first on the calling thread and the
 * others on waiting workers. A run publishes the batch under the mutex and raises its number,
 * which wakes the workers; the last one to finish wakes the caller. The pool holds a single batch,
 * so runs must not overlap or nest.
 */
#include "engine/base/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(int workers)
{
    for (int share = 1; share <= workers; ++share)
        threads.emplace_back([this, share](const std::stop_token& stop) { work(stop, share); });
}

WorkerPool::~WorkerPool()
{
    for (std::jthread& thread : threads)
        thread.request_stop();
    wake.notify_all();
    threads.clear();
}

std::pair<std::size_t, std::size_t> WorkerPool::sliceOf(int share) const
{
    // Rounding down at shared borders leaves no gap or overlap: 10 items in 3 shares give [0, 3),
    // [3, 6) and [6, 10).
    const auto at = [&](int part) {
        return jobCount * static_cast<std::size_t>(part) / static_cast<std::size_t>(jobShares);
    };
    return {at(share), at(share + 1)};
}

void WorkerPool::run(std::size_t count, const Slice& slice, std::size_t least)
{
    if (count == 0)
        return;
    // With 100 items, at least 30 a share and 4 shares, 100 / 30 allows 3 shares; the fourth sits
    // out.
    const int used = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(shares()), std::max<std::size_t>(count / std::max(least, std::size_t{1}), 1)));
    if (used == 1) {
        slice(0, count, 0);
        return;
    }
    std::pair<std::size_t, std::size_t> own;
    {
        std::scoped_lock lock(mutex);
        job = &slice;
        jobCount = count;
        jobShares = used;
        unfinished = used - 1;
        ++batch;
        own = sliceOf(0);
    }
    wake.notify_all();
    slice(own.first, own.second, 0);
    std::unique_lock lock(mutex);
    // The workers use the caller's `slice` through a pointer, so it must outlive their shares.
    finished.wait(lock, [this] { return unfinished == 0; });
    job = nullptr;
}

void WorkerPool::work(const std::stop_token& stop, int share)
{
    // Matches the pool's starting number, so a worker that gets going late still sees the first
    // batch as new.
    std::uint64_t done = 0;
    std::unique_lock lock(mutex);
    while (wake.wait(lock, stop, [&] { return batch != done; })) {
        done = batch;
        // A batch shared among fewer takes no part of this worker.
        if (share >= jobShares)
            continue;
        const Slice& slice = *job;
        const auto [begin, end] = sliceOf(share);
        lock.unlock();
        if (begin < end)
            slice(begin, end, share);
        lock.lock();
        if (--unfinished == 0)
            finished.notify_one();
    }
}

} // namespace engine
