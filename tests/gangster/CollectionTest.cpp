/*
 * Plays the real game through GameDriver to check the gangster book, the view of one gangster and
 * its comment board, and calls two static helpers without starting a game. The tests tap widgets
 * by name, advance the game so that screens open or close, then read the static layer pointers,
 * which are null while a screen is closed. OnBook runs with the network down; OnBoard adds the
 * local server and a nickname, without which the view has no comment button. The screens open in
 * the order book, view, board, so each test has to walk that path before it can check the last
 * one.
 */
#include "app/MainScene.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gangster/TopGsterCollectionLayer.h"
#include "gangster/TopGsterCommentPopup.h"
#include "gangster/TopGsterInfoLayer.h"
#include "server/Database.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <set>

using test::GameDriver;

namespace {

// Limit for advanceUntil while the game starts up and connects; waits on a single server reply use
// the shorter replyLimit.
constexpr float startLimit = 40;
constexpr float replyLimit = 10;

/// The gangster book, opened from the top menu.
class OnBook : public testing::Test {
protected:
    explicit OnBook(GameDriver::Network network = GameDriver::Network::Down)
        : game({750, 1334}, GameDriver::Speaks::English, network)
    {}

    void SetUp() override { ASSERT_TRUE(game.waitForMainScene()); }

    // ASSERT_NE needs a function that returns void, so this helper hands nothing back and callers
    // read the static layer pointer themselves.
    void openBook()
    {
        game.tap("topButton6");
        game.advance(0.5f);
        ASSERT_NE(TopGsterCollectionLayer::layer, nullptr);
    }

    /// The book's cell of the first gangster the player owns.
    const TopGsterCollectionLayer::Container* ownedCell() const
    {
        // Ownership is looked up by table row, not by single gangster. The pointer returned
        // belongs to the open book, so it must not be used once the book closes; null means that
        // no cell matches.
        const auto& owned = TopGsterCollectionLayer::layer->ownedCounts();
        for (const auto& cell : TopGsterCollectionLayer::layer->entries())
            if (owned.contains(cell->row))
                return cell.get();
        return nullptr;
    }

    GameDriver game;
};

class OnBoard : public OnBook {
protected:
    OnBoard() : OnBook(GameDriver::Network::LocalServer) {}

    void SetUp() override
    {
        OnBook::SetUp();
        // The UPDATE below can only change a player the server already has, so the connection has
        // to stand first.
        ASSERT_TRUE(game.advanceUntil([] { return UserDataManager::getInstance()->isEnableNet(); }, startLimit));
        // The name goes to both sides: the client's nickname brings up the comment button, while
        // the server keeps its own copy in players. The UPDATE has no WHERE clause and so names
        // every row of this game's database.
        auto* user = UserDataManager::getInstance();
        user->setNickName("Tony");
        user->setRenameCount(1);
        server::Database database(game.folder() / "server" / "server.sqlite");
        database.execute("UPDATE players SET name = 'Tony'");
    }

    // Succeeds at once when no indicator is up, so a caller has to advance the game a little after
    // a tap, or the wait may end before the request has begun.
    bool waitForReply()
    {
        return game.advanceUntil([] { return !indicatorShown(); }, replyLimit);
    }

    static bool indicatorShown()
    {
        // The board or its list may not exist at this moment; both cases count as no indicator.
        return TopGsterCommentPopup::layer && TopGsterCommentPopup::layer->getChildByPath("listNode") &&
               TopGsterCommentPopup::layer->getChildByPath("listNode")->getChildByTag(7777);
    }
};

} // namespace

TEST_F(OnBook, EveryTableGangsterHasACellAndTheOwnedOnesAreCounted)
{
    openBook();
    const auto* book = TopGsterCollectionLayer::layer;
    const std::size_t rows = DataLoader::getInstance()->gangsterTable.size();
    EXPECT_GE(book->entries().size(), rows);
    // Several gangsters can share one table row, and the set keeps each row once: three gangsters
    // of two kinds in a table of 50 must read "2/50".
    std::set<const stGangster*> kinds;
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        kinds.insert(gangster->row);
    EXPECT_EQ(game.text("countValue"), std::to_string(kinds.size()) + "/" + std::to_string(rows));
    const TopGsterCollectionLayer::Container* cell = ownedCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->enhanceLabel->isVisible());
    game.savePicture("gangster-book");

    // A player without a nickname sees no comment button, and the close button moves to the middle.
    game.tap(cell->iconButton);
    game.advance(0.5f);
    ASSERT_NE(TopGsterInfoLayer::layer, nullptr);
    EXPECT_EQ(TopGsterInfoLayer::layer->getRow(), cell->row);
    EXPECT_EQ(game.text("gsterName", TopGsterInfoLayer::layer), cell->row->name);
    EXPECT_EQ(game.find("commentButton"), nullptr);
    game.savePicture("gangster-view");
    // The view and the book both name their button closeButton. This tap must reach the view in
    // front and leave the book open; the same tap further down then closes the book.
    game.tap("closeButton");
    game.advance(0.5f);
    EXPECT_EQ(TopGsterInfoLayer::layer, nullptr);
    ASSERT_NE(TopGsterCollectionLayer::layer, nullptr);

    // Closing gives the cells to the shared pool, and the next book takes them back.
    game.tap("closeButton");
    game.advance(0.5f);
    EXPECT_EQ(TopGsterCollectionLayer::layer, nullptr);
    // The pool is static and outlives the layer that filled it. From the closing on, book and cell
    // point into a layer that is gone, so only the pool is looked at.
    EXPECT_EQ(AUtil::tumbleGsterCell.size(), rows - 1);
    openBook();
    EXPECT_TRUE(AUtil::tumbleGsterCell.empty());
}

