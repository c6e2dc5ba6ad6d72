/*
 * Plays the guild war's lists by taps against a local server: choosing a home, the region lists, a
 * region's log, the rules, the rankings and the legends. A journey starts with openWarLobby, in
 * most cases followed by homeAt for Harbor, and compares what the popups show with the data
 * tables, the popups' own rows and the client's guildSummary. Events elsewhere in the world are
 * made by writing to the server's database or by jumping the clock, before the step that should
 * show them. Answers take time, so the steps wait for a visible sign of them, up to replyLimit.
 */
#include "GuildSteps.h"
#include "WarSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarHomeSelectPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/TrainRecords.h"
#include "guildwar/WarPayoutText.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "server/Database.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

using namespace guildsteps;
using namespace warsteps;
using test::GameDriver;

namespace {

// Region keys by which homeCell and rowOf find their rows; the tests also write harbor and
// chinatown into the server's tables.
constexpr int harbor = 1;
constexpr int chinatown = 2;
constexpr int downtown = 3;
constexpr int arena = 9999;
constexpr std::int64_t hourMs = 3600 * 1000;

/// Writes into the local server's own records, as what happens elsewhere in its world would.
void onTheServer(GameDriver& game, const std::string& statement, const std::vector<server::SqlValue>& values = {})
{
    // Opens the server's database file for this one statement and runs it in a transaction, with
    // the values bound to the question marks in order. Nothing here tells the client, which learns
    // of the change from a later answer.
    server::Database db(game.folder() / "server" / "server.sqlite");
    db.transaction([&] { db.execute(statement, values); });
}

// Needs the home choice open with at least one row. A row may have no region, hence the null check
// before its key is read. An unknown key records a failure and falls back on the first row, since
// a reference must be returned.
GuildWarHomeSelectPopup::Container& homeCell(int region)
{
    for (const auto& row : GuildWarHomeSelectPopup::layer->getRows())
        if (row->region && row->region->key == region)
            return *row;
    ADD_FAILURE() << "no cell for region " << region;
    return *GuildWarHomeSelectPopup::layer->getRows().front();
}

/// Taps a home cell and waits for the question or message it brings.
void tapHome(GameDriver& game, int region)
{
    // Only for cells that bring a popup: the cell of the present home brings none, and the wait
    // would run out. The short advance afterwards lets the popup settle before it is read or
    // tapped.
    game.tap(homeCell(region).widget);
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit)) << region;
    game.advance(0.3f);
}

// The loading indicator sits under the list node while a request is running, and its removal is
// the sign that the answer is in. It must already be there when this is called, or the wait ends
// at once.
void waitForAnswer(GameDriver& game, engine::Node* listNode)
{
    ASSERT_TRUE(game.advanceUntil([&] { return !listNode->getChildByTag(loadingTag); }, replyLimit));
    game.advance(0.3f);
}

std::string cellText(GameDriver& game, const GuildWarRegionPopup::Container& cell, std::string_view name)
{
    return game.text(name, cell.widget);
}

} // namespace

TEST(WarPayoutHours, FollowTheDevicesOffsetAndKeepMidnightAsTwentyFour)
{
    using Hours = std::array<int, 6>;
    // Offset 0 shows the base hours 3, 6, 9, 12 and 15, with the last one repeated as a sixth.
    // Others are shifted and wrapped: at -5 the 3 becomes -2 and so 22, at 13 the 12 becomes 25
    // and so 1. At 9 the 15 becomes 24, which stays 24 and does not turn into 0.
    const std::pair<int, Hours> cases[] = {
        {9, {12, 15, 18, 21, 24, 24}},
        {0, {3, 6, 9, 12, 15, 15}},
        {-5, {22, 1, 4, 7, 10, 10}},
        {13, {16, 19, 22, 1, 4, 4}},
    };
    for (const auto& [offset, hours] : cases)
        EXPECT_EQ(warPayout::localHours(offset), hours) << offset;
}

