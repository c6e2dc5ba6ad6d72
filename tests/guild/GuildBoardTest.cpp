/*
 * Drives the guild board, the building list and the guild history through a running game, tapping
 * widgets by name and checking both what the screens show and the state behind them. In the
 * journeys the game plays against a local server, the driven player founds or joins a guild, and
 * ChatPeer members post, join, leave or donate beside it. A screen is reached through the static
 * layer pointer of its popup, and a null layer is read as a closed screen. Answers come some time
 * after a tap, so a step that needs one waits with advanceUntil, up to replyLimit, before it looks
 * at the result. Two building tests do without the server and feed hand-picked values straight to
 * the rules.
 */
#include "GuildSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildBuildingPopup.h"
#include "guild/GuildFeedPopup.h"
#include "guild/GuildHistoryPopup.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace guildsteps;
using test::GameDriver;

namespace {

// These numbers serve both sides: the driven game sends them with sendRequest, a peer with
// otherRequest or otherReply. deleteRequest goes out from both in the first test, where the same
// request is refused to one player and granted to the other.
constexpr int createRequest = 7002;
constexpr int deleteRequest = 7033;
constexpr int rebirthRequest = 7028;
constexpr int leaveRequest = 7009;
constexpr int entryRequest = 7001;

/// Another player founds an open guild over HTTP; its id.
int foundOver(const GameDriver& game, const test::ChatPeer& founder, const std::string& name)
{
    // The guild's own fields are added to a common profile body. A joinType of 0 is what makes the
    // guild open, so that a player can enter it from the search without the master's consent; a
    // guild that takes requests has 1.
    Json create = profileBody();
    create["gname"] = name;
    create["gdesc"] = "";
    create["joinType"] = 0;
    create["markBack"] = 0;
    create["markIcon"] = 0;
    // The id is handed back unchecked. The caller has to assert that it is above 0 before building
    // on the guild.
    return otherReply(game, founder, createRequest, create)["guid"].int_value();
}

// Goes by the result of find alone. It is asked about parts that come and go, such as the lock,
// the new mark or the translation button, so these checks rest on find passing over a hidden
// widget.
bool shown(GameDriver& game, std::string_view name, engine::Node* within)
{
    return game.find(name, within) != nullptr;
}

// False stands for three cases: no widget of that name, a widget that is not a button, and a
// button that is disabled. EXPECT_TRUE therefore proves that the button is there as well, while
// EXPECT_FALSE says nothing about its presence.
bool enabled(GameDriver& game, std::string_view name, engine::Node* within)
{
    auto* button = dynamic_cast<engine::Button*>(game.find(name, within));
    return button && button->isEnabled();
}

/// Whether the board waits for no answer.
bool idle()
{
    // A child tagged loadingTag under the list node means that an answer is still due. A closed
    // board counts as not idle, so a wait on this cannot end before the board is there.
    return GuildFeedPopup::layer && !GuildFeedPopup::layer->getListNode()->getChildByTag(loadingTag);
}

/// Opens the board from the lobby and waits for its first list.
void openBoard(GameDriver& game)
{
    // The lobby must be open, as button2 is looked up there. The wait ends only with at least one
    // post in the list, so a board that will come up empty or fail to load has to be opened by
    // hand, as the test of the stopped server does.
    game.tap("button2");
    // A fatal assertion in a helper leaves the helper, not the test that called it. After a
    // failure here the caller runs on, and its own checks come next.
    ASSERT_TRUE(
        game.advanceUntil([] { return GuildFeedPopup::layer && !GuildFeedPopup::layer->posts().empty(); }, replyLimit));
    game.advance(0.5f);
}

void closeBoard(GameDriver& game)
{
    // The lobby beneath has a closeButton too, so the lookup is confined to the board's layer.
    // Checking for null afterwards matters because later waits take a set layer as a sign that the
    // board has opened again.
    game.tap(game.find("closeButton", GuildFeedPopup::layer));
    game.advance(0.5f);
    ASSERT_EQ(GuildFeedPopup::layer, nullptr);
}

// Counts the rows on the shown page that carry the new mark. A container can stay in getRows while
// its widget is hidden, so the row's own visibility is asked first: after a page of ten, a page
// with one post must count 1.
int newMarks(GameDriver& game)
{
    int marks = 0;
    for (const auto& row : GuildFeedPopup::layer->getRows())
        if (row->widget->isVisible() && shown(game, "newMark", row->widget))
            ++marks;
    return marks;
}

// Compares the whole text, so "Post 1" does not find "Post 11", and passes over rows that hold no
// post. The first match wins, and null means that none matches. The row belongs to the board; the
// tests look it up again after the board was reopened or the text was edited.
GuildFeedPopup::Container* rowWith(std::string_view postText)
{
    for (const auto& row : GuildFeedPopup::layer->getRows())
        if (const stFeedData* post = row->post(); post && post->text == postText)
            return row.get();
    return nullptr;
}

/// Sends a post from the board's write panel, takes the message that answers it, and waits for the post.
std::string sendFromPanel(GameDriver& game, std::string_view postText)
{
    // Each outcome comes back as a string. The caller compares it with the message it expects, so
    // a missing panel or a missing answer fails that comparison with its reason in plain words.
    auto* field = dynamic_cast<engine::TextField*>(game.find("feedInput", GuildFeedPopup::layer));
    if (!field)
        return "no write panel";
    // The same panel serves new posts and edits, so the field may still hold text. Emptying it
    // first makes sure that just the given text is sent.
    clearField(field);
    game.type(postText);
    game.tap(game.find("feedButton", GuildFeedPopup::layer));
    if (!game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit))
        return "no message";
    // The text has to be read before okButton takes the message away.
    const std::string said = message(game);
    game.tap("okButton");
    // The outcome of this wait is not looked at. A post that was refused or lost does not turn up,
    // the wait then runs to replyLimit, and the message read before is still returned for the
    // caller to judge.
    game.advanceUntil([postText] { return idle() && rowWith(postText) != nullptr; }, replyLimit);
    game.advance(0.5f);
    return said;
}

