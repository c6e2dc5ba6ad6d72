/*
 * Walks through longer stretches of play: a first start, business income, time away, a rebirth, a
 * server that stops answering, and a start with the shipped tables. Most steps go through the user
 * and clock objects, with the world's port standing in for the server: a test triggers a request,
 * checks what was sent and then supplies the reply. A restart in between reads the state back from
 * the save files. Records are replaced by such a load, so tests find them again by id or uid and
 * do not keep old pointers.
 */
#include "StateWorld.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The map is ordered by uid, which says nothing about rarity, so the values are sorted to compare
// the roster as a whole.
std::vector<int> startRarities()
{
    std::vector<int> rarities;
    rarities.reserve(UserDataManager::mapGangsterData.size());
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        rarities.push_back(gangster->row->startRarity);
    std::ranges::sort(rarities);
    return rarities;
}

} // namespace

TEST(PlayerJourney, FirstStartDealsANewPlayerAndARestartKeepsIt)
{
    StateWorld world;
    // The 5 passed here is the number that each of the heart counts below must show.
    ASSERT_TRUE(world.start(5));
    auto& user = world.user;
    EXPECT_TRUE(fs::exists(world.folder.path() / "Setting.plist"));
    for (const auto file : {SaveFile::UserInfo, SaveFile::Tools, SaveFile::Quests, SaveFile::Gangsters, SaveFile::Areas,
                            SaveFile::Medals, SaveFile::Simulation})
        EXPECT_TRUE(fs::exists(world.file(file))) << AFileUtils::logicalName(file);
    EXPECT_EQ(world.file(SaveFile::UserInfo).parent_path().filename(), "valuez");

    EXPECT_EQ(startRarities(), (std::vector{1, 1, 1, 2, 2, 3, 4}));
    EXPECT_EQ(user.getGold(), bingint::uint128_0);
    EXPECT_EQ(user.getRoundValue(), 1);
    EXPECT_EQ(user.gsterSlot.get(), 16);
    EXPECT_EQ(user.bussSlot.get(), 1);
    EXPECT_EQ(user.toolSlot.get(), 6);
    for (const int hearts :
         {user.getHeartCount(), user.getHeartDefCount(), user.getHeartEliteCount(), user.getHeartGroupCount(),
          user.getHeartTrainCount(), user.getHeartWarCount(), user.getHeartOutgoingCount(), user.getHeartSimulCount()})
        EXPECT_EQ(hearts, 5);
    EXPECT_EQ(user.getNickName(), "Rookie");
    EXPECT_EQ(world.gangster(401)->row->startRarity, 4);
    EXPECT_EQ(user.getMainGster(), 401);
    EXPECT_EQ(UserDataManager::mapAreaData.size(), 1u);
    EXPECT_EQ(UserDataManager::mapQuestData.size(), 6u);

    // A second deal could give the same rarities, so the uids are what proves that the restart
    // loaded the roster.
    const auto uids = world.uids();
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.uids(), uids);
    EXPECT_EQ(startRarities(), (std::vector{1, 1, 1, 2, 2, 3, 4}));
}

TEST(PlayerJourney, ABusinessPaysMarksThatSurviveTheBackground)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto* boss = world.gangster(401);
    ASSERT_TRUE(boss);
    world.clock.initBusinessSchedule();
    world.clock.startTimerSchedule();
    boss->setAssignment(assignment::business, 0);
    world.clock.addBusinessSchedule(boss);
    // Removing the boss and adding him again must leave one running entry; a leftover one would
    // pay twice.
    world.clock.removeBusinessSchedule(boss);
    world.clock.addBusinessSchedule(boss);

    // The payouts are pinned to a quarter of a second: the first comes after 140 and by 140.25
    // seconds, the second after 280.75 and by 281.
    world.run(140.0f);
    EXPECT_EQ(world.user.getMarkValue(), 0);
    world.run(0.25f);
    EXPECT_EQ(world.user.getMarkValue(), 10000);
    world.run(140.5f);
    EXPECT_EQ(world.user.getMarkValue(), 10000);
    world.run(0.25f);
    EXPECT_EQ(world.user.getMarkValue(), 20000);
    EXPECT_EQ(world.listener.markRedraws, 2);

    // Going to the background saves the state and sends one report, which counts the one business
    // at work.
    world.user.saveForBackground(true);
    ASSERT_EQ(world.port.sent.size(), 1u);
    EXPECT_EQ(world.port.sent[0].request, request::backgroundReport);
    EXPECT_EQ(engine::valueAt(world.port.sent[0].body, "bz_count").asInt(), 1);
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.user.getMarkValue(), 20000);
    EXPECT_EQ(world.gangster(401)->part, assignment::business);
}