TEST(WarListsJourney, TheFirstHomeIsFreeALaterOneCostsSkullsAndTheLobbyNamesIt)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    // Without a home the enter button leads only to the message that one has to be chosen first.
    game.tap("enterButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    EXPECT_EQ(message(game), text("#FirstHome"));
    game.tap("okButton");
    game.advance(0.3f);

    openHomeChoice(game);
    GuildWarHomeSelectPopup& choice = *GuildWarHomeSelectPopup::layer;
    // Each region of the data has a cell, even one that cannot be chosen as a home.
    ASSERT_EQ(choice.getRows().size(), DataLoader::getInstance()->warRegionList.size());
    // The offset is in seconds and localHours takes whole hours: 32400 / 3600 = 9.
    const auto hours = warPayout::localHours(static_cast<int>(AUtil::time_offset() / 3600));
    EXPECT_EQ(game.text("info1", &choice),
              formatText(text("##WarRewardDesc1"), {hours[0], hours[1], hours[2], hours[3], hours[4], hours[5]}));
    EXPECT_EQ(game.text("fameText1", homeCell(harbor).widget), text("#WarReward1") + "10");
    EXPECT_EQ(game.text("fameText2", homeCell(harbor).widget), text("#WarReward2") + "50");
    EXPECT_EQ(game.text("ownText", homeCell(downtown).widget), formatText(text("#OwnMax"), {3}));
    EXPECT_EQ(game.text("label", homeCell(arena).widget), text("#SilmidoReward"));
    // The arena's cell has a label of its own and does not show the second fame line.
    EXPECT_FALSE(homeCell(arena).widget->child("fameText2")->isVisible());
    game.savePicture("guildwar-home-en");

    // A region that cannot be a home says so before anything is sent.
    tapHome(game, downtown);
    EXPECT_EQ(message(game), text("#HomeDiable"));
    game.tap("okButton");
    game.advance(0.3f);

    // The first home is free, and the question says so.
    tapHome(game, harbor);
    EXPECT_EQ(message(game), text("#SelectQ"));
    EXPECT_EQ(game.text("desc", BottomModalPopupLayer::layer), text("#OneFree"));
    game.savePicture("guildwar-home-question-en");
    game.tap("yesButton");
    // The choice closes by itself only once the server has accepted the home, so its closing is
    // what the test waits for.
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarHomeSelectPopup::layer == nullptr; }, replyLimit));
    game.advance(0.3f);
    EXPECT_EQ(game.text("homeValue", &lobby), "Harbor");
    // Choosing a home sets both fields: where the guild lives and where the player stands.
    EXPECT_EQ(MainScene::layer->guildSummary.warHomeRegion, harbor);
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, harbor);
    game.savePicture("guildwar-home-chosen-en");

    // The home it is already asks nothing; another costs skulls, which the player lacks at first.
    openHomeChoice(game);
    // Tapped directly, because tapHome would wait for a popup that must not come. Half a second
    // gives a wrong one time to appear.
    game.tap(homeCell(harbor).widget);
    game.advance(0.5f);
    EXPECT_EQ(BottomModalPopupLayer::layer, nullptr);
    tapHome(game, chinatown);
    EXPECT_EQ(message(game), text("#SelectQ"));
    EXPECT_EQ(game.text("value", BottomModalPopupLayer::layer), "1000");
    game.tap("yesButton");
    // The question just answered is a popup of the same layer, so waiting for any popup could end
    // at once. The text tells the refusal from the question.
    ASSERT_TRUE(game.advanceUntil(
        [&game] { return BottomModalPopupLayer::layer && message(game) == text("#SkullNeed"); }, replyLimit));
    game.savePicture("guildwar-home-skullneed-en");
    game.tap("okButton");
    game.advance(0.3f);
    ASSERT_NE(GuildWarHomeSelectPopup::layer, nullptr) << "a refusal keeps the choice open";
    EXPECT_EQ(MainScene::layer->guildSummary.warHomeRegion, harbor);

    // Enough for the price of 1000, with 1500 - 1000 = 500 left for the check at the end. The
    // choice is still open from the refusal, so the cell can be tapped again.
    onTheServer(game, "UPDATE players SET skull = 1500 WHERE name = 'Vito'");
    tapHome(game, chinatown);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarHomeSelectPopup::layer == nullptr; }, replyLimit));
    game.advance(0.3f);
    EXPECT_EQ(game.text("homeValue", &lobby), "Chinatown");
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 500);
}