/// The guild's master gets stock from other members' rebirth donations.
class GuildBuildingJourney : public ::testing::Test {
protected:
    // Sets the stock that one donation brings. With 25,000 each, two donations give the 50,000
    // that the headquarters test reads in the lobby, and a single one is enough for the history
    // test to raise a building.
    static server::ServerConfig donatingServer()
    {
        server::ServerConfig config;
        config.guildActivities.donationStock = 25000;
        return config;
    }
};

/// A member's rebirth that donates to the guild.
int donateOver(const GameDriver& game, const test::ChatPeer& member, int index)
{
    // The index goes out as gibuIndex, and callers count it up from 1 for a member's successive
    // donations. The result is the server's ret, which the tests expect to be 1 for a donation
    // that was taken.
    Json rebirth;
    rebirth["mr"] = 50;
    rebirth["mark"] = 0.0;
    rebirth["ms"] = 0.0;
    rebirth["gibuIndex"] = index;
    return otherRequest(game, member, rebirthRequest, rebirth);
}

// Finds the row by the type of its building and passes over rows without one. Kind 0 is the
// headquarters and kind 3 the Factory. Null means the list has no such row, so callers assert
// before they use the result.
GuildBuildingPopup::Container* buildingRow(int kind)
{
    for (const auto& row : GuildBuildingPopup::layer->getRows())
        if (row->building && row->building->type == kind)
            return row.get();
    return nullptr;
}

} // namespace

