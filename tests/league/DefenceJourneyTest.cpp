/*
 * Plays the defence league from its card to the end of a season against a local server, and checks
 * the reward rules of the other modes too. A fight test enters the lobby, starts a fight and sets
 * the kill counter by hand instead of waiting for the battle. It then follows the outcome through
 * the popup, the player's gems and marks, the requests the server heard and the lobby's rows.
 * Waits run the game until a layer or a reply is there, so the order of taps and waits matters.
 * The closing tests repeat lobby and fight on several screen shapes in two languages.
 */
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "league/BottomDefMainLayer.h"
#include "league/BottomDefResultPopup.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/BottomPvPLegendLayer.h"
#include "league/BottomPvPRankLayer.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/LeagueDescriptor.h"
#include "league/MainBottomPvPLayer.h"
#include "net/ANetManager.h"
#include "net/wire/Envelope.h"
#include "social/RenamePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// The longest wait for a screen or a reply. The shape runs allow four times as much, 60, for
// getting the player named on the server.
constexpr float replyLimit = 15;
// Numbers as they stand in the list of requests heard, so the offset is added before comparing.
// The first is sent during a fight and on giving up, the second when a fight ends with a paid
// result.
constexpr int runningWire = 6009 + wire::requestOffset;
constexpr int resultWire = 6007 + wire::requestOffset;
// The colour of the player's own row in the lobby and in the ranking, where the row is found by
// it.
constexpr engine::Color yellow{255, 255, 0, 255};
/// A height in the middle of the league tab's cards on every screen.
constexpr float cardsMiddle = 400;

test::Player reborn()
{
    // The name matches the one the first test sends to the server, so that rows and champions can
    // be compared with it. The five gangsters have consecutive ids.
    test::Player player;
    player.rebirths(1).name("Vinnie").gems(0).round(40);
    for (int id = 100010001; id <= 100010005; ++id)
        player.gangster(id, 60, 5);
    return player;
}

// Gives the first card of the mode. Callers use the result without a null check, so the league tab
// must be open and hold a card for that mode.
engine::Node* card(int mode)
{
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

/// Taps a button of a mode's card, scrolling the cards up first when the card stands below the fold.
void tapOnCard(GameDriver& game, int mode, std::string_view path)
{
    engine::Node* button = card(mode)->child(path);
    // Heights grow upward. A button at 250 gives 400 - 250 = 150, so the cards are dragged up by
    // 150; one at 500 gives -100 and is tapped where it stands. The pause after the drag lets the
    // scroll settle, so that the tap meets the button at its final place.
    if (const float below = cardsMiddle - button->convertToWorldSpace({}).y; below > 0) {
        game.drag(card(leagueMode::pvp), {0, below}, 0.5f);
        game.advance(1);
    }
    game.tap(button);
}

// Counts over the whole list of requests, so the number adds up through a game: a second report is
// awaited as 2, not as 1 again.
std::size_t heardCount(const GameDriver& game, int wire)
{
    std::size_t count = 0;
    for (const auto& [number, session] : game.requestsHeard())
        count += number == wire ? 1 : 0;
    return count;
}

/// The battle's kill counter reaches `kills`, as when the gang takes one more attacker down.
void killUpTo(int kills)
{
    ActionLayer* battle = ActionLayer::layer;
    ASSERT_NE(battle, nullptr);
    // Stops one short and lets the battle's own handler count the last kill, so its effects run
    // once, for the target number. Kills jumped over report nothing: killUpTo(2000) on a fresh
    // fight sets 1999 and the server hears one report, not two. The assertion above ends this
    // helper when there is no battle, but not the test that called it.
    battle->defenceKills = kills - 1;
    battle->onDefenceKill();
}

/// The lobby's row of the player, or null.
/// The picture of the flag that stands in `holder`.
std::string flagOf(const engine::Node* holder)
{
    // A missing holder or picture gives a text that matches no flag, so the comparison fails with
    // a readable message instead of a crash.
    const auto* flag = holder ? holder->findChild<engine::ImageView>("flag") : nullptr;
    return flag ? flag->getTextureName() : std::string("(no flag)");
}

/// The flag every card and row of the player shows: the player's own country's, or "no country".
std::string ownFlag()
{
    const std::string country = UserDataManager::getInstance()->getCountry();
    return flagPicture(country.empty() ? "xx" : country);
}

BottomDefMainLayer::Container* ownRow()
{
    // Hidden rows do not count as listed. The pointer is borrowed from the layer's rows, so
    // callers ask again after the page has changed.
    for (const auto& row : BottomDefMainLayer::vContainer)
        if (row->widget->isVisible() && row->shown.uid == ANetManager::getInstance()->userId)
            return row.get();
    return nullptr;
}

} // namespace

