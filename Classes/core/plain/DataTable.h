#pragma once

#include "core/plain/GameTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

/// One row of a data table: one child element per field, named after the field, whose text is the value.
class TableRow {
public:
    explicit TableRow(const tinyxml2::XMLElement& element) : element(element) {}

    /// The text of the field's first element; an element without text counts as missing.
    std::optional<std::string_view> find(std::string_view field) const;
    /// The text as written, empty when missing.
    std::string text(std::string_view field) const;
    /// As the C library reads a decimal integer, 0 when missing; out-of-range numbers are held at the nearest end.
    int integer(std::string_view field) const;
    std::int64_t integer64(std::string_view field) const;
    /// As the C library reads a real number in the "C" locale, 0 when missing.
    double real(std::string_view field) const;
    /// The value of the field's name in `table`, 0 when the name is missing or unknown.
    int named(std::string_view field, const NameTable& table) const;

private:
    const tinyxml2::XMLElement& element;
};

/// The enciphered files of the data tables: a fixed marker, then the document text and one terminator byte, enciphered
/// with the data key.
namespace DataTable {

inline constexpr std::string_view marker = "adobe:ns:meta/";

/// Results besides the XML library's own error numbers.
enum Result : int { ok = 0, noRoot = -2, noRows = -3 };

/// Replaces the document by the deciphered file. The library's error number, 0 on success; a file without the marker
/// leaves the document empty.
int load(tinyxml2::XMLDocument& document, std::string_view fileBytes);

/// A data file holding `documentText`.
std::string encipher(std::string_view documentText);

/// Calls `eachRow` for every row of an enciphered table in file order. `ok`, a library error, `noRoot` or `noRows`.
int readRows(std::string_view fileBytes, const std::function<void(const TableRow&)>& eachRow);
/// The same for a plain XML file.
int readPlainRows(std::string_view text, const std::function<void(const TableRow&)>& eachRow);

} // namespace DataTable

/// Table name to stored asset name; the stored names are used exactly as written.
extern const std::map<std::string, std::string, std::less<>> dataFileNames;

/// Splits at every `separator` and trims blanks; the first empty piece ends the list.
std::vector<std::string_view> splitList(std::string_view text, char separator);

/// Leading blanks, an optional sign and digits up to the first other character; no digits give 0. Held at the ends.
std::int64_t parseInteger(std::string_view text);
int parseInt(std::string_view text);
/// The longest leading real number in the "C" locale; none gives 0.
double parseReal(std::string_view text);
