#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// Takes the scaled seconds since its last call.
using ScheduleCallback = std::function<void(float dt)>;

inline constexpr unsigned repeatForever = std::numeric_limits<unsigned>::max();
/// How much of a target its callbacks read by default, from its start: a node's own fields and the first of those its
/// kind adds.
inline constexpr std::size_t defaultReadAhead = 448;
/// The most of a target that is asked for ahead of its callbacks.
inline constexpr std::size_t maxReadAhead = 2048;

/// Runs callbacks at intervals. Schedules are keyed per target; a target that is not a node outlives scenes.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs `repeat` + 1 times, first after `delay`, or after one interval when that is 0. Interval 0 is every frame.
    /// Replaces the target's schedule of the same key. A callback may stop or replace itself.
    void schedule(const void* target, std::string_view key, ScheduleCallback callback, float interval = 0,
                  unsigned repeat = repeatForever, float delay = 0);
    void scheduleOnce(const void* target, std::string_view key, ScheduleCallback callback, float delay);
    bool isScheduled(const void* target, std::string_view key) const;
    void unschedule(const void* target, std::string_view key);
    void unscheduleAll(const void* target);
    /// How much of the target, from its start, its callbacks read each time they run: an update asks for it a
    /// little before. It lasts as long as the target has schedules.
    void setReadAhead(const void* target, std::size_t bytes);

    /// Applies to the schedules that the target has now.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    /// Speeds up schedules, actions and skeletons alike.
    void setTimeScale(float scale);
    float getTimeScale() const;

    /// Advances by already scaled seconds, targets in the order in which they first scheduled.
    void update(float dt);

    /// Forgets every schedule and restores the time scale.
    void clear();

private:
    struct Timer;
    struct Target;
    Target* findTarget(const void* target) const;
    Timer* findTimer(const void* target, std::string_view key) const;
    void removeFinished();
    /// Runs a timer of the update under way as often as it is due, unless it has finished or its target is paused.
    void runDue(Target& slot, Timer& timer, float dt);

    /// In the order in which they first scheduled.
    std::vector<std::unique_ptr<Target>> targets;
    std::unordered_map<const void*, Target*> index;
    float timeScale = 1;
    std::uint64_t nextTimerId = 1;
    int updating = 0;
    /// Targets with a timer finished since the last sweep, which only they need.
    std::vector<Target*> finishedIn;
    std::size_t deadTargets = 0;
};

} // namespace engine
