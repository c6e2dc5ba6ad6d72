/*
 * Takes the player's six save files on whole trips between the game, the server and the disk. Most
 * tests pack the current state with saveJson, change or damage something, call loadJson, and then
 * look at which state survived. Two probes of the fixture supply the evidence: the bytes of the
 * six files on disk, and the server's own count of automatic saves. Gems serve as the marker,
 * because each test sets a value that tells the packed state from the later one. Starting the
 * world again then shows what the files really hold.
 */
#include "NetWorld.h"

#include "core/plain/Crypto.h"
#include "engine/net/HttpClient.h"
#include "net/wire/CloudSave.h"
#include "state/DurableFile.h"

#include <gtest/gtest.h>

using test::Heard;
using test::NetTest;

namespace {

constexpr int autoSaveRequest = 33;
constexpr int loadByKeyRequest = 35;
constexpr int countsRequest = 71;

// Has to cover the files of cloudsave::saveFiles. A file missing here would drop out of the disk
// comparisons and of the older-format object built below, without any error.
constexpr std::array<SaveFile, 6> cloudFiles{SaveFile::UserInfo, SaveFile::Areas, SaveFile::Gangsters,
                                             SaveFile::Quests,   SaveFile::Tools, SaveFile::Medals};

class CloudSaveJourney : public NetTest {
protected:
    // Waits for queued saves first, or a late write could land between two snapshots and pass for
    // a change made by the load. A file that cannot be read counts as an empty string.
    std::map<SaveFile, std::string> filesOnDisk()
    {
        UserDataManager::waitForSaves();
        std::map<SaveFile, std::string> bytes;
        for (SaveFile file : cloudFiles)
            bytes[file] = durable::read(world.file(file)).value_or("");
        return bytes;
    }

    /// The automatic saves the server holds for the player.
    std::int64_t savesOnServer()
    {
        Json body;
        body["gster"] = 1;
        body["tool"] = 1;
        return send(countsRequest, body).reply["cnt"].int64_value();
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    void waitForRequests()
    {
        ASSERT_TRUE(test::runUntil([] { return engine::net::HttpClient::getInstance().getPendingCount() == 0; }));
    }
};

} // namespace

TEST_F(CloudSaveJourney, ASaveGoesUpAndComesBackAsThePlayerWas)
{
    login();
    world.user.setGem(1234);
    const std::vector<std::string> uids = world.uids();

    Json object;
    ASSERT_TRUE(net.saveJson(object));
    EXPECT_EQ(object.size(), 13u) << "six texts, six lengths and the format";
    EXPECT_EQ(object["v2"].int_value(), cloudsave::formatVersion);

    // The automatic save needs the player's own setting and a rebirth.
    world.user.isAutoSaveUser = true;
    // With the setting alone the count stays 0. The same call after setRebirth(1) brings it to 1,
    // so the rebirth is what made the difference.
    net.autoSave(false, false, false);
    waitForRequests();
    EXPECT_EQ(savesOnServer(), 0);
    world.user.setRebirth(1);
    net.autoSave(false, false, false);
    waitForRequests();
    EXPECT_EQ(savesOnServer(), 1);

    // Built while the gems are still 1234. The 5 set further down must not show up after the
    // restore.
    Json body = net.saveBody(autoSaveRequest);
    const Heard stored = send(autoSaveRequest, body);
    ASSERT_TRUE(stored.ok);
    const std::string key = stored.reply["key"].string_value();

    // Spending after the save; a queued save of the old maps is still on its way when the load begins.
    world.user.setGem(5);
    Json ask;
    ask["key"] = key;
    const Heard loaded = send(loadByKeyRequest, ask);
    ASSERT_TRUE(loaded.ok);
    ASSERT_TRUE(net.loadJson(loaded.reply["data"].string_value(), cloudsave::allParts));
    EXPECT_EQ(screens.restarts, 1);
    // A write at this point would put the 5 gems from memory over the files just restored, before
    // the restart has read them.
    EXPECT_FALSE(world.user.saveUserInfo(true, true, false)) << "the old maps may not be written after a restore";

    ASSERT_TRUE(world.start(5));
    EXPECT_EQ(world.user.getGem(), 1234);
    EXPECT_EQ(world.uids(), uids);
}

// The object is packed before the gems become 77, so its user file is older than the player's
// state. A load that touched more than the selected part would show as changed bytes, or as lost
// gems after the start.
TEST_F(CloudSaveJourney, ALoadOfTheToolsLeavesTheOtherFilesAlone)
{
    Json object;
    ASSERT_TRUE(net.saveJson(object));
    world.user.setGem(77);
    const auto before = filesOnDisk();
    ASSERT_TRUE(net.loadJson(object.dump(), cloudsave::toolPart));
    const auto after = filesOnDisk();
    for (SaveFile file : cloudFiles) {
        if (file != SaveFile::Tools) {
            EXPECT_EQ(after.at(file), before.at(file)) << AFileUtils::logicalName(file);
        }
    }
    ASSERT_TRUE(world.start(5));
    EXPECT_EQ(world.user.getGem(), 77);
}

TEST_F(CloudSaveJourney, BadCloudDataChangesNoFileAndDoesNotRestart)
{
    Json good;
    ASSERT_TRUE(net.saveJson(good));
    // A reference into good, which the damage functions share. It stays valid because the cases
    // change copies and never good itself.
    const std::string& tools = good["valueToolInfo"].string_value();
    const std::int64_t toolSize = good["valueToolInfoSize"].int64_value();
    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
    };
    const Case cases[] = {
        {"half the tool file", [&](Json& o) { o["valueToolInfo"] = tools.substr(0, tools.size() / 2); }},
        {"an odd digit more", [&](Json& o) { o["valueToolInfo"] = tools + "A"; }},
        {"a digit that is no digit", [&](Json& o) { o["valueToolInfo"] = "ZZ" + tools.substr(2); }},
        {"a length of 0", [](Json& o) { o["valueToolInfoSize"] = 0; }},
        {"a length beyond the limit", [](Json& o) { o["valueToolInfoSize"] = cloudsave::maxFileSize + 1; }},
        {"a length one short", [&](Json& o) { o["valueToolInfoSize"] = toolSize - 1; }},
        {"another file's text", [&](Json& o) { o["valueToolInfo"] = o["valueQuestInfo"]; }},
        {"the older format with bytes that are no save",
         [](Json& o) {
             // Without v2 the object is read in the older format, where the text is the stored
             // file in hexadecimal. The digits below are valid and give the four bytes 00 FF 00
             // FF, so the refusal has to come from the content.
             o.erase("v2");
             o["valueUserInfo"] = "00FF00FF";
         }},
        {"no object at all", [](Json& o) { o = Json("garbage"); }},
    };
    const auto before = filesOnDisk();
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one kind of damage cannot hide behind another.
        Json damaged = good;
        c.damage(damaged);
        // The last case turns the object into a JSON string. Its bare text is passed on, since
        // dump would put quotes around it.
        EXPECT_FALSE(net.loadJson(damaged.is_string() ? damaged.string_value() : damaged.dump(), cloudsave::allParts))
            << c.what;
        EXPECT_EQ(filesOnDisk(), before) << c.what;
    }
    EXPECT_EQ(screens.restarts, 0);
    // The game goes on with its own files.
    EXPECT_TRUE(world.user.saveUserInfo(true, true, false));
}

