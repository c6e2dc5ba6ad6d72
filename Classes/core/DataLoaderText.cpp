/*
 * Chooses the game's language, fills textTable from that language's file and answers text lookups
 * from it. A stored choice goes before the device's language, and English replaces a language
 * without a file. The base language is loaded with its full keys, while the other languages use
 * keys shortened by localShortKey, so loading and lookup must shorten alike. A lookup that finds
 * nothing gives back what was asked for, and each successful load also sets the number units.
 */
#include "core/DataLoader.h"

#include "core/GameMaster.h"
#include "core/plain/DataTable.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Utf.h"
#include "engine/base/Device.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"

namespace {

/// The text file of each language that has one.
const std::map<int, std::string_view> textFiles = {
    {Language::English, "localText_ENGLISH.xml"},
    {Language::ChineseSimplified, "localText_CHINA.xml"},
    {Language::French, "localText_FR.xml"},
    {Language::German, "localText_DE.xml"},
    {Language::Spanish, "localText_SP.xml"},
    {Language::Russian, "localText_RU.xml"},
    {Language::Korean, "Textkey.xml"},
    {Language::Japanese, "localText_JAPANESE.xml"},
    {Language::Portuguese, "localText_PO.xml"},
    {Language::ChineseTraditional, "localText_TAIWAN.xml"},
    {Language::Thai, "localText_TH.xml"},
    {Language::Vietnamese, "localText_VI.xml"},
    {Language::Indonesian, "localText_ID.xml"},
};

// Created on first use, so a choice can be set before anything else here has run.
DataLoader::LanguageChoice& languageChoice()
{
    static DataLoader::LanguageChoice choice;
    return choice;
}

/// The number units of a language, with the unit words of its texts; a missing word gives an empty format.
void setUnitsFrom(const std::map<std::string, std::string, std::less<>>& texts, int language)
{
    const auto textOf = [&texts](const std::string& key) {
        const auto found = texts.find(key);
        return found == texts.end() ? std::string() : found->second;
    };
    std::array<std::string, 4> full;
    std::array<std::string, 4> shortFormats;
    for (int n = 1; n <= 4; ++n) {
        // Text names count from 1 and the arrays from 0: "#GoldTextFull1" goes to full[0].
        full[n - 1] = textOf(formatText("#GoldTextFull%d", {n}));
        shortFormats[n - 1] = textOf(formatText("#GoldTextShort%d", {n}));
    }
    GameMaster::setGoldUnits(language, full, shortFormats);
}

} // namespace

void DataLoader::setLanguageChoice(LanguageChoice choice)
{
    languageChoice() = std::move(choice);
}

int DataLoader::deviceLanguage()
{
    const LanguageChoice& choice = languageChoice();
    return choice.device ? choice.device() : static_cast<int>(engine::device::language());
}

void DataLoader::initLocalText()
{
    const LanguageChoice& choice = languageChoice();
    language = Language::English;
    const int device = deviceLanguage();
    const int stored = choice.stored ? choice.stored() : -1;
    int chosen = stored == -1 ? device : stored;
    // A stored language without a file also falls back to English, even when the device's language
    // has one.
    if (!textFiles.contains(chosen))
        chosen = Language::English;
    language = chosen;
    languageFontName = std::string(lookupText(languageFonts, chosen).value_or(""));
    // True only when the device's language is the chosen one and has a font of its own.
    isDeviceLanguageFont = !lookupText(languageFonts, device).value_or("").empty() && device == chosen;
    // Written back on a first start, when nothing was stored, and when the fallback replaced the
    // stored language.
    if (stored != chosen && choice.store)
        choice.store(chosen);
    loadLocalText();
}

void DataLoader::loadLocalText()
{
    if (language == Language::base) {
        loadTextkeyData();
        return;
    }
    const auto file = textFiles.find(language);
    if (file == textFiles.end())
        return;
    // Emptied before the file is read, so after a failed load lookups return their own keys
    // instead of texts of the former language.
    textTable.clear();
    const std::string path = engine::files::fullPath(file->second);
    const std::string text = path.empty() ? "" : engine::files::read(path).value_or("");
    const int result = DataTable::readPlainRows(text, [this](const TableRow& row) {
        const std::string key = row.text("key");
        if (key.empty())
            return;
        const std::string translation = row.text("text");
        // A row without a translation is left out, so that its lookup shows the original text and
        // not a blank.
        if (translation.empty())
            return;
        textTable.try_emplace(localShortKey(key, shortKeyLength), translation);
    });
    if (result == DataTable::noRoot) {
        engine::log("DataLoader::localText error 2");
        return;
    }
    if (result == DataTable::noRows) {
        engine::log("DataLoader::localText error 3");
        return;
    }
    if (result != DataTable::ok) {
        engine::log("DataLoader::localText error - {}", result);
        return;
    }
    // Reached only after a load without errors; the returns above keep the former units.
    setUnitsFrom(textTable, language);
}

void DataLoader::loadTextkeyData()
{
    textTable.clear();
    // dataFileNames must already have an entry for this name when the base texts are loaded.
    const auto stored = dataFileNames.find("Textkey.xml");
    const std::string path = engine::files::fullPath(stored->second);
    const std::optional<std::string> bytes = path.empty() ? std::nullopt : engine::files::read(path);
    if (!bytes)
        return;
    DataTable::readRows(*bytes, [this](const TableRow& row) {
        const std::string key = row.text("key");
        // Keys stay whole here, and a row with an empty text is kept, unlike in loadLocalText.
        if (!key.empty())
            textTable.try_emplace(key, row.text("text"));
    });
    setUnitsFrom(textTable, Language::base);
}

// The result refers to the table's text or, when there is none, to the argument itself. A caller
// must not keep it beyond the life of a temporary key or across a reload, which clears the table.
const std::string& DataLoader::getTextkeyData(const std::string& key) const
{
    const auto found = textTable.find(key);
    return found == textTable.end() ? key : found->second;
}

// Returns a copy, because a view offers no string to refer to.
std::string DataLoader::getTextkeyData(std::string_view key) const
{
    const auto found = textTable.find(key);
    return found == textTable.end() ? std::string(key) : found->second;
}

// With `keepBase` the base language returns the text untouched; without it the table is searched
// in that language too.
std::string DataLoader::getLocalizedString(const std::string& text, bool keepBase) const
{
    if (text.empty() || (keepBase && language == Language::base))
        return text;
    const auto found = textTable.find(localShortKey(text, shortKeyLength));
    return found == textTable.end() ? text : found->second;
}

// Replaces the text in place and leaves it alone when the table has no entry for it.
void DataLoader::setLocalizedString(std::string& text) const
{
    if (text.empty() || language == Language::base)
        return;
    const auto found = textTable.find(localShortKey(text, shortKeyLength));
    if (found != textTable.end())
        text = found->second;
}

// Cuts a long text to its first `length` UTF-16 units and adds the byte size of the whole text.
// With a length of 4, "abcdefg" becomes "abcd@7". The size keeps apart texts that begin alike but
// differ in length; those of equal size share a key, and the first row loaded wins.
std::string DataLoader::localShortKey(std::string_view text, std::size_t length)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so a text this short needs no
    // conversion.
    if (text.size() <= length)
        return std::string(text);
    const std::u16string units = utf8ToUtf16(text);
    // Three Hangul syllables take 9 bytes but only 3 units, so they stay whole at a length of 4.
    if (units.size() <= length)
        return std::string(text);
    return utf16ToUtf8(cutUtf16(units, length)) + "@" + std::to_string(text.size());
}
