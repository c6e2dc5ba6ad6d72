/*
 * Plays the group league through the real screens against a local server: catching up with fights
 * counted elsewhere, spending a group heart, losing a fight, and standing on different screen
 * shapes. GameDriver taps buttons by name and advances the game's time, while the tests read the
 * outcome from the screens' static layer pointers, leagues::group.standing() and UserDataManager.
 * Answers come in while the game advances, so a step that needs one waits for it with
 * advanceUntil. The first test depends on its order: two losses reach the server, the local count
 * goes back to zero, and reopening the tab then uncovers the gap.
 */
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "league/BottomGroupInGameLayer.h"
#include "league/BottomPvPMainLayer.h"
#include "league/MainBottomPvPLayer.h"
#include "net/wire/Envelope.h"
#include "server/Config.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

#include <algorithm>

using test::GameDriver;

namespace {

// Limits handed to advanceUntil: a server's answer has to come within the first, a whole fight has
// to play out within the second.
constexpr float replyLimit = 15;
constexpr float fightLimit = 300;
// The journey writes this price into the HeartFullSet entry, so that the sums it expects do not
// hang on the game's data.
constexpr int refillPrice = 100;
constexpr int groupGangsters = 50;
// The request that opens a group fight and the one that reports its result, as plain numbers;
// heard() turns them into wire numbers.
constexpr int fightRequest = 2206;
constexpr int resultRequest = 2207;
/// The height on screen, above the tab bar, where the league tab's list shows a card whole.
constexpr float listMiddle = 450;

/// Fifty raw recruits: enough to enter the group league, too weak to win there.
test::Player recruits()
{
    test::Player player;
    // 500 gems pay the 400 that catching up costs and leave the 100 checked afterwards.
    player.rebirths(1).name("Vinnie").gems(500).round(40);
    for (int id = 100010001; id < 100010001 + groupGangsters; ++id)
        player.gangster(id, 1, 0);
    return player;
}

// Call it once the tab stands: a mode without a card gives null, and the callers use the node at
// once.
engine::Node* card(int mode)
{
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

int heard(const GameDriver& game, int request)
{
    const auto requests = game.requestsHeard();
    // The entries carry the wire number first, so the plain request number is converted before it
    // is compared.
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [request](const auto& entry) {
        return entry.first == wire::wireNumber(request);
    }));
}

/// Plays two group fights on the server as another device of the player would, leaving this one behind.
void fightTwiceElsewhere(GameDriver& game)
{
    // Also the sign that the answer came: a refusal or an empty list leaves it 0, and the wait
    // below then fails at its limit.
    int uid = 0;
    sendRequest(leagues::group.request(LeagueDescriptor::lobby), {},
                [&uid](int, bool ok, const engine::ValueMap& reply) {
                    const std::vector<stPvPPlayer> opponents = readPvPPlayers(reply);
                    if (ok && !opponents.empty())
                        uid = static_cast<int>(opponents.front().uid);
                });
    ASSERT_TRUE(game.advanceUntil([&uid] { return uid != 0; }, replyLimit));
    // A fight is opened with the count before it and reported with the count after it: 0 and 1 in
    // the first round, 1 and 2 in the second. A ret of 0 reports each as lost, which makes two of
    // the three losses the journey ends with.
    for (int counting = 1; counting <= 2; ++counting) {
        bool answered = false;
        sendRequest(fightRequest, {{"uid2", uid}, {"rev", 0}, {"counting", counting - 1}},
                    [&answered](int, bool, const engine::ValueMap&) { answered = true; });
        // The result may only follow once the fight's own answer is in. The flag rises on a
        // refusal too; the caller's wait for a count of 2 shows that both fights counted.
        ASSERT_TRUE(game.advanceUntil([&answered] { return answered; }, replyLimit));
        answered = false;
        sendRequest(resultRequest, {{"ret", 0}, {"uid2", uid}, {"groupCounting", counting}},
                    [&answered](int, bool, const engine::ValueMap&) { answered = true; });
        ASSERT_TRUE(game.advanceUntil([&answered] { return answered; }, replyLimit));
    }
}

} // namespace