TEST_F(CloudSaveJourney, AnObjectOfTheOlderFormatHoldsTheStoredBytes)
{
    world.user.setGem(321);
    const auto stored = filesOnDisk();
    Json older;
    for (const cloudsave::SaveFile& file : cloudsave::saveFiles) {
        for (SaveFile which : cloudFiles) {
            // The two lists are joined by logical name. The object gets neither sizes nor v2,
            // which is what makes it one of the older format.
            if (AFileUtils::logicalName(which) == file.fileKey)
                older[file.textMember] = Crypto::ByteToHex(stored.at(which));
        }
    }
    world.user.setGem(1);
    ASSERT_TRUE(net.loadJson(older.dump(), cloudsave::allParts));
    EXPECT_EQ(filesOnDisk(), stored);
    ASSERT_TRUE(world.start(5));
    EXPECT_EQ(world.user.getGem(), 321);
}

TEST_F(CloudSaveJourney, AWriteThatFailsHalfwayKeepsTheWholeOldSet)
{
    Json object;
    ASSERT_TRUE(net.saveJson(object));
    world.user.setGem(99);
    const auto before = filesOnDisk();
    int writes = 0;
    // Counts only the WriteTemporary steps, as the || skips the counter for the others. Writes 1,
    // 2 and 3 pass, and from the fourth on 4 < 4 is false and the step fails, with some new files
    // already written.
    durable::setFaultHook(
        [&](durable::Step step, std::string&) { return step != durable::Step::WriteTemporary || ++writes < 4; });
    EXPECT_FALSE(net.loadJson(object.dump(), cloudsave::allParts));
    // The hook refers to the local counter and would fail later saves as well, so it goes before
    // the disk is read again.
    durable::setFaultHook({});
    EXPECT_EQ(filesOnDisk(), before);
    EXPECT_EQ(screens.restarts, 0);
    EXPECT_EQ(world.user.getGem(), 99);
}

TEST_F(CloudSaveJourney, LeavingUploadsTheSaveOrAtLeastTheLeave)
{
    constexpr int returnRequest = 40;
    constexpr std::int64_t tenMinutes = 600;
    login();
    world.user.isAutoSaveUser = false;
    // With the setting off no save goes up, yet the server must still learn that the player left.
    net.autoExitSave(true);
    // What the host does before the process ends.
    ASSERT_TRUE(net.waitForRequests(std::chrono::seconds(5)));
    // The clock moves only after the leave has arrived, so the server measures 600 seconds, which
    // it reports as 10 minutes.
    clock += tenMinutes;
    EXPECT_EQ(send(returnRequest).reply["idle_min"].int_value(), 10) << "the leave was recorded";
    EXPECT_EQ(savesOnServer(), 0);

    world.user.isAutoSaveUser = true;
    // This test sets no rebirth, unlike the one for autoSave, and the save on leaving still goes
    // up.
    net.autoExitSave(true);
    ASSERT_TRUE(net.waitForRequests(std::chrono::seconds(5)));
    EXPECT_EQ(savesOnServer(), 1);
}
