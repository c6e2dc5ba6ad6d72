/*
 * Loads the built tables through the game's own DataLoader and checks what a player would get from
 * them, with language 8 for Korean and 0 for English. Loaded does the whole start-up in its
 * constructor, so a case only names a language and then reads the loader's tables. The remaining
 * cases tie the tables to things outside them: the builder's way of shortening keys, the text keys
 * written in the game's sources, and the ids that saves may hold.
 */
#include "core/DataLoader.h"
#include "engine/files/Files.h"
#include "tests/support/TestPaths.h"
#include "tools/assets/Catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace {

/// The game's loader over the built assets, in one language.
struct Loaded {
    DataLoader loader;

    // The order matters: the asset folder and the search order must be set before anything is
    // read, and the language before the texts and tables that depend on it.
    explicit Loaded(int language)
    {
        engine::files::setAssetFolder(test::assetFolder());
        engine::files::setResolutionOrder({"data"});
        loader.language = language;
        loader.loadLocalText();
        loader.loadSoundData();
        loader.loadXMLData();
    }
};

TEST(ShippedTables, TheGameLoadsEveryTableInKorean)
{
    Loaded korean(8);
    DataLoader& loader = korean.loader;
    EXPECT_TRUE(loader.getFailedTables().empty()) << fmt::format("{}", fmt::join(loader.getFailedTables(), ", "));

    // These two stop the case on null, since the lines after them read through the same pointers.
    ASSERT_NE(loader.getGangsterData(100010001), nullptr);
    ASSERT_NE(loader.getGangsterData(100010040), nullptr);
    EXPECT_EQ(loader.getGangsterData(100010040)->startRarity, 5);
    EXPECT_EQ(loader.getGangsterData(100010001)->name, "베니 너클스");
    EXPECT_GE(loader.gangsterTable.size(), 80u);
    // The least number of entries for each pool row. The pools count from 1 and this array from 0,
    // so row 4 is held against distinctRows[3], which is 5. Tools are checked for rows 1 to 5
    // only.
    const std::size_t distinctRows[] = {2, 2, 2, 5, 4, 4};
    for (int row = 1; row <= 6; ++row) {
        EXPECT_GE(loader.gangsterPools[row].size(), distinctRows[row - 1]) << "gangster row " << row;
        if (row <= 5) {
            EXPECT_GE(loader.toolPools[row].size(), distinctRows[row - 1]) << "tool row " << row;
        }
    }
    EXPECT_GE(loader.toolTable.size(), 45u);
    EXPECT_EQ(loader.passiveDrawCount, DataLoader::passiveSlots);
    EXPECT_EQ(loader.passiveTable.size(), 16u);
    EXPECT_EQ(loader.medalTable.size(), 24u);
    // An empty pool would leave a draw of that grade with nothing to pick, so every grade is
    // checked in the medal pools and in each outgoing's drops.
    for (int grade = 1; grade <= 5; ++grade) {
        EXPECT_FALSE(loader.medalPools[grade].empty()) << "medal grade " << grade;
        for (const stOutgoing& outgoing : loader.outgoingData)
            EXPECT_FALSE(outgoing.dropPools[grade].empty()) << outgoing.id << " grade " << grade;
    }
    // The position is checked along with the id, so reordering the rows of this table fails here.
    EXPECT_EQ(loader.outgoingData[0].id, 1);
    EXPECT_EQ(loader.outgoingData[1].id, 2);
    // Each of these rounds must find a stage, from the very first to one far beyond the others.
    for (int round : {1, 10, 11, 4999, 5001, 999999})
        EXPECT_NE(loader.getStageData(round), nullptr) << "round " << round;
    EXPECT_GE(loader.stageBackgroundList.size(), 6u);
    EXPECT_EQ(loader.areaTable.size(), 12u);
    EXPECT_EQ(loader.businessGirlTable.size(), 6u);
    EXPECT_EQ(loader.questTable.size(), 6u);
    EXPECT_EQ(loader.ticketTable.size(), 5u);
    EXPECT_EQ(loader.etcTable.size(), 5u);
    EXPECT_EQ(loader.tipList.size(), 20u);
    EXPECT_EQ(loader.gangsterSetList.size(), 12u);
    // A list with n commas names n + 1 members, so "a,b,c" must give 3. The empty list needs its
    // own branch, because no commas would otherwise count as one member. A shortfall means that a
    // listed id was not found.
    for (const stGangsterSet& set : loader.gangsterSetList)
        EXPECT_EQ(set.members.size(),
                  set.listStr.empty() ? 0 : std::count(set.listStr.begin(), set.listStr.end(), ',') + 1)
            << "every member of " << set.id << " is a gangster";
    EXPECT_EQ(loader.guildBuildingList.size(), 7u);
    EXPECT_NE(loader.geWarRegion(9999), nullptr);
    EXPECT_FALSE(loader.shopItemList.empty());
    EXPECT_FALSE(loader.pvpRewardList.empty());
    EXPECT_TRUE(loader.soundTable.contains("bgm_ingame_normal"));
    EXPECT_EQ(loader.getTextkeyData(std::string_view("#GoldTextFull1")), "%d만");
}