TEST(WarListsJourney, TheRegionListsShowTheLeaguesHoldersAndTheMapsListMovesThePlayer)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, harbor);

    // The lobby's list shows every region, the player's own included, and moves nobody.
    std::optional<std::tuple<int, int, int>> moved;
    std::optional<std::pair<int, int>> entered;
    // The hooks only record their arguments, so no move is answered until the test calls
    // moveAnswered itself. As long as moved and entered are empty, no cell has asked for a move.
    GuildWarRegionPopup::moveRegion = [&moved](int from, int to, int league) { moved = {from, to, league}; };
    GuildWarRegionPopup::enterArena = [&entered](int from, int league) { entered = {from, league}; };
    openList<GuildWarRegionPopup>(game, "regionButton");
    GuildWarRegionPopup* list = GuildWarRegionPopup::layer;
    // One popup class serves both the lobby's list and the map's; the address of its list
    // description tells which one is open.
    EXPECT_EQ(&list->getList(), &regionLists::conquest);
    ASSERT_EQ(list->getRows().size(), DataLoader::getInstance()->warRegionList.size());
    ASSERT_NE(list->rowOf(harbor), nullptr);
    // The built-in guilds start the season in their regions, at full vital; the arena lists the league's best three.
    const GuildWarRegionPopup::Container& held = *list->rowOf(downtown);
    ASSERT_FALSE(held.holders.empty());
    EXPECT_NE(cellText(game, held, "gname"), "-");
    EXPECT_EQ(cellText(game, held, "name1"), training::shownName(held.holders[0].name, held.holders[0].uid));
    EXPECT_EQ(cellText(game, held, "vitalValue"), "100%");
    const GuildWarRegionPopup::Container& top = *list->rowOf(arena);
    ASSERT_FALSE(top.holders.empty()) << "the built-in guilds were paid since the season began";
    // Only the place in front of the name is compared, since this test does not settle which
    // fighter leads.
    EXPECT_EQ(cellText(game, top, "name1").substr(0, 3), "1. ");
    EXPECT_EQ(cellText(game, *list->rowOf(chinatown), "gname"), "-") << "a free region";
    EXPECT_EQ(cellText(game, *list->rowOf(chinatown), "vitalValue"), "0%");
    EXPECT_FALSE(list->rowOf(harbor)->widget->child("name3")->isVisible()) << "Harbor has two holder places";
    game.savePicture("guildwar-conquest-en");
    game.tap(list->rowOf(chinatown)->widget);
    game.advance(0.3f);
    EXPECT_FALSE(moved.has_value());
    EXPECT_EQ(GuildWarRegionPopup::layer, list);
    game.tap(findNamed(list, "closeButton"));
    game.advance(0.3f);

    // The map's list leaves out the region the player stands in; a cell moves the player there.
    lobby.getListNode()->addChild(GuildWarReadyPopup::screens[GuildWarReadyPopup::regionScreen](),
                                  GuildWarReadyPopup::screenZ);
    // The popup alone is not enough to wait for: its scroll node has to be visible too before the
    // rows are read.
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarRegionPopup::layer && GuildWarRegionPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.advance(0.3f);
    list = GuildWarRegionPopup::layer;
    EXPECT_EQ(list->rowOf(harbor), nullptr);
    EXPECT_EQ(list->getRows().size(), DataLoader::getInstance()->warRegionList.size() - 1);
    game.savePicture("guildwar-regions-en");
    game.tap(list->rowOf(chinatown)->widget);
    game.advance(0.3f);
    ASSERT_TRUE(moved.has_value());
    // From, to and league, the last being 2 because the guild is in no league yet.
    EXPECT_EQ(*moved, std::make_tuple(harbor, chinatown, 2));
    EXPECT_EQ(GuildWarRegionPopup::layer, nullptr);
    EXPECT_NE(MainScene::layer->getChildByTag(loadingTag), nullptr) << "the channel's answer takes the indicator";
    // The client moves the player before the answer is in, so a refusal has to put the old region
    // back, as the next call shows.
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, chinatown);
    // Refused, the player stays in the region whose screen is still shown.
    GuildWarRegionPopup::moveAnswered(false);
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, harbor);
    // With the hook in the channel's place nothing else takes the indicator away, so the test does
    // it before it goes on.
    MainScene::layer->removeChildByTag(loadingTag);

    // The list is opened anew, since the tap on a cell closed it. The refused move left the player
    // in Harbor, which is therefore the region the arena is entered from.
    lobby.getListNode()->addChild(GuildWarReadyPopup::screens[GuildWarReadyPopup::regionScreen](),
                                  GuildWarReadyPopup::screenZ);
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarRegionPopup::layer && GuildWarRegionPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.tap(GuildWarRegionPopup::layer->rowOf(arena)->widget);
    game.advance(0.3f);
    ASSERT_TRUE(entered.has_value());
    // The arena goes through its own hook, which gets no target region, only where the player
    // comes from and the league.
    EXPECT_EQ(*entered, std::make_pair(harbor, 2));
    GuildWarRegionPopup::moveAnswered(true);
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, arena);
    MainScene::layer->removeChildByTag(loadingTag);
    // The hooks are static and hold references to this test's locals, so they are emptied before
    // those go out of scope.
    GuildWarRegionPopup::moveRegion = {};
    GuildWarRegionPopup::enterArena = {};
}

