/*
 * Checks how the user file is converted, checked and written, mostly by changing it between two
 * sessions. A test starts a world, takes the stored map with storedUser, alters it, puts it back
 * with writeUser and restarts, which loads it again. start() returns with its saves finished, so
 * no queued write replaces the altered file.
 */
#include "StateWorld.h"
#include "core/DataLoader.h"
#include "state/DurableFile.h"

#include <gtest/gtest.h>

namespace {

engine::ValueMap storedUser(const StateWorld& world)
{
    // The user's values lie one level down in the record, under the same key that writeUser wraps
    // them in.
    return AFileUtils::readRecordFile(world.file(SaveFile::UserInfo)).map["valueUserInfo"].asValueMap();
}

/// Replaces the user file by one holding `user`.
void writeUser(const StateWorld& world, const engine::ValueMap& user)
{
    // On failure ASSERT_TRUE returns from this helper alone, and it compiles only in a function
    // that returns void.
    ASSERT_TRUE(AFileUtils::writeToFile({{"valueUserInfo", user}}, world.file(SaveFile::UserInfo), false));
}

} // namespace

TEST(UserInfo, AnOlderPlainFileIsConverted)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    // ProtectUserInfo 0 and names without the P ending mark the older form. The gold has 30
    // digits, more than 64 bits can hold, and the 120 business slots exceed the 80 that the load
    // allows.
    writeUser(world, {{"ProtectUserInfo", 0},
                      {"Gold", std::string("123456789012345678901234567890")},
                      {"Gem", 40},
                      {"Mark", -7},
                      {"Round", 33},
                      {"BussSlot", 120},
                      {"ToolSlot", 9}});
    ASSERT_TRUE(world.restart());
    auto& user = world.user;
    EXPECT_EQ(user.getGold().str(), "123456789012345678901234567890");
    EXPECT_EQ(user.getGem(), 40);
    EXPECT_EQ(user.getMarkValue(), -7);
    EXPECT_EQ(user.getRoundValue(), 33);
    EXPECT_EQ(user.bussSlot.get(), 80);
    EXPECT_EQ(user.toolSlot.get(), 9);
    UserDataManager::waitForSaves();
    auto stored = storedUser(world);
    EXPECT_EQ(stored["ProtectUserInfo"].asInt(), 1);
    EXPECT_EQ(stored["GoldP"].asString(), "123456789012345678901234567890");
    EXPECT_EQ(stored["BussSlotP"].asString(), "80");
    // The conversion adds the new keys and leaves the old one where it was.
    EXPECT_EQ(stored["Gold"].asString(), "123456789012345678901234567890");
}

TEST(UserInfo, HeldCountersAreCheckedAsTheyLoad)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto user = storedUser(world);
    // Each entry breaks one rule: a negative count becomes 0, 95 slots are held to 80, and text
    // that is no number gives round 1. The gold is valid: it is 2 to the power of 64, the first
    // value that needs the upper half, hence uint128_t(1, 0) below.
    user["GemP"] = std::string("-50");
    user["BussSlotP"] = std::string("95");
    user["RoundP"] = std::string("not a number");
    user["GoldP"] = std::string("18446744073709551616");
    user.erase("NickName");
    user["Uid"] = 1234;
    user.erase("SaveUser");
    writeUser(world, user);
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.user.getGem(), 0);
    EXPECT_EQ(world.user.bussSlot.get(), 80);
    EXPECT_EQ(world.user.getRoundValue(), 1);
    EXPECT_EQ(world.user.getGold(), bingint::uint128_t(1, 0));
    EXPECT_EQ(world.user.getGoldComma(), "18,446,744,073,709,551,616");
    // The name comes from the fixture's "#DefaultNick" text, as the key was erased.
    EXPECT_EQ(world.user.getNickName(), "Rookie");
    EXPECT_EQ(world.user.getSaveUser(), 1);
    UserDataManager::waitForSaves();
    const auto stored = storedUser(world);
    EXPECT_EQ(engine::valueAt(stored, "GemP").asString(), "0");
    // Cut in memory only: the key keeps its text until the counter changes.
    EXPECT_EQ(engine::valueAt(stored, "BussSlotP").asString(), "95");
}

TEST(UserInfo, ACompleteFileIsNotWrittenAgain)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    // Saves once so that the file is complete; the load in restart() must then leave every byte as
    // it is.
    world.user.saveForBackground(false);
    const auto before = durable::read(world.file(SaveFile::UserInfo));
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(durable::read(world.file(SaveFile::UserInfo)), before);
}

TEST(UserInfo, SaveCountersRiseOnlyAfterARebirth)
{
    // After three rebirths a stored 7 rises to 8 and a negative -5 comes out as 2; without a
    // rebirth 7 stays 7, though the same save is made.
    const struct {
        int rebirths;
        int stored;
        int expected;
    } cases[] = {{3, -5, 2}, {3, 7, 8}, {0, 7, 7}};
    for (const auto& [rebirths, stored, expected] : cases) {
        StateWorld world;
        ASSERT_TRUE(world.start());
        world.user.setRebirth(rebirths);
        world.user.setSaveUser(stored);
        world.user.saveUserInfo(true, true, true);
        EXPECT_EQ(world.user.getSaveUser(), expected);
    }
}

TEST(UserInfo, ACloudLoadKeyAndTimeReachTheFile)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    // Both values are set before clearUserData and have to outlast it, since they reach the file
    // only with the next load.
    world.user.cloudSaveTime = 1'700'000'123;
    world.user.pendingLoadKey = "cloud-7";
    world.user.clearUserData();
    // The title runs the settings load again; the cloud time must outlive it.
    world.user.initValue();
    // These calls follow the order of start(); no server is chosen, because the first start has
    // already stored one.
    world.user.isServerSelect();
    ASSERT_TRUE(world.user.loadUserData());
    UserDataManager::waitForSaves();
    // The key is used up by the load, so a later one doesn't apply it again.
    EXPECT_TRUE(world.user.pendingLoadKey.empty());
    const auto stored = storedUser(world);
    EXPECT_EQ(engine::valueAt(stored, "LoadKey").asString(), "cloud-7");
    EXPECT_EQ(engine::valueAt(stored, "CloudSaveTime").asString(), "1700000123");
}

TEST(UserInfo, TheShopListsKeepTenKnownRowsByRarity)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    engine::ValueVector ids;
    // This makes 18 ids. The six of 999 have no table row and drop out, which leaves 12, two more
    // than the list keeps. Repeated ids count separately, and the higher rarity stands in front.
    for (int n = 0; n < 6; ++n)
        for (const int id : {101, 401, 999})
            ids.emplace_back(id);
    auto user = storedUser(world);
    user["ReflashHire"] = ids;
    // 404 is not in the tool table, so two of the three remain.
    user["ReflashTool"] = engine::ValueVector{12, 11, 404};
    writeUser(world, user);
    ASSERT_TRUE(world.restart());
    ASSERT_EQ(world.user.hireList.size(), 10u);
    EXPECT_EQ(world.user.hireList.front()->id, 401);
    EXPECT_EQ(world.user.hireList.back()->id, 101);
    EXPECT_EQ(world.user.toolList.size(), 2u);
}
