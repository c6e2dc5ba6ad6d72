/*
 * Loads the translation catalogs of each language, checks them, and builds the XML text documents
 * for Korean and for the other languages. TextSources::read fills one catalog per language folder,
 * and the checks and builders then only read those catalogs. The Korean catalog is the master: it
 * decides which keys and texts the built documents contain, and the other languages only supply
 * wording for them. localRows serves both the clash check and localTextDocument, so what is
 * checked is what gets written. The checks add to the Problems they are given and do not stop at
 * the first one.
 */
#include "tools/assets/Texts.h"

#include "tools/assets/Sheet.h"
#include "tools/assets/Tables.h"

#include <algorithm>
#include <map>
#include <set>

namespace assets {

namespace {

/// The longest text key that every language can look up.
constexpr std::size_t maxKeyBytes = 30;
/// The longest dialog line in languages of Latin script, and in the others, in bytes.
constexpr std::size_t shortDialogBytes = 130, longDialogBytes = 200;

// The order matters: checkDialogs skips the first two entries, so Korean and English must stay in
// front. It also decides which language a clash is reported in, since checkTexts walks the list
// from the start.
const Language allLanguages[] = {
    {8, "ko", "Textkey.xml", true},         {0, "en", "localText_ENGLISH.xml"},
    {1, "zh", "localText_CHINA.xml", true}, {2, "fr", "localText_FR.xml"},
    {4, "de", "localText_DE.xml"},          {5, "es", "localText_SP.xml"},
    {7, "ru", "localText_RU.xml"},          {9, "ja", "localText_JAPANESE.xml", true},
    {11, "pt", "localText_PO.xml"},         {19, "zh_TW", "localText_TAIWAN.xml", true},
    {20, "th", "localText_TH.xml", true},   {21, "vi", "localText_VI.xml"},
    {22, "id", "localText_ID.xml"},
};

/// Keys that the game's own formatting, lists and messages look up, with the figures each takes.
constexpr std::pair<std::string_view, std::string_view> coreKeys[] = {
    {"#GoldTextFull1", "%d"},
    {"#GoldTextFull2", "%d"},
    {"#GoldTextFull3", "%d"},
    {"#GoldTextFull4", "%d"},
    {"#GoldTextShort1", "%.1f"},
    {"#GoldTextShort2", "%.1f"},
    {"#GoldTextShort3", "%.1f"},
    {"#GoldTextShort4", "%.1f"},
    {"#MinLeft", "%d"},
    {"#HourLeft", "%d"},
    {"#SDayLeft", "%d"},
    {"#BanText", ""},
    {"#Portrait_0", ""},
    {"#Portrait_1", ""},
    {"#Portrait_2", ""},
    {"#Portrait_3", ""},
    {"#Portrait_4", ""},
    {"#OutClub", ""},
    {"#OutGroup", ""},
    {"#PvPNormal", ""},
    {"#PvPElite", ""},
    {"#PvPGiant", ""},
    {"#PvPTrain", ""},
    {"#FreeGacha", ""},
    {"#Get2X", ""},
    {"#OnClose", ""},
};

/// The place of an ordinal suffix in a format, which the game fills in Latin-script languages and leaves as it
/// stands in the languages that have no such suffix.
constexpr std::string_view ordinalPlaceholder = "st/nd/rd/th";
// These must match folder names in the language list exactly. TextSources::of answers an unknown
// name with an empty catalog, so a misspelt one would report every ordinal text as missing.
constexpr std::string_view plainOrdinalLanguages[] = {"zh", "ru", "ko", "ja", "zh_TW"};

/// One row of a text file, and where it came from.
struct TextRow {
    // Held at full length by localRows; checkTexts shortens it with lookupKey when it looks for
    // clashes.
    std::string key;
    std::string text;
    // Used only for problem messages; document() does not write it.
    Origin origin;
};

/// The rows of a translated language: each key, and each Korean text, with its text there.
std::vector<TextRow> localRows(const Catalog& korean, const Catalog& language)
{
    std::vector<TextRow> rows;
    for (const auto& [key, entry] : korean.keys()) {
        const Catalog::Keyed* own = language.keyed(key);
        // A key without a text in this language falls back to the English of the Korean entry, and
        // then also takes the Korean entry's origin.
        rows.push_back({key, own ? own->translation : entry.english, own ? own->origin : entry.origin});
    }
    // Two long texts may shorten to one key; neither is then looked up by its English.
    std::map<std::string, int> shortened;
    // Counts how many English texts share each shortened key. A count of 2 or more keeps all of
    // them from getting an English row below.
    for (const auto& plain : korean.plain())
        ++shortened[lookupKey(plain.first)];
    for (const auto& [english, translated] : korean.plain()) {
        auto own = language.translate(english);
        // The key is the Korean text, and English stands in for a missing translation. For
        // example, "Attack" with the French "Attaque" gives one row from the Korean text to
        // "Attaque" and one from "Attack" to "Attaque". The origin is the Korean entry's even when
        // a translation exists, which lets checkTexts recognise the same clash in several
        // languages.
        rows.push_back({translated.first, own.value_or(english), translated.second});
        // What the server sends arrives in English, and is found by its shortened English, as in the base language.
        if (english != translated.first && shortened[lookupKey(english)] == 1)
            rows.push_back({english, own.value_or(english), translated.second});
    }
    return rows;
}

std::string document(const std::vector<TextRow>& rows)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<texts>\n";
    for (const TextRow& row : rows)
        out += fmt::format("<row><key>{}</key><text>{}</text></row>\n", escapeXml(row.key), escapeXml(row.text));
    return out + "</texts>\n";
}

} // namespace

