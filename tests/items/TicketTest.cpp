/*
 * Opens the ticket popup with a chosen number of tickets and checks scratching, paying out and
 * opening all at once. The prize badge is a hidden child of the ticket image; strokes that reach
 * it reveal it, pay the gems and use up the ticket. Some tests drag across the screen as a finger
 * would, while others hand touches straight to the popup where exact distances matter. Prizes and
 * positions are drawn at random, so the tests either accept each possible outcome, move the badge
 * themselves or seed the generator.
 */
#include "ShopTestWorld.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "items/TopTicketAllOpenPopup.h"
#include "items/TopTicketPopup.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Adds to the shop's fixture what the ticket tests share; the helpers that use
// TopTicketPopup::layer need open to have run.
class Tickets : public shoptest::OnMainScene {
protected:
    // Brings the count to exactly this number by adding the difference: with 5 held and 3 wanted
    // it adds -2. It returns void because ASSERT_NE can only be used in such a function.
    void open(int tickets)
    {
        UserDataManager* user = UserDataManager::getInstance();
        user->addTicketCount(tickets - user->ticketCount.get());
        game.tap("topButton3");
        game.advance(0.2f);
        ASSERT_NE(TopTicketPopup::layer, nullptr);
    }

    // The badge's parent, in whose coordinates the badge is placed.
    engine::Node* ticket() const { return TopTicketPopup::layer->prize()->getParent(); }

    // Takes the middle in the node's own coordinates, (100, 50) for a size of 200 by 100, and
    // converts it to world space, where points of different nodes can be subtracted.
    engine::Vec2 centreOf(engine::Node* node) const
    {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // Empty when no popup is open, so that a comparison fails instead of reading from null.
    std::string askedText()
    {
        engine::Node* popup = game.find("popup");
        return popup ? game.text("title", popup) : std::string();
    }
};

} // namespace

TEST_F(Tickets, ScratchingOverThePrizeRevealsItAndPaysIt)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(10);
    open(3);
    EXPECT_TRUE(TopTicketPopup::layer->isScratchable());
    EXPECT_FALSE(TopTicketPopup::layer->prize()->isVisible());
    const engine::Vec2 start = centreOf(ticket());
    // The drag is given as a travel, not as a target: the vector from the ticket's middle to the
    // badge's.
    game.drag("rewardImage", centreOf(TopTicketPopup::layer->prize()) - start);
    ASSERT_TRUE(TopTicketPopup::layer->prize()->isVisible());
    EXPECT_FALSE(TopTicketPopup::layer->isScratchable());
    // It stands whole over the silver left round it, not seen through it.
    const engine::Node* badge = TopTicketPopup::layer->prize();
    for (const engine::Ref<engine::Node>& sibling : badge->getParent()->getChildren()) {
        if (sibling->isVisible() && sibling.get() != badge) {
            EXPECT_LT(sibling->getZOrder(), badge->getZOrder()) << sibling->getName();
        }
    }
    game.savePicture("ticket-revealed");
    // The message follows the reveal after a short delay.
    game.advance(0.6f);
    const std::string message = askedText();
    // Winning and losing are both valid, as the prize is drawn at random.
    EXPECT_TRUE(message == textOf("#TicketSucc") || message == textOf("#TicketFail")) << message;
    EXPECT_NE(game.text("ticketCount").find(" : 2"), std::string::npos);
    // A win shows its gems in the "succ" text, which is read only then; a loss must leave the 10
    // gems unchanged.
    const int prize = message == textOf("#TicketSucc") ? std::stoi(game.text("succ")) : 0;
    EXPECT_EQ(user->getGem(), 10 + prize);
    game.tap("okButton");
    EXPECT_TRUE(TopTicketPopup::layer->isScratchable()) << "the next ticket is ready";
}

