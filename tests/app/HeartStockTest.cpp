/*
 * Checks what a refill of hearts costs, how hearts are counted from the time that has run, and
 * what the gem offer does on yes. Apart from the plain price calculation, each test runs in a
 * started game: it writes a pool straight into the user data, lets a HeartStock act on it and
 * reads the outcome back. The pool's values live in the user data and not in the stock, so a pool
 * may be set before or after its stock is made.
 */
#include "app/kit/HeartStock.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "gangster/MainBottomGsterELayer.h"
#include "net/ANetManager.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using test::GameDriver;

namespace {

constexpr float startLimit = 60;

/// A started game on the local server, whose stocks count hearts back.
class OnlineStock : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
        ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
        // Read after the last wait, since the tests compare heart times with this exact second.
        now = TimeManager::getInstance()->getUtcTime();
    }

    /// Sets a pool's three values as a save would hold them.
    static void setPool(HeartMode mode, const std::string& prefix, int hearts, int refills, std::int64_t time)
    {
        // The two counts are found by the prefix but the time by the mode, so a caller has to pass
        // a prefix and a mode that belong to the same pool.
        UserDataManager* user = UserDataManager::getInstance();
        user->setIntegerAt(settings::Store::User, prefix + "Count", hearts);
        user->setIntegerAt(settings::Store::User, prefix + "SetCount", refills);
        user->heartTime[static_cast<std::size_t>(mode)] = time;
    }

    GameDriver game{{750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer};
    std::int64_t now = 0;
};

} // namespace

TEST(HeartRefillPrice, GrowsWithTheRefillsBoughtInSixtyFourBits)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t base;
        int refills;
        std::int64_t price;
    };
    // The price is the base times one more than the refills: 300 with 2 refills gives 900. Half
    // the largest value times 4 would overflow and is held at the limit, and -4 refills are priced
    // like none, at 300.
    const Case cases[] = {
        {300, 0, 300},       {300, 2, 900}, {100000, 99999, 10000000000}, // past what 32 bits hold
        {most / 2, 3, most},                                              // held at the largest value, never wrapped
        {300, -4, 300},                                                   // a broken count never makes the refill free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " x " << c.refills);
        EXPECT_EQ(growingRefillPrice(c.base, c.refills), c.price);
    }
}

TEST_F(OnlineStock, AGemRefillPaysTheTablePriceTimesOneMoreThanTheRefillsAndKeepsTheHeartTime)
{
    UserDataManager* user = UserDataManager::getInstance();
    HeartStock stock(HeartMode::Elite, heartRules::leagues);
    const std::int64_t base = HeartStock::gemRefillBase();
    // With a base of zero every refill would be free, and the cases below that fall one gem short
    // would mean nothing.
    ASSERT_GT(base, 0);

    setPool(HeartMode::Elite, "HeartElite", 0, 2, now - 600);
    // Two refills already bought make the factor 3. The 7 gems on top have to be left over, which
    // shows that exactly the price was taken.
    user->setGem(static_cast<int>(base * 3 + 7));
    EXPECT_EQ(stock.refillPrice(base), base * 3);
    ASSERT_TRUE(stock.refillWithGems());
    EXPECT_EQ(user->getGem(), 7);
    EXPECT_EQ(stock.count(), HeartStock::most);
    EXPECT_EQ(stock.setCount(), 3);
    // The 600 seconds already run towards the next heart are not lost by buying a refill.
    EXPECT_EQ(stock.time(), now - 600);

    // One gem short takes nothing; so does a price past 32 bits against the largest purse.
    struct Short {
        int refills;
        int gems;
    };
    // In the second case the factor is 1073741824, so a base of only 2 already asks for 2147483648
    // gems, one more than an int can hold.
    const Short shorts[] = {{2, static_cast<int>(base * 3 - 1)},
                            {std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max()}};
    for (const Short& s : shorts) {
        SCOPED_TRACE(s.refills);
        setPool(HeartMode::Elite, "HeartElite", 0, s.refills, now - 600);
        user->setGem(s.gems);
        EXPECT_FALSE(stock.refillWithGems());
        EXPECT_EQ(user->getGem(), s.gems);
        EXPECT_EQ(stock.count(), 0);
        EXPECT_EQ(stock.setCount(), s.refills);
    }
}

