/*
 * Checks how save records are printed, enciphered, packed, written and recovered. A map becomes
 * property-list text, then an enciphered file; loading reverses this and falls back to another
 * copy when the main file is damaged. The fixture gives a test its own temporary folder with a
 * main path and a backup path, and tests damage files with raw writes or through the fault hook
 * that durable calls at its steps. The hook can shorten the bytes or refuse a step, and it stays
 * set until it is replaced, so it has to be cleared before undisturbed work.
 */
#include "core/plain/Crypto.h"
#include "state/AFileUtils.h"
#include "state/DurableFile.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The gold amount tells one saved version from another. The rest exercises the format: a nested
// dictionary, a real, a number kept as text, and a name whose angle brackets, ampersand and quotes
// need care in XML.
engine::ValueMap roster(int gold)
{
    engine::ValueMap gangster{{"id", 7}, {"levelC", std::string("12")}, {"dt", 0.5}};
    engine::ValueMap inner{{"4294967303", gangster}};
    return {{"valueGangsterInfo", inner}, {"SaveGang", gold}, {"name", std::string("<Tony & \"Sal\">")}};
}

// Goes around the normal save path, so it can plant bytes that a save would not produce. Binary
// mode keeps them unchanged, and the temporary stream closes at the end of the statement, so the
// file is complete on return.
void writeRaw(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readRaw(const fs::path& path)
{
    // The marker keeps a missing file distinct from an empty one, which is one of the damaged
    // cases.
    return durable::read(path).value_or("<missing>");
}

/// A main file, its backup folder twin, and clean fault hooks.
class SaveFileTest : public testing::Test {
protected:
    // Runs even after a failed ASSERT, so a hook cannot leak into the next test or outlive the
    // locals it captured.
    void TearDown() override { durable::setFaultHook({}); }

    // The named key must hold a dictionary; a file that decodes but has text there counts as
    // damaged.
    AFileUtils::LoadResult load() { return AFileUtils::loadRecordFile(main, backup, "valueGangsterInfo"); }

    // Must stay above the two paths: members are initialised in order of declaration, and both
    // paths ask the folder for its location.
    test::TemporaryFolder folder;
    fs::path main = folder.path() / "valuez" / "944760a5603c4e1b85d4756cffdd7c7f.z";
    fs::path backup = folder.path() / "valueBackZ" / "944760a5603c4e1b85d4756cffdd7c7f.z";
};

} // namespace