TEST_F(Tickets, ScratchingBesideThePrizeLeavesItHidden)
{
    open(2);
    // The prize in the lowest left spot that it may take; the finger works from the middle towards the top right.
    engine::Node* prize = TopTicketPopup::layer->prize();
    // Done after open, which places the badge at random. A position is the badge's middle, so half
    // its size plus 5 keeps a margin of 5 to the left and lower edges.
    prize->setPosition(prize->getContentSize().width / 2 + 5, prize->getContentSize().height / 2 + 5);
    const engine::Vec2 start = centreOf(ticket());
    engine::Vec2 away = start - centreOf(prize);
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // Stretches the direction away from the badge to a length of 110: (30, 40) has length 50 and
    // becomes (66, 88). With hardly any distance there is no direction to scale, and dividing by
    // it would blow up, so the stroke goes straight right.
    away = length > 1 ? away * (110 / length) : engine::Vec2{110, 0};
    game.drag("rewardImage", away);
    // A second, shorter stroke in another direction: (66, 88) gives about (26.8, -3.6).
    game.drag("rewardImage", {away.x * -0.2f + 40, away.y * 0.3f - 30});
    EXPECT_FALSE(TopTicketPopup::layer->prize()->isVisible());
    EXPECT_TRUE(TopTicketPopup::layer->isScratchable());
    EXPECT_FALSE(static_cast<engine::Button*>(game.find("allButton"))->isEnabled()) << "no open-all mid-scratch";
    game.savePicture("ticket-half-scratched");
}

TEST_F(Tickets, BrushStrokesFollowTheFingerOnePerPoint)
{
    open(1);
    engine::Node* image = ticket();
    // Along the ticket's lower edge, well clear of the prize wherever it hides.
    const engine::Vec2 from = image->convertToWorldSpace({2, 2});
    // One brush per whole point of travel, the fraction dropped: 0.8 gives none and 12.6 gives 12.
    // The empty stroke comes first, so it adds nothing to the second count.
    for (const auto& [travel, strokes] : std::vector<std::pair<float, std::size_t>>{{0.8f, 0}, {12.6f, 12}}) {
        engine::Touch touch;
        touch.previous = from;
        touch.location = {from.x + travel, from.y};
        // Called directly, so the travel is exactly the one given and is not split up by the
        // driver.
        TopTicketPopup::layer->onToucheMoved(touch);
        EXPECT_EQ(TopTicketPopup::layer->strokeCount(), strokes) << travel;
    }
}

TEST_F(Tickets, OpeningAllPaysTheSumOnceAndLeavesNone)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Starting from no gems makes the balance afterwards equal to the sum the popup shows.
    user->setGem(0);
    open(7);
    game.tap("allButton");
    ASSERT_NE(TopTicketAllOpenPopup::layer, nullptr);
    int counted = 0;
    for (int panel = 1; panel <= TopTicketAllOpenPopup::outcomes; ++panel) {
        // The panels' count texts share one name, so each is looked up inside its own panel.
        const std::string count = game.text("count", game.find("panel_" + std::to_string(panel)));
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix that substr cuts off below.
        ASSERT_EQ(count.rfind("X ", 0), 0U) << count;
        counted += std::stoi(count.substr(2));
    }
    EXPECT_EQ(counted, 7);
    EXPECT_EQ(game.text("value"), std::to_string(user->getGem()));
    EXPECT_EQ(user->ticketCount.get(), 0);
    EXPECT_NE(game.text("ticketCount").find(" : 0"), std::string::npos);
    game.savePicture("tickets-all-opened");
    game.tap("okButton");
    EXPECT_FALSE(static_cast<engine::Button*>(game.find("allButton"))->isEnabled());
    // The save has to be complete before the reload, which then shows that the gems and the empty
    // count were both stored.
    UserDataManager::waitForSaves();
    const int gems = user->getGem();
    user->loadUserInfo();
    EXPECT_EQ(user->getGem(), gems);
    EXPECT_EQ(user->ticketCount.get(), 0);
}

