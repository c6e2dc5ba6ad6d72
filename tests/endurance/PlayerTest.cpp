/*
 * Checks that a described player turns into the game's own state, read from the user data, its
 * static maps and the time manager once the driver has started the game. One test compares single
 * values before and after a restart, the other compares the maxed player's holdings with the sizes
 * of the game's tables.
 */
#include "core/GameMaster.h"
#include "state/Tables.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;
using test::Player;

namespace {

int workersAt(int part)
{
    int count = 0;
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        count += gangster->part == part ? 1 : 0;
    return count;
}

} // namespace

TEST(DescribedPlayer, TheGameStartsOnTheDescribedSaveFilesAndKeepsThemThroughARestart)
{
    using enum Player::Work;
    GameDriver game(Player()
                        .round(42)
                        .gold(123'456)
                        .gems(77)
                        .marks(900)
                        .businesses(1)
                        .turf(1, 7)
                        .gangster(100010001, 25, 4, Business)
                        .gangster(100010002, 12, 0, Turf, 1)
                        .tool(100020001, 3));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start" : "after a restart");
        // Fetched anew in each pass, because a restart lies between them.
        const UserDataManager& user = *UserDataManager::getInstance();
        EXPECT_EQ(user.getRoundValue(), 42);
        EXPECT_EQ(user.getGold(), bingint::uint128_t(123'456u));
        EXPECT_EQ(user.getGem(), 77);
        EXPECT_EQ(user.getMarkValue(), 900);
        EXPECT_EQ(user.bussSlot.get(), 2);
        ASSERT_TRUE(UserDataManager::mapToolData.contains(100020001));
        EXPECT_EQ(UserDataManager::mapToolData.at(100020001).getCount(), 3);
        ASSERT_TRUE(UserDataManager::mapAreaData.contains(1));
        EXPECT_EQ(UserDataManager::mapAreaData.at(1).level.get(), 7);
        const stGangsterData* worker = nullptr;
        // Only one described gangster works in a business, so the search can find no other than
        // the one of level 25 and rarity 4.
        for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
            if (gangster->part == assignment::business)
                worker = gangster.get();
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->getLevel(), 25);
        EXPECT_EQ(worker->getRarity(), 4);
        EXPECT_EQ(workersAt(assignment::area), 1);
        EXPECT_EQ(TimeManager::getInstance()->businessList.size(), 1u);
        // Runs at the end of both passes, so the game also has to reach its main scene after a
        // second restart, though no values are compared then.
        game.restart();
        ASSERT_TRUE(game.waitForMainScene());
    }
}

TEST(DescribedPlayer, TheMaxedPlayerOwnsEveryGangsterToolAndArea)
{
    GameDriver game(test::maxedPlayer());
    // At least, not exactly: the map is keyed by uid, so its size may exceed the table's. Tools
    // and areas must match in number.
    EXPECT_GE(UserDataManager::mapGangsterData.size(), tables::gangsters().size());
    EXPECT_EQ(UserDataManager::mapToolData.size(), tables::tools().size());
    EXPECT_EQ(UserDataManager::mapAreaData.size(), tables::areas().size());
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), 1'999'999'999);
    // A figure too long for its counter even at the smallest size shows in the short form.
    EXPECT_EQ(game.text("markBack/value"),
              GameMaster::toStringHarfText(UserDataManager::getInstance()->getMarkValue()));
    game.savePicture("maxed-player");
}