TEST(GuildBoardJourney, AMemberReadsLikesWritesAndFiltersTheBoardAndTheMasterDeletesAnyPost)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    test::ChatPeer vito(game.httpPort(), "Vito");
    ASSERT_GT(foundOver(game, vito, "Board Kings"), 0);
    // One post more than a page of ten holds, so the board has two pages, with 10 posts and 1
    // post. They are written before Sonny joins and are therefore unread when he first sees the
    // lobby.
    for (int n = 1; n <= 11; ++n)
        ASSERT_EQ(writeOver(game, vito, "Post " + std::to_string(n)), 1);

    openTheList(game, "Sonny");
    joinBySearch(game, "Board Kings");
    EXPECT_TRUE(game.find("pmark") != nullptr) << "eleven posts wait unread";
    game.savePicture("guild-lobby-board-badge-en");

    openBoard(game);
    GuildFeedPopup& board = *GuildFeedPopup::layer;
    ASSERT_EQ(board.posts().size(), 10u);
    EXPECT_EQ(board.posts().front().text, "Post 11") << "newest first";
    EXPECT_EQ(game.text("countValue", &board), "1/2");
    // The ten marks here and the one on the second page together make up the eleven unread posts.
    EXPECT_EQ(newMarks(game), 10);
    EXPECT_FALSE(enabled(game, "leftButton", &board));
    EXPECT_TRUE(enabled(game, "rightButton", &board));
    GuildFeedPopup::Container* newest = rowWith("Post 11");
    ASSERT_NE(newest, nullptr);
    EXPECT_FALSE(shown(game, "tranButton", newest->widget)) << "no translation is offered in the reader's language";
    EXPECT_FALSE(enabled(game, "delButton", newest->widget)) << "a member of grade 5 deletes only its own posts";
    EXPECT_FALSE(enabled(game, "modButton", newest->widget));
    // A post without likes shows a dash instead of a zero.
    EXPECT_EQ(game.text("likeCount", newest->widget), "-");
    game.savePicture("guild-board-en");

    game.tap(game.find("like", newest->widget));
    ASSERT_TRUE(game.advanceUntil([&] { return game.text("likeCount", newest->widget) == "1"; }, replyLimit));
    // A second like changes nothing that could be waited for, so the wait is for the board to be
    // idle again. Only then does a count that still reads 1 say something.
    game.tap(game.find("like", newest->widget));
    ASSERT_TRUE(game.advanceUntil(idle, replyLimit));
    EXPECT_EQ(game.text("likeCount", newest->widget), "1") << "a member likes a post once";

    game.tap(game.find("rightButton", &board));
    ASSERT_TRUE(game.advanceUntil([&] { return board.posts().size() == 1; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("countValue", &board), "2/2");
    EXPECT_EQ(newMarks(game), 1);
    closeBoard(game);
    EXPECT_FALSE(game.find("pmark") != nullptr) << "every post has been read";

    // A new board asks for its list anew. No marks are left, so what was read outlived the first
    // popup, and the like now comes with the list instead of from the row that was tapped. The row
    // is looked up again, since the earlier pointer belonged to the closed board.
    openBoard(game);
    EXPECT_EQ(newMarks(game), 0);
    EXPECT_EQ(game.text("likeCount", rowWith("Post 11")->widget), "1");

    // The member writes a post, edits it, and narrows the board to its author.
    game.tap(game.find("writeButton", GuildFeedPopup::layer));
    game.savePicture("guild-board-write-en");
    EXPECT_EQ(sendFromPanel(game, "Hello crew"), text("#PostSucc"));
    GuildFeedPopup::Container* own = rowWith("Hello crew");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(GuildFeedPopup::layer->getRows().front().get(), own) << "a new post shows first";
    EXPECT_TRUE(enabled(game, "modButton", own->widget));
    EXPECT_TRUE(enabled(game, "delButton", own->widget));
    // After modButton the same panel changes the post instead of adding one, which shows in the
    // answer: #PostMod where a new post gets #PostSucc.
    game.tap(game.find("modButton", own->widget));
    EXPECT_EQ(sendFromPanel(game, "Hello crew, Sonny here"), text("#PostMod"));
    // Rows are found by their text, so the edited post needs a lookup with its new words.
    own = rowWith("Hello crew, Sonny here");
    ASSERT_NE(own, nullptr);
    game.savePicture("guild-board-own-post-en");

    // The board now holds twelve posts, eleven by Vito and one by Sonny. Narrowed to Sonny it has
    // one post on one page, and the second tap on a name brings back a full page of ten.
    game.tap(game.find("name", own->widget));
    ASSERT_TRUE(game.advanceUntil([] { return GuildFeedPopup::layer->posts().size() == 1; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("countValue", GuildFeedPopup::layer), "1/1");
    EXPECT_NE(GuildFeedPopup::layer->authorFilter(), 0);
    game.savePicture("guild-board-one-author-en");
    game.tap(game.find("name", GuildFeedPopup::layer->getRows().front()->widget));
    ASSERT_TRUE(game.advanceUntil([] { return GuildFeedPopup::layer->posts().size() == 10; }, replyLimit));
    EXPECT_EQ(GuildFeedPopup::layer->authorFilter(), 0) << "a second tap clears the filter";

    // The master deletes the member's post; the member's own delete of the master's post is refused.
    const std::string ownFuid = GuildFeedPopup::layer->posts().front().fuid;
    // The page runs newest first. With Sonny's post in front, the nine behind it are Post 11 down
    // to Post 3, so the last one on the page is surely the master's.
    const std::string mastersFuid = GuildFeedPopup::layer->posts().back().fuid;
    // The request is sent directly because the row's delete button is disabled for this member. -1
    // means no answer yet and -100 a request that failed, so neither can be mistaken for the
    // server's refusal, which is 0.
    int refused = -1;
    sendRequest(deleteRequest, {{"fuid", mastersFuid}},
                [&refused](int, bool ok, const engine::ValueMap& reply) { refused = ok ? intOf(reply, "ret") : -100; });
    ASSERT_TRUE(game.advanceUntil([&] { return refused != -1; }, replyLimit));
    EXPECT_EQ(refused, 0);
    Json removal;
    removal["fuid"] = ownFuid;
    EXPECT_EQ(otherRequest(game, vito, deleteRequest, removal), 1);
    // The peer's delete does not pass through this board, so it is closed and opened again to
    // fetch the list. Eleven posts remain, which still make two pages.
    closeBoard(game);
    openBoard(game);
    EXPECT_EQ(rowWith("Hello crew, Sonny here"), nullptr);
    EXPECT_EQ(game.text("countValue", GuildFeedPopup::layer), "1/2");
}

TEST(GuildBoardJourney, AMemberDeletesOwnPostsAndAMasterAnyAfterAQuestion)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Dock Kings");
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    ASSERT_EQ(joinOver(game, bruno, MainScene::layer->guildSummary.guid), 0);
    ASSERT_EQ(writeOver(game, bruno, "Bruno was here"), 1);
    // The last post read was one of another guild, further on than this one.
    UserDataManager::getInstance()->setTmIdxMax("500");

    openBoard(game);
    // The stored index of 500 lies beyond this guild's single post, so nothing is marked as new.
    // After the visit it reads 1, this guild's own last post. Had 500 stayed, the second post,
    // written next, would not count as new either.
    EXPECT_EQ(newMarks(game), 0);
    closeBoard(game);
    EXPECT_EQ(UserDataManager::getInstance()->getTmIdxMax(), "1") << "this guild counts from its own start";
    ASSERT_EQ(writeOver(game, bruno, "Bruno again"), 1);
    openBoard(game);
    EXPECT_EQ(newMarks(game), 1);
    GuildFeedPopup::Container* others = rowWith("Bruno again");
    ASSERT_NE(others, nullptr);
    EXPECT_FALSE(enabled(game, "modButton", others->widget)) << "no one edits another's post";
    EXPECT_TRUE(enabled(game, "delButton", others->widget)) << "the master deletes any post";
    game.tap(game.find("delButton", others->widget));
    EXPECT_EQ(message(game), text("#PostDelQ"));
    game.tap("yesButton");
    // The server's answer is shown in the same kind of popup as the question before it. Waiting
    // for a layer that is set therefore rests on yesButton having closed the question at once.
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#PostDelSucc"));
    game.tap("okButton");
    // The list is asked for again after a deletion. Being idle and having the right number of
    // posts are tested together, so that a list still on its way is not taken for the new one.
    ASSERT_TRUE(game.advanceUntil([] { return idle() && GuildFeedPopup::layer->posts().size() == 1; }, replyLimit));
    EXPECT_EQ(rowWith("Bruno again"), nullptr);
    game.tap(game.find("delButton", rowWith("Bruno was here")->widget));
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return idle() && GuildFeedPopup::layer->posts().empty(); }, replyLimit));
    game.advance(0.5f);
    // With the last post gone there is no page to count: noData takes over and the page counter
    // disappears.
    EXPECT_TRUE(shown(game, "noData", GuildFeedPopup::layer));
    EXPECT_FALSE(shown(game, "countValue", GuildFeedPopup::layer));
    game.savePicture("guild-board-empty-en");
}

