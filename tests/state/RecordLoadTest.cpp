/*
 * Checks what a load makes of save files that are damaged, missing, out of range, of the wrong
 * type or in an older form. A test starts a world so that real files exist, edits one through
 * rewrite or writeRaw, restarts the world, and then compares two things: the records in memory and
 * the file on disk. The two may differ by design, since memory takes corrected values while the
 * file can keep what it said. Loading may save again in the background, so waitForSaves comes
 * before a file is read for such a result.
 */
#include "StateWorld.h"
#include "core/DataLoader.h"
#include "core/plain/Crypto.h"
#include "state/DurableFile.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Writes the bytes as they are, without the encoding of a record file, which makes it fit for
// planting damage. The folder is created if needed and an old file is replaced.
void writeRaw(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readRaw(const fs::path& path)
{
    // A missing file reads as an empty string, the same as an empty file.
    return durable::read(path).value_or("");
}

// The result refers into the map passed in, so changes land in the file's data. A key that does
// not exist is added, which means that a misspelt one makes a new entry and no error.
engine::ValueMap& entryOf(engine::ValueMap& file, std::string_view dictionary, const std::string& key)
{
    return file[std::string(dictionary)].asValueMap()[key].asValueMap();
}

/// Rewrites one record file of the world's save folder.
void rewrite(StateWorld& world, SaveFile which, const std::function<void(engine::ValueMap&)>& change)
{
    // Goes through the game's own reader and writer, so the file stays well formed and only its
    // content changes. A failing ASSERT here leaves this helper, not the test that called it.
    auto map = AFileUtils::readRecordFile(world.file(which)).map;
    change(map);
    ASSERT_TRUE(AFileUtils::writeToFile(map, world.file(which), false));
}

constexpr SaveFile recordFiles[] = {SaveFile::UserInfo, SaveFile::Medals, SaveFile::Gangsters, SaveFile::Tools,
                                    SaveFile::Areas,    SaveFile::Quests, SaveFile::Simulation};

} // namespace

TEST(RecordLoad, EveryFileFallsBackWhenItIsDamaged)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    // Gems and the tool added next are values a new player lacks, so finding them after a restart
    // shows that the files were recovered.
    world.user.setGem(321);
    world.user.addToolData(&DataLoader::getInstance()->toolTable[11], true, true);
    UserDataManager::waitForSaves();
    // One more save of everything, so that each file has a version before it.
    world.user.saveForBackground(false);
    // Saved twice in a row so that the version before the newest one holds the tool as well; the
    // loop below expects it even when the newest file is unreadable.
    world.user.saveToolInfo(false, false);
    world.user.saveToolInfo(false, false);
    world.user.saveQuestInfo(false);
    world.user.saveMedalInfo(false);
    world.user.saveSimulInfo();
    UserDataManager::waitForSaves();
    const auto uids = world.uids();

    const std::string good = readRaw(world.file(SaveFile::Gangsters));
    // Four kinds of damage: an empty file, one cut to a third, 500 equal bytes, and one that
    // decodes properly but holds a number where each dictionary should be. The last kind passes
    // the decoding and has to be caught by its types.
    const std::string damaged[] = {"", good.substr(0, good.size() / 3), std::string(500, '\x13'),
                                   AFileUtils::encodeRecordFile({{"valueGangsterInfo", 5},
                                                                 {"valueUserInfo", 5},
                                                                 {"valueToolInfo", 5},
                                                                 {"valueMedalInfo", 5},
                                                                 {"valueAreaInfo", 5},
                                                                 {"valueQuestInfo", 5}})};
    for (const auto file : recordFiles) {
        for (std::size_t kind = 0; kind < std::size(damaged); ++kind) {
            SCOPED_TRACE(testing::Message() << AFileUtils::logicalName(file) << ", damage " << kind);
            // The fourth kind spoils the dictionaries of the other six files and names none for
            // this one, so there would be nothing damaged to detect.
            if (file == SaveFile::Simulation && kind == 3)
                continue;
            const auto path = world.file(file);
            writeRaw(path, damaged[kind]);
            // The same world goes through all the rounds, so each restart also has to leave a
            // version that the next round can fall back to.
            ASSERT_TRUE(world.restart());
            // The version before is read; the damaged bytes are kept aside, and the new player never appears.
            EXPECT_EQ(world.uids(), uids);
            EXPECT_EQ(world.user.getGem(), 321);
            EXPECT_EQ(UserDataManager::mapToolData.size(), 1u);
            EXPECT_FALSE(UserDataManager::mapQuestData.empty());
            // The files set aside are numbered and pile up from round to round, so the search
            // accepts any number and goes by the bytes.
            bool keptAside = false;
            for (const auto& item : fs::directory_iterator(path.parent_path()))
                keptAside |= item.path().string().starts_with(path.string() + ".damaged") &&
                             readRaw(item.path()) == damaged[kind];
            EXPECT_TRUE(keptAside);
        }
    }
}

