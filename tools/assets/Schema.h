#pragma once

#include "tools/assets/Names.h"

#include <span>
#include <string_view>
#include <vector>

namespace assets {

/// How the text of a field is read by the game, and so how the builder checks it.
enum class FieldKind {
    Int,        ///< a 32-bit decimal integer
    Int64,      ///< a 64-bit decimal integer
    Real,       ///< a decimal number
    Text,       ///< stored as written
    Translated, ///< written in English, stored in the base language
    Name,       ///< one name of `names`
    Skills,     ///< skill names joined by "_"
    IntList,    ///< integers joined by ","
    NameList,   ///< names of `names` joined by ","
    TextKey,    ///< the key of a text ("#...")
};

/// One field of a table: its element name and what it holds.
struct Field {
    std::string_view name;
    FieldKind kind = FieldKind::Int;
    const NameTable* names = nullptr;
};

/// A data table: its source, its stored file and its fields. The first field is the key.
struct TableSchema {
    std::string_view name;
    std::vector<Field> fields;
    /// A key that is a text rather than a number.
    bool textKey = false;

    const Field* field(std::string_view element) const;
    /// The file the game loads the table from.
    std::string_view storedName() const;
};

/// The tables that the game loads from enciphered files, Textkey aside.
std::span<const TableSchema> tableSchemas();

const TableSchema* findSchema(std::string_view name);

} // namespace assets
