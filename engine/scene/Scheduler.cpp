#include "engine/scene/Scheduler.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

/// How often one timer may fire within a single update, so that a long pause does not set off a burst.
constexpr int maxCatchUp = 10;

/// How many targets or timers ahead of the present one an update asks for: they lie apart in memory, and thousands of
/// them would each keep it waiting.
constexpr std::size_t updateAhead = 2;
/// Gathering the due timers takes a few steps a target, so it asks further ahead: for a target, then for its list of
/// timers once the target has come.
constexpr std::size_t gatherAhead = 8;
/// The bytes the processor fetches at a time, and how many of them of a timer's target are asked for ahead.
constexpr std::size_t cacheLine = 64;
constexpr std::size_t targetLinesAhead = 7;

} // namespace

/// What an update reads comes first, within one cache line.
struct Scheduler::Timer {
    bool finished = false;
    unsigned fired = 0;
    float elapsed = 0;
    float delay = 0;
    float interval = 0;
    unsigned repeat = repeatForever;
    ScheduleCallback callback;
    std::uint64_t id = 0;
    std::string key;
};

struct Scheduler::Target {
    const void* target = nullptr;
    bool paused = false;
    /// Left without timers and out of the index; dropped from the list at the next compaction.
    bool dead = false;
    std::vector<std::unique_ptr<Timer>> timers;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Target* Scheduler::findTarget(const void* target) const
{
    const auto found = index.find(target);
    return found == index.end() ? nullptr : found->second;
}

Scheduler::Timer* Scheduler::findTimer(const void* target, std::string_view key) const
{
    if (Target* slot = findTarget(target))
        for (const auto& timer : slot->timers)
            if (!timer->finished && timer->key == key)
                return timer.get();
    return nullptr;
}

void Scheduler::schedule(const void* target, std::string_view key, ScheduleCallback callback, float interval,
                         unsigned repeat, float delay)
{
    unschedule(target, key);
    Target* slot = findTarget(target);
    if (!slot) {
        targets.push_back(std::make_unique<Target>());
        slot = targets.back().get();
        slot->target = target;
        index.emplace(target, slot);
    }
    auto timer = std::make_unique<Timer>();
    timer->id = nextTimerId++;
    timer->key = std::string(key);
    timer->callback = std::move(callback);
    timer->interval = std::max(interval, 0.0f);
    timer->repeat = repeat;
    timer->delay = std::max(delay, 0.0f);
    slot->timers.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(const void* target, std::string_view key, ScheduleCallback callback, float delay)
{
    schedule(target, key, std::move(callback), 0, 0, delay);
}

bool Scheduler::isScheduled(const void* target, std::string_view key) const
{
    return findTimer(target, key) != nullptr;
}

void Scheduler::unschedule(const void* target, std::string_view key)
{
    if (Timer* timer = findTimer(target, key)) {
        timer->finished = true;
        finishedIn.push_back(findTarget(target));
    }
    removeFinished();
}

void Scheduler::unscheduleAll(const void* target)
{
    if (Target* slot = findTarget(target)) {
        for (const auto& timer : slot->timers)
            timer->finished = true;
        finishedIn.push_back(slot);
    }
    removeFinished();
}

void Scheduler::pauseTarget(const void* target)
{
    if (Target* slot = findTarget(target))
        slot->paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    if (Target* slot = findTarget(target))
        slot->paused = false;
    removeFinished();
}

void Scheduler::setTimeScale(float scale)
{
    timeScale = std::max(scale, 0.0f);
}

float Scheduler::getTimeScale() const
{
    return timeScale;
}

void Scheduler::removeFinished()
{
    // Timers stay in place while an update walks them; their callbacks may be running.
    if (updating > 0 || finishedIn.empty())
        return;
    // Only the targets that have a finished timer are swept, so that a fight of thousands of nodes stays cheap.
    for (Target* slot : finishedIn) {
        if (slot->dead)
            continue;
        std::erase_if(slot->timers, [](const auto& timer) { return timer->finished; });
        if (slot->timers.empty()) {
            index.erase(slot->target);
            slot->dead = true;
            ++deadTargets;
        }
    }
    finishedIn.clear();
    // The list keeps the order of first scheduling; dead entries go in one pass once they are many.
    if (deadTargets > targets.size() / 4 + 16) {
        std::erase_if(targets, [](const auto& slot) { return slot->dead; });
        deadTargets = 0;
    }
}

void Scheduler::update(float dt)
{
    // Only what was scheduled before this update runs in it. A callback that updates again gets a list of its own.
    std::vector<Due> due = std::move(spareDue);
    due.clear();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i + 2 * gatherAhead < targets.size())
            __builtin_prefetch(targets[i + 2 * gatherAhead].get());
        if (i + gatherAhead < targets.size() && !targets[i + gatherAhead]->timers.empty())
            __builtin_prefetch(targets[i + gatherAhead]->timers.data());
        // A timer that finished before is passed over where it is run, so none is read here: a crowd's timers lie
        // apart in memory.
        Target* slot = targets[i].get();
        for (const auto& timer : slot->timers)
            due.push_back({slot, timer.get()});
    }

    ++updating;
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (i + updateAhead < due.size()) {
            __builtin_prefetch(due[i + updateAhead].slot);
            __builtin_prefetch(due[i + updateAhead].timer);
        }
        // What the next timer runs for, whose first readings would otherwise wait in its callback: a node's own
        // fields and the first of those its kind adds.
        if (i + 1 < due.size()) {
            const auto* target = static_cast<const char*>(due[i + 1].slot->target);
            for (std::size_t line = 0; line < targetLinesAhead; ++line)
                __builtin_prefetch(target + line * cacheLine);
        }
        const Due& entry = due[i];
        const auto findLive = [&]() -> Timer* {
            return entry.slot->paused || entry.timer->finished ? nullptr : entry.timer;
        };
        Timer* timer = findLive();
        if (!timer)
            continue;
        timer->elapsed += dt;
        for (int round = 0; timer && round < maxCatchUp; ++round) {
            const float wait = timer->fired == 0 && timer->delay > 0 ? timer->delay : timer->interval;
            if (timer->elapsed < wait)
                break;
            const float passed = wait > 0 ? wait : timer->elapsed;
            timer->elapsed = wait > 0 ? timer->elapsed - wait : 0;
            ++timer->fired;
            // Marked before the call, so that the callback may schedule the same key anew.
            if (timer->repeat != repeatForever && timer->fired > timer->repeat) {
                timer->finished = true;
                finishedIn.push_back(entry.slot);
            }
            {
                // A callback that stops or replaces its timer only marks it finished, so it is still there to run.
                const CallbackScope scope;
                timer->callback(passed);
            }
            if (wait <= 0)
                break;
            timer = findLive();
        }
        if (timer && timer->fired > 0 && timer->interval > 0)
            timer->elapsed = std::min(timer->elapsed, timer->interval);
    }
    --updating;
    spareDue = std::move(due);
    removeFinished();
}

void Scheduler::clear()
{
    for (auto& slot : targets) {
        for (auto& timer : slot->timers)
            timer->finished = true;
        finishedIn.push_back(slot.get());
    }
    if (updating == 0) {
        targets.clear();
        index.clear();
        finishedIn.clear();
        deadTargets = 0;
    }
    timeScale = 1;
}

} // namespace engine