TEST(RecordLoad, AMissingMainFileLoadsTheBackupFolderAndSavesIntoTheMainOne)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    world.user.setGem(55);
    // Puts one entry into the practice teams, so that an empty list after the restart really shows
    // that the copy in the backup folder was not read.
    world.user.simulInfo1->push_back(engine::ValueMap{{"id", 401}, {"p", 3}});
    world.user.saveSimulInfo();
    UserDataManager::waitForSaves();
    const auto uids = world.uids();
    const fs::path main = world.file(SaveFile::UserInfo).parent_path();
    const fs::path backup = world.folder.path() / "valueBackZ";
    // The rename leaves no main folder at all, so whatever exists there later was written by the
    // load.
    fs::rename(main, backup);
    // Keeps one .z file for each record file and removes the rest. With seven left, the count at
    // the end shows that nothing was added to the backup folder or taken from it.
    for (const auto& item : fs::directory_iterator(backup))
        if (item.path().extension() != ".z")
            fs::remove(item.path());

    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.uids(), uids);
    EXPECT_EQ(world.user.getGem(), 55);
    EXPECT_TRUE(world.user.simulInfo1->empty()) << "the practice teams are read from the main folder only";
    // The main folder is made again and filled; the backup folder is only read.
    EXPECT_TRUE(fs::exists(world.file(SaveFile::UserInfo)));
    EXPECT_TRUE(fs::exists(world.file(SaveFile::Gangsters)));
    EXPECT_EQ(std::distance(fs::directory_iterator(backup), fs::directory_iterator()), 7);
}

TEST(RecordLoad, TheRecordIsCorrectedAndTheFileKeepsWhatItSaid)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    const auto uid = world.gangster(401)->uidText;
    rewrite(world, SaveFile::Gangsters, [&](engine::ValueMap& file) {
        auto& entry = entryOf(file, "valueGangsterInfo", uid);
        // Each value is outside what the game accepts or refers to nothing: the portrait lines
        // fall back to 0, rarity 12 becomes 9, enhancement 12000 becomes 10000, level -3 becomes
        // 1, and a post at index 95 becomes none.
        entry["portrait"] = 5;
        entry["portraitPvP"] = -4;
        entry["rarityC"] = std::string("12");
        entry["enhanceC"] = std::string("12000");
        entry["levelC"] = std::string("-3");
        entry["part"] = 1;
        entry["partIndex"] = 95;
        // A key that is absent, to show that loading writes it back with 0.
        entry.erase("fc");
        entry["pr7Id"] = std::string("1");
        entry["pr7Value"] = std::string("400");
        // A gangster the tables no longer know is dropped; an area and a quest they do not know stay in the file.
        auto unknown = entry;
        // Differs from the valid entry in the id alone, so the id is the reason it is dropped.
        unknown["id"] = 999;
        file["valueGangsterInfo"].asValueMap()["77309411327"] = unknown;
    });
    rewrite(world, SaveFile::Areas, [](engine::ValueMap& file) {
        file["valueAreaInfo"].asValueMap()["0"] = engine::ValueMap{{"key", 0}, {"levelC", std::string("3")}};
        file["valueAreaInfo"].asValueMap()["9"] = engine::ValueMap{{"key", 9}, {"levelC", std::string("3")}};
    });
    rewrite(world, SaveFile::Quests,
            [](engine::ValueMap& file) { entryOf(file, "valueQuestInfo", "2")["quantityCount"] = -40.0; });
    ASSERT_TRUE(world.restart());
    UserDataManager::waitForSaves();

    // From here the records in memory are checked; the values on disk follow further down.
    const auto& gangster = *UserDataManager::mapGangsterData.at(uid);
    EXPECT_EQ(gangster.line, 0);
    EXPECT_EQ(gangster.linePvP, 0);
    EXPECT_EQ(gangster.getRarity(), 9);
    EXPECT_EQ(gangster.getEnhance(), 10000);
    EXPECT_EQ(gangster.getLevel(), 1);
    EXPECT_EQ(gangster.part, assignment::none);
    // Rarity 7 and up takes the row's passive; a value outside its range becomes its minimum.
    EXPECT_EQ(gangster.passiveId.get(), 1);
    EXPECT_EQ(gangster.passiveValue.get(), 50);
    EXPECT_EQ(UserDataManager::mapGangsterData.count("77309411327"), 0u);
    EXPECT_EQ(UserDataManager::mapAreaData.size(), 1u);
    EXPECT_EQ(UserDataManager::mapQuestData.at(2).progress.get(), 0);

    // The file still says portrait 5 and rarity 12. The enhancement before the cut survives as
    // well, in maxEnh, so the limit of 10000 loses nothing that was saved.
    auto file = AFileUtils::readRecordFile(world.file(SaveFile::Gangsters)).map;
    auto& entry = entryOf(file, "valueGangsterInfo", uid);
    EXPECT_EQ(entry["portrait"].asInt(), 5);
    EXPECT_EQ(entry["rarityC"].asString(), "12");
    EXPECT_EQ(entry["maxEnh"].asInt(), 12000);
    EXPECT_EQ(entry["fc"].asInt(), 0);
    EXPECT_FALSE(file["valueGangsterInfo"].asValueMap().contains("77309411327"));
    // The owned area plus the two that the tables do not know. Memory holds one of the three.
    EXPECT_EQ(AFileUtils::readRecordFile(world.file(SaveFile::Areas)).map["valueAreaInfo"].asValueMap().size(), 3u);
}

