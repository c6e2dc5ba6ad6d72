/*
 * Writes log lines to standard error and routes reports of missing things: to the installed
 * handler, or else to the log, once for each distinct text.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

namespace {

struct MissingReports {
    std::mutex mutex;
    std::function<void(const std::string&)> handler;
    std::set<std::string> logged;
};

MissingReports& missingReports()
{
    // Allocated and left alive, so that a report made while the process ends still finds it.
    static auto& reports = *new MissingReports;
    return reports;
}

} // namespace

void logLine(std::string_view line)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void reportMissing(std::string_view kind, std::string_view name)
{
    const std::string report = fmt::format("missing {}: {}", kind, name);
    auto& reports = missingReports();
    // Held during the handler's call as well, so a handler must not report or set a handler
    // itself: the mutex is not recursive.
    const std::scoped_lock lock(reports.mutex);
    if (reports.handler)
        reports.handler(report);
    else if (reports.logged.insert(report).second)
        logLine(report);
}

void setMissingHandler(std::function<void(const std::string&)> handler)
{
    auto& reports = missingReports();
    const std::scoped_lock lock(reports.mutex);
    reports.handler = std::move(handler);
}

} // namespace engine