TEST_F(OnlineStock, EachPoolWritesItsRefillCountWhereItsRulesSay)
{
    // Two hearts stored and an hour and a bit run: three are counted.
    struct Case {
        const char* name;
        HeartMode mode;
        const char* prefix;
        HeartRules rules;
        int refillsAfterOpening;
        int refillsAfterTick;
    };
    // The refill count starts at 7, unlike the 3 hearts counted, so that a write to it shows. War
    // changes it on opening, training on the tick, and the league and campaign pools leave it
    // alone.
    const Case cases[] = {
        {"league", HeartMode::League, "Heart", heartRules::leagues, 7, 7},
        {"training", HeartMode::Train, "HeartTrain", heartRules::training, 7, 3},
        {"war", HeartMode::War, "HeartWar", heartRules::wars, 3, 7},
        {"campaign", HeartMode::Outgoing, "HeartOutgoing", heartRules::skulls, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeartStock stock(c.mode, c.rules);
        setPool(c.mode, c.prefix, 2, 7, now - 3700);

        const HeartStock::Reading opened = stock.open();
        EXPECT_EQ(opened.hearts, 3);
        // Of the 3700 seconds run, 3600 give one heart and 100 count towards the next, which
        // leaves 3500.
        EXPECT_EQ(opened.secondsToNext, 3500);
        EXPECT_EQ(stock.setCount(), c.refillsAfterOpening);
        // Opening stores neither count nor time.
        EXPECT_EQ(stock.count(), 2);
        EXPECT_EQ(stock.time(), now - 3700);

        // Set again because opening may have changed the refill count, and the tick has to start
        // from the same values.
        setPool(c.mode, c.prefix, 2, 7, now - 3700);
        EXPECT_EQ(stock.tick().hearts, 3);
        EXPECT_EQ(stock.setCount(), c.refillsAfterTick);
        EXPECT_EQ(stock.count(), 3);
        // A tick that counts a heart stores the new count and moves the heart time to now, not to
        // the moment 100 seconds ago when the heart fell due.
        EXPECT_EQ(stock.time(), now);
    }
}

TEST_F(OnlineStock, AHeartTimeInTheFutureCountsNoTimeRatherThanAFullStock)
{
    struct Case {
        const char* name;
        HeartMode mode;
        const char* prefix;
        HeartRules rules;
    };
    const Case cases[] = {
        {"war", HeartMode::War, "HeartWar", heartRules::wars},
        {"training", HeartMode::Train, "HeartTrain", heartRules::training},
        {"group", HeartMode::Group, "HeartGroup", heartRules::leagues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeartStock stock(c.mode, c.rules);
        // The heart time lies seven hours ahead. Taken as time that has run, it would add seven
        // hearts to the one stored.
        setPool(c.mode, c.prefix, 1, 4, now + 7 * 3600);
        const HeartStock::Reading opened = stock.open();
        EXPECT_EQ(opened.hearts, 1);
        EXPECT_EQ(opened.secondsToNext, HeartStock::secondsPerHeart);
        // War writes its refill count on opening when a heart is counted, as the test above shows.
        // Here none is, so the 4 stays.
        EXPECT_EQ(stock.setCount(), 4);

        // The tick follows the opening without a reset, so it meets the same future time. It has
        // to replace that time even though no heart is gained, or counting would stand still until
        // the clock had caught up.
        const HeartStock::Reading ticked = stock.tick();
        EXPECT_EQ(ticked.hearts, 1);
        EXPECT_EQ(ticked.secondsToNext, HeartStock::secondsPerHeart);
        EXPECT_EQ(stock.count(), 1);
        EXPECT_EQ(stock.setCount(), 4);
        // The hour starts again from now.
        EXPECT_EQ(stock.time(), now);
    }
}

TEST_F(OnlineStock, TheGemOfferNamesTodaysPriceAndOnYesFillsThePoolOrSaysTheGemsFallShort)
{
    UserDataManager* user = UserDataManager::getInstance();
    MainBottomGsterELayer* host = MainBottomGsterELayer::layer;
    ASSERT_NE(host, nullptr);
    const std::int64_t base = HeartStock::gemRefillBase();
    setPool(HeartMode::Train, "HeartTrain", 0, 1, now - 600);
    // One refill already bought makes the price twice the base, so the purse holds exactly enough
    // and ends at 0.
    user->setGem(static_cast<int>(base * 2));
    bool redrawn = false;
    {
        // The screen's stock may go before the answer: the offer keeps its own.
        HeartStock stock(HeartMode::Train, heartRules::training);
        offerRefill(host, stock, 0, {}, true, [&redrawn] { redrawn = true; });
    }
    // The offer and the answer to it each need some frames to take effect before the screen is
    // read.
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#HeartQuestion"));
    EXPECT_EQ(game.text("value"), GameMaster::toStringCommaEx(base * 2));
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(user->getGem(), 0);
    HeartStock stock(HeartMode::Train, heartRules::training);
    EXPECT_EQ(stock.count(), HeartStock::most);
    EXPECT_EQ(stock.setCount(), 2);

    // The first refill emptied the purse, so this offer at three times the base cannot be paid.
    // Yes then has to leave the pool empty, skip the redraw callback and show the message about
    // missing gems.
    setPool(HeartMode::Train, "HeartTrain", 0, 2, now - 600);
    redrawn = false;
    offerRefill(host, stock, 0, {}, true, [&redrawn] { redrawn = true; });
    game.advance(0.5f);
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_FALSE(redrawn);
    EXPECT_EQ(stock.count(), 0);
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#GemNeed"));
    game.tap("closeButton");
}