std::span<const Language> languages()
{
    return allLanguages;
}

// Gives every listed language a catalog, which stays empty if its folder is missing or holds no
// .po files. Only an empty Korean catalog is reported here, because no other language can produce
// rows without it.
TextSources TextSources::read(const std::filesystem::path& folder, Problems& problems)
{
    TextSources texts;
    texts.folder = folder;
    for (const Language& language : languages()) {
        Catalog& catalog = texts.byFolder[std::string(language.folder)];
        std::filesystem::path dir = folder / language.folder;
        // With an error code, a folder that can't be opened yields no entries instead of throwing.
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.path().extension() == ".po")
                files.push_back(entry.path());
        // Directory order is unspecified, so sorting makes the files load, and their problems
        // appear, in the same order on every machine.
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files)
            if (auto text = readFile(file))
                catalog.add(parsePo(*text, file.string(), problems), problems);
    }
    if (texts.korean().keys().empty() && texts.korean().plain().empty())
        problems.add((folder / "ko").string(), 0, "no Korean texts: the game's base language is Korean");
    return texts;
}

const Catalog& TextSources::korean() const
{
    return of("ko");
}

// Returns a shared empty catalog for an unknown folder, so callers need no null check. For a known
// folder it returns the same object each time, which checkTexts relies on when it compares
// addresses to recognise Korean.
const Catalog& TextSources::of(std::string_view folder) const
{
    static const Catalog none;
    auto found = byFolder.find(folder);
    return found == byFolder.end() ? none : found->second;
}

namespace {

// Looks for the ordinal placeholder in the English of each Korean entry, keyed or plain, then
// requires each plain-ordinal language to have a text without it. A missing text is reported at
// the Korean entry, a leftover placeholder at the translation itself. The two loops differ only in
// the lookup they pass in.
void checkOrdinals(const TextSources& texts, Problems& problems)
{
    auto check = [&](const std::string& english, const Origin& origin, auto translationIn) {
        if (english.find(ordinalPlaceholder) == std::string::npos)
            return;
        for (std::string_view folder : plainOrdinalLanguages) {
            auto [translation, where] = translationIn(texts.of(folder));
            if (!translation)
                problems.add(origin.file, origin.line,
                             "\"{}\" needs a text in {}: the game would show its \"{}\" there as it stands", english,
                             folder, ordinalPlaceholder);
            else if (translation->find(ordinalPlaceholder) != std::string::npos)
                problems.add(where.file, where.line,
                             "the {} text of \"{}\" must not hold \"{}\": {} shows it as it stands", folder, english,
                             ordinalPlaceholder, folder);
        }
    };
    using Found = std::pair<std::optional<std::string>, Origin>;
    for (const auto& keyed : texts.korean().keys()) {
        const auto& key = keyed.first;
        check(keyed.second.english, keyed.second.origin, [&key](const Catalog& catalog) {
            const Catalog::Keyed* own = catalog.keyed(key);
            return own ? Found{own->translation, own->origin} : Found{};
        });
    }
    for (const auto& plain : texts.korean().plain()) {
        const auto& english = plain.first;
        check(english, plain.second.second, [&english](const Catalog& catalog) {
            auto own = catalog.plain().find(english);
            return own != catalog.plain().end() ? Found{own->second.first, own->second.second} : Found{};
        });
    }
}

} // namespace

