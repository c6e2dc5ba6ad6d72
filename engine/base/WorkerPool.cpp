#include "engine/base/WorkerPool.h"

namespace engine {

WorkerPool::WorkerPool(int workers)
{
    for (int worker = 0; worker < workers; ++worker)
        threads.emplace_back([this, worker, workers](const std::stop_token& stop) { work(stop, worker, workers); });
}

WorkerPool::~WorkerPool()
{
    for (std::jthread& thread : threads)
        thread.request_stop();
    wake.notify_all();
    threads.clear();
}

void WorkerPool::run(std::size_t count, const Slice& slice)
{
    if (count == 0)
        return;
    if (threads.empty()) {
        slice(0, count, 0);
        return;
    }
    std::unique_lock lock(mutex);
    job = &slice;
    jobCount = count;
    unfinished = size();
    ++batch;
    wake.notify_all();
    finished.wait(lock, [this] { return unfinished == 0; });
    job = nullptr;
}

void WorkerPool::work(const std::stop_token& stop, int worker, int workers)
{
    std::uint64_t done = 0;
    std::unique_lock lock(mutex);
    while (wake.wait(lock, stop, [&] { return batch != done; })) {
        done = batch;
        const Slice& slice = *job;
        const auto share = [&](int part) {
            return jobCount * static_cast<std::size_t>(part) / static_cast<std::size_t>(workers);
        };
        const std::size_t begin = share(worker);
        const std::size_t end = share(worker + 1);
        lock.unlock();
        if (begin < end)
            slice(begin, end, worker);
        lock.lock();
        if (--unfinished == 0)
            finished.notify_one();
    }
}

} // namespace engine