TEST(RecordLoad, ToolsOfOneKindMergeAndOlderFilesConvert)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    rewrite(world, SaveFile::Tools, [](engine::ValueMap& file) {
        auto& tools = file["valueToolInfo"].asValueMap();
        // A uid carries a sequence number above its low 32 bits: 8589934603 is 2 * 2^32 + 11 and
        // 171798691851 is 40 * 2^32 + 11. Both entries have id 11, so they merge into one tool
        // with 2 + 3 = 5 pieces.
        tools["8589934603"] = engine::ValueMap{{"uid", std::string("8589934603")}, {"id", 11}, {"count", 2}};
        tools["171798691851"] = engine::ValueMap{{"uid", std::string("171798691851")}, {"id", 11}, {"count", 3}};
    });
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(UserDataManager::mapToolData.at(11).getCount(), 5);
    EXPECT_EQ(world.user.getToolCount(), 5);
    // Five pieces at 5 per cent each give the rate of 1.25.
    EXPECT_EQ(UserDataManager::mapToolData.at(11).row->atk.get(), 5);
    EXPECT_DOUBLE_EQ(UserDataManager::atkToolBuffRate, 1.25);
    // The highest sequence read is the one the next new thing goes past.
    EXPECT_EQ(UserDataManager::MAX_UID_SEQ, 40);
    // Shifting out the low half leaves the sequence, one past the 40 read from the tool file.
    // Gangsters and tools share the counter, so a number seen in one file is not handed out again
    // in another.
    EXPECT_EQ(world.user.addGangsterData(&DataLoader::getInstance()->gangsterTable[501])->uid >> 32, 41u);
    UserDataManager::waitForSaves();
    EXPECT_EQ(AFileUtils::readRecordFile(world.file(SaveFile::Tools)).map["valueToolInfo"].asValueMap().size(), 1u);

    rewrite(world, SaveFile::Tools, [](engine::ValueMap& file) {
        // Without this key the file counts as an older one, and its count is not taken over: the 9
        // becomes 1. The load then writes the key, so the conversion is not repeated.
        file.erase("ToolSlotV2");
        file["valueToolInfo"].asValueMap().begin()->second.asValueMap()["count"] = 9;
    });
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.user.getToolCount(), 1);
    UserDataManager::waitForSaves();
    EXPECT_EQ(AFileUtils::readRecordFile(world.file(SaveFile::Tools)).map["ToolSlotV2"].asInt(), 1);
}