TEST(DefenceJourney, AFightStoppedPast2000KillsPaysReportsAndRanksThePlayer)
{
    GameDriver game(reborn(), GameDriver::Network::LocalServer);
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    // The server knows the player by the name the naming popup once sent.
    bool named = false;
    // The callback writes to a local variable, so the test waits for it before going on. Both a
    // delivered reply and a ret of 1 are required.
    sendRequest(CommonRenamePopup::setNameRequest, {{"name", "Vinnie"}},
                [&named](int, bool ok, const engine::ValueMap& reply) { named = ok && intOf(reply, "ret") == 1; });
    ASSERT_TRUE(game.advanceUntil([&named] { return named; }, replyLimit));

    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.advance(0.5f);
    game.tap(card(leagueMode::defence)->child("descPlace/enterButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomDefMainLayer::layer && BottomDefMainLayer::layer->isRunning(); },
                                  replyLimit));
    game.advance(0.5f);
    // The state before any fight, to be compared with the rank, score and row that the same lobby
    // shows afterwards.
    EXPECT_EQ(game.text("main/backPanel/rankValue"), "Unranked");
    EXPECT_EQ(game.text("main/leagueLabel/leagueValue"), "0");
    EXPECT_EQ(ownRow(), nullptr);
    game.savePicture("defence-lobby");

    game.tap("main/backPanel/tryButton");
    // The heart goes at the tap, before the fight is ready. The count is still 4 after the result,
    // so finishing the fight takes no second one.
    EXPECT_EQ(user->getHeartDefCount(), 4);
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); },
                                  replyLimit));
    // Hidden but kept: the lobby's pointer stays set during the fight, and the lobby is visible
    // again after the result.
    EXPECT_FALSE(BottomDefMainLayer::layer->isVisible());
    game.advance(3);
    game.savePicture("defence-fight");

    // The running score goes to the server at every thousandth kill, and only then.
    killUpTo(1000);
    ASSERT_TRUE(game.advanceUntil([&game] { return heardCount(game, runningWire) == 1; }, replyLimit));
    // 999 kills further on, one short of the next thousand, so the number of reports must stay at
    // 1.
    killUpTo(1999);
    game.advance(0.5f);
    EXPECT_EQ(heardCount(game, runningWire), 1U);
    killUpTo(2000);
    ASSERT_TRUE(game.advanceUntil([&game] { return heardCount(game, runningWire) == 2; }, replyLimit));
    killUpTo(2100);
    game.advance(0.5f);
    // A kill is worth 1000 marks: 2100 x 1000 = 2,100,000.
    EXPECT_EQ(BottomPvPInGameLayer::layer->marksSoFar(), 2'100'000);

    // Past 2,000 kills, stopping keeps the score.
    game.tap("panel/closeButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#QuestionStop"));
    game.savePicture("defence-stop-question");
    // Pins the counter right before the answer, so that a kill made by the live battle while the
    // question stood cannot shift the exact amounts below.
    ActionLayer::layer->defenceKills = 2100;
    const int gems = user->getGem();
    const std::int64_t marks = user->getMarkValue();
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomDefResultPopup::layer != nullptr; }, replyLimit));
    game.advance(1.5f);
    EXPECT_EQ(game.text("popup/value"), "10");
    EXPECT_EQ(game.text("popup/value2"), "2,100,000");
    EXPECT_EQ(game.text("popup/desc"), textOf("#DefKillCount") + " : 2100");
    EXPECT_EQ(user->getGem(), gems + 10);
    EXPECT_EQ(user->getMarkValue(), marks + 2'100'000);
    EXPECT_EQ(user->getDefCounting(), 1);
    // Stopping adds no third running report; the final score goes out in the result request,
    // awaited next.
    EXPECT_EQ(heardCount(game, runningWire), 2U);
    ASSERT_TRUE(game.advanceUntil([&game] { return heardCount(game, resultWire) == 1; }, replyLimit));
    game.savePicture("defence-result");

    game.tap("popup/okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    // The new standing arrives from the server after the fight has closed, so the lobby's labels
    // are read after this wait.
    ASSERT_TRUE(game.advanceUntil([] { return leagues::defence.standing().kill == 2100; }, replyLimit));
    game.advance(1.5f);
    ASSERT_NE(BottomDefMainLayer::layer, nullptr);
    EXPECT_TRUE(BottomDefMainLayer::layer->isVisible());
    EXPECT_EQ(game.text("main/leagueLabel/leagueValue"), "2,100");
    // One built-in defender scored more: the player stands second, and the rows count from 1 through them all.
    EXPECT_EQ(game.text("main/backPanel/rankValue"), "2nd");
    const BottomDefMainLayer::Container* own = ownRow();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(game.text("value", own->widget), "2,100");
    EXPECT_EQ(game.text("name", own->widget), "Vinnie");
    EXPECT_EQ(game.text("rank", own->widget), "2");
    EXPECT_EQ(own->widget->getColor(), yellow);
    // Hidden rows are left out of the count, so a gap or a repeated rank among the visible ones
    // fails at the row where it occurs.
    int place = 0;
    for (const auto& row : BottomDefMainLayer::vContainer) {
        if (!row->widget->isVisible())
            continue;
        EXPECT_EQ(game.text("rank", row->widget), std::to_string(++place)) << game.text("name", row->widget);
    }
    EXPECT_GE(place, 6);
    // The card and the row show the one flag of the player's own.
    EXPECT_EQ(flagOf(game.find("main")), ownFlag());
    EXPECT_EQ(flagOf(own->widget), ownFlag());
    EXPECT_EQ(user->getHeartDefCount(), 4);
    // The battle returns to ordinary rounds once the defence fight is over.
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.savePicture("defence-lobby-after");

    // The ranks around the player hold the player too.
    game.tap("menu5");
    ASSERT_TRUE(game.advanceUntil([] { return BottomDefMainLayer::layer->shownPage() == BottomDefMainLayer::myTab; },
                                  replyLimit));
    game.advance(0.5f);
    // Looked up again on the new page rather than through the pointer taken before the tap.
    ASSERT_NE(ownRow(), nullptr);
    EXPECT_EQ(ownRow()->widget->getColor(), yellow);
    game.tap("closeButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomDefMainLayer::layer; }, replyLimit));

    // The defence card opens its ranking, champions, own seasons and rules.
    game.tap(card(leagueMode::defence)->child("descPlace/rankButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPRankLayer::layer && BottomPvPRankLayer::layer->isRunning(); },
                                  replyLimit));
    game.advance(0.5f);
    // Compared by address: the layer must hold the shared defence league itself, not an equal
    // copy.
    EXPECT_EQ(&BottomPvPRankLayer::layer->getLeague(), &leagues::defence);
    // The loop checks a row only if it is yellow, so without this flag it would pass when the
    // player is missing from the ranking.
    bool ranked = false;
    for (const auto& row : BottomPvPRankLayer::vContainer)
        if (row->widget->isVisible() && row->widget->getColor() == yellow) {
            ranked = true;
            EXPECT_EQ(game.text("value", row->widget), "2,100");
            EXPECT_EQ(game.text("rank", row->widget), "2");
            EXPECT_EQ(flagOf(row->widget), ownFlag());
        }
    EXPECT_TRUE(ranked);
    game.savePicture("defence-ranking");
    game.tap("closeButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPRankLayer::layer; }, replyLimit));

    // A week on, the season is over: the player is its champion and finished it second, behind a built-in defender.
    game.jumpClock(std::int64_t{7} * 86400 * 1000);
    // Two buttons of the card open the same layer with different rows. The champions show a
    // nickname, the player's own seasons a rank, so the label to check and its text vary with the
    // button.
    struct Season {
        const char* button;
        const char* picture;
        const char* second;
        const char* secondText;
    };
    for (const Season& season : {Season{"descPlace/legendButton", "defence-legend", "nickName", "Vinnie"},
                                 Season{"descPlace/myButton", "defence-my-legend", "rankValue", "2"}}) {
        SCOPED_TRACE(season.picture);
        game.tap(card(leagueMode::defence)->child(season.button));
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPLegendLayer::layer && BottomPvPLegendLayer::layer->isRunning(); }, replyLimit));
        game.advance(0.5f);
        ASSERT_FALSE(BottomPvPLegendLayer::vContainer.empty());
        engine::Node* row = BottomPvPLegendLayer::vContainer.front()->widget;
        EXPECT_EQ(game.text("leagueName", row), "Season 1");
        EXPECT_EQ(game.text(season.second, row), season.secondText);
        EXPECT_EQ(game.text("leagueValue", row), "2,100");
        game.savePicture(season.picture);
        game.tap("closeButton");
        // The next pass waits for the same static pointer, so the layer must be gone first or that
        // wait would end on the old one.
        ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPLegendLayer::layer; }, replyLimit));
    }

    game.tap(card(leagueMode::defence)->child("main/icon"));
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomPvPRuleRewardLayer::layer && BottomPvPRuleRewardLayer::layer->isRunning(); }, replyLimit));
    game.advance(0.5f);
    const auto& rewards = DataLoader::getInstance()->pvpRewardList;
    ASSERT_FALSE(rewards.empty());
    ASSERT_GE(BottomPvPRuleRewardLayer::vContainer.size(), rewards.size());
    EXPECT_EQ(game.text("rank", BottomPvPRuleRewardLayer::vContainer.front()->widget), "1");
    // Defence pays in a single column, so its rows have no second value at all.
    EXPECT_EQ(BottomPvPRuleRewardLayer::vContainer.front()->value2, nullptr);
    game.savePicture("defence-rules");
}

