/*
 * Reads tab-separated text into rows that know their line and hold their cells by column name.
 * parseSheet walks the text once: the first line that is neither blank nor a comment names the
 * columns, and later ones are cut by splitTabs and cleaned by unescape. Faults are reported and
 * reading goes on, so one run can show several.
 */
#include "tools/assets/Sheet.h"

#include <fstream>
#include <set>
#include <sstream>

namespace assets {

namespace {

// A line with n tabs gives n + 1 cells, empty ones included, so that positions keep matching the
// header.
std::vector<std::string> splitTabs(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

// Two written characters become one; a backslash before another character, or at the end of the
// cell, stays as it is.
std::string unescape(std::string_view cell)
{
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && (cell[i + 1] == 'n' || cell[i + 1] == 't')) {
            out += cell[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

} // namespace

std::optional<std::string> SheetRow::get(std::string_view column) const
{
    auto found = cells.find(column);
    if (found == cells.end())
        return std::nullopt;
    return found->second;
}

Sheet parseSheet(std::string_view text, const std::string& file, Problems& problems)
{
    Sheet sheet;
    sheet.file = file;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Counted before lines are skipped, so reported numbers match those of an editor.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#') || line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        std::vector<std::string> cells = splitTabs(line);
        if (sheet.columns.empty()) {
            std::set<std::string, std::less<>> seen;
            for (const std::string& column : cells) {
                if (column.empty())
                    problems.add(file, number, "a column without a name");
                else if (!seen.insert(column).second)
                    problems.add(file, number, "column \"{}\" appears twice", column);
            }
            sheet.columns = std::move(cells);
            continue;
        }
        // A longer row is dropped because its extra cells have no column; a shorter one is fine,
        // its missing cells counting as empty.
        if (cells.size() > sheet.columns.size()) {
            problems.add(file, number, "{} cells, but the header names {} columns", cells.size(), sheet.columns.size());
            continue;
        }
        SheetRow row;
        row.line = number;
        // With a column named twice, emplace keeps the first cell.
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cells[i].empty())
                row.cells.emplace(sheet.columns[i], unescape(cells[i]));
        sheet.rows.push_back(std::move(row));
    }
    if (sheet.columns.empty())
        problems.add(file, 0, "no header line");
    return sheet;
}

// Binary mode leaves the bytes unchanged, which is why parseSheet strips "\r" itself.
std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace assets