TEST_F(SaveFileTest, PrintsTheRecordFormat)
{
    // An empty map still prints as a complete document with an empty dictionary.
    EXPECT_EQ(AFileUtils::printRecordText({}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"/>\n"
                                               "<plist version=\"1.0\">\n    <dict/>\n</plist>\n");
    const std::string text = AFileUtils::printRecordText({{"dt", 12.0}, {"on", true}, {"n", 3}});
    EXPECT_NE(text.find("        <real>12.0000000000000000</real>\n"), std::string::npos);
    EXPECT_NE(text.find("        <true/>\n"), std::string::npos);
    EXPECT_NE(text.find("        <integer>3</integer>\n"), std::string::npos);

    // The file is the text and a NUL, enciphered as a whole; the cloud form packs the same text.
    const auto map = roster(3);
    const auto bytes = AFileUtils::encodeRecordFile(map);
    EXPECT_EQ(bytes.size(), AFileUtils::printRecordText(map).size() + 1);
    EXPECT_EQ(AFileUtils::generateZipForDict(map).plainLength, bytes.size());
    EXPECT_EQ(AFileUtils::decodeRecordFile(bytes), map);
    // RC4 undoes itself when run again with the same key. The inner call therefore gives back the
    // plain text and the outer one enciphers it under another key, which decoding must reject.
    EXPECT_EQ(AFileUtils::decodeRecordFile(Crypto::RC4(Crypto::RC4(bytes, Crypto::dataKey()), "another key")),
              std::nullopt);
}

TEST_F(SaveFileTest, SingleAndDoublePrecisionRealsPrintTheirOwnDigitsAndBothFormsReadBack)
{
    struct Case {
        engine::Value value;
        const char* printed;
        double read;
    };
    const Case cases[] = {
        {engine::Value::single(0), "0.0000000", 0},
        {engine::Value::single(2.25F), "2.2500000", 2.25},
        {engine::Value::single(0.1F), "0.1000000", 0.1},
        {engine::Value::single(-7.5F), "-7.5000000", -7.5},
        {12.0, "12.0000000000000000", 12},
        {0.1, "0.1000000000000000", 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        const std::string text = AFileUtils::printRecordText({{"dt", c.value}});
        // The closing tag is part of the search, because 0.1000000 alone would also match the
        // start of the sixteen-decimal form.
        EXPECT_NE(text.find(std::string("        <real>") + c.printed + "</real>\n"), std::string::npos) << text;
        // Whichever precision wrote it, a real reads back as a double.
        const auto read = AFileUtils::decodeRecordFile(AFileUtils::encodeRecordFile({{"dt", c.value}}));
        ASSERT_TRUE(read);
        const engine::Value& dt = engine::valueAt(*read, "dt");
        EXPECT_EQ(dt.getType(), engine::Value::Type::Real);
        EXPECT_DOUBLE_EQ(dt.asDouble(), c.read);
    }
}

TEST_F(SaveFileTest, TheCloudFormRestoresTheSameFile)
{
    const auto map = roster(9);
    const auto packed = AFileUtils::generateZipForDict(map);
    // The packed bytes are unpacked with the plain length that was stored beside them.
    const auto plain = AFileUtils::fastlz_decompress(packed.bytes, packed.plainLength);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(AFileUtils::writeDataToFile(main, *plain, true));
    EXPECT_EQ(AFileUtils::readRecordFile(main).map, map);
    // A damaged cloud text must not replace a good file.
    EXPECT_FALSE(
        AFileUtils::fastlz_decompress(std::span(packed.bytes).first(packed.bytes.size() / 2), packed.plainLength));
    // Text that does not parse is refused before it can touch the file.
    EXPECT_FALSE(AFileUtils::writeDataToFile(main, "not a property list", true));
    EXPECT_EQ(AFileUtils::readRecordFile(main).map, map);
}

TEST_F(SaveFileTest, DamagedFilesAreSetAsideAndTheNextCopyIsRead)
{
    const std::string good = AFileUtils::encodeRecordFile(roster(1));
    const std::string wronglyTyped =
        AFileUtils::encodeRecordFile({{"valueGangsterInfo", std::string("not a dictionary")}});
    // A valid property list, but never enciphered, so it must not pass as a save.
    const std::string plainText = AFileUtils::printRecordText(roster(1));
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string(300, '\x5a')},
        {"not enciphered", plainText},
        {"wrongly typed", wronglyTyped},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // Starts each case with an empty folder, so the numbering of set-aside files begins at 1
        // again.
        fs::remove_all(folder.path());
        writeRaw(main, bytes);
        // The backup holds a different gold amount, which shows that the result really came from
        // it.
        writeRaw(backup, AFileUtils::encodeRecordFile(roster(2)));
        const auto loaded = load();
        EXPECT_EQ(loaded.source, AFileUtils::Source::Backup);
        EXPECT_EQ(loaded.map, roster(2));
        EXPECT_TRUE(loaded.setAside);
        // Kept for whoever can still recover it, never overwritten by the next save.
        EXPECT_FALSE(fs::exists(main));
        EXPECT_EQ(readRaw(main.string() + ".damaged1"), bytes);
        ASSERT_TRUE(AFileUtils::writeToFile(roster(3), main, true));
        // Damages the main file a second time. The new copy must take the next number, leaving the
        // first set-aside file as it was.
        writeRaw(main, bytes);
        load();
        EXPECT_EQ(readRaw(main.string() + ".damaged1"), bytes);
        EXPECT_EQ(readRaw(main.string() + ".damaged2"), bytes);
    }
}

TEST_F(SaveFileTest, AMissingFileReadsAsNothing)
{
    const auto loaded = load();
    // A missing file is no damage: the source is None and nothing is set aside.
    EXPECT_EQ(loaded.source, AFileUtils::Source::None);
    EXPECT_TRUE(loaded.map.empty());
    EXPECT_FALSE(loaded.setAside);
}

TEST_F(SaveFileTest, AWriteThatFailsHalfWayKeepsTheOldFile)
{
    ASSERT_TRUE(AFileUtils::writeToFile(roster(1), main, true));
    // A full disk: half the bytes arrive, then the write fails.
    durable::setFaultHook([](durable::Step step, std::string& bytes) {
        if (step == durable::Step::WriteTemporary)
            bytes.resize(bytes.size() / 2);
        return true;
    });
    // The hook returned true, so the write itself has to notice that bytes are missing. It must
    // then remove the temporary file and leave the main one alone.
    EXPECT_FALSE(AFileUtils::writeToFile(roster(2), main, true));
    EXPECT_FALSE(fs::exists(durable::temporaryPath(main)));
    EXPECT_EQ(load().map, roster(1));
    // A folder that refuses the file.
    durable::setFaultHook([](durable::Step step, std::string&) { return step != durable::Step::WriteTemporary; });
    // Here the step is refused outright, before the main file is replaced.
    EXPECT_FALSE(AFileUtils::writeToFile(roster(2), main, true));
    EXPECT_EQ(load().map, roster(1));
    durable::setFaultHook({});
    EXPECT_TRUE(AFileUtils::writeToFile(roster(2), main, true));
    EXPECT_EQ(load().map, roster(2));
}