TEST(WarListsJourney, ARegionsLogPagesThroughItsLinesAndStopsAtTheFirstEmptyPage)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, harbor);
    // Twenty-five attacks on Harbor, the newest last: a page holds twenty.
    for (int i = 1; i <= 25; ++i)
        onTheServer(game,
                    "INSERT INTO war_log (world, league, region, season, packet, name, gname, created) SELECT world, "
                    "2, ?, season, ?, ?, 'Dock Dogs', ? FROM war_worlds",
                    {std::int64_t{harbor}, std::string(i % 2 ? R"({"p":9101})" : R"({"p":9102,"succ":1})"),
                     "Rival " + std::to_string(i), game.now() / 1000 - std::int64_t{60} * (26 - i)});

    // The button opens the log of the home region, so the attacks had to be on Harbor and written
    // before this tap.
    openList<GuildWarRegionHistoryPopup>(game, "homeHistoryButton");
    GuildWarRegionHistoryPopup& log = *GuildWarRegionHistoryPopup::layer;
    auto* back = static_cast<engine::Button*>(findNamed(&log, "leftButton"));
    auto* forward = static_cast<engine::Button*>(findNamed(&log, "rightButton"));
    // The first page is full with twenty of the twenty-five lines, which leaves five for the next.
    ASSERT_EQ(log.history.size(), 20U);
    // Attack i is dated 26 - i minutes back: number 25 is one minute old and leads the list,
    // number 1 is twenty-five minutes old and ends it.
    EXPECT_EQ(game.text("name", log.getRows()[0]->widget), "Rival 25");
    // Odd numbers were written with packet 9101 and even ones with 9102, so the line of number 25
    // carries the text that belongs to 9101.
    EXPECT_EQ(game.text("ret", log.getRows()[0]->widget), text("IO_War_B_Attack"));
    EXPECT_EQ(game.text("day", log.getRows()[0]->widget), GameMaster::toStringTimeLeft(1));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    game.savePicture("guildwar-regionlog-pages-en");

    // Pages count from 0, and 25 lines make 20, 5 and 0. A short page does not close the way
    // forward: page 1 with its five lines leaves it open, and only the empty page 2 shuts it.
    // Stepping back to page 1 opens it again.
    const struct {
        engine::Button* button;
        int page;
        std::size_t lines;
        bool backOpen, forwardOpen;
    } steps[] = {{forward, 1, 5, true, true}, {forward, 2, 0, true, false}, {back, 1, 5, true, true}};
    for (const auto& step : steps) {
        game.tap(step.button);
        waitForAnswer(game, log.getListNode());
        EXPECT_EQ(log.page, step.page);
        EXPECT_EQ(log.history.size(), step.lines) << step.page;
        EXPECT_EQ(back->isEnabled(), step.backOpen) << step.page;
        EXPECT_EQ(forward->isEnabled(), step.forwardOpen) << step.page;
        EXPECT_EQ(findNamed(&log, "noData")->isVisible(), step.lines == 0) << step.page;
    }
    // The last of the five lines on page 1 is the oldest attack of all.
    EXPECT_EQ(game.text("name", log.getRows()[4]->widget), "Rival 1");
    game.savePicture("guildwar-regionlog-lastpage-en");
}