TEST(GuildBoardJourney, ALateLikeTouchesOnlyItsOwnPostAndAFailedListKeepsThePageAndWhatWasRead)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    openTheList(game, "Vito");
    foundGuild(game, "Late Kings");
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    ASSERT_EQ(joinOver(game, bruno, MainScene::layer->guildSummary.guid), 0);
    // Twelve posts make a page of ten and a page of two, so the wait below can tell the pages
    // apart by their size.
    for (int n = 1; n <= 12; ++n)
        ASSERT_EQ(writeOver(game, bruno, "Post " + std::to_string(n)), 1);

    openBoard(game);
    GuildFeedPopup& board = *GuildFeedPopup::layer;
    // The like goes out behind the next page's list, and its answer comes after the page changed.
    GuildFeedPopup::Container* first = board.getRows().front().get();
    // Both handlers are called directly, with no game time between them. The list request and the
    // like are thus on their way before either is answered, which taps that advance the game could
    // not promise.
    board.touchRightButton();
    first->touchLikeButton();
    ASSERT_TRUE(game.advanceUntil(idle, replyLimit));
    ASSERT_EQ(board.posts().size(), 2u);
    // The containers of the first page may show posts of the second by now, so an answer applied
    // to a row instead of to its post would turn up here. Hidden rows are passed over, and the
    // posts themselves are checked as well as the labels.
    for (const auto& row : board.getRows()) {
        if (row->widget->isVisible()) {
            EXPECT_EQ(game.text("likeCount", row->widget), "-") << "the like was for a post of the first page";
        }
    }
    for (const stFeedData& post : board.posts())
        EXPECT_EQ(post.like, 0);
    game.tap(game.find("leftButton", &board));
    ASSERT_TRUE(game.advanceUntil([&] { return board.currentPage() == 0 && board.posts().size() == 10; }, replyLimit));
    game.advance(0.5f);
    // Back on the first page the list brings the like with the newest post. It did reach the
    // server and was counted for the post it was meant for.
    EXPECT_EQ(board.posts().front().like, 1);
    EXPECT_EQ(game.text("likeCount", board.getRows().front()->widget), "1");

    // On the last page the server goes away: the arrows keep the page where the last list stood, and a board that
    // read nothing leaves the last post read as it was.
    game.tap(game.find("rightButton", &board));
    ASSERT_TRUE(game.advanceUntil([&] { return idle() && board.posts().size() == 2; }, replyLimit));
    game.stopServer();
    // Two taps, because a page that slipped back with each failed request would show it: the index
    // has to stay at 1 and the counter at "2/2" both times. From the second pass on the posts are
    // already empty, so the wait rests on idle.
    for (int tap = 0; tap < 2; ++tap) {
        game.tap(game.find("leftButton", &board));
        ASSERT_TRUE(game.advanceUntil([&] { return idle() && board.posts().empty(); }, replyLimit));
        EXPECT_EQ(board.currentPage(), 1) << "a failed list leaves the page it was asked from";
        EXPECT_EQ(game.text("countValue", &board), "2/2");
    }
    EXPECT_TRUE(shown(game, "noData", &board));
    game.tap(game.find("writeButton", &board));
    EXPECT_EQ(sendFromPanel(game, "Lost on the way"), text("#GuildModFail"));
    EXPECT_EQ(board.currentPage(), 1) << "a failed post leaves the page alone";
    closeBoard(game);
    // All twelve posts were seen while the server was up, so the last index read is 12. It is
    // taken here so that the next visit, which loads nothing, can be compared with it.
    EXPECT_EQ(UserDataManager::getInstance()->getTmIdxMax(), "12");
    // openBoard would wait for posts that cannot come, so the button is tapped directly and noData
    // marks the end of the loading.
    game.tap("button2");
    ASSERT_TRUE(game.advanceUntil(
        [&game] { return GuildFeedPopup::layer && shown(game, "noData", GuildFeedPopup::layer); }, replyLimit));
    closeBoard(game);
    EXPECT_EQ(UserDataManager::getInstance()->getTmIdxMax(), "12") << "the posts read stay read";
    EXPECT_FALSE(game.find("pmark") != nullptr);
}