TEST(PlayerJourney, TimeAwayPaysBattleGoldMarksAndRounds)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    user.setRoundValue(100);
    user.setRoundGoldAverage(40);
    // Somebody has to work in a business, otherwise the marks in the server's reply would not be
    // paid.
    world.gangster(301)->setAssignment(assignment::business, 0);
    world.clock.initBusinessSchedule();
    world.clock.initAreaSchedule();

    user.saveForBackground(true);
    user.checkForeground();
    ASSERT_EQ(world.port.sent.back().request, request::idleTime);
    // The reply gives 30 minutes, so 1800 seconds, and 1800 * 40 = 72000 battle gold. The round in
    // it is the new round and not a gain: 120 - 100 = 20 rounds gained. Area gold stays 0 because
    // no crew was assigned.
    world.port.answer(true, {{"ret", 1}, {"idle_min", 30}, {"idle_r", 120}, {"idle_mark", 5000.0}});

    EXPECT_EQ(world.listener.idlePopups, 1);
    EXPECT_EQ(TimeManager::idleTotalTime, 1800);
    EXPECT_EQ(TimeManager::idleBattleGold, 72000);
    EXPECT_EQ(TimeManager::idleAreaGold, 0);
    EXPECT_EQ(user.getGold(), bingint::uint128_t(72000));
    EXPECT_EQ(user.getMarkValue(), 5000);
    EXPECT_EQ(user.getRoundValue(), 120);
    EXPECT_EQ(user.roundsGained, 20);
    EXPECT_EQ(user.lifetimeMarks(), 5000u);

    ASSERT_TRUE(world.restart());
    EXPECT_EQ(user.getRoundValue(), 120);
    EXPECT_EQ(user.getGold(), bingint::uint128_t(72000));
}

TEST(PlayerJourney, ARebirthResetsLevelsAndKeepsTheLifetimeMarks)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    auto* gangster = world.gangster(401);
    gangster->setLevel(30);
    gangster->setEnhance(12);
    UserDataManager::mapAreaData.begin()->second.setLevel(9);
    UserDataManager::mapAreaData.begin()->second.dirty = true;
    user.addGold(123456);
    user.setRoundValue(77);
    // The restart builds new records, so the uid and not the pointer leads to the same gangster
    // afterwards.
    const auto uid = gangster->uidText;

    // The argument is the number of marks the rebirth pays. Round, gold, gangster level and area
    // level go back to their start, while enhancement and the lifetime total stay.
    user.runRebirth(250'000'000);
    EXPECT_EQ(GameMaster::gameEnterMode, 1);
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(user.getRoundValue(), 1);
    EXPECT_EQ(user.getGold(), bingint::uint128_0);
    EXPECT_EQ(user.getRebirth(), 1);
    EXPECT_EQ(user.getMarkValue(), 250'000'000);
    EXPECT_EQ(UserDataManager::mapGangsterData.at(uid)->getLevel(), 1);
    EXPECT_EQ(UserDataManager::mapGangsterData.at(uid)->getEnhance(), 12);
    EXPECT_EQ(UserDataManager::mapAreaData.begin()->second.level.get(), 1);
    // The two parts split at one unit in every language.
    EXPECT_EQ(user.lifetimeMarks(), 250'000'000u);
    // The total is split at 100,000,000: 250,000,000 becomes 2 in the high part and 50,000,000 in
    // the low part.
    EXPECT_EQ(user.getMarkSum(), 50'000'000);
    EXPECT_EQ(user.getMarkHighSum(), 2);
    // Quest 4 ends at the marks paid and quest 5 at the single rebirth.
    EXPECT_EQ(UserDataManager::mapQuestData.at(4).progress.get(), 250'000'000);
    EXPECT_EQ(UserDataManager::mapQuestData.at(5).progress.get(), 1);

    // A language of four-digit units reads and adds to the same total.
    GameMaster::setGoldUnits(Language::Korean, {"%d만", "%d억", "%d조", "%d경"},
                             {"%.1f만", "%.1f억", "%.1f조", "%.1f경"});
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(user.lifetimeMarks(), 250'000'000u);
    // Adding 60,000,000 carries over into the high part: 50,000,000 + 60,000,000 gives 3 and
    // 10,000,000.
    user.addLifetimeMarks(60'000'000);
    EXPECT_EQ(user.getMarkHighSum(), 3);
    EXPECT_EQ(user.getMarkSum(), 10'000'000);
    // The units are static and would otherwise stay Korean for the tests that follow in the same
    // process.
    GameMaster::setGoldUnits(Language::English, {"%dK", "%dM", "%dB", "%dT"}, {"%.1fK", "%.1fM", "%.1fB", "%.1fT"});
}