TEST(RecordLoad, EmptyTablesStopTheLoadBeforeAnyFileIsTouched)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    world.user.setGem(77);
    UserDataManager::waitForSaves();
    // Taken after the saves have finished, as the bytes that must still be there at the end.
    const std::string before = readRaw(world.file(SaveFile::Gangsters));

    // Two tables are emptied to show that the load names each missing one and does not stop at the
    // first.
    DataLoader::getInstance()->gangsterTable.clear();
    DataLoader::getInstance()->questTable.clear();
    EXPECT_FALSE(world.restart());
    EXPECT_EQ(world.listener.missingTables, (std::vector<std::string>{"Gangster.xml", "Quest.xml"}));
    // The load was refused, so memory does not hold the player's real state. Saves asked for now
    // must not reach the disk: the gangster file stays the same to the byte and the gems stay at
    // 77.
    world.user.setGem(1);
    world.user.saveForBackground(false);
    EXPECT_FALSE(world.user.saveGangsterInfo(false, true, false));
    UserDataManager::waitForSaves();
    EXPECT_EQ(readRaw(world.file(SaveFile::Gangsters)), before);
    EXPECT_EQ(
        AFileUtils::readRecordFile(world.file(SaveFile::UserInfo)).map["valueUserInfo"].asValueMap()["GemP"].asString(),
        "77");
}

TEST(RecordLoad, AMedalIsWornByOneGangsterAndAtMostThreeAtATime)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    constexpr int medalCount = 4;
    std::vector<std::string> medals;
    medals.reserve(medalCount);
    for (int n = 0; n < medalCount; ++n)
        medals.push_back(world.user.addMedalData(&DataLoader::getInstance()->medalTable[21], 1, false)->uidText);
    // Sorted as text, so that the index of a medal matches the order of its key in the
    // dictionaries.
    std::ranges::sort(medals);
    world.user.saveMedalInfo(false);
    // One gangster lists four medals, another lists the first of them too.
    const std::string many = world.gangster(401)->uidText;
    const std::string other = world.gangster(301)->uidText;
    rewrite(world, SaveFile::Gangsters, [&](engine::ValueMap& file) {
        // The entry that a gangster keeps for a worn medal: the uid is the key, the id and rarity
        // are the content.
        const engine::ValueMap described{{"id", 21}, {"rarity", 1}};
        for (const auto& uid : medals)
            entryOf(file, "valueGangsterInfo", many)["medal"].asValueMap()[uid] = described;
        entryOf(file, "valueGangsterInfo", other)["medal"].asValueMap()[medals[0]] = described;
    });
    ASSERT_TRUE(world.restart());

    // Lists the medals in the order of their slots and leaves out empty slots.
    const auto worn = [](const std::string& uid) {
        std::vector<std::string> texts;
        for (const auto* medal : UserDataManager::mapGangsterData.at(uid)->medals)
            if (medal)
                texts.push_back(medal->uidText);
        return texts;
    };
    // Gangsters are linked in the order of their keys; the later one loses the shared medal.
    const bool manyFirst = many < other;
    // If the one with four comes first, it takes medals 0, 1 and 2, and the other finds medal 0
    // taken. If it comes second, medal 0 is gone and it fills its three slots with 1, 2 and 3.
    EXPECT_EQ(worn(many), manyFirst ? (std::vector{medals[0], medals[1], medals[2]})
                                    : (std::vector{medals[1], medals[2], medals[3]}));
    EXPECT_EQ(worn(other), manyFirst ? std::vector<std::string>{} : std::vector{medals[0]});
    const auto& loser = *UserDataManager::mapGangsterData.at(manyFirst ? other : many);
    // The medal has to leave the loser's saved dictionary too, or the next load would raise the
    // same conflict again.
    EXPECT_FALSE(loser.medalDictionary->contains(medals[0]));
    for (const auto& uid : medals) {
        const auto* medal = world.user.getMedalData(std::stoull(uid));
        ASSERT_TRUE(medal);
        // The link runs both ways: a medal that names a wearer must sit in exactly one slot of
        // that gangster.
        if (medal->wearer) {
            EXPECT_EQ(std::ranges::count(medal->wearer->medals, medal), 1) << uid;
        }
    }
    // Counts the medals nobody wears. In the first order medal 3 is left over, in the second all
    // four are worn.
    EXPECT_EQ(world.user.getMedalCount(), manyFirst ? 1 : 0);
}

TEST(RecordLoad, AClearedStateWritesNoRecordFile)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    const std::string before = readRaw(world.file(SaveFile::Gangsters));
    // After clearing, the maps no longer describe the player, and saving them would replace a good
    // roster with nothing. Each save therefore returns false.
    world.user.clearUserData();
    EXPECT_FALSE(world.user.saveGangsterInfo(false, true, false));
    EXPECT_FALSE(world.user.saveUserInfo(true, true, true));
    EXPECT_FALSE(world.user.saveAreaInfo(nullptr, true, false));
    EXPECT_EQ(readRaw(world.file(SaveFile::Gangsters)), before);
}