TEST(DefenceJourney, GivingUpAt2000KillsOrFewerPaysNothingAndCountsNoFight)
{
    GameDriver game(reborn(), GameDriver::Network::LocalServer);
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.advance(0.5f);
    game.tap(card(leagueMode::defence)->child("descPlace/enterButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomDefMainLayer::layer && BottomDefMainLayer::layer->isRunning(); },
                                  replyLimit));
    game.tap("main/backPanel/tryButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); },
                                  replyLimit));
    // Jumps straight from zero to 2000, so the thousandth kill is passed over and one report is
    // heard.
    killUpTo(2000);
    ASSERT_TRUE(game.advanceUntil([&game] { return heardCount(game, runningWire) == 1; }, replyLimit));

    // The back key asks as the stop button does, and leaves the lobby under the fight; saying no goes on with the
    // fight, yes gives it up.
    game.back();
    game.advance(0.5f);
    // At exactly 2000 kills the question is about giving up; the question about stopping with the
    // score kept, seen at 2100 in the test before, needs more than 2000.
    EXPECT_EQ(game.text("title"), textOf("#RankGiveup"));
    ASSERT_NE(BottomDefMainLayer::layer, nullptr);
    game.tap("closeButton");
    game.advance(0.5f);
    ASSERT_NE(BottomPvPInGameLayer::layer, nullptr);
    // Set back to the limit itself, the highest count that still pays nothing, whatever the battle
    // has added since.
    ActionLayer::layer->defenceKills = 2000;
    const int gems = user->getGem();
    const std::int64_t marks = user->getMarkValue();
    game.tap("panel/closeButton");
    game.advance(0.5f);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    // Giving up sends a second running report in place of a result, so the result count below
    // stays at 0.
    ASSERT_TRUE(game.advanceUntil([&game] { return heardCount(game, runningWire) == 2; }, replyLimit));
    game.advance(1.5f);
    EXPECT_EQ(BottomDefResultPopup::layer, nullptr);
    EXPECT_EQ(heardCount(game, resultWire), 0U);
    EXPECT_EQ(user->getGem(), gems);
    EXPECT_EQ(user->getMarkValue(), marks);
    EXPECT_EQ(user->getDefCounting(), 0);
    ASSERT_NE(BottomDefMainLayer::layer, nullptr);
    EXPECT_TRUE(BottomDefMainLayer::layer->isVisible());
    EXPECT_EQ(game.text("main/leagueLabel/leagueValue"), "0");

    // Out of defence hearts, the fight button offers the refill at the table's price, from the defence's own pool.
    const int refillPrice = DataLoader::getInstance()->getEtcData(systemKey::HeartFullSet)->buyGem.get();
    user->setHeartDefCount(0);
    // Five gems more than the price, so exactly 5 must remain after the purchase.
    user->setGem(refillPrice + 5);
    // The other leagues' hearts are a separate count. It is noted here to show that the refill
    // leaves it alone.
    const int leagueHearts = user->getHeartCount();
    game.tap("main/backPanel/tryButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#HeartQuestion"));
    EXPECT_EQ(game.text("value"), std::to_string(refillPrice));
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_EQ(user->getHeartDefCount(), 5);
    EXPECT_EQ(user->getHeartDefSetCount(), 1);
    EXPECT_EQ(user->getGem(), 5);
    EXPECT_EQ(user->getHeartCount(), leagueHearts);
    // The refill fills the five hearts but starts no fight; that takes another tap.
    EXPECT_EQ(BottomPvPInGameLayer::layer, nullptr);
}