TEST_F(GuildBuildingJourney, TheMasterRaisesTheHeadquartersWithTheStockAndTheLimitAndTheFactoryFollow)
{
    GameDriver game(test::Player().rebirths(1), donatingServer());
    openTheList(game, "Vito");
    foundGuild(game, "Stock Kings");
    const int guid = MainScene::layer->guildSummary.guid;
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    ASSERT_EQ(joinOver(game, bruno, guid), 0);
    ASSERT_EQ(donateOver(game, bruno, 1), 1);
    ASSERT_EQ(donateOver(game, bruno, 2), 1);
    // The lobby learns of the stock with its next refresh.
    bool refreshed = false;
    GuildLobbyPopup::reloadGuildInfo([&refreshed] { refreshed = true; });
    ASSERT_TRUE(game.advanceUntil([&] { return refreshed; }, replyLimit));
    EXPECT_EQ(game.text("stockValue"), "50,000");

    game.tap("button12");
    ASSERT_NE(GuildBuildingPopup::layer, nullptr);
    game.advance(0.5f);
    // These rows are kept across the raise below, as the list stays open. The Factory is the
    // second one because its lock depends on the level of the headquarters.
    GuildBuildingPopup::Container* headquarters = buildingRow(0);
    GuildBuildingPopup::Container* factory = buildingRow(3);
    ASSERT_NE(headquarters, nullptr);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(game.text("level", headquarters->widget), "Lv.0");
    EXPECT_TRUE(enabled(game, "levelupButton", headquarters->widget));
    EXPECT_FALSE(shown(game, "lock", headquarters->widget)) << "the headquarters is never locked";
    EXPECT_TRUE(shown(game, "lock", factory->widget)) << "the Factory waits for the headquarters";
    EXPECT_FALSE(enabled(game, "levelupButton", factory->widget));
    game.savePicture("guild-buildings-en");

    game.tap(headquarters->levelupButton);
    EXPECT_EQ(message(game), text("#LevelupBuilding"));
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([&] { return game.text("level", headquarters->widget) == "Lv.1"; }, replyLimit));
    game.advance(0.5f);
    const GuildSummary& guild = MainScene::layer->guildSummary;
    // One level changes four values at once: the level goes from 0 to 1, the member limit from 50
    // to 51, the bonus becomes 10, and the stock falls from 50,000 to 40,000, a price of 10,000.
    // guild refers to the live summary, so it shows what the answer left there.
    EXPECT_EQ(guild.buildingLevels[0].get(), 1);
    EXPECT_EQ(guild.info.maxCount, 51);
    EXPECT_EQ(guild.buildingBonus[0], 10);
    EXPECT_EQ(guild.info.stock, 40000);
    EXPECT_FALSE(shown(game, "lock", factory->widget)) << "the Factory may now reach the headquarters' level";
    EXPECT_TRUE(enabled(game, "levelupButton", factory->widget));
    // The lobby beneath the popup has to follow as well, with its member count and its stock.
    EXPECT_EQ(game.text("count"), "2/51");
    EXPECT_EQ(game.text("stockValue"), "40,000");
    game.savePicture("guild-buildings-raised-en");

    // The member's next entry knows the new limit and level; so does the master's.
    Json entry = profileBody();
    entry["version"] = 1;
    entry["name"] = "Bruno";
    entry["gster"] = 1;
    entry["tool"] = 0;
    entry["gem"] = 0;
    // Bruno's entry is answered by the server alone, so these values prove that the raise was
    // stored there and not just in the master's game.
    Json answer = otherReply(game, bruno, entryRequest, entry);
    EXPECT_EQ(answer["info"]["maxCount"].int_value(), 51);
    EXPECT_EQ(answer["info"]["building"][0].int_value(), 1);
    game.tap(game.find("closeButton", GuildBuildingPopup::layer));
    game.tap("closeButton");
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    // The level is set back to 0 before the lobby opens. The 1 that is read afterwards can then
    // only have come with the server's answer, not from what the game still held.
    MainScene::layer->guildSummary.buildingLevels[0].set(0);
    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(1);
    EXPECT_EQ(MainScene::layer->guildSummary.buildingLevels[0].get(), 1);
    EXPECT_EQ(MainScene::layer->guildSummary.buildingBonus[0], 10);
    EXPECT_EQ(game.text("count"), "2/51");
}

