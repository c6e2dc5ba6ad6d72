/*
 * Takes the player state to the background and back and checks what reaches the server, the files
 * and the screens. saveForBackground and checkForeground post through the FakePort, which keeps
 * each request until the test inspects or answers it. Whether a save really happened is seen from
 * the file's bytes or from a restart.
 */
#include "StateWorld.h"
#include "core/GameMaster.h"
#include "state/DurableFile.h"

#include <gtest/gtest.h>

TEST(Background, NothingHappensBeforeTheGameIsEntered)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    UserDataManager::waitForSaves();
    const auto before = durable::read(world.file(SaveFile::Gangsters));
    world.listener.entered = false;
    // Gives the save something to write; without a change, equal bytes below would prove nothing.
    world.gangster(401)->setLevel(5);
    world.user.saveForBackground(true);
    world.user.checkForeground();
    EXPECT_TRUE(world.port.sent.empty());
    EXPECT_EQ(durable::read(world.file(SaveFile::Gangsters)), before);
}

TEST(Background, TheReportCountsAtMostEightyBusinesses)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto* worker = world.gangster(401);
    // The same gangster is entered 120 times, so the expected mark is simply 80 equal shares: 80 *
    // 1.0 * 10000 = 800000. The 40 entries above the limit add nothing.
    for (int n = 0; n < 120; ++n)
        world.clock.businessList.push_back(worker);
    world.user.setRoundValue(42);
    world.user.saveForBackground(true);
    const auto& body = world.port.sent.back().body;
    EXPECT_EQ(engine::valueAt(body, "r").asInt(), 42);
    EXPECT_EQ(engine::valueAt(body, "bz_count").asInt(), 80);
    EXPECT_DOUBLE_EQ(engine::valueAt(body, "bz_mark").asDouble(), 80 * 1.0 * 10000);

    // Offline nothing is sent, yet everything is saved.
    world.port.online = false;
    world.gangster(401)->setLevel(61);
    world.user.saveForBackground(true);
    // The one request is the report sent earlier, while online.
    EXPECT_EQ(world.port.sent.size(), 1u);
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.gangster(401)->getLevel(), 61);
}

TEST(Foreground, OnlyASuccessfulReplyChangesTheIdleValues)
{
    // The cases are a failed request, a reply that refuses with ret 0, a round 20 above the
    // current 100, and a round of 90, which must not pull the player back.
    const struct {
        bool ok;
        engine::ValueMap reply;
        int round;
        int idleRound;
        int gained;
    } cases[] = {
        {false, {}, 100, 0, 0},
        {true, {{"ret", 0}, {"idle_r", 120}}, 100, 0, 0},
        {true, {{"ret", 1}, {"idle_min", 30}, {"idle_r", 120}}, 120, 120, 20},
        {true, {{"ret", 1}, {"idle_min", 3}, {"idle_r", 90}}, 100, 0, 0},
    };
    for (const auto& [ok, reply, round, idleRound, gained] : cases) {
        StateWorld world;
        ASSERT_TRUE(world.start());
        world.user.setRoundValue(100);
        world.user.checkForeground();
        // The answer goes to the last request kept, so checkForeground must have posted one before
        // this.
        world.port.answer(ok, reply);
        EXPECT_EQ(world.user.getRoundValue(), round);
        EXPECT_EQ(engine::valueAt(*world.user.userMap, "RoundP").asString(), std::to_string(round));
        // Credited rounds count as something to show; a reply with none clears the idle values.
        EXPECT_EQ(world.user.idleRound.get(), idleRound);
        EXPECT_EQ(world.user.roundsGained, gained);
        EXPECT_EQ(world.listener.idlePopups, gained > 0 ? 1 : 0);
    }
}