TEST(DefenceJourney, EveryModesRulesListTheSeasonRewardsInItsOwnColumns)
{
    GameDriver game(reborn(), GameDriver::Network::LocalServer);
    UserDataManager::getInstance()->setRenameCount(1);
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.advance(0.5f);
    // The table's first row pays 1,000 gems to rank 1; its fourth pays 300 to the top 1%.
    struct Case {
        // The first two texts belong to the first row, with a null second one for a mode without
        // that column, and the third to the fourth row. Elite pays twice the pvp amounts, but
        // group is no plain multiple: 4,000 against 1,000, yet 2,600 against 300. That is why the
        // amounts are spelled out for each mode.
        int mode;
        const char* value;
        const char* value2;
        const char* fourthValue;
        const char* picture;
    };
    for (const Case& c : {Case{leagueMode::pvp, "1,000", "500", "300", "league-rules"},
                          Case{leagueMode::elite, "2,000", "1,000", "600", "elite-rules"},
                          Case{leagueMode::group, "4,000", "2,000", "2,600", "group-rules"},
                          Case{leagueMode::defence, "1,000", nullptr, "300", "defence-rules-tab"}}) {
        SCOPED_TRACE(c.picture);
        tapOnCard(game, c.mode, "main/icon");
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPRuleRewardLayer::layer && BottomPvPRuleRewardLayer::layer->isRunning(); },
            replyLimit));
        game.advance(0.5f);
        const auto& rows = BottomPvPRuleRewardLayer::vContainer;
        ASSERT_EQ(rows.size(), DataLoader::getInstance()->pvpRewardList.size());
        // The fixed size makes the indexes up to 6 used below valid and keeps the layout example
        // at seven rows.
        ASSERT_EQ(rows.size(), 7U);
        EXPECT_EQ(game.text("rank", rows[0]->widget), "1");
        EXPECT_EQ(game.text("value", rows[0]->widget), c.value);
        EXPECT_EQ(game.text("rank", rows[3]->widget), "1%");
        EXPECT_EQ(game.text("value", rows[3]->widget), c.fourthValue);
        if (c.value2)
            EXPECT_EQ(game.text("value2", rows[0]->widget), c.value2);
        else
            EXPECT_EQ(rows[0]->value2, nullptr);
        // Two to a line: the seventh row stands alone, in the left column of the fourth line.
        EXPECT_FLOAT_EQ(rows[6]->widget->getPositionX(), rows[0]->widget->getPositionX());
        EXPECT_GT(rows[1]->widget->getPositionX(), rows[0]->widget->getPositionX());
        EXPECT_FLOAT_EQ(rows[1]->widget->getPositionY(), rows[0]->widget->getPositionY());
        EXPECT_FLOAT_EQ(rows[0]->widget->getPositionY() - rows[6]->widget->getPositionY(),
                        3 * (rows[0]->widget->getContentSize().height + 10));
        game.savePicture(c.picture);
        game.tap("closeButton");
        ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPRuleRewardLayer::layer; }, replyLimit));
    }
}

