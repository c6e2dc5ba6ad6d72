/*
 * Drives the cloud save and load screens by taps and checks what a save, a load and a refused load
 * leave in the player's state, the files and the running scene. The tests that go through the
 * screens use a local server, while the damaged-text and description tests call the cloud
 * functions directly. An accepted load restarts the game through the title, so those steps go on
 * only after waitForRestart. Popups stay open between steps, so each tap relies on the screen that
 * the taps before it left.
 */
#include "AccountScreensTest.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/GameMaster.h"
#include "host/DesktopPlatform.h"
#include "net/ANative.h"
#include "net/ANetManager.h"
#include "server/Database.h"
#include "social/OptionAutoSavePopup.h"
#include "social/OptionCloudPopups.h"
#include "social/TopOptionPopup.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using test::GameDriver;
using test::openOptions;
using test::waitForRestart;

namespace {

/// The host's platform for one test, whatever the test's end.
struct PlatformInUse {
    // Keeps no ownership: the platform passed in must outlive this object.
    explicit PlatformInUse(NativePlatform* platform) { ANative::getInstance()->setPlatform(platform); }
    // Runs on an early return from a failed ASSERT too, so the next test does not meet a pointer
    // to a dead platform. It sets null, not the platform that was there before.
    ~PlatformInUse() { ANative::getInstance()->setPlatform(nullptr); }
    // A copy would clear the platform at its own end, while the first object still counts on it.
    PlatformInUse(const PlatformInUse&) = delete;
    PlatformInUse& operator=(const PlatformInUse&) = delete;
};

// Reads in binary so that two texts are equal only when the files match byte for byte. A file that
// cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(Cloud, ASaveComesBackAfterALoadWhichHoldsTheNextLoadBack)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    openOptions(game);
    UserDataManager* user = UserDataManager::getInstance();

    // Nothing has been saved in the third slot yet, so the tap brings the notice of an empty slot
    // and not the question.
    game.tap("optionButton5");
    game.advance(0.5f);
    game.savePicture("cloud-load");
    game.tap("load3/eleLoadButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#LoadEmpty"));
    game.tap("okButton");
    game.tap("closeButton");
    game.advance(0.5f);

    // 700 is the mark to recognise the save by: it goes up with 700 gems, 200 are spent
    // afterwards, and the load has to turn the 500 back into 700.
    user->setGem(700);
    game.tap("optionButton4");
    game.advance(0.5f);
    game.savePicture("cloud-save");
    game.tap("save3/eleSaveButton");
    EXPECT_EQ(game.text("title"), textOf("#SaveQuestion"));
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#SaveSucc"));
    game.tap("okButton");
    game.tap("closeButton");
    game.advance(0.5f);

    user->addGem(-200, true, true);
    game.tap("optionButton5");
    game.advance(0.5f);
    game.tap("load3/eleLoadButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#LoadQuestion"));
    game.savePicture("cloud-load-question");
    game.tap("yesButton");
    waitForRestart(game);
    EXPECT_EQ(user->getGem(), 700);
    // The accepted load has stamped its time, which is what refuses the loads in the loop below.
    EXPECT_NE(user->cloudSaveTime, 0);

    // Within five hours no load starts, also after quitting the game.
    for (const bool quit : {false, true}) {
        // The first pass meets the time still in memory; the second shows that it was also stored.
        if (quit)
            game.restart();
        openOptions(game);
        game.tap("optionButton5");
        game.advance(0.5f);
        game.tap("load3/eleLoadButton");
        EXPECT_EQ(game.text("title"), textOf("#CloudSaveOverTime")) << (quit ? "after quitting" : "at once");
        game.tap("okButton");
        // One tap closes the load list and the next the options, since openOptions in the next
        // pass starts from the main screen.
        game.tap("closeButton");
        game.tap("closeButton");
        game.advance(0.5f);
    }

    // An automatic save is not held back.
    user->isAutoSaveUser = true;
    user->setRebirth(1);
    ANetManager::getInstance()->autoSave(false, true, false);
    game.advance(0.5f);
    openOptions(game);
    game.tap("optionButton8");
    game.advance(0.5f);
    // Without an entry in the list there would be no first row to tap below.
    ASSERT_FALSE(OptionAutoSavePopup::vAutoSave.empty());
    game.savePicture("cloud-auto-saves");
    // This load comes right after the refused ones, yet it gets the question and not the cool-down
    // notice.
    game.tap("list1/loadButton");
    EXPECT_EQ(game.text("title"), textOf("#LoadQuestion"));
    game.tap("yesButton");
    waitForRestart(game);
    EXPECT_EQ(user->getRebirth(), 1);
}

