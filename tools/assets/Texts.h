#pragma once

#include "tools/assets/Catalog.h"
#include "tools/assets/Tables.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assets {

/// A language the game ships texts for: its code, its folder under text/ and its file.
struct Language {
    int code = 0;
    std::string_view folder;
    std::string_view file;
    /// Whether the game allows the longer dialog lines of wide scripts in it.
    bool wideScript = false;
};

/// The base language (Korean) first, then English, then the other eleven.
std::span<const Language> languages();

/// The texts of every language, read from text/<folder>/*.po.
struct TextSources {
    std::map<std::string, Catalog, std::less<>> byFolder;
    /// The folder they were read from, for messages.
    std::filesystem::path folder;

    static TextSources read(const std::filesystem::path& folder, Problems& problems);
    const Catalog& korean() const;
    /// The catalog of a folder, or an empty one.
    const Catalog& of(std::string_view folder) const;
};

/// Checks keys, conversions and meeting lookup keys in every language, and ordinal formats in the languages that
/// leave them as they stand.
void checkTexts(const TextSources& texts, Problems& problems);

/// Checks that the keys which the game's own formatting, lists and messages look up exist with their figures.
void checkCoreKeys(const TextSources& texts, Problems& problems);

/// The longest dialog line that the game shows in a language, in bytes: wide scripts get more.
std::size_t dialogLimit(const Language& language);

/// Checks that the gangsters' dialog lines stay within that limit in every translated language.
void checkDialogs(const TableSet& tables, const TextSources& texts, Problems& problems);

/// Textkey.xml: every key with its Korean text, and every English text under its lookup key with its Korean.
std::string textkeyDocument(const Catalog& korean);

/// The plain text file of a translated language: keys, and Korean texts, with their translation there (English
/// where it has none).
std::string localTextDocument(const Catalog& korean, const Catalog& language);

} // namespace assets
