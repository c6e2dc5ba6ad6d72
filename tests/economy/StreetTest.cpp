/*
 * Brings a running game to the tab behind bottomMenu2 and checks the talk bubbles and gifts shown
 * there. Tests place a holder at a chosen share of the tab's width, ask the layer for a box
 * directly and examine the node or null that comes back. The worker list is shared state: setup
 * empties it, and the gift test fills it for itself and empties it again.
 */
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "economy/EconomyRules.h"
#include "economy/MainBottomBussLayer.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/InLanguage.h"

#include <gtest/gtest.h>

using test::GameDriver;
using test::InLanguage;

namespace {

constexpr float settleSeconds = 0.3f;

class Street : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // layer without checking it again.
        ASSERT_TRUE(game.waitForMainScene());
        game.tap("bottomMenu2");
        game.advance(settleSeconds);
        ASSERT_NE(MainBottomBussLayer::layer, nullptr);
        // With nobody at work no passer carries a gift, so every line is a bubble.
        TimeManager::getInstance()->businessList.clear();
    }

    /// A holder of the street standing at `share` of the tab's width.
    engine::Node* holderAt(float share)
    {
        engine::Node* holder = game.find("spinePass1");
        // A running action could carry the holder away from the chosen spot, and the spot decides
        // which bubble comes back.
        holder->stopAllActions();
        holder->setPositionX(MainBottomBussLayer::layer->getContentSize().width * share);
        return holder;
    }

    GameDriver game;
};

} // namespace

TEST_F(Street, LongLinesGrowTheirBubbleAndStayLonger)
{
    struct Case {
        int language;
        std::size_t bytes;
        float scale;
    };
    // Language 8 allows 70 bytes before a bubble grows, the others 100; growth stops at a fifth.
    for (const Case c : {Case{0, 40, 0.5f}, Case{0, 120, 0.66f}, Case{8, 120, 0.7f}, Case{0, 400, 0.7f}}) {
        // From a base of 0.5, 120 bytes in language 0 are 20 over the limit and add 0.16; in
        // language 8 they are 50 over and reach the cap of 0.2.
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", " << c.bytes << " bytes");
        const InLanguage language(c.language);
        engine::Node* bubble =
            MainBottomBussLayer::layer->showTalkBox(holderAt(0.3f), nullptr, std::string(c.bytes, 'a'), 3.5f, false);
        ASSERT_NE(bubble, nullptr);
        EXPECT_NEAR(bubble->getScale(), c.scale, 1e-4);
    }
}

TEST_F(Street, BubblesFaceTheMiddleAndNeverStandAtTheEdge)
{
    MainBottomBussLayer* tab = MainBottomBussLayer::layer;
    engine::Node* left = tab->showTalkBox(holderAt(0.3f), nullptr, "Nice suit.", 3.5f, false);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getTag(), 3) << "a speaker on the left half gets the bubble that opens to the right";
    engine::Node* right = tab->showTalkBox(holderAt(0.7f), nullptr, "Nice suit.", 3.5f, false);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getTag(), 2);
    // The same line that gets a bubble at 0.7 gets none at 0.9; an empty line gets none even at a
    // good spot.
    EXPECT_EQ(tab->showTalkBox(holderAt(0.9f), nullptr, "Nice suit.", 3.5f, false), nullptr);
    EXPECT_EQ(tab->showTalkBox(holderAt(0.3f), nullptr, "", 3.5f, false), nullptr);
}

TEST_F(Street, AFadedBubbleIsUsedAgain)
{
    MainBottomBussLayer* tab = MainBottomBussLayer::layer;
    engine::Node* first = tab->showTalkBox(holderAt(0.3f), nullptr, "Nice suit.", 0.1f, false);
    // One second outlasts the 0.1 second bubble and its fade. Both lines are spoken at 0.3, so
    // they need the bubble for the same side.
    game.advance(1);
    engine::Node* second = tab->showTalkBox(holderAt(0.3f), nullptr, "Nice hat.", 0.1f, false);
    EXPECT_EQ(first, second);
}

TEST_F(Street, AGiftPaysTheBestRoundForEachWorkerAndGoes)
{
    TimeManager* clock = TimeManager::getInstance();
    // One gangster stands in the list three times, because the payout below is reckoned for three
    // workers.
    clock->businessList.assign(3, UserDataManager::mapGangsterData.begin()->second.get());
    engine::Node* holder = holderAt(0.4f);
    engine::Node* gift = MainBottomBussLayer::layer->showGiftBox(holder, nullptr, 10);
    ASSERT_NE(gift, nullptr);
    const std::int64_t best = ActionLayer::layer ? ActionLayer::layer->getBestRoundGold() : 0;
    const bingint::uint128_t before = UserDataManager::getInstance()->getGold();
    game.tap(gift);
    // At least, not exactly, since gold from elsewhere may arrive during the tap.
    EXPECT_GE(UserDataManager::getInstance()->getGold(),
              before + bingint::uint128_t(static_cast<std::uint64_t>(economy::giftGold(best, 3))));
    game.advance(1);
    EXPECT_EQ(holder->getChildByTag(100), nullptr) << "a taken gift fades away";
    // The entries are bare pointers to gangsters that mapGangsterData owns, so they go before the
    // game does.
    clock->businessList.clear();
}
