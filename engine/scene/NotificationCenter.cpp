/*
 * Keeps one list of observations in the order they were added and serves a post from a snapshot of
 * their ids, so that handlers may change the list while it is walked.
 */
#include "engine/scene/NotificationCenter.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance()
{
    static auto* const instance = new NotificationCenter;
    return instance;
}

void NotificationCenter::addObserver(const void* observer, std::string_view name, Handler handler)
{
    // Registering again gives a new id at the end of the order, so a handler replaced during a
    // post waits for the next one.
    removeObserver(observer, name);
    observations.push_back({nextId++, observer, std::string(name), std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name)
{
    std::erase_if(observations, [&](const Observation& o) { return o.observer == observer && o.name == name; });
}

void NotificationCenter::removeAllObservers(const void* observer)
{
    std::erase_if(observations, [&](const Observation& o) { return o.observer == observer; });
}

void NotificationCenter::post(std::string_view name, const std::any& payload)
{
    // Handlers may add and remove observers; those added now wait for the next post.
    std::vector<std::uint64_t> due;
    for (const Observation& o : observations)
        if (o.name == name)
            due.push_back(o.id);
    const CallbackScope scope;
    for (const std::uint64_t id : due) {
        const auto found = std::ranges::find(observations, id, &Observation::id);
        if (found == observations.end())
            continue;
        // A copy, because the handler may add or remove observers, which can move or destroy the
        // stored function while it runs.
        const Handler handler = found->handler;
        handler(payload);
    }
}

} // namespace engine