TEST(GangsterView, BaseStatsGrowWithAFifthOfTheStartRarity)
{
    stGangster row;
    row.atk = 100;
    row.health = 200;
    row.special = 30;
    row.startRarity = 7;
    // With start rarity 7 the fifth is 1.4, so attack gives 100 * (1 + 1.4) = 240 and special 30 *
    // 2.4 = 72. Health grows by more: 200 becomes 2280, which is 200 * 11.4.
    const auto stats = TopGsterInfoLayer::baseStats(row);
    EXPECT_EQ(stats[0], 240);
    EXPECT_EQ(stats[1], 2280);
    EXPECT_EQ(stats[2], 72);
}

TEST(CommentBoard, PagesHoldTenComments)
{
    // The totals sit on both sides of each page edge: 10 comments still fill one page, and the
    // eleventh opens a second.
    for (auto [total, pages] : {std::pair{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}})
        EXPECT_EQ(TopGsterCommentPopup::pageCount(total), pages) << total;
}

TEST_F(OnBoard, AnOwnerWritesLikesAndDeletesAComment)
{
    openBook();
    const TopGsterCollectionLayer::Container* cell = ownedCell();
    ASSERT_NE(cell, nullptr);
    game.tap(cell->iconButton);
    game.advance(0.5f);
    game.tap("commentButton");
    ASSERT_TRUE(game.advanceUntil([] { return TopGsterCommentPopup::layer != nullptr; }, replyLimit));
    // The layer exists before its list does, so the list gets a wait of its own.
    ASSERT_TRUE(game.advanceUntil([this] { return game.find("scrollNode", TopGsterCommentPopup::layer); }, replyLimit));
    EXPECT_NE(game.find("noData"), nullptr);
    // The book underneath has a countValue too, so the search is limited to the board.
    EXPECT_EQ(game.find("countValue", TopGsterCommentPopup::layer), nullptr);

    // Another player's country only ever names a loaded flag, never a file.
    {
        // The inner block closes this connection before play goes on. The country is changed
        // before the comment is posted, so that the list read back afterwards already meets it.
        server::Database database(game.folder() / "server" / "server.sqlite");
        database.execute("UPDATE players SET country = '../../secret'");
    }

    // An empty text sends nothing and keeps the panel open.
    game.tap("writeButton");
    ASSERT_NE(game.find("feedBack"), nullptr);
    EXPECT_EQ(game.text("feedInput"), "");
    game.tap("feedButton");
    EXPECT_NE(game.find("feedBack"), nullptr);
    game.tap("feedInput");
    game.type("hello");
    game.tap("feedButton");
    ASSERT_TRUE(game.advanceUntil([this] { return game.find("okButton") != nullptr; }, replyLimit));
    // Other open screens may have a title as well; going through the parent of okButton picks the
    // one in the message.
    EXPECT_EQ(game.text("title", game.find("okButton")->getParent()),
              DataLoader::getInstance()->getTextkeyData("#PostSucc"));
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !TopGsterCommentPopup::layer->records().empty(); }, replyLimit));
    // The records arrive before the labels are read, and this short advance gives the board time
    // to show them.
    game.advance(0.2f);
    EXPECT_EQ(game.text("countValue", TopGsterCommentPopup::layer), "1/1");
    // A comment without likes shows a dash, not a zero.
    EXPECT_EQ(game.text("likeCount"), "-");
    EXPECT_EQ(game.text("text", TopGsterCommentPopup::layer), "hello");
    EXPECT_EQ(game.find("flag", TopGsterCommentPopup::layer), nullptr);
    game.savePicture("gangster-comments");

    // One's own comment takes no like, since the first like of a day pays the one who gives it.
    game.tap("like");
    // Lets the indicator appear first, because waitForReply returns true as long as none is shown.
    game.advance(0.2f);
    ASSERT_TRUE(waitForReply());
    game.advance(0.2f);
    EXPECT_EQ(game.text("likeCount"), "-");
    EXPECT_EQ(game.find("okButton"), nullptr);

    game.tap("delButton");
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([this] { return game.find("okButton") != nullptr; }, replyLimit));
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return TopGsterCommentPopup::layer->records().empty(); }, replyLimit));
    game.advance(0.2f);
    EXPECT_NE(game.find("noData"), nullptr);

    // Closing the board closes the view it came from and leaves the book in front.
    game.tap("closeButton");
    // A single tap has to take down two layers, the board and the view; the book's own countValue
    // shows that it still has its content.
    game.advance(0.5f);
    EXPECT_EQ(TopGsterCommentPopup::layer, nullptr);
    EXPECT_EQ(TopGsterInfoLayer::layer, nullptr);
    EXPECT_NE(TopGsterCollectionLayer::layer, nullptr);
    EXPECT_NE(game.find("countValue", TopGsterCollectionLayer::layer), nullptr);
}
