/*
 * Runs the settings load, initValue, against a Setting.plist in the temporary folder of a
 * StateWorld and checks what ends up in memory and on disk. The usual path is a first initValue
 * that creates the file, an edit of the parsed map through readSettings and writeSettings, and
 * another initValue that has to cope with the edit. Changes made through the user object may still
 * be queued, so a test calls waitForSaves before it reads the file back.
 */
#include "StateWorld.h"
#include "engine/files/PropertyList.h"
#include "engine/scene/Director.h"
#include "state/DurableFile.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

fs::path settingsFile(const StateWorld& world)
{
    return world.folder.path() / "Setting.plist";
}

void writeSettings(const StateWorld& world, const engine::ValueMap& map)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next load sees the whole file.
    std::ofstream(settingsFile(world)) << engine::printPropertyList(map);
}

engine::ValueMap readSettings(const StateWorld& world)
{
    // A file that can't be read or parsed gives an empty map, so a test then fails on the key it
    // expects and not on an empty optional.
    return engine::parsePropertyList(durable::read(settingsFile(world)).value_or("")).value_or(engine::ValueMap{});
}

} // namespace

TEST(Settings, AFirstStartWritesEveryDefault)
{
    StateWorld world;
    world.user.initValue();
    const auto stored = readSettings(world);
    // Checks both directions: a key with a default must be in the file, and a key without one must
    // not be written.
    for (const auto& key : settings::keysOf(settings::Store::Device))
        EXPECT_EQ(stored.contains(key.name), key.hasDefault) << key.name;
    EXPECT_EQ(engine::valueAt(stored, "PlayLogin").asInt(), 1);
    EXPECT_EQ(engine::valueAt(stored, "ServerIndex").asInt(), -1);
    EXPECT_EQ(engine::valueAt(stored, "ShopSeqSum").asInt(), 0);
    EXPECT_TRUE(world.user.signInAtStart);
    EXPECT_EQ(engine::Director::getInstance()->getFramesPerSecond(), 60);
    EXPECT_TRUE(world.user.isServerSelect());
}

TEST(Settings, TheLoadKeepsWhatIsThereAndAddsWhatIsMissing)
{
    // A loaded PlayLogin of 1 turns signInAtStart off, while 2 and 0 turn it on. That differs from
    // a first start, which stores 1 and still signs in. The frame flag picks 30 or 60 frames per
    // second.
    const struct {
        int playLogin;
        int frameFlag;
        bool signIn;
        int framesPerSecond;
    } cases[] = {{1, 0, false, 30}, {2, 1, true, 60}, {0, 1, true, 60}};
    for (const auto& [playLogin, frameFlag, signIn, frames] : cases) {
        SCOPED_TRACE(playLogin);
        StateWorld world;
        world.user.initValue();
        auto stored = readSettings(world);
        // Removed so that the load has a gap to fill; the last check expects the default 1 back in
        // the file too.
        stored.erase("EnableADS");
        stored["PlayLogin"] = playLogin;
        stored["HighAnimationInterval"] = frameFlag;
        stored["SortTool"] = 4;
        stored["BanChat"] = engine::ValueVector{7, 9};
        writeSettings(world, stored);

        world.user.initValue();
        EXPECT_EQ(world.user.signInAtStart, signIn);
        // Loads a second time over the same object: a load that appended to banChat would now hold
        // 7, 9, 7, 9.
        world.user.initValue();
        EXPECT_EQ(engine::Director::getInstance()->getFramesPerSecond(), frames);
        EXPECT_EQ(world.user.getSortTool(), 4);
        EXPECT_EQ(world.user.getEnableADS(), 1);
        // Read again on every visit of the title, never appended to.
        EXPECT_EQ(world.user.banChat, (std::vector{7, 9}));
        world.user.removeBanChat(7);
        EXPECT_EQ(world.user.banChat, (std::vector{9}));
        UserDataManager::waitForSaves();
        EXPECT_EQ(engine::valueAt(readSettings(world), "BanChat").asValueVector().size(), 1u);
        EXPECT_EQ(engine::valueAt(readSettings(world), "EnableADS").asInt(), 1);
    }
}

TEST(Settings, ADamagedSettingsFileFallsBackToTheVersionBefore)
{
    // Four kinds of damage: an empty file, one cut off in the middle of a key, 200 control
    // characters, and a well-formed list whose root is an array and not a dictionary.
    const std::string damaged[] = {"", "<plist><dict><key>half", std::string(200, '\x07'),
                                   "<plist version=\"1.0\"><array><integer>3</integer></array></plist>"};
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes);
        StateWorld world;
        world.user.initValue();
        world.user.endServerSelect(3);
        // Two saves with different values tell the versions apart: the second save leaves the one
        // with 2 as the version before, so after the damage 2 must come back and not 5. The server
        // is chosen ahead of both, so either version holds it.
        world.user.setSortGster(2);
        ASSERT_TRUE(world.user.saveSettingFile(false));
        world.user.setSortGster(5);
        ASSERT_TRUE(world.user.saveSettingFile(false));
        std::ofstream(settingsFile(world), std::ios::binary | std::ios::trunc) << bytes;

        world.user.initValue();
        // The chosen server survives, so the title does not send the player to an empty folder.
        EXPECT_FALSE(world.user.isServerSelect());
        EXPECT_EQ(world.user.serverIndex.get(), 3);
        EXPECT_EQ(world.user.getSortGster(), 2);
        // The unreadable bytes are kept beside the settings under a new name, unchanged.
        EXPECT_EQ(durable::read(settingsFile(world).string() + ".damaged1"), bytes);
    }
}

TEST(Settings, ServerChoiceReadsTheOlderPlainKey)
{
    StateWorld world;
    world.user.initValue();
    auto stored = readSettings(world);
    // Written as a plain number; the load must carry it over, so getServerIndexP gives the text
    // "2" and no server choice is asked for.
    stored["ServerIndex"] = 2;
    writeSettings(world, stored);
    world.user.initValue();
    EXPECT_FALSE(world.user.isServerSelect());
    EXPECT_EQ(world.user.getServerIndexP(), "2");
    EXPECT_EQ(world.user.getValueDir(), "valueg");
    world.user.endServerSelect(4);
    // Not one of the servers in use: the title asks again.
    EXPECT_TRUE(world.user.isServerSelect());
}

TEST(Settings, OffLineMarkIsTheOneKeyThatMayBeAbsent)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    world.user.userMap->erase("OffLineMark");
    EXPECT_EQ(world.user.getOffLineMark(), 0);
    world.user.setOffLineMark(5);
    EXPECT_EQ(world.user.getOffLineMark(), 5);
    // The setter was given a whole number, but the map must hold it as a Real.
    EXPECT_EQ(engine::valueAt(*world.user.userMap, "OffLineMark").getType(), engine::Value::Type::Real);
}