void checkTexts(const TextSources& texts, Problems& problems)
{
    const Catalog& korean = texts.korean();
    checkOrdinals(texts, problems);
    // A clash is reported once, in the first language that shows it.
    std::set<std::pair<std::string, int>> reported;
    for (const Language& language : languages()) {
        const Catalog& catalog = texts.of(language.folder);
        for (const auto& [key, entry] : catalog.keys()) {
            // Counts bytes, not characters: a key of 30 bytes passes and one of 31 is reported.
            if (key.size() > maxKeyBytes)
                problems.add(entry.origin.file, entry.origin.line, "key \"{}\" is longer than {} bytes", key,
                             maxKeyBytes);
            if (conversions(entry.translation) != conversions(entry.english))
                problems.add(entry.origin.file, entry.origin.line, "the text of \"{}\" has other conversions", key);
            // localRows walks only the Korean keys, so a key missing there would never reach this
            // language's document. The same holds for plain texts below.
            if (&catalog != &korean && !korean.keyed(key))
                problems.add(entry.origin.file, entry.origin.line, "key \"{}\" has no Korean text", key);
        }
        for (const auto& [english, translated] : catalog.plain()) {
            const Origin& origin = translated.second;
            if (conversions(translated.first) != conversions(english))
                problems.add(origin.file, origin.line, "the translation of \"{}\" has other conversions", english);
            if (&catalog != &korean && !korean.translate(english))
                problems.add(origin.file, origin.line, "\"{}\" has no Korean text", english);
        }
        if (&catalog == &korean)
            continue;
        // The game finds a text by its shortened Korean; two that meet there must agree.
        std::map<std::string, const TextRow*> seen;
        // The map keeps pointers into this vector, so it must be complete before the loop and must
        // not grow afterwards.
        std::vector<TextRow> rows = localRows(korean, catalog);
        for (const TextRow& row : rows) {
            // The first row with a shortened key stays, and later ones are compared with it. If
            // "Open" and "Unlock" have the same Korean text, their English rows differ and the
            // second is reported. Its Korean origin is then in the reported set, so later
            // languages stay silent about it. The insert comes last in the condition so that only
            // real clashes are recorded.
            auto [at, added] = seen.try_emplace(lookupKey(row.key), &row);
            if (added || at->second->text == row.text || !reported.insert({row.origin.file, row.origin.line}).second)
                continue;
            problems.add(row.origin.file, row.origin.line,
                         "\"{}\" and \"{}\" ({}:{}) are both \"{}\" in Korean, but {} tells them apart", row.text,
                         at->second->text, at->second->origin.file, at->second->origin.line, row.key, language.folder);
        }
    }
}

void checkCoreKeys(const TextSources& texts, Problems& problems)
{
    for (auto [key, figures] : coreKeys) {
        const Catalog::Keyed* entry = texts.korean().keyed(key);
        // Only the English is compared with the expected figures; checkTexts separately requires
        // each translation to have the same conversions as its English. The conversions are joined
        // with spaces, so a text with two "%d" gives "%d %d" and does not match "%d".
        std::vector<std::string> found = entry ? conversions(entry->english) : std::vector<std::string>{};
        if (!entry)
            problems.add((texts.folder / "ko").string(), 0,
                         "no text has the key \"{}\", which the game looks up itself", key);
        else if (fmt::format("{}", fmt::join(found, " ")) != figures)
            problems.add(entry->origin.file, entry->origin.line, "\"{}\" must take {} as its figures", key,
                         figures.empty() ? "nothing" : figures);
    }
}

std::size_t dialogLimit(const Language& language)
{
    return language.wideScript ? longDialogBytes : shortDialogBytes;
}

// Collects the dialog lines used by the Gangster table, leaving out "." cells, and measures their
// translations in bytes. In Thai, at three bytes a character in UTF-8, 66 characters make 198
// bytes and fit the limit of 200, while 67 make 201 and are reported. Without that table nothing
// is checked.
void checkDialogs(const TableSet& tables, const TextSources& texts, Problems& problems)
{
    const TableSource* gangsters = tables.find("Gangster");
    if (!gangsters)
        return;
    std::set<std::string> dialogs;
    for (const SheetRow& row : gangsters->sheet.rows)
        for (std::string_view column : {"dialog01", "dialog02"})
            if (auto line = row.get(column); line && *line != ".")
                dialogs.insert(*line);
    // English and Korean are checked with the table's rows.
    for (const Language& language : languages().subspan(2))
        for (const auto& [english, translated] : texts.of(language.folder).plain())
            if (dialogs.contains(english) && translated.first.size() > dialogLimit(language))
                problems.add(translated.second.file, translated.second.line,
                             "the dialog \"{}\" is {} bytes in {}; the game drops lines over {}", english,
                             translated.first.size(), language.folder, dialogLimit(language));
}

// Builds the base-language document, where both keyed and plain entries carry their Korean text.
// Unlike localRows, it writes the English keys already shortened.
std::string textkeyDocument(const Catalog& korean)
{
    std::vector<TextRow> rows;
    for (const auto& [key, entry] : korean.keys())
        rows.push_back({key, entry.translation, entry.origin});
    // Texts that arrive in English, from the server, are found by their shortened English in the base language.
    for (const auto& [english, translated] : korean.plain())
        rows.push_back({lookupKey(english), translated.first, translated.second});
    return document(rows);
}

// Has a row for every Korean entry, so a text not yet translated appears in English instead of
// being left out.
std::string localTextDocument(const Catalog& korean, const Catalog& language)
{
    return document(localRows(korean, language));
}

} // namespace assets