TEST(GroupJourney, CatchingUpPaysGemsAndALostFightCountsOnWithoutTouchingThePvPHearts)
{
    GameDriver game(recruits(), GameDriver::Network::LocalServer);
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    DataLoader::getInstance()->getEtcData(systemKey::HeartFullSet)->buyGem.set(refillPrice);

    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    fightTwiceElsewhere(game);
    // An ASSERT that fails inside the helper leaves only the helper, so the test has to ask here
    // whether to stop.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // The server now holds two fights and this device none; that gap of two is what the popup
    // charges for.
    user->setGroupCounting(0);
    // The tab's next opening brings the server's count.
    game.tap("bottomMenu1");
    game.tap("bottomMenu5");
    // A visible tab could still show the old standing, so the wait is for the count itself.
    ASSERT_TRUE(game.advanceUntil([] { return leagues::group.standing().counting == 2; }, replyLimit));
    game.advance(0.5f);
    // The group card stands below the fold.
    game.drag(card(leagueMode::pvp)->getParent(), {0, 500}, 0.5f);
    game.advance(1);
    game.savePicture("league-group-card");

    game.tap(card(leagueMode::group)->child("descPlace/enterButton"));
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopup2Layer::layer, nullptr);
    // Two fights behind at a base price of 100: 100 x 2 x 2 = 400.
    EXPECT_EQ(game.text("value"), "400");
    game.savePicture("league-group-catch-up");
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomPvPMainLayer::of(leagues::group) && !LeagueLists::vPvPPlayer.of(leagueMode::group).empty(); },
        replyLimit));
    EXPECT_EQ(user->getGem(), 100);
    // Paying lifts the local count from 0 to the server's 2, so the next fight is the third.
    EXPECT_EQ(user->getGroupCounting(), 2);
    game.advance(0.5f);
    EXPECT_EQ(game.text("titleBack/titleText"), "Group League");
    game.savePicture("league-group-lobby");

    // The strongest opponent stands first.
    const int fetchesBefore = heard(game, fightRequest);
    game.tap(BottomPvPMainLayer::vContainer.front()->fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomGroupInGameLayer::layer && BottomGroupInGameLayer::layer->isVisible(); }, replyLimit));
    EXPECT_EQ(heard(game, fightRequest), fetchesBefore + 1);
    EXPECT_EQ(user->getHeartGroupCount(), 4);
    EXPECT_EQ(user->getHeartCount(), 5);
    // The lobby is hidden, not removed: of() still finds it, and it shows again after the fight.
    EXPECT_FALSE(BottomPvPMainLayer::of(leagues::group)->isVisible());
    game.advance(2);
    game.savePicture("league-group-fight");

    // Back asks once; no leaves the fight and the lobby as they were.
    game.back();
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), textOf("#RankGiveup"));
    // The give-up button under the question asks nothing more.
    const BottomModalPopupLayer* question = BottomModalPopupLayer::layer;
    BottomGroupInGameLayer::layer->touchCloseButton();
    // The same pointer as before means that no second popup took the question's place.
    EXPECT_EQ(BottomModalPopupLayer::layer, question);
    game.savePicture("league-group-give-up");
    // The search starts at the popup, so that it finds the popup's own button of this name.
    game.tap(game.find("closeButton", BottomModalPopupLayer::layer));
    game.advance(0.5f);
    ASSERT_NE(BottomGroupInGameLayer::layer, nullptr);
    ASSERT_NE(BottomPvPMainLayer::of(leagues::group), nullptr);

    // The fight's static pointer turns null once its layer is gone. The standing waits for the
    // server's answer to the result, hence a second wait.
    ASSERT_TRUE(game.advanceUntil([] { return !BottomGroupInGameLayer::layer; }, fightLimit));
    ASSERT_TRUE(game.advanceUntil([] { return leagues::group.standing().lose == 3; }, replyLimit));
    // Two reports from fightTwiceElsewhere and one from this fight; the refused question about
    // giving up added none.
    EXPECT_EQ(heard(game, resultRequest), 3);
    EXPECT_EQ(user->getGroupCounting(), 3);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), textOf("#RankFailTitle"));
    EXPECT_EQ(user->getHeartCount(), 5);
    EXPECT_EQ(user->getHeartGroupCount(), 4);
    game.advance(0.5f);
    game.savePicture("league-group-lost");
    game.tap("okButton");
    game.advance(0.5f);
    ASSERT_NE(BottomPvPMainLayer::of(leagues::group), nullptr);
    EXPECT_TRUE(BottomPvPMainLayer::of(leagues::group)->isVisible());
    EXPECT_EQ(game.text("main/leagueValue"), "0W 3L");
}