TEST(Cloud, ADamagedSaveIsRefusedWithoutTouchingTheFilesOrTheCoolDown)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager* user = UserDataManager::getInstance();
    user->saveUserInfo(true, true, false);
    const std::filesystem::path userFile = user->filePath(SaveFile::UserInfo);
    const std::string before = fileText(userFile);

    // Each text fails in its own way: no JSON at all, a value made of the letters ZZ, a size of
    // 4000 for four characters, and a size too large for 32 bits.
    const std::string damaged[] = {
        "not an object",
        R"({"v2":33,"valueUserInfo":"ZZ","valueUserInfoSize":10})",
        R"({"v2":33,"valueUserInfo":"00FF","valueUserInfoSize":4000})",
        R"({"v2":33,"valueUserInfo":"00FF","valueUserInfoSize":999999999999})",
    };
    for (const std::string& text : damaged) {
        // Cleared in every round, so that a time found afterwards can only come from this text.
        user->cloudSaveTime = 0;
        EXPECT_FALSE(applyCloudLoad(text)) << text;
        EXPECT_EQ(user->cloudSaveTime, 0) << "the cool-down started for " << text;
        EXPECT_EQ(fileText(userFile), before) << text;
        EXPECT_NE(MainScene::layer, nullptr) << "restarted for " << text;
    }
}

TEST(Cloud, TheLoadDescriptionShowsTheAgeOrTheTimeAndTheCounts)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    // With no gangsters the counts are left out altogether, even though nine tools are passed.
    EXPECT_EQ(cloudSaveDescription(0, "", "day", 0, 9), "day");
    // Only the beginning is compared, as long as the age text for 90 is; what follows it is left
    // open here.
    EXPECT_EQ(cloudSaveDescription(90, "", "day", 3, 4).substr(0, GameMaster::toStringTimeLeft(90).size()),
              GameMaster::toStringTimeLeft(90));
    EXPECT_EQ(cloudSaveDescription(0, "", "day", 3, 4),
              "day, " + textOf("#GsterCount") + "3, " + textOf("#ToolCount") + "4");
}

TEST(Cloud, ASocialSaveAsksForTheSignInFirstAndGoesUpOnTheNextTouch)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    // The desktop's own social sign-in, in place of the missing one of the test.
    host::DesktopPlatform platform(game.folder());
    // Declared after the platform and so destroyed before it: the pointer is cleared while the
    // platform still exists.
    const PlatformInUse inUse(&platform);
    openOptions(game);
    game.tap("optionButton4");
    game.advance(0.5f);
    game.tap("save4/eleSaveButton");
    game.tap("yesButton");
    EXPECT_EQ(game.text("title"), textOf("#FacebookLogin"));
    // This yes answers the sign-in question only; the save itself needs the slot to be touched
    // again.
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_EQ(game.find("yesButton"), nullptr) << "a request went out before the second touch";

    game.tap("save4/eleSaveButton");
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#SaveSucc"));
}

TEST(Cloud, ACloudSaveThatTheServerDamagedLeavesEveryFileAsItWas)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    openOptions(game);
    UserDataManager* user = UserDataManager::getInstance();
    game.tap("optionButton4");
    game.advance(0.5f);
    game.tap("save3/eleSaveButton");
    game.tap("yesButton");
    game.advance(0.5f);
    ASSERT_EQ(game.text("title"), textOf("#SaveSucc"));
    game.tap("okButton");
    game.tap("closeButton");
    game.advance(0.5f);

    // The kept save loses half of the tools' file.
    {
        // The block closes this connection before the game asks the server for the save.
        server::Database db(game.folder() / "server" / "server.sqlite");
        db.transaction([&] {
            // The highest id is the save made just above.
            auto row = db.query("SELECT id, data FROM saves ORDER BY id DESC LIMIT 1");
            ASSERT_TRUE(row->next());
            const std::int64_t id = row->integer(0);
            Json data = Json::tryParse(row->text(1)).value_or(Json());
            // The query is released before its row is written; the id and the data have been taken
            // out by now.
            row.reset();
            const std::string tools = data["valueToolInfo"].string_value();
            ASSERT_FALSE(tools.empty());
            // Only this one value is cut; everything else in the save stays as it was uploaded.
            data["valueToolInfo"] = tools.substr(0, tools.size() / 2);
            db.execute("UPDATE saves SET data = ? WHERE id = ?", {data.dump(), id});
        });
    }
    user->saveUserInfo(true, true, true);
    // Saves may still be under way when saveUserInfo returns, and reading now could catch a file
    // half written.
    UserDataManager::waitForSaves();
    std::map<SaveFile, std::string> before;
    // All six files are kept although only the tools are damaged: a load that wrote the good parts
    // first and then failed would show up in the others.
    for (const SaveFile file : {SaveFile::UserInfo, SaveFile::Tools, SaveFile::Quests, SaveFile::Gangsters,
                                SaveFile::Areas, SaveFile::Medals})
        before[file] = fileText(user->filePath(file));

    game.tap("optionButton5");
    game.advance(0.5f);
    game.tap("load3/eleLoadButton");
    game.advance(0.5f);
    game.tap("yesButton");
    // The title is looked for before its text is read, as there may be none while the load is
    // running.
    ASSERT_TRUE(game.advanceUntil([&] { return game.find("title") && game.text("title") == textOf("#LoadFail"); }, 15));
    EXPECT_EQ(TitleScene::layer, nullptr) << "a failed load does not restart";
    // A write started by the failed load has to finish first, or the comparison could miss it.
    UserDataManager::waitForSaves();
    for (const auto& [file, bytes] : before)
        EXPECT_EQ(fileText(user->filePath(file)), bytes) << static_cast<int>(file);
}