TEST(PlayerJourney, AServerThatStopsAnsweringTurnsTheGameOfflineOrClosesIt)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    world.clock.initBusinessSchedule();
    world.clock.startTimerSchedule();
    world.clock.setlobalBuffGoldupTime(3600);
    world.clock.startGlobalBuffSchedule();
    EXPECT_EQ(GameMaster::globalBuffGoldup, 2.0);
    // A value other than the default, so that the reset on going offline can be seen.
    world.clock.businessValue.set(20000);

    // With 0 a failed report turns the game offline; the values 1 and 2 further down close it.
    user.offExit = 0;
    world.clock.reportTick(600);
    ASSERT_EQ(world.port.sent.back().request, request::statusReport);
    world.port.answer(false);
    EXPECT_FALSE(world.port.online);
    EXPECT_EQ(world.listener.offlineShown, 1);
    EXPECT_EQ(world.clock.businessValue.get(), TimeManager::defaultBusinessValue);
    // The failed reply switches the port offline, and this tick then takes the multiplier back to
    // 1 and greys the buff.
    world.clock.buffTick(1);
    EXPECT_EQ(GameMaster::globalBuffGoldup, 1.0);
    EXPECT_EQ(world.listener.greyed, std::vector{GlobalBuff::Goldup});
    // Offline the report sends nothing more.
    const auto sent = world.port.sent.size();
    world.clock.reportTick(600);
    EXPECT_EQ(world.port.sent.size(), sent);

    // Closing, offline or on a failed reply, saves the user file and no other.
    for (const int exit : {1, 2}) {
        SCOPED_TRACE(exit);
        world.port.online = exit == 2;
        user.offExit = exit;
        // Pending background writes must finish before the two files are read, or the comparison
        // below could see a change that an earlier save made.
        UserDataManager::waitForSaves();
        const auto gangsters = AFileUtils::readRecordFile(world.file(SaveFile::Gangsters)).map;
        const auto areas = AFileUtils::readRecordFile(world.file(SaveFile::Areas)).map;
        // Changes the gangster and the area without saving them. The files must stay equal to the
        // copies taken above, so closing gives up these changes on purpose and keeps only what the
        // user file holds.
        world.gangster(401)->setLevel(40 + exit);
        UserDataManager::mapAreaData.begin()->second.elapsed = 3.5F;
        UserDataManager::mapAreaData.begin()->second.dirty = true;
        // The gem count is 701 in the first pass and 702 in the second, so a value left over from
        // the first cannot satisfy the second.
        user.setGem(700 + exit);
        // Offline the tick closes the game by itself; online it sends the report, and the failed
        // answer does the closing.
        world.clock.reportTick(600);
        if (exit == 2) {
            world.port.answer(false);
            EXPECT_EQ(world.listener.closingMessage, "#OnClose");
        }
        UserDataManager::waitForSaves();
        EXPECT_EQ(AFileUtils::readRecordFile(world.file(SaveFile::Gangsters)).map, gangsters);
        EXPECT_EQ(AFileUtils::readRecordFile(world.file(SaveFile::Areas)).map, areas);
        ASSERT_TRUE(world.restart());
        EXPECT_EQ(user.getGem(), 700 + exit);
    }
}

TEST(PlayerJourney, TheShippedTablesDealTheSameFirstRoster)
{
    // The tables come from the built assets, so a build without them skips the test and does not
    // fail it.
    if (!StateWorld::hasShippedTables())
        GTEST_SKIP() << "the built assets hold no tables";
    StateWorld world(StateWorld::Tables::Shipped);
    ASSERT_TRUE(world.start(5));
    EXPECT_EQ(startRarities(), (std::vector{1, 1, 1, 2, 2, 3, 4}));
    EXPECT_EQ(UserDataManager::mapAreaData.size(), 1u);
    // Only checked for being filled, as the number of quests depends on the shipped tables.
    EXPECT_FALSE(UserDataManager::mapQuestData.empty());
    const auto uids = world.uids();
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.uids(), uids);
}