// With nothing to scratch, the cover and the open-all button are both inactive.
TEST_F(Tickets, WithoutTicketsTheCoverCannotBeScratched)
{
    open(0);
    EXPECT_FALSE(TopTicketPopup::layer->isScratchable());
    EXPECT_FALSE(static_cast<engine::Button*>(game.find("allButton"))->isEnabled());
}

// Builds its own driver, because the fixture's game is created without a choice of language.
TEST(TicketsInKorean, TheTicketsAndOpeningAllWorkInTheLanguageOfTheLayouts)
{
    // The layouts are written in Korean: the screens keep their texts as they stand and must still find them.
    test::GameDriver game({750, 1334}, test::GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager* user = UserDataManager::getInstance();
    user->addTicketCount(3 - user->ticketCount.get());
    game.tap("topButton3");
    game.advance(0.2f);
    ASSERT_NE(TopTicketPopup::layer, nullptr);
    // Looks for the digit alone, not for the " : " form that the other tests expect.
    EXPECT_NE(game.text("ticketCount").find('3'), std::string::npos) << game.text("ticketCount");
    game.tap("allButton");
    ASSERT_NE(TopTicketAllOpenPopup::layer, nullptr);
    EXPECT_EQ(user->ticketCount.get(), 0);
    game.savePicture("tickets-all-opened-ko");
}

TEST_F(Tickets, TheBadgeAndTheBrushTakeTheSharedGeneratorsDraws)
{
    open(3);
    TopTicketPopup* popup = TopTicketPopup::layer;
    engine::Node* badge = popup->prize();
    engine::Node* image = badge->getParent();
    const engine::Size area = image->getContentSize();
    const engine::Size size = badge->getContentSize();
    for (const long seed : {3L, 77L, 2024L}) {
        SCOPED_TRACE(seed);
        // The same seed before dataSet and before the test's own draws makes both take the same
        // numbers. The order counts: first x, then y.
        srand48(seed);
        popup->dataSet();
        srand48(seed);
        // For an area 300 wide and a badge 80 wide the draw lies in 0 to 209, which puts the
        // middle at 45 to 254 and keeps the badge at least 5 inside either edge.
        const long x = lrand48() % static_cast<long>(area.width - size.width - 10);
        const long y = lrand48() % static_cast<long>(area.height - size.height - 10);
        // Positions are cut to whole points: a draw of 0 with a badge 81 wide gives 45.5, placed
        // at 45.
        EXPECT_FLOAT_EQ(badge->getPositionX(), std::trunc(static_cast<float>(x) + size.width / 2 + 5));
        EXPECT_FLOAT_EQ(badge->getPositionY(), std::trunc(static_cast<float>(y) + size.height / 2 + 5));

        // A stroke of three and a half points, in the corner away from the badge: three brushes of two draws each.
        const engine::Vec2 corner{badge->getPositionX() < area.width / 2 ? area.width - 4 : 4.0f,
                                  badge->getPositionY() < area.height / 2 ? area.height - 4 : 4.0f};
        engine::Touch touch;
        touch.phase = engine::TouchPhase::Moved;
        touch.location = image->convertToWorldSpace(corner);
        // The stroke comes from 3.5 points further in, so both of its ends lie on the ticket.
        touch.previous = image->convertToWorldSpace(corner + engine::Vec2{corner.x > 4 ? -3.5f : 3.5f, 0});
        srand48(seed);
        popup->onToucheMoved(touch);
        ASSERT_EQ(popup->strokeCount(), 3u);
        // A revealed badge would mean that the stroke had hit it, and the draws would no longer be
        // those of the brushes alone.
        ASSERT_TRUE(popup->isScratchable());
        // If the brushes took exactly six draws, this is the seventh; the loop below skips six
        // from the same seed to compare.
        const long next = lrand48();
        srand48(seed);
        for (int draw = 0; draw < 6; ++draw)
            lrand48();
        EXPECT_EQ(next, lrand48());
    }
}
