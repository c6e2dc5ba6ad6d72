/*
 * Runs a timed event from its first day to its rewards against a server with three players, and
 * checks the ranking and colour functions on their own. runEvent tells the same story for each
 * event kind, with the information and ranking popups as template parameters. The other players
 * exist only as network sessions that report marks, while the game's own player is seen through
 * the screens. The expected places follow from the marks reported at the start, 900, 500 and 500,
 * so changing one of them changes the later checks.
 */
#include "EventSettings.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"
#include "net/wire/Envelope.h"
#include "social/EventInfoPopups.h"
#include "social/EventRankPopups.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/ChatPeer.h"

#include <gtest/gtest.h>

using test::ChatPeer;
using test::eventOf;
using test::GameDriver;

namespace {

constexpr float replyLimit = 10;
constexpr int statusRequest = 6103;
constexpr int postListRequest = 1001;
// In seconds; the clock jump below multiplies it by 1000.
constexpr std::int64_t day = 86400;

// Looks up the wording the game itself shows for a key, so the checks do not repeat it.
std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

// Sends one request on a connection of its own, as the player whose session is given. A reply that
// cannot be opened becomes an empty Json, so callers see missing fields and not an error.
Json call(int port, int number, const std::string& session, const Json& body = Json())
{
    test::HttpPeer http(port);
    return wire::openReply(http.post(wire::requestEnvelope(number, session, body).dump()).body).value_or(Json());
}

/// Reports marks earned, as the status report of the player of `session` does.
void earnMarks(int port, const std::string& session, double marks)
{
    Json body;
    body["gem"] = 0;
    body["mark"] = marks;
    ASSERT_EQ(call(port, statusRequest, session, body)["ret"].int_value(), 1);
}

// The popup may appear before its data, so it counts as answered only once its loading child is
// gone. The pointer is tested first because there may be no popup yet.
template <class Popup>
bool replied(GameDriver& game)
{
    return game.advanceUntil([] { return Popup::layer && !Popup::layer->getChildByTag(loadingTag); }, replyLimit);
}

template <class Info, class Rank>
void runEvent(int kind, const std::string& name)
{
    // The rivals start from a tenth of the lifetime marks, however few.
    server::ServerConfig settings = eventOf(kind);
    settings.timedEvent.rivalLeastMarks = 0;
    GameDriver game({750, 1334}, GameDriver::Speaks::English, settings);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    ChatPeer bea(game.httpPort(), "Beatrice");
    ChatPeer cal(game.httpPort(), "Calvin");
    earnMarks(game.httpPort(), bea.session, 900);
    // The game's own player reports through the same request, under the session the game holds,
    // and ties with Calvin at 500.
    earnMarks(game.httpPort(), ANetManager::getInstance()->sessionKey, 500);
    earnMarks(game.httpPort(), cal.session, 500);

    ASSERT_TRUE(game.find("chusukButton")) << "the event button shows while the event runs";
    game.tap("chusukButton");
    ASSERT_TRUE(replied<Info>(game));
    EXPECT_EQ(game.text("ing"), text("#Ing"));
    EXPECT_TRUE(game.find("light1") && game.find("light2"));
    // Compares only the 14 characters up to the day, since the hours and minutes depend on how
    // long the start took.
    EXPECT_EQ(game.text("remain").substr(0, 14), "Time left: 1D ") << "two days less the seconds the start took";
    EXPECT_EQ(Info::layer->standingText(), "You stand 2nd");
    // Compiled for this popup alone, so the other information popups need no rankRows. The seven
    // rewards fill one row of five and one of two.
    if constexpr (std::is_same_v<Info, FullEventOtherInfoPopup>) {
        EXPECT_EQ(Info::layer->rankRows().size(), 2u) << "seven places make two rows of five";
    }
    game.advance(2.5f);
    EXPECT_NE(game.find("light1")->getRotation(), 0) << "the lights turn";
    game.savePicture(name + "-info");

    game.tap("viewButton");
    ASSERT_TRUE(replied<Rank>(game));
    // The player's five rivals stand below: a tenth of the player's lifetime marks each day, in their shares.
    const std::vector<std::string> board = Rank::layer->boardLines();
    // Three players and five rivals.
    ASSERT_EQ(board.size(), 8u);
    EXPECT_EQ(board[0], kind == 4 ? "1: Beatrice:900" : "1: Beatrice(900)");
    // Only the place is compared, as the order of the two tied names is left open.
    EXPECT_EQ(board[1].substr(0, 3), "2: ") << "equal sums share a place";
    EXPECT_EQ(board[2].substr(0, 3), "2: ");
    // Places one, two and two are taken, so the next line is fourth and no line is third.
    EXPECT_EQ(board[3], kind == 4 ? "4: Crazy Eddie:170" : "4: Crazy Eddie(170)");
    EXPECT_EQ(Rank::layer->dayRows().size(), 13u) << "yesterday's five rivals, and today's three players and five";
    game.savePicture(name + "-ranking");
    game.tap("scrollNode/okButton");
    game.tap("okButton");
    game.advance(0.5f);
    EXPECT_EQ(Info::layer, nullptr);

    // At the end the places win their rewards by post, and the popup says the event is over.
    game.jumpClock((2 * day + 3600) * 1000);
    // The event had two days left, so the clock now stands at least an hour past its end.
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    const Json posts = call(game.httpPort(), postListRequest, ANetManager::getInstance()->sessionKey)["list"];
    // Stays 0 when no reward post is found. The rewards in eventOf begin 3000, 2000, 1000, 500,
    // 500, which makes 500 the sum for fifth place.
    std::int64_t reward = 0;
    for (const Json& post : posts.array_items())
        if (post["title"].string_value() == "Event reward")
            reward = post["value"].int64_value();
    // On the last day the rivals took their shares of the player's five hundred marks of the day before, and the
    // three strongest passed him: fifth.
    EXPECT_EQ(reward, 500) << "fifth place";
    // The button is still there after the end, but the popup behind it has no time left and no
    // lights.
    game.tap("chusukButton");
    ASSERT_TRUE(replied<Info>(game));
    EXPECT_EQ(game.text("ing"), text("#Finished"));
    EXPECT_EQ(game.text("remain"), "-");
    EXPECT_FALSE(game.find("light1"));
}

TEST(Events, TheHolidayEventRunsFromTheServersSettings)
{
    runEvent<FullEventChusukPopup, FullEventChusukRankPopup>(1, "event-holiday");
}

TEST(Events, TheSecondEventShowsItsShareAndTwentyPlaces)
{
    runEvent<FullEvent2ndInfoPopup, FullEvent20RankPopup>(3, "event-second");
}

TEST(Events, TheFourthEventBuildsItsRowsFromTheReply)
{
    runEvent<FullEventOtherInfoPopup, FullEventOtherRankPopup>(4, "event-other");
}

TEST(EventBoards, PlacesFollowTheSumsAndTheBoardKeepsItsLines)
{
    // Sorted by their sums these are 90, 70, 70 and 50: the tie shares place 2 and the last one
    // gets 4, not 3.
    std::vector<stEventTotalInfoR> totals{{1, "a", 70, 0}, {2, "b", 90, 0}, {3, "c", 50, 0}, {4, "d", 70, 0}};
    rankTotals(totals, 10);
    std::vector<int> places;
    for (const auto& total : totals)
        places.push_back(total.rank);
    EXPECT_EQ(places, (std::vector<int>{1, 2, 2, 4}));
    EXPECT_EQ(totals.front().uid, 2);
    // All 25 are equal, so only the limit of 20 can shorten the list.
    std::vector<stEventTotalInfoR> many(25, {1, "x", 5, 0});
    rankTotals(many, 20);
    EXPECT_EQ(many.size(), 20u) << "a longer reply fills only the board's lines";

    EXPECT_EQ(twentyBoardColour(1), (engine::Color{255, 255, 0, 255}));
    EXPECT_EQ(twentyBoardColour(20), (engine::Color{255, 160, 242, 255}));
    // Beyond the first colour only the direction of red is checked, not its exact values.
    const std::vector<engine::Color> colours = rowsBoardColours(7, 9);
    ASSERT_EQ(colours.size(), 9u);
    EXPECT_EQ(colours[0], (engine::Color{255, 255, 0, 255}));
    EXPECT_LT(colours[3].r, colours[0].r) << "red falls over the first half";
    EXPECT_GT(colours[6].r, colours[3].r) << "and grows again after it";
}

} // namespace
