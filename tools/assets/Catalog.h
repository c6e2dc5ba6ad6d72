#pragma once

#include "tools/assets/Problems.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assets {

/// One translation of a gettext file.
struct PoEntry {
    /// The text key ("#GemNeed"), or empty for a text that is translated by its English.
    std::string key;
    std::string english;
    std::string translation;
    std::string file;
    int line = 0;
};

/// Reads the entries of a gettext file; the header entry is left out.
std::vector<PoEntry> parsePo(std::string_view text, const std::string& file, Problems& problems);

/// Where an entry was written, for messages.
struct Origin {
    std::string file;
    int line = 0;
};

/// The texts of one language: keyed texts, and translations of English texts, gathered from all its files.
class Catalog {
public:
    /// A keyed text: its English and its translation here.
    struct Keyed {
        std::string english;
        std::string translation;
        Origin origin;
    };

    /// Adds the entries of one file. The same entry may stand in several files when they agree.
    void add(const std::vector<PoEntry>& entries, Problems& problems);

    const Keyed* keyed(std::string_view key) const;
    /// The translation of an English text, or nothing.
    std::optional<std::string> translate(std::string_view english) const;
    const std::map<std::string, Keyed, std::less<>>& keys() const { return keyedTexts; }
    const std::map<std::string, std::pair<std::string, Origin>, std::less<>>& plain() const { return plainTexts; }

private:
    std::map<std::string, Keyed, std::less<>> keyedTexts;
    std::map<std::string, std::pair<std::string, Origin>, std::less<>> plainTexts;
};

/// The conversions of a format, in order ("%d", "%.1f", "%s"); "%%" is none.
std::vector<std::string> conversions(std::string_view format);

/// The key under which the game finds a text in a translated file: the text itself up to `units` UTF-16 units,
/// else its first units without trailing white space, "@" and the byte length of the whole text.
std::string lookupKey(std::string_view text, std::size_t units = 30);

/// Counts UTF-16 units of UTF-8 text.
std::size_t utf16Length(std::string_view text);

} // namespace assets
