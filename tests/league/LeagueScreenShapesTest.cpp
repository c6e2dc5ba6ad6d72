#include "LeagueSteps.h"
#include "core/GameMaster.h"
#include "league/BottomPvPHistoryLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/BottomPvPLegendLayer.h"
#include "league/BottomPvPMainLayer.h"
#include "league/BottomPvPRankLayer.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueRecords.h"
#include "league/MainBottomPvPLayer.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using leaguesteps::tapOnCard;
using test::closing;
using test::GameDriver;
using test::ShapedScreen;
using test::shownLayer;

namespace {

constexpr float startLimit = 60;
constexpr float replyLimit = 15;

/// A button of a mode's card that opens `Layer`, up to where it runs.
template <class Layer>
std::function<void(GameDriver&)> fromTheCard(int mode, const char* button)
{
    return [mode, button](GameDriver& game) {
        tapOnCard(game, mode, button);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_TRUE(game.advanceUntil([] { return Layer::layer && Layer::layer->isRunning(); }, replyLimit)) << button;
        game.advance(0.5f);
    };
}

/// The lists that each mode's card opens: its rules, its ranking, its legends and the player's own seasons.
void addTheCardsLists(std::vector<ShapedScreen>& screens)
{
    struct Mode {
        int mode;
        const char* name;
    };
    for (const auto& [mode, name] : {Mode{leagueMode::pvp, "league"}, Mode{leagueMode::elite, "elite"},
                                     Mode{leagueMode::group, "group"}, Mode{leagueMode::defence, "defence"}}) {
        const std::string prefix = name;
        screens.push_back({prefix + "-rules", fromTheCard<BottomPvPRuleRewardLayer>(mode, "main/icon"),
                           shownLayer<BottomPvPRuleRewardLayer>, false, closing<BottomPvPRuleRewardLayer>()});
        if (mode == leagueMode::group)
            continue;
        screens.push_back({prefix + "-ranking", fromTheCard<BottomPvPRankLayer>(mode, "descPlace/rankButton"),
                           shownLayer<BottomPvPRankLayer>, false, closing<BottomPvPRankLayer>()});
        screens.push_back({prefix + "-legends", fromTheCard<BottomPvPLegendLayer>(mode, "descPlace/legendButton"),
                           shownLayer<BottomPvPLegendLayer>, false, closing<BottomPvPLegendLayer>()});
        screens.push_back({prefix + "-my-seasons", fromTheCard<BottomPvPLegendLayer>(mode, "descPlace/myButton"),
                           shownLayer<BottomPvPLegendLayer>, false, closing<BottomPvPLegendLayer>()});
    }
}

/// The league tab, the lists of its cards, and the elite lobby with its history and its fight.
std::vector<ShapedScreen> leagueScreens()
{
    std::vector<ShapedScreen> screens{
        {"league-tab", leaguesteps::openLeagueTab, shownLayer<MainBottomPvPLayer>, false},
    };
    addTheCardsLists(screens);
    screens.push_back({"elite-lobby",
                       [](GameDriver& game) {
                           tapOnCard(game, leagueMode::elite, "descPlace/enterButton");
                           ASSERT_FALSE(testing::Test::HasFatalFailure());
                           ASSERT_TRUE(game.advanceUntil(
                               [] {
                                   return BottomPvPMainLayer::of(leagues::elite) &&
                                          !LeagueLists::vPvPPlayer.of(leagueMode::elite).empty();
                               },
                               replyLimit));
                           game.advance(0.5f);
                       },
                       [] { return static_cast<engine::Node*>(BottomPvPMainLayer::of(leagues::elite)); }, false});
    screens.push_back(
        {"elite-history",
         [](GameDriver& game) {
             game.tap(game.find("main/historyButton", BottomPvPMainLayer::of(leagues::elite)));
             ASSERT_TRUE(game.advanceUntil(
                 [] { return BottomPvPHistoryLayer::layer && BottomPvPHistoryLayer::layer->isRunning(); }, replyLimit));
             game.advance(0.5f);
         },
         shownLayer<BottomPvPHistoryLayer>, false, closing<BottomPvPHistoryLayer>()});
    screens.push_back(
        {"elite-fight",
         [](GameDriver& game) {
             game.tap(BottomPvPMainLayer::vContainer.front()->fightButton);
             ASSERT_TRUE(game.advanceUntil(
                 [] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); }, replyLimit));
             game.advance(2);
         },
         shownLayer<BottomPvPInGameLayer>, false});
    return screens;
}

/// Walks the league's screens on every shape in the device's language, as a player with a rebirth behind him.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame, language, GameDriver::Network::LocalServer);
        test::standNamedOnTheServer(game, startLimit);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        UserDataManager::getInstance()->setRebirth(1);
        GameMaster::pvpMedalDropProbtotal.set(0);
        // The round's banner goes before the first tap. The tab's first opening starts the world's seasons; a week
        // on the first has ended, so each league's legends hold the rival that topped it.
        game.advance(3);
        leaguesteps::openLeagueTab(game);
        game.tap("bottomMenu1");
        game.jumpClock(std::int64_t{7} * 86400 * 1000);
        game.advance(1);
        test::walkTheScreens(game, leagueScreens(), "", shape, tongue);
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(LeagueScreenShapes, TheLeaguesListsAndTheEliteLobbyStandOnEveryShapeInEnglish)
{
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(LeagueScreenShapes, TheLeaguesListsAndTheEliteLobbyStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
