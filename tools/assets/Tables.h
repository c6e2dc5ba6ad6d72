#pragma once

#include "tools/assets/Catalog.h"
#include "tools/assets/Schema.h"
#include "tools/assets/Sheet.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace assets {

/// One table source, with the schema it is read by.
struct TableSource {
    const TableSchema* schema = nullptr;
    Sheet sheet;
};

/// Every table source of the game, by table name.
class TableSet {
public:
    /// Reads `<folder>/<Table>.tsv` for every table; a missing or unknown file is a problem.
    static TableSet read(const std::filesystem::path& folder, Problems& problems);

    /// Adds a table from text, as if it were a file of that name.
    void add(const TableSchema& schema, std::string_view text, const std::string& file, Problems& problems);

    const TableSource* find(std::string_view table) const;
    const std::map<std::string, TableSource, std::less<>>& all() const { return tables; }

private:
    std::map<std::string, TableSource, std::less<>> tables;
};

/// Picture names that exist; an empty set leaves pictures unchecked.
using FrameSet = std::set<std::string, std::less<>>;

/// Checks every field, name, reference and rule that the game relies on. `korean` gives the base-language texts.
/// `files` are the built sounds ("sound/<name>") and rigs ("spine/<file>"); an empty set leaves them unchecked.
void checkTables(const TableSet& tables, const Catalog& korean, Problems& problems, const FrameSet& frames = {},
                 const FrameSet& files = {});

/// The document the game loads for one table, with its texts in the base language.
std::string tableDocument(const TableSource& table, const Catalog& korean);

/// Escapes text for an XML element.
std::string escapeXml(std::string_view text);

/// Whether a text is left as it stands rather than translated: it has no letters.
bool isUntranslated(std::string_view text);

} // namespace assets
