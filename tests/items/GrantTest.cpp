/*
 * Checks what granting a reward does to the player's balances, first by calling the grant directly
 * and then by claiming real posts. The direct tests set known balances, grant one kind and read
 * the result back, which shows whether a kind adds, replaces or takes the server's total. The last
 * test goes through the post box and a local server, where it checks only that the balances grew
 * and that claimed posts do not return.
 */
#include "ShopTestWorld.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/kit/RewardGrant.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "items/TopPostboxPopup.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

namespace {

using Grant = shoptest::OnMainScene;

} // namespace

TEST_F(Grant, EachKindChangesWhatItNamesAndNothingElse)
{
    UserDataManager* user = UserDataManager::getInstance();
    // One row for each rule: the grant's kind, value and server reply, how to read the balance
    // concerned, and that balance before and after.
    struct Case {
        const char* what;
        int kind;
        std::int64_t value;
        engine::ValueMap reply;
        std::function<std::int64_t()> read;
        std::int64_t before;
        std::int64_t after;
    };
    const auto gems = [user] { return static_cast<std::int64_t>(user->getGem()); };
    const auto skulls = [] { return MainScene::layer->guildSummary.skull.get(); };
    const auto tickets = [user] { return static_cast<std::int64_t>(user->ticketCount.get()); };
    const auto toolSlots = [user] { return static_cast<std::int64_t>(user->toolSlot.get()); };
    const auto stock = [user] { return static_cast<std::int64_t>(user->login.changeGemTool); };
    // Where the server decides, the value and the reply differ on purpose: skulls with the value
    // 50 and a reply of 77 must end at 77, not at 50 or at 3 + 50.
    const std::vector<Case> cases{
        {"gems add", reward::Gem, 100, {}, gems, 5, 105},
        {"a gem total replaces", reward::GemTotal, 40, {}, gems, 5, 40},
        {"a negative value gives nothing", reward::Gem, -50, {}, gems, 5, 5},
        {"skulls come from the server", reward::Skull, 50, {{"skull", 77}}, skulls, 3, 77},
        {"a missing total keeps the old", reward::Skull, 50, {}, skulls, 3, 3},
        {"tickets add", reward::Ticket, 3, {}, tickets, 1, 4},
        {"tool slots stop at the limit", reward::ToolSlots, 5000, {}, toolSlots, 10, reward::maxToolSlots},
        {"a stock is the server's", reward::ChangeGemTool, 2, {{"changeGemTool", 9}}, stock, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one player, so the balances are put back before each one and their order
        // does not matter.
        user->setGem(5);
        MainScene::layer->dataSetSkull(3);
        // Tickets are changed here by adding, so the difference is added: after the ticket case
        // leaves 4, this adds -3 and gives 1 again.
        user->addTicketCount(1 - user->ticketCount.get());
        user->setToolSlotValue(10);
        user->login.changeGemTool = 1;
        // Stops the test when the starting balance is off, since the result below would then prove
        // nothing.
        ASSERT_EQ(c.read(), c.before);
        reward::grant(c.kind, c.value, c.reply);
        EXPECT_EQ(c.read(), c.after);
    }
}

TEST_F(Grant, TheLifetimeMarkTotalCarriesAtAHundredMillion)
{
    UserDataManager* user = UserDataManager::getInstance();
    // The lifetime total is kept in two parts, the high one counting whole hundred millions.
    // 99,999,990 + 40 is 100,000,030, so 30 stays in the low part and the high part goes from 2 to
    // 3.
    user->setMarkSum(99'999'990);
    user->setMarkHighSum(2);
    reward::grant(reward::MarkTotal, 40, {});
    EXPECT_EQ(user->getMarkSum(), 30);
    EXPECT_EQ(user->getMarkHighSum(), 3);
    EXPECT_EQ(user->getMarkValue(), 40) << "the mark balance becomes the total the post names";
}

TEST_F(Grant, RandomToolsCountAgainstTheFreeSlotsAndATableIdIsOne)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Leaves exactly two free slots, whatever the player already owns: two tools fit and three do
    // not.
    user->setToolSlotValue(user->getToolCount() + 2);
    EXPECT_TRUE(reward::hasRoomFor(reward::Tool, 2));
    EXPECT_FALSE(reward::hasRoomFor(reward::Tool, 3));
    EXPECT_TRUE(reward::hasRoomFor(reward::Tool, -7)) << "a negative count asks for no room";
    const auto& tools = DataLoader::getInstance()->toolTable;
    ASSERT_FALSE(tools.empty());
    // Any real tool id will do, so the first in the table is taken.
    const int id = tools.begin()->first;
    ASSERT_GT(id, reward::firstTableId) << "tool ids must not read as counts";
    // The same field carries either a count of random tools or the id of one particular tool.
    // Values in the id range mean a single tool, so the count and the text shown are both 1.
    EXPECT_EQ(reward::itemCount(reward::Tool, id), 1);
    EXPECT_EQ(reward::valueTextOf(reward::Tool, id, false), "1");
    const int before = user->getToolCount();
    // A 2 lies below the ids and is therefore a count: two tools are drawn and both are handed
    // back to the caller.
    const reward::Granted won = reward::grant(reward::Tool, 2, {});
    EXPECT_EQ(won.tools.size(), 2U);
    EXPECT_EQ(user->getToolCount(), before + 2);
}

TEST(LocalServerPosts, TheWelcomePostsPayANewPlayerThroughTheRealServer)
{
    // This game talks to the local server, so the posts and replies are not scripted by the test.
    test::GameDriver game({750, 1334}, test::GameDriver::Speaks::English, test::GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    UserDataManager* user = UserDataManager::getInstance();
    game.tap("topButton2");
    ASSERT_TRUE(game.advanceUntil([] { return TopPostboxPopup::layer != nullptr; }, 10));
    ASSERT_GE(TopPostboxPopup::vPostboxData.size(), 3U);
    // Noted before the first claim; the amounts belong to the server, so only growth is checked
    // below.
    const int gems = user->getGem();
    const int tickets = user->ticketCount.get();
    for (auto& row : TopPostboxPopup::layer->rows()) {
        // The box has rows that hold no post or are hidden, and tapping those would claim nothing.
        if (!row.post || !row.widget->isVisible())
            continue;
        game.tap(row.rewardButton);
        // The loading popup stays while the claim is under way, so its absence means the next row
        // can be tapped.
        ASSERT_TRUE(game.advanceUntil([] { return BottomLoadingPopup::layer == nullptr; }, 10));
        game.advance(0.2f);
    }
    EXPECT_GT(user->getGem(), gems);
    EXPECT_GT(user->ticketCount.get(), tickets);
    EXPECT_GT(MainScene::layer->guildSummary.skull.get(), 0);
    // Closing and opening again asks for a new list, which must come back without the claimed
    // posts.
    game.tap("closeButton");
    game.tap("topButton2");
    ASSERT_TRUE(game.advanceUntil([] { return TopPostboxPopup::layer != nullptr; }, 10));
    game.advance(0.2f);
    EXPECT_TRUE(game.find("emptyText")) << "claimed posts are gone from the next list";
}
