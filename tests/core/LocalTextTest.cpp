/*
 * Tests how the loader picks a language, loads that language's text file and looks texts up by
 * key. TableFiles supplies small files, and choose replaces the stored choice and the device
 * language with callbacks. One loader is switched between languages in turn, so each step also
 * shows that the earlier language's texts are gone. Failed lookups give the key back, which keeps
 * something readable on screen.
 */
#include "TableFiles.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"

#include <gtest/gtest.h>

namespace {

std::string textFile(std::string_view rows)
{
    return "<texts>" + std::string(rows) + "</texts>";
}

std::string textRow(std::string_view key, std::string_view text)
{
    return "<row><key>" + std::string(key) + "</key><text>" + std::string(text) + "</text></row>";
}

/// Runs the language choice with a device language and a stored choice, and gives back what was stored.
int choose(DataLoader& loader, int device, int stored)
{
    // No language code used here has this value, so getting -100 back means that nothing was
    // stored.
    int written = -100;
    DataLoader::setLanguageChoice(
        {[stored] { return stored; }, [&written](int code) { written = code; }, [device] { return device; }});
    loader.initLocalText();
    // The callbacks capture local variables, one of them by reference, so they are removed before
    // this function returns.
    DataLoader::setLanguageChoice({});
    return written;
}

TEST(LocalText, ShortKeysMeetLongTextsUnderTheirLength)
{
    const std::string ascii40 = "The quick brown fox jumps ove  r the dog";
    ASSERT_EQ(ascii40.size(), 40u);
    // The first 30 characters end in a space, which is dropped before the length is added, so only
    // 29 remain in front of "@40".
    EXPECT_EQ(DataLoader::localShortKey(ascii40, 30), "The quick brown fox jumps ove@40");
    const std::string ascii30(30, 'a');
    // A text of exactly the limit is kept whole.
    EXPECT_EQ(DataLoader::localShortKey(ascii30, 30), ascii30);
    std::string korean;
    for (int i = 0; i < 20; ++i)
        korean += "한";
    // 20 characters take 60 bytes in UTF-8 and are still not cut, so the limit counts characters.
    EXPECT_EQ(DataLoader::localShortKey(korean, 30), korean);
    std::string longKorean = korean + korean;
    std::string cut;
    for (int i = 0; i < 30; ++i)
        cut += "한";
    // The cut keeps 30 characters, but the number after it counts bytes: 40 characters × 3 = 120.
    EXPECT_EQ(DataLoader::localShortKey(longKorean, 30), cut + "@120");
}

TEST(LocalText, LanguageIsChosenStoredAndLoaded)
{
    TableFiles files;
    files.raw("localText_JAPANESE.xml", textFile(textRow("#Hello", "こんにちは")));
    files.raw("localText_FR.xml",
              textFile(textRow("#Hello", "Bonjour") + textRow(std::string(31, 'k'), "long") + textRow("", "no key") +
                       textRow("#Empty", "") + textRow("Welcome back to the corner, my old friend", "Bon retour")));
    files.raw("localText_ENGLISH.xml",
              textFile(textRow("#GoldTextFull1", "%dK") + textRow("#GoldTextShort1", "%.1fK")));
    files.table("Textkey.xml", textRow("#Hello", "안녕") + textRow("#GoldTextFull1", "%d만") + textRow("#Blank", ""));

    DataLoader loader;
    // With -1 stored there is no earlier choice, so the device language is taken and stored.
    EXPECT_EQ(choose(loader, Language::Japanese, -1), Language::Japanese);
    EXPECT_EQ(loader.language, Language::Japanese);
    EXPECT_EQ(loader.getTextkeyData(std::string("#Hello")), "こんにちは");
    EXPECT_TRUE(loader.isDeviceLanguageFont);

    // Italian falls back to English, and it is English that gets stored.
    EXPECT_EQ(choose(loader, Language::Italian, -1), Language::English);
    EXPECT_EQ(loader.languageFontName, "fonts/EncodeSansNormal-600-SemiBold.ttf");
    EXPECT_FALSE(loader.isDeviceLanguageFont);
    EXPECT_EQ(GameMaster::GoldTextType_Max, 6);
    EXPECT_EQ(GameMaster::GoldTextShortFormat[4], "%.1faa");
    EXPECT_EQ(GameMaster::GoldTextFullFormat[0], "%dK");

    // A stored choice wins over the device language and is not written again.
    EXPECT_EQ(choose(loader, Language::Korean, Language::French), -100);
    EXPECT_EQ(loader.getTextkeyData(std::string("#Hello")), "Bonjour");
    // The file has a row for this 31-character key, but this lookup gives the key back.
    // getLocalizedString below does find its 41-character sentence.
    EXPECT_EQ(loader.getTextkeyData(std::string(31, 'k')), std::string(31, 'k'));
    EXPECT_EQ(loader.getTextkeyData(std::string("#Empty")), "#Empty");
    EXPECT_EQ(loader.getLocalizedString("Welcome back to the corner, my old friend", true), "Bon retour");
    std::string inPlace = "Welcome back to the corner, my old friend";
    loader.setLocalizedString(inPlace);
    EXPECT_EQ(inPlace, "Bon retour");
    EXPECT_EQ(loader.getLocalizedString("Unknown", false), "Unknown");

    choose(loader, Language::English, Language::Korean);
    EXPECT_EQ(loader.getTextkeyData(std::string("#Hello")), "안녕");
    // In Korean an empty text is returned as it is, while the French "#Empty" above gave its key
    // back.
    EXPECT_EQ(loader.getTextkeyData(std::string("#Blank")), "");
    // Korean counts in steps of 10,000, so the number of gold units and their formats change with
    // the language.
    EXPECT_EQ(GameMaster::GoldTextType_Max, 4);
    EXPECT_EQ(GameMaster::GoldTextFormatValue[0], 10000u);
    EXPECT_EQ(GameMaster::GoldTextFullFormat[0], "%d만");
    EXPECT_EQ(loader.getLocalizedString("Welcome back", true), "Welcome back");
    // With Korean chosen the text stays as it was, although "#Hello" has an entry in the table.
    std::string untouched = "#Hello";
    loader.setLocalizedString(untouched);
    EXPECT_EQ(untouched, "#Hello");
}

TEST(LocalText, MissingOrDamagedTextFilesLeaveKeysShowing)
{
    TableFiles files;
    // The row and root are left open, so parsing fails and no text may be kept from the part that
    // was read.
    files.raw("localText_DE.xml", "<texts><row><key>#Hello</key>");
    DataLoader loader;
    choose(loader, Language::German, -1);
    EXPECT_TRUE(loader.textTable.empty());
    EXPECT_EQ(loader.getTextkeyData(std::string("#Hello")), "#Hello");
    // Spanish has no file at all here, and lookups behave as they do with the damaged one.
    choose(loader, Language::Spanish, -1);
    EXPECT_EQ(loader.getTextkeyData(std::string("#Hello")), "#Hello");
}

} // namespace
