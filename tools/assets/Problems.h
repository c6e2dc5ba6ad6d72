#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

namespace assets {

/// One fault in a source: where it is and what is wrong.
struct Problem {
    std::string file;
    /// The line in the file, or 0 for the file as a whole.
    int line = 0;
    std::string reason;

    /// "file:line: reason", the form editors jump to.
    std::string describe() const;
};

/// Collects the faults of a build, so that one run reports them all.
class Problems {
public:
    template <typename... Args>
    void add(const std::string& file, int line, fmt::format_string<Args...> format, Args&&... args)
    {
        list.push_back({file, line, fmt::format(format, std::forward<Args>(args)...)});
    }

    bool empty() const { return list.empty(); }
    std::size_t size() const { return list.size(); }
    const std::vector<Problem>& all() const { return list; }
    /// Every problem on a line of its own.
    std::string describe() const;

private:
    std::vector<Problem> list;
};

} // namespace assets