TEST_F(SaveFileTest, AKillAtAnyStepLeavesTheLastSaveOrTheOneBefore)
{
    const durable::Step steps[] = {durable::Step::WriteTemporary, durable::Step::SyncTemporary,
                                   durable::Step::KeepPrevious, durable::Step::Replace};
    for (const auto killedAt : steps) {
        for (const bool halfWritten : {false, true}) {
            SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(killedAt) << ", half " << halfWritten);
            fs::remove_all(folder.path());
            ASSERT_TRUE(AFileUtils::writeToFile(roster(1), main, true));
            // Two saves set the scene: version 2 is the main file and version 1 is the one kept
            // before it.
            ASSERT_TRUE(AFileUtils::writeToFile(roster(2), main, true));
            durable::setFaultHook([&](durable::Step step, std::string& bytes) {
                if (step == durable::Step::WriteTemporary && halfWritten)
                    bytes.resize(bytes.size() / 2);
                // Refusing a step stands in for being killed there; the steps before it have
                // already done their work.
                return step != killedAt;
            });
            EXPECT_FALSE(AFileUtils::writeToFile(roster(3), main, true));
            // Cleared before loading, so that the recovery and the next save run without faults.
            durable::setFaultHook({});

            const auto loaded = load();
            EXPECT_EQ(loaded.map, roster(2));
            // The version before survives as well, for a main file that is later found damaged. Once the current
            // version has been copied aside it is the one before.
            writeRaw(main, "damaged");
            // Only a kill at Replace comes after KeepPrevious has copied version 2 aside. A
            // half-written temporary file fails earlier, so that copy is never made and version 1
            // is still the previous one.
            const bool copiedAside = killedAt == durable::Step::Replace && !halfWritten;
            EXPECT_EQ(load().map, copiedAside ? roster(2) : roster(1));
            // And the next save goes through.
            EXPECT_TRUE(AFileUtils::writeToFile(roster(4), main, true));
            EXPECT_EQ(load().map, roster(4));
        }
    }
}

TEST(SaveFileNames, FoldersAndStoredNames)
{
    EXPECT_EQ(AFileUtils::mapSaveFileName().size(), 7u);
    EXPECT_EQ(AFileUtils::storedName("valueUserInfo.plist"), "55c363269bf744bbb3ea7cea9a0a3f90.z");
    // A name outside the known set gives an empty string, not a made-up file name.
    EXPECT_EQ(AFileUtils::storedName("Setting.plist"), "");
    // The server number picks the folder and the record kind picks the file name, so the same
    // record has the same name on servers 5 and 1.
    EXPECT_EQ(AFileUtils::recordPath("/save", 5, SaveFile::Areas), "/save/valuez/4f4fe69d08d348b08c4a2880e5946b26.z");
    EXPECT_EQ(AFileUtils::backupPath("/save", 1, SaveFile::Areas),
              "/save/valuetBackT/4f4fe69d08d348b08c4a2880e5946b26.z");
    // No server chosen, or one without a folder: no path, so no save can land anywhere.
    EXPECT_TRUE(AFileUtils::recordPath("/save", -1, SaveFile::UserInfo).empty());
    EXPECT_TRUE(AFileUtils::recordPath("/save", 6, SaveFile::UserInfo).empty());
}

TEST_F(SaveFileTest, AFileDamagedDuringTheSessionIsSetAsideByTheNextSave)
{
    ASSERT_TRUE(AFileUtils::writeToFile(roster(1), main, true));
    ASSERT_TRUE(AFileUtils::writeToFile(roster(2), main, true));
    writeRaw(main, "truncated by hand");
    // The save must look at the main file before copying it aside. It finds version 2 ruined, sets
    // it aside as damaged1 and keeps version 1 as the previous copy, which the load below returns.
    ASSERT_TRUE(AFileUtils::writeToFile(roster(3), main, true));
    EXPECT_EQ(readRaw(main.string() + ".damaged1"), "truncated by hand");
    // The damaged version never becomes the previous one: that is still the last good version before it.
    writeRaw(main, "damaged again");
    EXPECT_EQ(load().map, roster(1));
}

TEST_F(SaveFileTest, OnlyTheFoldersThatASaveMakesGetTheSharedMode)
{
    // The folders above belong to the player or the system: a save must never open them up.
    const fs::path home = folder.path() / "home";
    fs::create_directories(home);
    // Sets the mode outright, so the process's umask has no say in the comparison below.
    fs::permissions(home, fs::perms::owner_all);
    ASSERT_TRUE(durable::replace(home / "game" / "valuez" / "a.z", "saved", {}));
    EXPECT_EQ(fs::status(home).permissions(), fs::perms::owner_all);
    // The mask checks group write alone and leaves the other permission bits open, whereas home
    // must match exactly.
    EXPECT_EQ(fs::status(home / "game").permissions() & fs::perms::group_write, fs::perms::group_write);
    EXPECT_EQ(fs::status(home / "game" / "valuez").permissions() & fs::perms::group_write, fs::perms::group_write);
    EXPECT_EQ(readRaw(home / "game" / "valuez" / "a.z"), "saved");
}