TEST(RecordLoad, WronglyTypedEntriesTakeDefaultsAndStayInTheFile)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    const auto uid = world.gangster(401)->uidText;
    rewrite(world, SaveFile::Gangsters, [&](engine::ValueMap& file) {
        auto& entry = entryOf(file, "valueGangsterInfo", uid);
        entry["levelC"] = engine::ValueVector{1, 2};
        entry["part"] = engine::ValueMap{};
        entry["medal"] = std::string("none");
        // A list where a gangster's dictionary should be. It cannot be loaded but stays in the
        // file, unlike a readable entry with an unknown id, which is dropped.
        file["valueGangsterInfo"].asValueMap()["12884901889"] = engine::ValueVector{};
    });
    rewrite(world, SaveFile::Tools, [](engine::ValueMap& file) {
        // The id is text but still a number, so it is accepted as 12. The count cannot be read and
        // becomes 1, so the tool is not lost.
        file["valueToolInfo"].asValueMap()["8589934604"] =
            engine::ValueMap{{"id", std::string("12")}, {"count", engine::ValueMap{}}};
    });
    rewrite(world, SaveFile::UserInfo, [](engine::ValueMap& file) {
        auto& user = file["valueUserInfo"].asValueMap();
        // A hire list with two ids is not taken over in part: the list ends up empty.
        user["ReflashHire"] = std::string("101,102");
        // Text that is no number gives 0 for the heart time, as the list does for the gems below.
        user["HeartTime"] = std::string("soon");
        user["GemP"] = engine::ValueVector{};
    });
    ASSERT_TRUE(world.restart());
    const auto& gangster = *UserDataManager::mapGangsterData.at(uid);
    EXPECT_EQ(gangster.getLevel(), 1);
    EXPECT_EQ(gangster.part, assignment::none);
    EXPECT_TRUE(gangster.medalDictionary->empty());
    EXPECT_EQ(UserDataManager::mapToolData.at(12).getCount(), 1);
    EXPECT_TRUE(world.user.hireList.empty());
    EXPECT_EQ(world.user.heartTime[0], 0);
    EXPECT_EQ(world.user.getGem(), 0);
    UserDataManager::waitForSaves();
    EXPECT_TRUE(AFileUtils::readRecordFile(world.file(SaveFile::Gangsters))
                    .map["valueGangsterInfo"]
                    .asValueMap()
                    .contains("12884901889"));
}

TEST(RecordLoad, AnAreasTimeIsWrittenInSinglePrecisionAndOlderDoubleFilesStillLoad)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    ASSERT_FALSE(UserDataManager::mapAreaData.empty());
    stAreaData& area = UserDataManager::mapAreaData.begin()->second;
    // The reference above ends with the first restart, so the key is copied and the area is looked
    // up again in the loop.
    const int areaKey = area.key;
    const std::string key = std::to_string(areaKey);
    // 2.25 has an exact binary form, so the text on disk can be compared digit by digit.
    area.elapsed = 2.25F;
    world.user.saveAreaInfo(&area, true, false);
    // The file's own text, as it lies on the disk under its cipher.
    const auto text = [&] { return Crypto::RC4(readRaw(world.file(SaveFile::Areas)), Crypto::dataKey()); };
    EXPECT_NE(text().find("<real>2.2500000</real>"), std::string::npos) << text();

    // A file of an earlier version holds the time with sixteen digits; it loads the same.
    struct Case {
        engine::Value dt;
        float elapsed;
    };
    // The same field as a double, as a single and as a whole number. All three must load as the
    // same kind of time.
    const Case cases[] = {{engine::Value(1.75), 1.75F}, {engine::Value::single(4.5F), 4.5F}, {engine::Value(0), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // The value keeps its own type when it is written, so the double case produces the longer
        // text of an older file.
        rewrite(world, SaveFile::Areas,
                [&](engine::ValueMap& file) { entryOf(file, "valueAreaInfo", key)["dt"] = c.dt; });
        ASSERT_TRUE(world.restart());
        EXPECT_FLOAT_EQ(UserDataManager::mapAreaData.at(areaKey).elapsed, c.elapsed);
        // Loading zeroes the stored time, in the same single precision.
        world.user.saveAreaInfo(nullptr, false, false);
        // Single precision writes seven digits after the point.
        EXPECT_NE(text().find("<real>0.0000000</real>"), std::string::npos) << text();
        // Ten zeros before the closing tag can come only from the longer double form, so finding
        // none shows that the old text was replaced.
        EXPECT_EQ(text().find("0000000000</real>"), std::string::npos) << text();
    }
}
