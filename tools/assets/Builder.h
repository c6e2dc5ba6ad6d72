#pragma once

#include "tools/assets/Problems.h"
#include "tools/assets/Tables.h"
#include "tools/assets/Texts.h"

#include <filesystem>
#include <string>

namespace assets {

/// Turns the readable sources under assets/ into the files the game loads.
class Builder {
public:
    Builder(std::filesystem::path sources, std::filesystem::path output, std::string dataKey);

    /// Checks everything and writes what changed. False, with the problems filled, when a source is broken; then
    /// no table, text or layout is written.
    bool build();

    const Problems& problems() const { return found; }

private:
    std::filesystem::path sources;
    std::filesystem::path output;
    std::string dataKey;
    Problems found;

    bool writeTablesAndTexts(const TableSet& tables, const TextSources& texts);
    /// Shaders and the font list, which the game reads as they are.
    bool copyPlainFiles();
};

/// Writes a file unless it already holds these bytes, so that what depends on it is not rebuilt.
bool writeIfChanged(const std::filesystem::path& path, std::string_view bytes);

} // namespace assets