TEST(GuildBuildings, LevelsFromTheServerAreHeldBetweenNoneAndTheTop)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    MainScene& scene = *MainScene::layer;
    // Levels are held within 0 and 10: -3 becomes 0, 12 becomes 10, and values inside the range
    // pass unchanged.
    const struct {
        int sent;
        int kept;
    } cases[] = {{-3, 0}, {0, 0}, {4, 4}, {10, 10}, {12, 10}};
    engine::ValueVector levels;
    for (const auto& each : cases)
        levels.emplace_back(each.sent);
    // Only the first seven count; an eighth and ninth change nothing.
    levels.emplace_back(5);
    // The list sent is -3, 0, 4, 10, 12, 5, 5, 7, 7. The cases fill kinds 0 to 4 and the two fives
    // kinds 5 and 6, the last two that are read; the sevens lie past the end and must not disturb
    // them.
    levels.emplace_back(5);
    levels.emplace_back(7);
    levels.emplace_back(7);
    scene.setBuildingLevels(engine::Value(levels));
    for (std::size_t kind = 0; kind < std::size(cases); ++kind)
        EXPECT_EQ(scene.guildSummary.buildingLevels[kind].get(), cases[kind].kept) << "kind " << kind;
    EXPECT_EQ(scene.guildSummary.buildingLevels[5].get(), 5);
    EXPECT_EQ(scene.guildSummary.buildingLevels[6].get(), 5);
    EXPECT_EQ(scene.guildSummary.buildingBonus[0], 0) << "a building below the first level gives nothing";
}

