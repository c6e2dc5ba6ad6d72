#pragma once

#include "core/plain/DataTable.h"
#include "engine/files/Files.h"
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

/// An asset folder that tests fill with enciphered tables and text files.
class TableFiles {
public:
    TableFiles() { engine::files::setAssetFolder(folder.path()); }

    /// Writes a table of the given rows under its stored name.
    void table(std::string_view name, std::string_view rows) const
    {
        raw(dataFileNames.at(std::string(name)), DataTable::encipher("<root>" + std::string(rows) + "</root>"));
    }

    void raw(std::string_view file, std::string_view bytes) const
    {
        std::ofstream out(folder.path() / file, std::ios::binary);
        out << bytes;
    }

    const std::filesystem::path& path() const { return folder.path(); }

private:
    test::TemporaryFolder folder;
};
