#pragma once

#include "tools/assets/Problems.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assets {

/// One row of a tab-separated source: its cells by column name, and where it stands.
struct SheetRow {
    int line = 0;
    /// Only the cells that hold something; an empty cell is a field left at its default.
    std::map<std::string, std::string, std::less<>> cells;

    /// The cell's text, or nothing when it is empty.
    std::optional<std::string> get(std::string_view column) const;
};

/// A table source: a header line of column names, then one row to a line. Lines starting with "#" and blank lines
/// are comments. In a cell, "\n" stands for a line break and "\t" for a tab.
struct Sheet {
    std::string file;
    std::vector<std::string> columns;
    std::vector<SheetRow> rows;
};

/// Reads a sheet from text; faults in its shape go to `problems`.
Sheet parseSheet(std::string_view text, const std::string& file, Problems& problems);

std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace assets
