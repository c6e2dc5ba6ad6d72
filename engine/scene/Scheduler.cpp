#include "engine/scene/Scheduler.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

/// How often one timer may fire within a single update, so that a long pause does not set off a burst.
constexpr int maxCatchUp = 10;

/// How many targets ahead of the present one an update asks for what it will read, in steps: a crowd's targets,
/// their lists of timers, the timers and the nodes they run for lie apart in memory, and thousands of them would each
/// keep it waiting. Each step reads what the one before asked for.
constexpr std::size_t targetAhead = 12;
constexpr std::size_t listAhead = 6;
constexpr std::size_t timersAhead = 3;
/// The bytes the processor fetches at a time.
constexpr std::size_t cacheLine = 64;

} // namespace

/// What an update reads comes first, within one cache line.
struct Scheduler::Timer {
    bool finished = false;
    unsigned fired = 0;
    float elapsed = 0;
    float delay = 0;
    float interval = 0;
    unsigned repeat = repeatForever;
    /// Timers are numbered as they are scheduled, so a target's list is in that order.
    std::uint64_t id = 0;
    ScheduleCallback callback;
    std::string key;
};

struct Scheduler::Target {
    const void* target = nullptr;
    /// How much of the target, from its start, its callbacks read each time, to be asked for before they run.
    std::uint32_t readAhead = defaultReadAhead;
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

void Scheduler::setReadAhead(const void* target, std::size_t bytes)
{
    if (Target* slot = findTarget(target))
        slot->readAhead = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, maxReadAhead));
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
    // Only what was scheduled before this update runs in it, and timers are numbered as they come. A callback that
    // updates again runs its own walk; timers and targets stay where they are until the outermost update ends.
    const std::uint64_t scheduledBefore = nextTimerId;
    // Targets that come during the update hold only timers scheduled during it.
    const std::size_t count = targets.size();
    const auto ask = [](const void* address) { __builtin_prefetch(address); };
    ++updating;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + targetAhead < count)
            ask(targets[i + targetAhead].get());
        if (i + listAhead < count && !targets[i + listAhead]->timers.empty())
            ask(targets[i + listAhead]->timers.data());
        if (i + timersAhead < count)
            for (const auto& timer : targets[i + timersAhead]->timers) {
                ask(timer.get());
                ask(reinterpret_cast<const char*>(timer.get()) + cacheLine);
            }
        // What the next target's timers run for, whose first readings would otherwise wait in their callbacks.
        if (i + 1 < count) {
            const Target& coming = *targets[i + 1];
            const auto* next = static_cast<const char*>(coming.target);
            for (std::size_t at = 0; at < coming.readAhead; at += cacheLine)
                ask(next + at);
        }
        Target* slot = targets[i].get();
        // A callback may schedule more timers on its own target, so the list is read again each time.
        for (std::size_t index = 0; index < slot->timers.size(); ++index) {
            Timer* timer = slot->timers[index].get();
            if (timer->id >= scheduledBefore)
                break;
            runDue(*slot, *timer, dt);
        }
    }
    --updating;
    removeFinished();
}

void Scheduler::runDue(Target& slot, Timer& due, float dt)
{
    const auto findLive = [&]() -> Timer* { return slot.paused || due.finished ? nullptr : &due; };
    Timer* timer = findLive();
    if (!timer)
        return;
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
            finishedIn.push_back(&slot);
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