TEST(GuildBuildings, AnOfferFollowsTheGradeTheStockAndTheHeadquarters)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    const auto& buildings = DataLoader::getInstance()->guildBuildingList;
    // The result of find is dereferenced at once, so the kind asked for must be in the loaded
    // table.
    const auto rowOf = [&buildings](int kind) -> const stGuildBuilding& {
        return *std::ranges::find(buildings, kind, &stGuildBuilding::type);
    };
    // Costs are kept in units of stock. The first one times stockUnit is the price of going from
    // level 0 to level 1, in the same measure as guild.info.stock.
    const std::int64_t firstPrice = rowOf(0).costs[0].get() * GuildBuildingPopup::stockUnit;
    // The first two cases lie on either side of the price: one more than it raises, the exact
    // price does not. The others have stock in plenty, so that grade, lock and top level decide. A
    // Factory at level 2 under a level 2 headquarters is locked, at level 1 it is not.
    const struct {
        const char* what;
        int grade;
        int kind;
        int level;
        int headquarters;
        double stock;
        bool raisable;
        bool locked;
    } cases[] = {
        {"the master with more stock than the price", 1, 0, 0, 0, firstPrice + 1.0, true, false},
        {"a price equal to the stock is not enough", 1, 0, 0, 0, double(firstPrice), false, false},
        {"another grade never raises, and sees no lock", 2, 3, 0, 0, 1e12, false, false},
        {"a building at the headquarters' level is locked", 1, 3, 2, 2, 1e12, false, true},
        {"a building below it is not", 1, 3, 1, 2, 1e12, true, false},
        {"the top level is no offer", 1, 0, 10, 10, 1e12, false, false},
    };
    for (const auto& each : cases) {
        GuildSummary guild;
        guild.grade = each.grade;
        guild.info.stock = each.stock;
        guild.buildingLevels[0].set(each.headquarters);
        // This is set after the headquarters, so for kind 0 the case's own level is the one that
        // holds.
        guild.buildingLevels[static_cast<std::size_t>(each.kind)].set(each.level);
        const BuildingOffer offer = BuildingOffer::of(rowOf(each.kind), guild);
        EXPECT_EQ(offer.raisable, each.raisable) << each.what;
        EXPECT_EQ(offer.locked, each.locked) << each.what;
        EXPECT_EQ(offer.atTop, each.level == 10) << each.what;
    }
}

