/*
 * Keeps two first-in, first-out queues of tasks. Tasks for the game thread wait in a shared list
 * until a pass takes them all and runs each in a callback scope of its own. Background tasks go to
 * a single worker thread, started on first use, which runs them without holding its lock and
 * counts them, so that a drain can tell when earlier work is done.
 */
#include "engine/base/Tasks.h"

#include "engine/base/Ref.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {

using TaskList = std::deque<std::function<void()>>;

struct PostedTasks {
    std::mutex mutex;
    TaskList tasks;

    // Empties the list under the lock and hands it over, so that tasks run, or are destroyed,
    // without the lock and may post again.
    TaskList take()
    {
        const std::scoped_lock lock(mutex);
        return std::exchange(tasks, {});
    }
};

/// Never destroyed: network threads may still post while the process ends.
PostedTasks& posted()
{
    static auto& tasks = *new PostedTasks;
    return tasks;
}

/// Finishes its tasks before it is destroyed, so that ending the process loses no queued write.
class Worker {
public:
    ~Worker()
    {
        {
            const std::scoped_lock lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void post(std::function<void()> task)
    {
        const std::scoped_lock lock(mutex);
        tasks.push_back(std::move(task));
        ++postedCount;
        // The worker and any draining threads wait on the same condition; waking just one could
        // pick a drainer and leave the task lying.
        changed.notify_all();
    }

    // Waits for the count of posts as it stands now: with 5 posted and 3 finished it returns at 5,
    // even if a sixth arrives meanwhile. On the worker itself it returns at once, since a task
    // cannot wait for its own end.
    void drain()
    {
        if (std::this_thread::get_id() == thread.get_id())
            return;
        std::unique_lock lock(mutex);
        changed.wait(lock, [this, awaited = postedCount] { return finishedCount >= awaited; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return stopping || !tasks.empty(); });
            // Empty here means stopping; while tasks remain, they still run.
            if (tasks.empty())
                return;
            auto task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            // Destroys the task's captures along with the call, before the task counts as
            // finished.
            std::exchange(task, nullptr)();
            lock.lock();
            ++finishedCount;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    TaskList tasks;
    std::size_t postedCount = 0;
    std::size_t finishedCount = 0;
    bool stopping = false;
    // Last, so that the thread starts after the members it uses are ready.
    std::thread thread{[this] { run(); }};
};

Worker& worker()
{
    static Worker instance;
    return instance;
}

} // namespace

void gameThread::post(std::function<void()> task)
{
    const std::scoped_lock lock(posted().mutex);
    posted().tasks.push_back(std::move(task));
}

void gameThread::runPosted()
{
    // What a task posts lands in the fresh list and waits for the next pass, so a task that
    // reposts itself cannot hold up this one.
    for (auto& task : posted().take()) {
        const CallbackScope scope;
        std::exchange(task, nullptr)();
    }
}

bool gameThread::hasPosted()
{
    const std::scoped_lock lock(posted().mutex);
    return !posted().tasks.empty();
}

void gameThread::discardPosted()
{
    posted().take();
}

void backgroundQueue::post(std::function<void()> task)
{
    worker().post(std::move(task));
}

void backgroundQueue::drain()
{
    worker().drain();
}

} // namespace engine
