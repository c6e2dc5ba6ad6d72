#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Posted after the GL context was lost and made anew.
inline constexpr std::string_view rendererRecreated = "rendererRecreated";

/// Announces named events to whoever asked for them. Game thread only.
class NotificationCenter {
public:
    using Handler = std::function<void(const std::any& payload)>;

    static NotificationCenter* getInstance();

    /// An observer has one handler per name. It removes itself before it is destroyed.
    void addObserver(const void* observer, std::string_view name, Handler handler);
    void removeObserver(const void* observer, std::string_view name);
    void removeAllObservers(const void* observer);
    /// Calls the handlers now, in the order in which they were added. One removed meanwhile is skipped.
    void post(std::string_view name, const std::any& payload = {});

private:
    struct Observation {
        std::uint64_t id;
        const void* observer;
        std::string name;
        Handler handler;
    };

    std::vector<Observation> observations;
    std::uint64_t nextId = 1;
};

} // namespace engine
