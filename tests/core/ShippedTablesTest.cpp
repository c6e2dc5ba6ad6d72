/*
 * Loads the game's built tables and texts into fresh DataLoader objects and checks that the rows
 * can be used, in Korean and in English. SetUp points the file layer at the built assets, or skips
 * the test when they hold no tables. The helper load then chooses the language, reads the texts
 * and only after that the tables, whose names are translated. The gold units are static in
 * GameMaster, so they follow the language loaded last.
 */
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/DataTable.h"
#include "core/plain/GameTypes.h"
#include "engine/files/Files.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

/// The tables and texts that the asset builder made from the game's sources.
class ShippedTables : public testing::Test {
protected:
    void SetUp() override
    {
        // The tables come with the game's content; a tree without it has nothing to check here.
        if (!std::filesystem::exists(test::assetFolder() / "data" / dataFileNames.at("Gangster.xml")))
            GTEST_SKIP() << "the built assets hold no tables";
        engine::files::setAssetFolder(test::assetFolder());
        engine::files::setResolutionOrder({"data"});
    }

    /// Loads the texts of a language, then every table.
    static void load(DataLoader& loader, int language)
    {
        // Both functions that return a language give the wanted one, and the one that takes a
        // number does nothing, so the run stores no choice.
        DataLoader::setLanguageChoice({[language] { return language; }, [](int) {}, [language] { return language; }});
        loader.initLocalText();
        // The choice is static and would otherwise stay in force for later tests.
        DataLoader::setLanguageChoice({});
        loader.loadXMLData();
    }
};

TEST_F(ShippedTables, EveryTableLoadsWithRowsTheGameCanUse)
{
    DataLoader loader;
    load(loader, Language::Korean);
    // front() is evaluated only when the expectation fails, which means that the list has an
    // entry.
    EXPECT_TRUE(loader.getFailedTables().empty()) << loader.getFailedTables().front();
    EXPECT_FALSE(loader.gangsterTable.empty());
    EXPECT_FALSE(loader.toolTable.empty());
    EXPECT_FALSE(loader.medalTable.empty());
    EXPECT_FALSE(loader.areaTable.empty());
    EXPECT_FALSE(loader.questTable.empty());
    EXPECT_FALSE(loader.stageList.empty());
    EXPECT_GT(loader.passiveDrawCount, 0);
    // The pools are indexed by rarity from 1, so slot 0 is left out.
    for (int row = 1; row <= 5; ++row)
        EXPECT_FALSE(loader.gangsterPools[row].empty()) << row;
    for (int grade = 1; grade <= 5; ++grade)
        EXPECT_FALSE(loader.medalPools[grade].empty()) << grade;
    // The row with id 1 sits in slot 0, the one with id 2 in slot 1.
    EXPECT_EQ(loader.outgoingData[0].id, 1);
    EXPECT_EQ(loader.outgoingData[1].id, 2);
    for (const stGangster* gangster : loader.gangsterPools[1])
        EXPECT_FALSE(gangster->name.empty()) << gangster->id;
    // Getting the key itself back would mean that no text was found.
    EXPECT_NE(loader.getTextkeyData(std::string("#MinLeft")), "#MinLeft");
    EXPECT_EQ(GameMaster::GoldTextType_Max, 4);
    EXPECT_FALSE(GameMaster::GoldTextFullFormat[0].empty());

    // Sounds are not part of loadXMLData and need their own call.
    loader.loadSoundData();
    EXPECT_TRUE(loader.soundTable.contains("sfx_ui_button_normal"));
}

TEST_F(ShippedTables, EnglishTranslatesTheTablesTexts)
{
    // Two loaders live side by side so that their names can be compared.
    DataLoader korean;
    load(korean, Language::Korean);
    DataLoader english;
    load(english, Language::English);
    EXPECT_TRUE(english.getFailedTables().empty());
    // English has six gold units where Korean has four.
    EXPECT_EQ(GameMaster::GoldTextType_Max, 6);
    // Any id will do; at() throws if the Korean table lacks it.
    const int id = english.gangsterTable.begin()->first;
    EXPECT_NE(english.gangsterTable.at(id).name, korean.gangsterTable.at(id).name);
    EXPECT_NE(english.getTextkeyData(std::string("#MinLeft")), "#MinLeft");
}

} // namespace