TEST(WarListsJourney, RulesRankingsAndLegendsShowTheBuiltInsAndThePlayersOwnLine)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, harbor);

    // The rules name the device's payout hours, and a reward row pays a player and a guild's members.
    game.tap("rewardButton");
    // The rules come up in a popup class shared with the league, so its own layer is the one to
    // wait for.
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPRuleRewardLayer::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    const auto hours = warPayout::localHours(static_cast<int>(AUtil::time_offset() / 3600));
    EXPECT_EQ(game.text("ruleDesc", BottomPvPRuleRewardLayer::layer),
              formatText(text("##WarRewardDesc2"), {hours[0], hours[1], hours[2], hours[3], hours[4], hours[5]}));
    const stPvPReward& first = DataLoader::getInstance()->pvpRewardList.front();
    const auto& row = *BottomPvPRuleRewardLayer::vContainer.front();
    // The two columns differ by one rewardGem: with 500 the first shows 2 * 500 + 2000 = 3000 and
    // the second 500 + 2000 = 2500.
    EXPECT_EQ(row.value->getString(), GameMaster::toStringCommaEx(2 * first.rewardGem + 2000));
    EXPECT_EQ(row.value2->getString(), GameMaster::toStringCommaEx(first.rewardGem + 2000));
    game.savePicture("guildwar-rules-en");
    game.tap(findNamed(BottomPvPRuleRewardLayer::layer, "closeButton"));
    game.advance(0.3f);

    // The player holds Chinatown from now on; a payout later the player is ranked among the built-in fighters.
    onTheServer(game,
                "INSERT INTO war_holders (world, league, region, uid, guid, since) SELECT world, 2, ?, "
                "(SELECT uid FROM players WHERE name = 'Vito'), ?, ? FROM war_worlds",
                {std::int64_t{chinatown}, std::int64_t{MainScene::layer->guildSummary.guid}, game.now() / 1000});
    // The holder is written before the clock moves, so that the payouts passed on the way find the
    // player in place. The clock counts milliseconds, while the since column above takes seconds,
    // hence its division by 1000.
    game.jumpClock(3 * hourMs);
    game.advance(0.5f);

    openList<GuildTrainListPopup>(game, "rankButton");
    GuildTrainListPopup& ranking = *GuildTrainListPopup::layer;
    EXPECT_EQ(ranking.getLeague(), 2) << "a guild in no league fights in league 2";
    EXPECT_EQ(game.text("myName", &ranking), "Vito");
    EXPECT_TRUE(findNamed(&ranking, "infoPanel")->isVisible()) << "the player's line over the player's league";
    const auto& players = ranking.getRows();
    ASSERT_GT(players.size(), 1U);
    // Built-in fighters have negative uids, which tells them from players.
    EXPECT_LT(players.front().uid, 0) << "built-in fighters fill the ranking";
    // Kept as a measure for later: after the season's end its legend must have more than this.
    const std::int64_t leading = players.front().value;
    // The player's line is checked against the player's own row in the ranking, found by name
    // because its place is not fixed.
    const auto own = std::ranges::find_if(players, [](const stTrainListRow& r) { return r.name == "Vito"; });
    ASSERT_NE(own, players.end());
    EXPECT_EQ(game.text("myRank", &ranking), std::to_string(own->rank));
    EXPECT_EQ(game.text("myValue", &ranking), GameMaster::toStringCommaEx(own->value));
    game.savePicture("guildwar-ranking-en");
    // In the players' tab the line goes away by itself, so its texts had to be read before this
    // wait.
    game.advance(2.5f);
    EXPECT_FALSE(findNamed(&ranking, "infoPanel")->isVisible()) << "the line flashes for two seconds";

    // The first two menu buttons switch between fighters and guilds; the third, used further down,
    // picks a league.
    game.tap("topMenu/menu2");
    waitForAnswer(game, ranking.getListNode());
    EXPECT_EQ(ranking.getMode(), GuildTrainListPopup::guilds);
    EXPECT_TRUE(findNamed(&ranking, "infoPanel")->isVisible()) << "the guild's line stays";
    EXPECT_EQ(game.text("myName", &ranking), "Family");
    EXPECT_FALSE(findNamed(&ranking, "menu3")->isVisible()) << "the guilds' tab has no league buttons";
    const auto& guilds = ranking.getRows();
    const auto ownGuild = std::ranges::find_if(guilds, [](const stTrainListRow& r) { return r.gname == "Family"; });
    ASSERT_NE(ownGuild, guilds.end());
    EXPECT_GT(guilds.size(), 1U);
    EXPECT_EQ(game.text("myRank", &ranking), std::to_string(ownGuild->rank));
    // The lobby's field is filled by the guilds' ranking, so it holds this rank only once that tab
    // has been answered.
    EXPECT_EQ(lobby.guildRank, ownGuild->rank) << "the lobby learns the guild's rank";
    // A guild's row has no fighter to name, so the name field is hidden.
    EXPECT_FALSE(GuildTrainListPopup::vContainer.front()->name->isVisible());
    game.savePicture("guildwar-ranking-guilds-en");

    // Back to the players' tab first, because the guilds' tab hides the league button tapped next.
    game.tap("topMenu/menu1");
    waitForAnswer(game, ranking.getListNode());
    game.tap("topMenu/menu3");
    waitForAnswer(game, ranking.getListNode());
    EXPECT_EQ(ranking.getLeague(), 1);
    EXPECT_FALSE(findNamed(&ranking, "infoPanel")->isVisible()) << "another league's ranking hides the line";
    EXPECT_FALSE(ranking.getRows().empty()) << "built-in guilds fight in every league";
    game.tap(findNamed(&ranking, "closeButton"));
    game.advance(0.3f);

    // Sunday ends the season: its best fighter and guild of each league become its legends.
    game.jumpClock(7 * 24 * hourMs);
    game.advance(0.5f);
    // The legends use the same popup class as the ranking, opened by another button, so the same
    // helpers and rows serve here.
    openList<GuildTrainListPopup>(game, "legendButton");
    GuildTrainListPopup& legends = *GuildTrainListPopup::layer;
    // Seven days hold exactly one Sunday, whatever day the clock started on, so one season has
    // ended and the league shown has one legend.
    ASSERT_EQ(legends.getRows().size(), 1U);
    const stTrainListRow& best = legends.getRows().front();
    EXPECT_GT(best.leaqueNo, 0);
    // In a legend's row the place of the rank is taken by the number in leaqueNo. It is passed
    // twice: once to choose the English ending, once to be filled into the text.
    EXPECT_EQ(game.text("rank", GuildTrainListPopup::vContainer.front()->widget),
              formatText(AUtil::formatEnglishSt(text("#LeagueNo"), best.leaqueNo), {best.leaqueNo}));
    EXPECT_FALSE(best.name.empty());
    EXPECT_GT(best.value, leading) << "the season's last payouts count for it, though settled in the next";
    game.savePicture("guildwar-legends-en");
    game.tap("topMenu/menu2");
    waitForAnswer(game, legends.getListNode());
    ASSERT_EQ(legends.getRows().size(), 1U);
    // A guild's legend has a guild name but no fighter's name, the reverse of what the players'
    // tab has to show.
    EXPECT_TRUE(legends.getRows().front().name.empty());
    EXPECT_FALSE(legends.getRows().front().gname.empty());
    game.savePicture("guildwar-legends-guilds-en");
}

