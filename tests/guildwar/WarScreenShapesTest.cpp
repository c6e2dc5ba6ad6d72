/*
 * Plays through the guild war's screens on every entry of test::screenShapes, once in English and
 * once in Korean. warScreens() builds an ordered script in which an entry names a screen, opens
 * it, tells where its node is found and, for some, how to leave it; walkTheScreens() starts a
 * game, brings it to the lobby and hands the script to the driver. The order counts, because an
 * entry without a leaving step stays up as the ground for the next ones, and later entries build
 * on what earlier ones did, such as the region entered or the fight given up. Checks on the logs
 * run inside the opening and leaving steps, while their screen is up.
 */
#include "GuildSteps.h"
#include "WarSteps.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "guildwar/GuildTrainHistoryPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarHomeSelectPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "guildwar/GuildWarSMainPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/BottomRealInGameLayer.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace guildsteps;
using namespace warsteps;
using test::GameDriver;

namespace {

/// A region that nobody holds when the world starts: the guild's home.
constexpr int freeRegion = 2;
/// A region that a built-in guild holds, whose defenders fill the fight.
constexpr int heldRegion = 1;
// The region list carries a row with this id too, but tapping it leads to the arena instead of to
// a region's map.
constexpr int arenaRegion = 9999;
// The bound for waits on the war fight to come up and on fights to end; answers that need no fight
// are given replyLimit.
constexpr float fightLimit = 300;
// Seven days are 604,800,000 ms. A jump of a whole week crosses a Sunday whatever day the game's
// clock stands on.
constexpr std::int64_t weekMs = std::int64_t{7} * 24 * 3600 * 1000;

using WarScreen = test::ShapedScreen;

// Builds an opening step for a popup that needs nothing but openList. The step keeps the pointer
// and not a copy of the text, so button must outlive it, as a string literal does.
template <class Popup>
std::function<void(GameDriver&)> opening(const char* button)
{
    return [button](GameDriver& game) { openList<Popup>(game, button); };
}

// Builds a leaving step for a popup class that has a static layer pointer and a node named
// closeButton. The popup counts as closed once that pointer is null again, and not when the tap
// has been made.
template <class Popup>
std::function<void(GameDriver&)> closing()
{
    return [](GameDriver& game) {
        game.tap(findNamed(Popup::layer, "closeButton"));
        // A fatal assertion returns from the enclosing function only, here the lambda, so a popup
        // that stays open skips the pause below but does not by itself end the walk.
        ASSERT_TRUE(playUntil(
            game, [] { return Popup::layer == nullptr; }, replyLimit));
        game.advance(0.3f);
    };
}

/// A channel screen's log is never a bare box: with no line in it yet, it says so in the line's place, and a line
/// takes that away.
void expectTheLogToSaySomething(const engine::Node* screen, const channelScreen::StatusLog& log)
{
    const engine::Node* note = test::namedUnder(screen, "noLog");
    ASSERT_NE(note, nullptr) << "the empty log says nothing";
    // Checked both ways: the note has to show at zero lines and has to be hidden from the first
    // line on.
    EXPECT_EQ(note->isVisible(), log.lineCount() == 0);
    // A hidden note's place does not matter. A visible one must have its centre within the log's
    // box on the screen.
    if (note->isVisible()) {
        const engine::Rect box = test::screenBox(note);
        EXPECT_TRUE(test::screenBox(log.view()).contains(box.center())) << "the note stands outside the log";
    }
}

// Runs on entering the map and again after the move to another region, since the log and the
// captives are to be right in both places. GuildWarPopup::layer must be up, as it is used without
// a check.
void expectTheMapsLogToSaySomething()
{
    expectTheLogToSaySomething(GuildWarPopup::layer, GuildWarPopup::layer->getLog());
    // Nor is the region's captive box: empty, it says that nobody is held there.
    const engine::Node* note = test::namedUnder(GuildWarPopup::layer, "noCaptive");
    ASSERT_NE(note, nullptr) << "the empty captive box says nothing";
    // An equality again: the note must also be gone as soon as somebody is held.
    EXPECT_EQ(note->isVisible(), GuildWarPopup::layer->getCaptives().empty());
}

/// The map's region list moves the player to the region that a built-in guild holds, up to its holders.
void moveToTheHeldRegion(GameDriver& game)
{
    // This serves as the leaving step of the "regions" entry: choosing a row takes the place of
    // the close button. The "fight" entry that follows attacks in the region reached here, so the
    // wait asks for holders to be listed and for the loading node to be gone.
    ASSERT_NE(GuildWarRegionPopup::layer->rowOf(heldRegion), nullptr);
    game.tap(GuildWarRegionPopup::layer->rowOf(heldRegion)->widget);
    ASSERT_TRUE(playUntil(
        game,
        [] { return !GuildWarPopup::layer->getHolders().empty() && !MainScene::layer->getChildByTag(loadingTag); },
        replyLimit));
    game.advance(0.5f);
    expectTheMapsLogToSaySomething();
}

/// Every war screen in the order a player meets them: the lobby's lists, the map and its fight, the arena and its
/// history, and the legends of a season gone.
std::vector<WarScreen> warScreens()
{
    // The lobby's opening step is empty because walkTheScreens() has opened the lobby before the
    // script starts. It has no leaving step either, as the lists after it are opened from there.
    return {
        {"lobby", [](GameDriver&) {}, [] { return static_cast<engine::Node*>(GuildWarReadyPopup::layer); }, false},
        {"home", openHomeChoice, [] { return static_cast<engine::Node*>(GuildWarHomeSelectPopup::layer); }, false,
         closing<GuildWarHomeSelectPopup>()},
        {"conquest", opening<GuildWarRegionPopup>("regionButton"),
         [] { return static_cast<engine::Node*>(GuildWarRegionPopup::layer); }, false, closing<GuildWarRegionPopup>()},
        {"ranking", opening<GuildTrainListPopup>("rankButton"),
         [] { return static_cast<engine::Node*>(GuildTrainListPopup::layer); }, false, closing<GuildTrainListPopup>()},
        {"shop",
         [](GameDriver& game) {
             game.tap("shopButton");
             // The layer alone is not enough: the step goes on once the scroll node shows too. The
             // pointer is tested first, so the second half is not reached while there is no layer.
             ASSERT_TRUE(playUntil(
                 game,
                 [] { return GuildWarShopPopup::layer && GuildWarShopPopup::layer->getScrollNode()->isVisible(); },
                 replyLimit));
             game.advance(0.5f);
         },
         [] { return static_cast<engine::Node*>(GuildWarShopPopup::layer); }, false, closing<GuildWarShopPopup>()},
        {"rules",
         [](GameDriver& game) {
             game.tap("rewardButton");
             ASSERT_TRUE(playUntil(
                 game, [] { return BottomPvPRuleRewardLayer::layer != nullptr; }, replyLimit));
             game.advance(0.5f);
         },
         [] { return static_cast<engine::Node*>(BottomPvPRuleRewardLayer::layer); }, false,
         closing<BottomPvPRuleRewardLayer>()},
        {"map",
         [](GameDriver& game) {
             enterTheMap(game);
             // An assertion that fails inside enterTheMap ends that helper only. Without this
             // check the next line could go through a null GuildWarPopup::layer.
             ASSERT_FALSE(testing::Test::HasFatalFailure());
             expectTheMapsLogToSaySomething();
         },
         [] { return static_cast<engine::Node*>(GuildWarPopup::layer); }, false},
        {"regions",
         [](GameDriver& game) {
             // The same popup class as in "conquest", but opened from the map, where a tap on a
             // row moves the player.
             openTheRegionList(game);
             game.advance(0.3f);
         },
         [] { return static_cast<engine::Node*>(GuildWarRegionPopup::layer); }, false, moveToTheHeldRegion},
        {"fight",
         [](GameDriver& game) {
             // The attack button belongs to the map's layer, which is why "map" has no leaving
             // step: this entry and "regionlog" both start from it.
             game.tap(GuildWarPopup::layer->getAttackButton());
             ASSERT_TRUE(waitForTheWarFight(game, fightLimit, std::chrono::milliseconds(4)));
             game.advance(2);
         },
         [] { return static_cast<engine::Node*>(GuildWarInGameLayer::layer); }, true},
        {"result",
         [](GameDriver& game) {
             // Undecided when the time is up, the fight counts as lost.
             ActionLayer::layer->startWarComplete();
             // The result comes up some time after the call above, so the wait is given the long
             // bound.
             ASSERT_TRUE(playUntil(
                 game, [] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
             game.advance(1);
         },
         [] { return static_cast<engine::Node*>(GuildWarResultFullPopup::layer); }, true,
         [](GameDriver& game) {
             game.tap(findNamed(GuildWarResultFullPopup::layer, "closeButton"));
             // Closing the result also has to bring the game back to battleMode::rounds. The next
             // entry taps a button of the map, so it must not start while the fight's mode still
             // holds.
             ASSERT_TRUE(playUntil(
                 game, [] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
             game.advance(1);
         }},
        {"regionlog",
         [](GameDriver& game) {
             game.tap(findNamed(GuildWarPopup::layer, "historyButton"));
             ASSERT_TRUE(playUntil(
                 game,
                 [] {
                     // Three conditions in this order: the layer exists, its scroll node shows and
                     // its history has at least one line. An empty history runs into the time
                     // limit and fails.
                     return GuildWarRegionHistoryPopup::layer &&
                            GuildWarRegionHistoryPopup::layer->getScrollNode()->isVisible() &&
                            !GuildWarRegionHistoryPopup::layer->history.empty();
                 },
                 replyLimit));
             game.advance(0.3f);
         },
         [] { return static_cast<engine::Node*>(GuildWarRegionHistoryPopup::layer); }, false,
         closing<GuildWarRegionHistoryPopup>()},
        {"arena",
         [](GameDriver& game) {
             openTheRegionList(game);
             ASSERT_NE(GuildWarRegionPopup::layer->rowOf(arenaRegion), nullptr);
             game.tap(GuildWarRegionPopup::layer->rowOf(arenaRegion)->widget);
             waitForTheArena(game);
             // As on the map, a failure inside waitForTheArena has to stop this step before the
             // arena's layer is used.
             ASSERT_FALSE(testing::Test::HasFatalFailure());
             expectTheLogToSaySomething(GuildWarSMainPopup::layer, GuildWarSMainPopup::layer->getLog());
         },
         [] { return static_cast<engine::Node*>(GuildWarSMainPopup::layer); }, false},
        {"arena-fight",
         [](GameDriver& game) {
             // front() has no defined result on an empty container, so this entry relies on the
             // "arena" entry having waited for the arena before it.
             game.tap(GuildWarSMainPopup::vContainer.front()->fightButton);
             ASSERT_TRUE(playUntil(
                 game, [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); },
                 replyLimit));
             game.advance(1);
         },
         [] { return static_cast<engine::Node*>(BottomRealInGameLayer::layer); }, true,
         [](GameDriver& game) {
             // Given up, the fight is one line of the history.
             game.tap(game.find("panel/closeButton", BottomRealInGameLayer::layer));
             // The close button does not end the fight by itself: a modal popup asks first, and
             // yesButton can be tapped only once that is up.
             ASSERT_TRUE(playUntil(
                 game, [] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
             game.tap("yesButton");
             ASSERT_TRUE(playUntil(
                 game, [] { return ActionLayer::gameMode == battleMode::rounds; }, fightLimit));
             // Back in the arena, its opponents come again over the channel before its buttons are free.
             waitForTheArena(game);
             // A loading node still present would mean the arena is not ready for the tap on
             // rankButton that comes next.
             ASSERT_TRUE(playUntil(
                 game, [] { return !MainScene::layer->getChildByTag(loadingTag); }, replyLimit));
         }},
        {"arena-ranking",
         [](GameDriver& game) {
             // The fight given up has ranked the player among the arena's players.
             game.tap(game.find("arenaButtons/rankButton", GuildWarSMainPopup::layer));
             // Waits for rows and not just for the popup, so a ranking that stays empty fails
             // here.
             ASSERT_TRUE(playUntil(
                 game, [] { return GuildTrainListPopup::layer && !GuildTrainListPopup::layer->getRows().empty(); },
                 replyLimit));
             game.advance(0.5f);
         },
         [] { return static_cast<engine::Node*>(GuildTrainListPopup::layer); }, false, closing<GuildTrainListPopup>()},
        {"arena-history",
         [](GameDriver& game) {
             game.tap(game.find("main/historyButton", GuildWarSMainPopup::layer));
             ASSERT_TRUE(playUntil(
                 game,
                 [] { return GuildTrainHistoryPopup::layer && !GuildTrainHistoryPopup::layer->getRows().empty(); },
                 replyLimit));
             game.advance(0.5f);
         },
         [] { return static_cast<engine::Node*>(GuildTrainHistoryPopup::layer); }, false,
         [](GameDriver& game) {
             // Two layers are closed here, the history and then the arena under it. "arena" has no
             // leaving step because the entries up to this one start from its layer.
             closing<GuildTrainHistoryPopup>()(game);
             game.tap(findNamed(GuildWarSMainPopup::layer, "closeButton"));
             ASSERT_TRUE(playUntil(
                 game, [] { return GuildWarSMainPopup::layer == nullptr; }, replyLimit));
             game.advance(0.5f);
         }},
        {"legends",
         [](GameDriver& game) {
             // Sunday ends the season: its best become its legends.
             game.jumpClock(weekMs);
             // Lets the game run for a moment at the new date before the list is asked for.
             game.advance(0.5f);
             openList<GuildTrainListPopup>(game, "legendButton");
             // openList does not check for rows here, so an empty list of legends is caught by
             // this wait.
             ASSERT_TRUE(playUntil(
                 game, [] { return !GuildTrainListPopup::layer->getRows().empty(); }, replyLimit));
         },
         [] { return static_cast<engine::Node*>(GuildTrainListPopup::layer); }, false},
    };
}

/// Walks the war's screens on one shape in the device's language, from the lobby of a guild with a home.
void walkTheScreens(const test::ScreenShape& shape, GameDriver::Speaks language, const std::string& tongue)
{
    // A game is started anew for each shape and talks to a local server.
    GameDriver game(shape.frame, language, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager::getInstance()->rebirth.set(1);
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, freeRegion);
    // Ends the walk if the lobby or the home failed; the script takes both for granted.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    test::walkTheScreens(game, warScreens(), "guildwar-", shape, tongue, true);
}

/// The war's screens on every shape.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        // Adds the shape's name to failures reported inside this round. A fatal one returns from
        // walkTheScreens() only, so the remaining shapes still get their turn.
        SCOPED_TRACE(shape.name);
        walkTheScreens(shape, language, tongue);
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(WarScreenShapes, TheWarsScreensStandOnEveryShapeInEnglish)
{
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

// Run in one process with the English test, this one would find the language already read, so the
// two need a process each.
TEST(WarScreenShapes, TheWarsScreensStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
