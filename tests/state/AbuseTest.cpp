/*
 * Plays out rough endings of a session against the save files: a kill while saving, a write step
 * that fails, a reload right after a hire, and a file cut in half. Each test changes the state
 * through a StateWorld, saves it, loads it again and compares uids, because the size and rarities
 * of a roster would not tell a kept one from a newly dealt one.
 */
#include "StateWorld.h"
#include "core/DataLoader.h"
#include "state/DurableFile.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

/// Writes the roster's uids, one a line.
void writeUids(const fs::path& path, const std::vector<std::string>& uids)
{
    std::ofstream out(path);
    for (const auto& uid : uids)
        out << uid << '\n';
}

std::vector<std::string> readUids(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> uids;
    for (std::string line; std::getline(in, line);)
        uids.push_back(line);
    return uids;
}

} // namespace

TEST(Abuse, KillsDuringLevelUpsNeverBringBackANewRoster)
{
    StateWorld world;
    const auto uidFile = world.folder.path() / "uids";
    ASSERT_EQ(runSession([&] {
                  world.start();
                  // The uids travel through a file because runSession hands back a single int. The
                  // wait below it keeps the session open until the first roster is on disk.
                  writeUids(uidFile, world.uids());
                  UserDataManager::waitForSaves();
                  return 0;
              }),
              0);
    const auto expected = readUids(uidFile);
    ASSERT_EQ(expected.size(), 7u);

    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE(attempt);
        // A player levelling up as fast as the buttons allow, each level saved in the background, killed at a
        // moment that moves from attempt to attempt.
        runSession(
            [&] {
                world.start();
                // The loop has no exit, so the session ends by the kill alone. The limit 15 +
                // attempt * 9 runs from 15 to 114 over the twelve attempts.
                for (int level = 2;; ++level) {
                    for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
                        gangster->setLevel(level);
                    world.user.addGold(level);
                    world.user.saveGangsterInfo(false, true, true);
                    world.user.saveUserInfo(true, false, true);
                    if (level % 5 == 0)
                        world.user.saveForBackground(false);
                }
                return 0;
            },
            15 + attempt * 9);
        // The result tells the failures apart: 1 is a different roster, 2 a load that failed, 3 a
        // mix of levels.
        const int checked = runSession([&] {
            if (!world.start())
                return 2;
            const auto& gangsters = UserDataManager::mapGangsterData;
            const int level = gangsters.begin()->second->getLevel();
            // One level of difference is accepted: if the first gangster has level 9, the others
            // may have 8 or 9, while 7 or 10 returns 3.
            for (const auto& [uid, gangster] : gangsters)
                if (gangster->getLevel() < level - 1 || gangster->getLevel() > level)
                    return 3;
            return world.uids() == expected ? 0 : 1;
        });
        EXPECT_EQ(checked, 0);
    }
}

TEST(Abuse, AFolderThatRefusesWritesKeepsTheLastSave)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    world.gangster(401)->setLevel(8);
    world.user.saveForBackground(false);
    const auto uids = world.uids();

    // Refuses the step that writes the temporary file and lets the other steps pass. Level 9
    // therefore exists in memory only, and the file keeps level 8.
    durable::setFaultHook([](durable::Step step, std::string&) { return step != durable::Step::WriteTemporary; });
    world.gangster(401)->setLevel(9);
    world.user.saveForBackground(false);
    EXPECT_FALSE(world.user.saveGangsterInfo(false, true, false));
    durable::setFaultHook({});

    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.uids(), uids);
    EXPECT_EQ(world.gangster(401)->getLevel(), 8);
}

TEST(Abuse, ALanguageChangeRightAfterAHireReadsTheHire)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto* hired = world.user.addGangsterData(&DataLoader::getInstance()->gangsterTable[501]);
    ASSERT_TRUE(hired);
    // A copy of the text, so that the lookup after the reload does not depend on the hired
    // pointer.
    const auto uid = hired->uidText;
    // No waitForSaves stands between these saves and the reload, so the load has to see the hire
    // even if its write is still pending.
    world.user.saveGangsterInfo(false, true, true);
    world.user.saveUserInfo(true, true, true);
    // The language screen goes straight back to the title, which reloads everything.
    world.user.clearUserData();
    world.user.initValue();
    EXPECT_FALSE(world.user.isServerSelect());
    ASSERT_TRUE(world.user.loadUserData());
    EXPECT_EQ(UserDataManager::mapGangsterData.count(uid), 1u);
    // Seven dealt gangsters plus the hire.
    EXPECT_EQ(UserDataManager::mapGangsterData.size(), 8u);
}

TEST(Abuse, AHandTruncatedGangsterFileIsKeptAside)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    world.user.saveForBackground(false);
    const auto uids = world.uids();
    const auto path = world.file(SaveFile::Gangsters);
    fs::resize_file(path, fs::file_size(path) / 2);
    // Read before the restart, so that the bytes set aside can be compared with exactly what was
    // damaged.
    const auto truncated = durable::read(path);

    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.uids(), uids);
    EXPECT_EQ(durable::read(path.string() + ".damaged1"), truncated);
}