TEST(ShippedTables, EnglishFindsEveryTableTextThroughItsKoreanKey)
{
    Loaded english(0);
    DataLoader& loader = english.loader;
    EXPECT_EQ(loader.getGangsterData(100010001)->name, "Benny Knuckles");
    EXPECT_EQ(loader.getTextkeyData(std::string_view("#GoldTextFull1")), "%dK");
    // Long Korean texts meet their rows under the shortened key, so no Korean text is left on screen.
    auto korean = [](const std::string& text) {
        // Any byte from 0x80 up counts, so a curly quote or a long dash in an English text fails
        // as well as Korean. The cast is needed where char is signed, as the comparison could
        // never hold there.
        return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    for (const auto& [id, gangster] : loader.gangsterTable)
        for (const std::string* text : {&gangster.name, &gangster.skillDesc, &gangster.dialog01, &gangster.dialog02})
            EXPECT_FALSE(korean(*text)) << id << ": " << *text;
    for (const stTip& tip : loader.tipList)
        EXPECT_FALSE(korean(tip.tipText)) << tip.tipText;
}

TEST(ShippedTables, TheBuilderShortensTextsAsTheGameDoes)
{
    // The builder writes the keys and the game looks them up, so both must cut alike. Two of the
    // texts have blanks right after 29 characters, one with plain spaces and one with the wide
    // space U+3000. The Korean characters take three bytes each in UTF-8, so counting bytes in
    // place of characters would cut elsewhere.
    for (const std::string& text :
         {std::string("short"), std::string(30, 'x'), std::string(40, 'y'), std::string(29, 'z') + "   tail",
          std::string("조직원을 진화시키면 패시브 스킬을 배울 수 있다. 정말로."),
          std::string("가나다라마바사아자차카타파하가나다라마바사아자차카타파하가\u3000나다")})
        EXPECT_EQ(assets::lookupKey(text), DataLoader::localShortKey(text, DataLoader::shortKeyLength)) << text;
}

/// Every text key that the game's code names, and the prefixes it completes with a number.
std::set<std::string> keysNamedInTheCode()
{
    namespace fs = std::filesystem;
    // Group 1 is the quoted key, and group 2 matches only when a plus sign follows the closing
    // quote, which marks a prefix that is completed at run time.
    const std::regex key(R"re("(#[A-Za-z0-9_]+)"(\s*\+)?)re");
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(test::sourceFolder() / "Classes")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string code{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A prefix is tested through its first number: "#Name" followed by a plus goes into the
        // set as "#Name1". A key used in many places is kept once.
        for (auto at = std::sregex_iterator(code.begin(), code.end(), key); at != std::sregex_iterator(); ++at)
            keys.insert((*at)[1].str() + ((*at)[2].matched ? "1" : ""));
    }
    return keys;
}

TEST(ShippedTables, EveryTextKeyThatTheCodeNamesHasItsText)
{
    const std::set<std::string> keys = keysNamedInTheCode();
    // Without this, a wrong folder would give an empty set and the loops below would pass without
    // checking anything.
    ASSERT_GT(keys.size(), 100u) << "the code is found";
    for (int language : {8, 0}) {
        Loaded loaded(language);
        // A lookup that hands back the key itself counts as a missing text.
        for (const std::string& key : keys)
            EXPECT_NE(loaded.loader.getTextkeyData(std::string_view(key)), key) << key << " in language " << language;
    }
}

/// Loading a save deletes the owned gangsters and tools whose row is gone, so every id once shipped stays.
TEST(ShippedTables, EveryGangsterAndToolThatPlayersMayOwnKeepsItsRow)
{
    Loaded korean(8);
    const struct {
        // Both ends belong to the range, and a single id is written with the same first and last.
        // Together they cover 85 + 1 + 1 = 87 gangsters and 45 tools. Ranges may be added or
        // extended but not shortened.
        int first, last;
    } gangsters[] = {{100010001, 100010085}, {100010100, 100010100}, {100010105, 100010105}},
      tools[] = {{100020001, 100020045}};
    for (const auto& range : gangsters)
        for (int id = range.first; id <= range.last; ++id)
            EXPECT_NE(korean.loader.getGangsterData(id), nullptr) << id;
    for (const auto& range : tools)
        for (int id = range.first; id <= range.last; ++id)
            EXPECT_NE(korean.loader.getToolData(id), nullptr) << id;
}

} // namespace
