#pragma once

#include <fmt/core.h>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Writes one line to standard error. Safe from any thread.
void logLine(std::string_view line);

template <class... Args>
void log(fmt::format_string<Args...> format, Args&&... args)
{
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

/// Reports that a frame, widget, sound, animation or text is not there. The game logs each one once and carries on.
void reportMissing(std::string_view kind, std::string_view name);

/// Sends those reports to `handler` instead, every time; an empty handler restores the log. Tests fail on them.
void setMissingHandler(std::function<void(const std::string& report)> handler);

} // namespace engine
