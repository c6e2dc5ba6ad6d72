/*
 * Checks the bonus box of a battle in two parts: the static functions that turn a roll or a round
 * into a reward, and a box shown and opened in a running world. The second part reads the outcome
 * from the user data, the loot list and the last reward.
 */
#include "BattleWorld.h"
#include "battle/ADropEntity.h"

#include <gtest/gtest.h>

TEST(StrongBox, TheRollChoosesTheRewardByTheRoundAndTheNetwork)
{
    constexpr int gold = 1, gem = 2, ticket = 3, skull = 15, fame = 21;
    const struct {
        long roll;
        bool newBest, fameEvent, online;
        int reward;
    } cases[] = {
        {5, true, false, true, skull},    {20, true, false, true, gem},   {30, true, false, true, ticket},
        {45, true, false, true, gold},    {4, true, true, true, fame},    {14, true, true, true, skull},
        {29, true, true, true, gem},      {44, true, true, true, ticket}, {4, false, false, true, gem},
        {9, false, false, true, ticket},  {10, false, true, true, gold},  {5, true, true, false, gem},
        {19, true, false, false, ticket}, {20, true, true, false, gold},
    };
    // The rolls lie at the edges of the bands. Offline there is neither skull nor fame: a roll of
    // 5 in a new best round with the event on gives gems.
    for (const auto& c : cases)
        EXPECT_EQ(ActionLayer::strongBoxReward(c.roll, c.newBest, c.fameEvent, c.online), c.reward)
            << "roll " << c.roll << " new " << c.newBest << " fame " << c.fameEvent << " online " << c.online;

    EXPECT_EQ(ActionLayer::strongBoxGems(40), 12);
    EXPECT_EQ(ActionLayer::strongBoxGems(200000), 10000);
    // Both values fit 1,500 times the square of the round: 1,500 x 400 x 3 is 1,800,000, and 1,500
    // x 441 is 661,500.
    EXPECT_EQ(ActionLayer::strongBoxGold(20, 1.0), 1'800'000) << "tenth rounds pay three times";
    EXPECT_EQ(ActionLayer::strongBoxGold(21, 1.0), 661'500);
}

TEST(StrongBox, NoBoxInTheFirstRoundAndAShownBoxOpensOnceIntoItsLoot)
{
    BattleWorld world;
    EXPECT_FALSE(world.battle->isStrongBoxShown()) << "the first round never shows a box";
    auto* user = UserDataManager::getInstance();
    world.battle->strongBoxLevel = 4;
    // Whether a box appears is random, so it is tried up to 200 times.
    for (int tries = 0; tries < 200 && !world.battle->isStrongBoxShown(); ++tries)
        world.battle->initRandomStrongBox();
    ASSERT_TRUE(world.battle->isStrongBoxShown());
    const int shown = user->getBoxOn();
    EXPECT_GE(shown, 1);

    const std::size_t lootBefore = ADropEntity::dropEntitys.size();
    const int gems = user->getGem();
    world.battle->openStrongBox();
    world.battle->openStrongBox();
    EXPECT_EQ(user->getBoxOpen(), 1) << "a second touch on an opened box does nothing";
    EXPECT_EQ(ADropEntity::dropEntitys.size(), lootBefore + 1);
    // Reward 2 is the gem.
    if (world.battle->lastBoxReward == 2) {
        EXPECT_GT(user->getGem(), gems);
    } else {
        EXPECT_EQ(user->getGem(), gems);
    }
}