/// Opens the home choice, the conquest list and the ranking in a language, each leaving its picture.
void openTheListsIn(GameDriver::Speaks language, const std::string& suffix)
{
    GameDriver game({750, 1334}, language, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    // This driver is started with a language and not with a prepared player, so the rebirth the
    // other journeys get from Player is set by hand, before the war lobby is opened.
    UserDataManager::getInstance()->rebirth.set(1);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, harbor);
    openHomeChoice(game);
    // Korean keeps the layout's own text, which names Korea's hours.
    if (language == GameDriver::Speaks::Korean) {
        // At an offset of nine hours the last payout falls on 15 + 9 = 24, which is the hour
        // looked for here.
        EXPECT_NE(game.text("info1", GuildWarHomeSelectPopup::layer).find("24시"), std::string::npos);
    }
    game.savePicture("guildwar-home-" + suffix);
    // Each list is closed again before the next is opened, as the buttons that open them belong to
    // the lobby underneath.
    game.tap(findNamed(GuildWarHomeSelectPopup::layer, "closeButton"));
    game.advance(0.3f);
    openList<GuildWarRegionPopup>(game, "regionButton");
    game.savePicture("guildwar-conquest-" + suffix);
    game.tap(findNamed(GuildWarRegionPopup::layer, "closeButton"));
    game.advance(0.3f);
    openList<GuildTrainListPopup>(game, "rankButton");
    game.savePicture("guildwar-ranking-" + suffix);
}

TEST(WarListsJourney, TheHomeChoiceAndTheListsFitRussian)
{
    openTheListsIn(GameDriver::Speaks::Russian, "ru");
}

TEST(WarListsJourney, TheHomeChoiceAndTheListsFitKorean)
{
    openTheListsIn(GameDriver::Speaks::Korean, "ko");
}