TEST_F(GuildBuildingJourney, TheHistoryListsWhatHappenedNewestFirst)
{
    GameDriver game(test::Player().rebirths(1), donatingServer());
    openTheList(game, "Vito");
    foundGuild(game, "Log Kings");
    const int guid = MainScene::layer->guildSummary.guid;
    test::ChatPeer bruno(game.httpPort(), "Bruno");
    test::ChatPeer carla(game.httpPort(), "Carla");
    test::ChatPeer dino(game.httpPort(), "Dino");
    for (const test::ChatPeer* peer : {&bruno, &carla, &dino})
        ASSERT_EQ(joinOver(game, *peer, guid), 0);
    ASSERT_EQ(otherRequest(game, dino, leaveRequest, Json(Json::object())), 1);
    // This donation gives the guild the stock from which the master raises the headquarters
    // further down.
    ASSERT_EQ(donateOver(game, bruno, 1), 1);

    // The master's own requests, as its screens send them.
    const auto ask = [&game](int number, engine::ValueMap body) {
        int ret = -1;
        sendRequest(number, std::move(body),
                    [&ret](int, bool ok, const engine::ValueMap& reply) { ret = ok ? intOf(reply, "ret") : -100; });
        game.advanceUntil([&ret] { return ret != -1; }, replyLimit);
        return ret;
    };
    // New members have grade 5 and a smaller number ranks higher, so going to 3 is a promotion and
    // going from 3 to 4 a demotion.
    EXPECT_EQ(ask(7008, {{"set_uid", bruno.uid}, {"set_grade", 3}}), 1);
    EXPECT_EQ(ask(7008, {{"set_uid", bruno.uid}, {"set_grade", 4}}), 1);
    EXPECT_EQ(ask(7016, {{"set_uid", carla.uid}, {"banEver", 1}}), 1);
    EXPECT_EQ(ask(7205, {{"set_uid", carla.uid}}), 1);
    EXPECT_EQ(ask(7201, {{"type", 0}}), 1);
    EXPECT_EQ(ask(7007, {{"gname", "Log Queens"}}), 1);

    game.tap("button7");
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildHistoryPopup::layer && !GuildHistoryPopup::layer->entries().empty(); }, replyLimit));
    game.advance(0.5f);
    // A row gives its description and, where it has one, the text beside it. An empty string
    // stands for a row without that part, so the comparison covers its absence too.
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& row : GuildHistoryPopup::layer->getRows())
        seen.emplace_back(game.text("desc", row->widget),
                          shown(game, "you", row->widget) ? game.text("you", row->widget) : "");
    // Read from the bottom, this follows the steps above: the founder and three members join, Dino
    // leaves, Bruno goes up and down, Carla is put out and barred. Her removal makes two entries,
    // and the donation makes none.
    const std::vector<std::pair<std::string, std::string>> expected{
        {text("#GH_Rename"), "Log Queens"},
        {text("#GH_Building"), "Headquarters"},
        {text("#GH_UnBlock"), "Vito"},
        {text("#GH_Block"), "Vito"},
        {text("#GH_Out"), "Vito"},
        {text("#GH_Down"), "Vito"},
        {text("#GH_Up"), "Vito"},
        {text("#GH_Leave"), ""},
        {text("#GH_Join"), ""},
        {text("#GH_Join"), ""},
        {text("#GH_Join"), ""},
        {text("#GH_Join"), ""},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(game.text("name", GuildHistoryPopup::layer->getRows()[7]->widget), "Dino");
    game.savePicture("guild-history-en");
}

/// Opens the board, the buildings and the history in each frame, leaving their pictures. The language is the
/// device's, which a process takes once; each language has a test of its own.
static void openEachScreenInEachFrame(GameDriver::Speaks language, const std::string& code, const std::string& post)
{
    const engine::Size frames[] = {{768, 1024}, {1080, 2340}};
    for (const engine::Size frame : frames) {
        const std::string suffix = code + "-" + std::to_string(static_cast<int>(frame.width)) + "x" +
                                   std::to_string(static_cast<int>(frame.height));
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        ASSERT_TRUE(game.waitForMainScene());
        // A driver built from a frame and a language takes no Player, so the one rebirth that the
        // other journeys start with is set by hand before the guild list is opened.
        UserDataManager::getInstance()->rebirth.set(1);
        openTheList(game, "Nico");
        foundGuild(game, "Seoul Kings");
        test::ChatPeer bruno(game.httpPort(), "Bruno");
        ASSERT_EQ(joinOver(game, bruno, MainScene::layer->guildSummary.guid), 0);
        ASSERT_EQ(writeOver(game, bruno, post), 1);

        openBoard(game);
        game.savePicture("guild-board-" + suffix);
        closeBoard(game);
        game.tap("button12");
        ASSERT_NE(GuildBuildingPopup::layer, nullptr);
        game.advance(0.5f);
        game.savePicture("guild-buildings-" + suffix);
        game.tap(game.find("closeButton", GuildBuildingPopup::layer));
        game.tap("button7");
        ASSERT_TRUE(game.advanceUntil(
            [] { return GuildHistoryPopup::layer && !GuildHistoryPopup::layer->entries().empty(); }, replyLimit));
        game.advance(0.5f);
        // Bruno's join came after the founding, so it is the newest entry and stands in front.
        EXPECT_EQ(game.text("desc", GuildHistoryPopup::layer->getRows().front()->widget), text("#GH_Join"));
        game.savePicture("guild-history-" + suffix);
    }
}

TEST(GuildBoardJourney, TheBoardTheBuildingsAndTheHistoryFitAnOldTabletAndALongPhoneInKorean)
{
    openEachScreenInEachFrame(GameDriver::Speaks::Korean, "ko", "안녕하세요, 오늘 밤 전쟁 준비합시다!");
}

TEST(GuildBoardJourney, TheBoardTheBuildingsAndTheHistoryFitAnOldTabletAndALongPhoneInRussian)
{
    openEachScreenInEachFrame(GameDriver::Speaks::Russian, "ru", "Всем привет, сегодня вечером война!");
}
