/*
 * Reads gettext files into entries, collects their translations and offers text helpers for
 * formats and lookup keys. parsePo goes through a file line by line and hands its entries to
 * Catalog::add, which files them by key or, without a key, by English text; keyed() and
 * translate() then search those two maps separately. The length and key helpers share one UTF-8
 * decoder, so they agree on where characters end.
 */
#include "tools/assets/Catalog.h"

#include <cstdint>

namespace assets {

namespace {

/// Reads the quoted string that starts at `text[0]`; false when it is not one.
bool readQuoted(std::string_view text, std::string& out)
{
    // The size check keeps a single quote mark from serving as both the opening and the closing
    // one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    text = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the closing quote has nothing left to escape, so the string is
        // broken.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view text)
{
    // Carriage returns count as blanks, so files with CRLF line ends parse alike.
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// Decodes one UTF-8 character at `i`, moving past it; a broken byte counts as itself.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    std::uint8_t lead = byte(i);
    // The lead byte tells how many bytes follow: 0xc3 gives 1, 0xe2 gives 2, 0xf0 gives 3.
    int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    // A character cut off by the end of the text is taken byte by byte, so nothing is read past
    // the end.
    if (i + extra >= text.size()) {
        ++i;
        return lead;
    }
    // Strips the length bits from the lead byte. For C3 A9: 0xc3 & 0x1f is 3, then 3 * 64 + 0x29
    // gives 0xe9.
    std::uint32_t code = extra == 0 ? lead : lead & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k)
        code = (code << 6) | (byte(i + k) & 0x3f);
    i += extra + 1;
    return code;
}

bool isUnicodeSpace(std::uint32_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

} // namespace

// Works as a small state machine: `field` points at the string that quoted lines are appended to,
// and the flags tell which parts of the entry have been seen. A new msgctxt or msgid closes the
// entry before it.
std::vector<PoEntry> parsePo(std::string_view text, const std::string& file, Problems& problems)
{
    std::vector<PoEntry> entries;
    PoEntry current;
    std::string* field = nullptr;
    bool haveId = false, haveStr = false;
    int number = 0;
    auto finish = [&] {
        if (haveId && !haveStr)
            problems.add(file, current.line, "msgid without msgstr");
        // An entry with an empty msgid, such as the header of a gettext file, is dropped here.
        if (haveId && haveStr && !current.english.empty())
            entries.push_back(current);
        current = PoEntry{};
        current.file = file;
        field = nullptr;
        haveId = haveStr = false;
    };
    current.file = file;
    std::size_t start = 0;
    bool sawContext = false;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = trim(text.substr(start, end == std::string_view::npos ? end : end - start));
        ++number;
        // After the last line the start moves past the size, which ends the loop; a text without a
        // final line break still has its last line read.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (line.empty() || line.starts_with('#'))
            continue;
        auto keyword = [&](std::string_view word) {
            // Asks for a space after the word, so msgid_plural is not taken for msgid but reported
            // as an unknown line.
            return line.starts_with(word) && line.size() > word.size() && line[word.size()] == ' ';
        };
        std::string_view rest;
        if (keyword("msgctxt")) {
            if (haveId || sawContext)
                finish();
            sawContext = true;
            current.line = number;
            field = &current.key;
            rest = trim(line.substr(7));
        } else if (keyword("msgid")) {
            if (haveId)
                finish();
            // An entry with a context keeps the line of its msgctxt; otherwise it starts at the
            // msgid.
            if (!sawContext)
                current.line = number;
            sawContext = false;
            haveId = true;
            field = &current.english;
            rest = trim(line.substr(5));
        } else if (keyword("msgstr")) {
            if (!haveId || haveStr) {
                problems.add(file, number, "msgstr without msgid");
                // Without a target field, quoted lines that follow are reported too instead of
                // being added to the wrong text.
                field = nullptr;
                continue;
            }
            haveStr = true;
            field = &current.translation;
            rest = trim(line.substr(6));
        } else if (line.starts_with('"') && field) {
            rest = line;
        } else {
            problems.add(file, number, "not a line of a gettext file: {}", line);
            continue;
        }
        // Appends to the field, so "ab" followed by a line "cd" gives "abcd".
        if (!readQuoted(rest, *field))
            problems.add(file, number, "a broken quoted string");
    }
    // No further keyword closes the last entry, so it is done here.
    finish();
    return entries;
}

void Catalog::add(const std::vector<PoEntry>& entries, Problems& problems)
{
    for (const PoEntry& entry : entries) {
        Origin origin{entry.file, entry.line};
        // An empty msgstr means not yet translated; skipping it lets another file supply the text
        // without a conflict.
        if (entry.translation.empty())
            continue;
        if (!entry.key.empty()) {
            // try_emplace keeps the first entry. An identical repeat is fine, while a different
            // one is reported together with the place of the first.
            auto [at, added] = keyedTexts.try_emplace(entry.key, Keyed{entry.english, entry.translation, origin});
            if (!added && (at->second.english != entry.english || at->second.translation != entry.translation))
                problems.add(entry.file, entry.line, "key \"{}\" differs from {}:{}", entry.key, at->second.origin.file,
                             at->second.origin.line);
            // Keyed entries stay out of the plain texts, so translate() does not find them.
            continue;
        }
        auto [at, added] = plainTexts.try_emplace(entry.english, entry.translation, origin);
        if (!added && at->second.first != entry.translation)
            problems.add(entry.file, entry.line, "\"{}\" is translated otherwise at {}:{}", entry.english,
                         at->second.second.file, at->second.second.line);
    }
}

const Catalog::Keyed* Catalog::keyed(std::string_view key) const
{
    auto found = keyedTexts.find(key);
    return found == keyedTexts.end() ? nullptr : &found->second;
}

std::optional<std::string> Catalog::translate(std::string_view english) const
{
    auto found = plainTexts.find(english);
    if (found == plainTexts.end())
        return std::nullopt;
    return found->second.first;
}

// Lists the printf conversions in order, with flags, width and length: "%5.2f of %d%%" gives
// "%5.2f" and "%d". A doubled percent sign is skipped, and a lone one at the end is listed as "%".
std::vector<std::string> conversions(std::string_view format)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        std::size_t end = i + 1;
        if (end < format.size() && format[end] == '%') {
            i = end;
            continue;
        }
        while (end < format.size() &&
               std::string_view("-+ #0123456789.hlLqjzt").find(format[end]) != std::string_view::npos)
            ++end;
        if (end < format.size())
            ++end;
        found.emplace_back(format.substr(i, end - i));
        // The loop's own step then lands on the first character after the conversion.
        i = end - 1;
    }
    return found;
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    // Characters from 0x10000 up take a surrogate pair in UTF-16, hence two units.
    for (std::size_t i = 0; i < text.size();)
        units += nextCodePoint(text, i) >= 0x10000 ? 2 : 1;
    return units;
}

// Shortens a long text to at most `units` UTF-16 units, drops white space at the cut and appends
// the full text's byte length. With 3 units "ab cd" keeps "ab " and becomes "ab@5". The length
// tells apart texts of different length that begin alike.
std::string lookupKey(std::string_view text, std::size_t units)
{
    // UTF-8 never needs fewer bytes than UTF-16 needs units, so a short byte count settles it
    // without decoding.
    if (text.size() <= units || utf16Length(text) <= units)
        return std::string(text);
    // Byte offsets where each kept character ends, and whether it is white space.
    std::vector<std::pair<std::size_t, bool>> kept;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = nextCodePoint(text, i);
        counted += code >= 0x10000 ? 2 : 1;
        // A two-unit character that would cross the limit is left out whole, so the key never ends
        // inside a character.
        if (counted > units)
            break;
        kept.emplace_back(i, isUnicodeSpace(code));
    }
    while (!kept.empty() && kept.back().second)
        kept.pop_back();
    // When nothing but white space was kept, the key is just "@" and the length.
    std::size_t end = kept.empty() ? 0 : kept.back().first;
    return std::string(text.substr(0, end)) + "@" + std::to_string(text.size());
}

} // namespace assets