namespace {

/// The lobby, the fight's panel and a stopped fight's result on every shape, in the device's language.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const auto& [name, frame] : test::screenShapes) {
        const std::string shape = name;
        SCOPED_TRACE(shape);
        // A fresh game for each shape, ended with the pass. A failed assertion leaves the whole
        // helper, so the shapes after it are not run.
        GameDriver game(frame, language, GameDriver::Network::LocalServer);
        test::standNamedOnTheServer(game, replyLimit * 4);
        // This game starts without the prepared player of the other tests, so the rebirth is set
        // by hand before the league tab is opened.
        UserDataManager::getInstance()->setRebirth(1);
        game.tap("bottomMenu5");
        ASSERT_TRUE(game.advanceUntil(
            [] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); }, replyLimit));
        game.advance(0.5f);
        tapOnCard(game, leagueMode::defence, "descPlace/enterButton");
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomDefMainLayer::layer && BottomDefMainLayer::layer->isRunning(); }, replyLimit));
        game.advance(0.5f);
        test::expectTheSliderAlongTheList(BottomDefMainLayer::layer);
        game.savePicture("defence-lobby-" + shape + "-" + tongue);
        game.tap("main/backPanel/tryButton");
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); }, replyLimit));
        game.advance(2);
        // The whole panel stands above the tab bar: its stop button can be pressed.
        game.tap("panel/closeButton");
        game.advance(0.5f);
        // Answers no to the question just opened, so the fight goes on for the checks below.
        game.tap("closeButton");
        game.advance(0.5f);
        // A band under the street taller than the panel is filled by the teams, the pull-back buttons level with
        // the stop button at its foot.
        if (BottomPvPInGameLayer::layer->raisedBy() == 0)
            test::expectTheFightToFillItsBand(BottomPvPInGameLayer::layer, "team1_6", "countImage");
        // Searched inside the fight's layer because other screens have a button of the same name.
        // The centres may differ by at most 1.
        const float stopY = test::screenBox(game.find("closeButton", BottomPvPInGameLayer::layer)).center().y;
        for (const char* back : {"backButtonS", "backButtonL"})
            EXPECT_NEAR(test::screenBox(game.find(back, BottomPvPInGameLayer::layer)).center().y, stopY, 1) << back;
        game.savePicture("defence-fight-" + shape + "-" + tongue);
        // Past 2,000 kills a stopped fight pays, and its result shows what.
        for (const int kills : {1000, 2000, 2100}) {
            killUpTo(kills);
            game.advance(0.5f);
        }
        game.tap("panel/closeButton");
        game.advance(0.5f);
        game.tap("yesButton");
        ASSERT_TRUE(game.advanceUntil([] { return BottomDefResultPopup::layer != nullptr; }, replyLimit));
        game.advance(1.5f);
        // Collects whatever part of the popup stands outside its allowed area above the bottom
        // bar. An empty list passes, and the message names the parts otherwise.
        std::vector<std::string> out;
        test::standingOut(BottomDefResultPopup::layer, MainBottomLayer::bottomBarHeight, out);
        EXPECT_TRUE(out.empty()) << "standing out: " << testing::PrintToString(out);
        game.savePicture("defence-result-" + shape + "-" + tongue);
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(DefenceJourney, TheLobbyAndTheFightStandOnEveryShapeInEnglish)
{
    // The second argument ends the picture names, which keeps the two languages' pictures apart.
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(DefenceJourney, TheLobbyAndTheFightStandOnEveryShapeInKorean)
{
    // The same walk with Korean texts, whose different lengths put the layout to another test.
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