namespace {

/// The group lobby, its full-screen fight and the lost fight's result on every shape, in the device's language.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const auto& [name, frame] : test::screenShapes) {
        const std::string shape = name;
        SCOPED_TRACE(shape);
        // Built inside the loop, so that each shape gets a game of its own, with its own frame.
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        test::standNamedOnTheServer(game, replyLimit * 4);
        UserDataManager* user = UserDataManager::getInstance();
        user->setRebirth(1);
        for (int id = 100010001; id < 100010001 + groupGangsters; ++id)
            user->addGangsterData(DataLoader::getInstance()->getGangsterData(id));
        game.tap("bottomMenu5");
        ASSERT_TRUE(game.advanceUntil(
            [] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); }, replyLimit));
        game.advance(0.5f);
        // The group card stands below the fold: up into the middle of the list.
        engine::Node* enter = card(leagueMode::group)->child("descPlace/enterButton");
        // The way the button still has to rise: at a height of -50 the list is dragged by 450 + 50
        // = 500, while at 450 or above it stays where it is.
        const float below = listMiddle - enter->convertToWorldSpace({}).y;
        if (below > 0)
            game.drag(card(leagueMode::pvp), {0, below}, 0.5f);
        game.advance(1);
        game.tap(enter);
        ASSERT_TRUE(game.advanceUntil(
            [] {
                return BottomPvPMainLayer::of(leagues::group) && !LeagueLists::vPvPPlayer.of(leagueMode::group).empty();
            },
            replyLimit));
        game.advance(0.5f);
        game.savePicture("league-group-lobby-" + shape + "-" + tongue);
        game.tap(BottomPvPMainLayer::vContainer.front()->fightButton);
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomGroupInGameLayer::layer && BottomGroupInGameLayer::layer->isVisible(); }, replyLimit));
        game.advance(2);
        game.savePicture("league-group-fight-" + shape + "-" + tongue);
        // The built-in group outfights a fresh gang: the result covers the whole screen.
        ASSERT_TRUE(game.advanceUntil([] { return !BottomGroupInGameLayer::layer; }, fightLimit));
        // The fight's layer goes first and the result comes after it, so each has its own wait.
        ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
        game.advance(0.5f);
        EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), textOf("#RankFailTitle"));
        std::vector<std::string> out;
        // A bar height of 0, since this result covers the whole screen; the PvP journey passes the
        // tab bar's height for its results.
        test::standingOut(BottomModalPopupLayer::layer, 0, out);
        // An EXPECT, so that a misfit is reported while the picture is still saved and the other
        // shapes still run.
        EXPECT_TRUE(out.empty()) << "standing out: " << testing::PrintToString(out);
        game.savePicture("league-group-lost-" + shape + "-" + tongue);
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(GroupJourney, TheLobbyAndTheFightStandOnEveryShapeInEnglish)
{
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(GroupJourney, TheLobbyAndTheFightStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
