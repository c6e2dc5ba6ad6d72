/*
 * Checks the raids from parsing to reward: level JSON is read into waves, hearts are counted by
 * the hour, and whole fights are played against the local server. The parsing test needs no game;
 * the others share a fixture that brings a new game to the main screen, online and with a named
 * player. From there a test opens the raid list, taps a row's button and lets game time run until
 * the reply or screen has arrived. Results are read from shared state: the screens' static layer
 * pointers, the user data singleton and the fight's mode.
 */
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/HeartStock.h"
#include "battle/ActionLayer.h"
#include "battle/FightWaves.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "economy/TopOutgoingGroupInGameLayer.h"
#include "economy/TopOutgoingInGamePopup.h"
#include "economy/TopOutgoingInfoPopup.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "items/TopMedalDropHistoryPopup.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Limits passed to advanceUntil are game seconds; a wait that runs past its limit fails the
// assertion around it.
constexpr float startLimit = 60;

using test::onMainScene;

// A parse error is reported with the parser's own text but does not stop the test, which goes on
// with whatever value came back.
Json parsed(std::string_view text)
{
    std::string error;
    Json json = Json::parse(text, error);
    EXPECT_TRUE(error.empty()) << error;
    return json;
}

/// A started game that talks to the local server, with a player that has a name.
class OnlineGame : public testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, so the tests can count on the main
    // scene and the network being up.
    void SetUp() override
    {
        ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
        ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit));
        UserDataManager* user = UserDataManager::getInstance();
        user->setNickName("Vinnie");
        user->setRenameCount(1);
    }

    // A failed ASSERT returns only from this helper, not from the test that called it; the
    // caller's own check of the layer is what ends the test then.
    void openOutgoing()
    {
        game.tap("outgoingButton");
        ASSERT_TRUE(
            game.advanceUntil([] { return TopOutgoingPopup::layer && TopOutgoingPopup::layer->isRunning(); }, 5));
        // The info request comes back.
        game.advance(1);
    }

    // Row 0 is the club raid and row 1 the group raid. Button 0 opens the drop history, 1 the
    // help, and 2 to 4 start the first to third level. The at() calls throw on an index outside
    // the list.
    engine::Button* rowButton(int row, int button) const
    {
        return TopOutgoingPopup::vContainer.at(static_cast<std::size_t>(row))
            ->buttons.at(static_cast<std::size_t>(button));
    }

    // gtest builds a new fixture for each test, so the game starts before SetUp and ends with the
    // test.
    GameDriver game{{750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer};
};

} // namespace

TEST(OutgoingWaves, EveryKeyIsReadAndAPositionOutsideTheRanksStandsFirst)
{
    // The input mixes good and odd values: ids written as strings, one that is no whole number,
    // ranks on both sides of the range, missing keys and a wave without gangsters.
    const stOutgoingLevel level = readOutgoingLevel(parsed(R"({"prob":[10,20,1,1,1,1,99],"wave":[
        {"gster":[{"id":"100010001","e":3,"r":2,"p":-1,"slot":[{"id":"7","va":40}]},{"id":"12x","p":3},
                  {"id":"100010002","p":2,"bb":777}],
         "ta":1.5,"tcd":2.0,"ext1":{"acp":4,"acd":0.5},
         "support":[{"dt":3.5,"street":1,"rate":0.25}],
         "talk":[{"dt":2,"delay":1.5,"country":1,"msg":"hi","gsterId":"100010002"}]},
        {"gster":[]}]})"));
    // Seven figures go in and six are kept.
    ASSERT_EQ(level.prob.size(), 6U);
    ASSERT_EQ(level.waves.size(), 2U);
    const stOutgoingWave& first = level.waves[0];
    EXPECT_FALSE(first.isLast);
    // The second wave has no gangsters but still counts as a wave, and so is the one marked last.
    EXPECT_TRUE(level.waves[1].isLast);
    EXPECT_EQ(level.waves[1].index, 1);
    ASSERT_EQ(first.gster.size(), 3U);
    struct Case {
        int id, e, r, p, bb;
    };
    // Ranks run from 0 to 2: -1 and 3 both become 0, while 2 stays. The id "12x" reads as 0, not
    // as 12, and its gangster keeps its place in the list.
    const Case cases[] = {{100010001, 3, 2, 0, 0}, {0, 0, 0, 0, 0}, {100010002, 0, 0, 2, 777}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first.gster[i].id, cases[i].id);
        EXPECT_EQ(first.gster[i].e, cases[i].e);
        EXPECT_EQ(first.gster[i].r, cases[i].r);
        EXPECT_EQ(first.gster[i].p, cases[i].p);
        EXPECT_EQ(first.gster[i].bb, cases[i].bb);
    }
    ASSERT_EQ(first.gster[0].slot.size(), 1U);
    EXPECT_EQ(first.gster[0].slot[0].id, 7);
    EXPECT_EQ(first.gster[0].slot[0].va, 40);
    EXPECT_FLOAT_EQ(first.figures.ta, 1.5f);
    // A key the wave leaves out reads as 0, not as the neutral 1.
    EXPECT_FLOAT_EQ(first.figures.th, 0);
    EXPECT_EQ(first.figures.acp, 4);
    ASSERT_EQ(first.support.size(), 1U);
    EXPECT_DOUBLE_EQ(first.support[0].rate, 0.25);
    ASSERT_EQ(first.talk.size(), 1U);
    EXPECT_EQ(first.talk[0].gsterId, 100010002);
    EXPECT_EQ(first.talk[0].msg, "hi");
}

TEST_F(OnlineGame, HeartsComeBackByWholeHoursAndAClockBeforeTheHeartTimeCountsNone)
{
    HeartStock stock(HeartMode::Outgoing);
    UserDataManager* user = UserDataManager::getInstance();
    // The expected times below are exact offsets from this one reading, and the test does not
    // advance the game after taking it.
    const std::int64_t now = TimeManager::getInstance()->getUtcTime();
    struct Case {
        int stored;
        std::int64_t elapsed;
        int hearts;
        std::int64_t countdown;
        std::int64_t storedTime;
    };
    // Each row is stored hearts, seconds since the heart time, then what must come out. 9000
    // seconds are two hours and 1800 seconds: 2 + 2 = 4 hearts, and 3600 - 1800 leaves 1800 to the
    // next, although the stored time moves to now. 1200 seconds bring no heart, so the stored time
    // stays. Seven hours on an empty stock stop at 5 with no countdown.
    const Case cases[] = {
        {2, 9000, 4, 1800, now},                                                // the half hour run is dropped
        {2, 1200, 2, 2400, now - 1200}, {0, std::int64_t{7} * 3600, 5, 0, now}, // full: the refill price starts again
        {3, -7200, 3, 3600, now}, // a clock set back starts the hour from now
        {1, 3600, 2, 3600, now},  // a heart back on the hour: a whole hour to the next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        user->setHeartOutgoingCount(c.stored);
        // Starts at 2 in each case, so that the fall to 0 on a full stock can be told from a count
        // left alone.
        user->setHeartOutgoingSetCount(2);
        user->heartTime[static_cast<std::size_t>(HeartMode::Outgoing)] = now - c.elapsed;
        const HeartStock::Reading reading = stock.tick();
        EXPECT_EQ(reading.hearts, c.hearts);
        EXPECT_EQ(reading.secondsToNext, c.countdown);
        EXPECT_EQ(stock.count(), c.hearts);
        EXPECT_EQ(stock.time(), c.storedTime);
        EXPECT_EQ(stock.setCount(), c.hearts == HeartStock::most ? 0 : 2);
    }
    // Minutes do not roll over into hours, so a whole hour reads 60:00, and both parts are padded
    // to two digits.
    const std::pair<std::int64_t, const char*> countdowns[] = {
        {3600, "(60:00)"}, {3599, "(59:59)"}, {1800, "(30:00)"}, {61, "(01:01)"}, {1, "(00:01)"}};
    for (const auto& [seconds, text] : countdowns)
        EXPECT_EQ(HeartStock::countdownText(seconds), text);

    // Spending from a full stock starts the clock; from three it leaves it alone.
    user->setHeartOutgoingCount(5);
    // A time of 100 lies far in the past, so finding now afterwards shows that the spend itself
    // restarted the clock.
    user->heartTime[static_cast<std::size_t>(HeartMode::Outgoing)] = 100;
    ASSERT_TRUE(stock.spend());
    EXPECT_EQ(stock.count(), 4);
    EXPECT_EQ(stock.time(), now);
    user->setHeartOutgoingCount(3);
    // One minute of the running hour has passed; it must still count towards the next heart after
    // the spend.
    user->heartTime[static_cast<std::size_t>(HeartMode::Outgoing)] = now - 60;
    ASSERT_TRUE(stock.spend());
    EXPECT_EQ(stock.count(), 2);
    EXPECT_EQ(stock.time(), now - 60);
    // Hours that came back are stored before the heart is taken, so they are not counted twice.
    user->setHeartOutgoingCount(1);
    // Two hours and five seconds are due: 1 + 2 hearts, less the one spent, leaves 2. The five
    // seconds are dropped as the time moves to now.
    user->heartTime[static_cast<std::size_t>(HeartMode::Outgoing)] = now - std::int64_t{2} * 3600 - 5;
    ASSERT_TRUE(stock.spend());
    EXPECT_EQ(stock.count(), 2);
    EXPECT_EQ(stock.time(), now);

    user->setHeartOutgoingSetCount(0);
    // Both prices fit the base times one more than the set count: 500 * 3 = 1500, and a base of 0
    // is priced as 300 * 1.
    EXPECT_EQ(stock.refillPrice(0), 300);
    user->setHeartOutgoingSetCount(2);
    EXPECT_EQ(stock.refillPrice(500), 1500);
    // A refill fills the stock to 5 and raises the set count from 2 to 3, which is what makes the
    // price climb.
    stock.refill(2);
    EXPECT_EQ(stock.count(), 5);
    EXPECT_EQ(stock.setCount(), 3);
}

TEST_F(OnlineGame, AFightSpendsAHeartFetchesTheWavesAndGivingUpReportsNothing)
{
    openOutgoing();
    TopOutgoingPopup* popup = TopOutgoingPopup::layer;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBasePrice(), 300);
    EXPECT_TRUE(rowButton(0, 2)->isEnabled());
    EXPECT_FALSE(rowButton(0, 3)->isEnabled()) << "level 2 opens only after a win";
    game.savePicture("outgoing");

    game.tap(rowButton(0, 2));
    // The layer pointer alone is not enough: the fight's screen has to be visible too before its
    // labels and the heart count are checked.
    ASSERT_TRUE(game.advanceUntil(
        [] { return TopOutgoingInGamePopup::layer && TopOutgoingInGamePopup::layer->isVisible(); }, 10));
    EXPECT_EQ(UserDataManager::getInstance()->getHeartOutgoingCount(), 4);
    EXPECT_EQ(TopOutgoingPopup::maxSelectOutgoingWave, 3);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::outgoingClub);
    EXPECT_EQ(game.text("nickName2"), "WAVE 1/3");
    EXPECT_EQ(game.text("startLabel"), "WAVE 1/3") << "the first of three waves is no boss wave";
    EXPECT_EQ(game.text("nickName1"), "Vinnie");
    // The level and its version are kept for the next run.
    const engine::ValueMap& info = *UserDataManager::getInstance()->outgoingDictionary;
    // The version is stored under the level's key with a V added, beside the level itself, which
    // is kept as text.
    EXPECT_EQ(engine::valueAt(info, "club_easyV").asInt(), 1);
    EXPECT_FALSE(engine::valueAt(info, "club_easy").asString().empty());
    // The club stands 30 points lower, and lower still where its panel has room to spare, under its three turning
    // lights on every ground tile.
    const float listTop = GameMaster::getInstance()->getListPos().y;
    EXPECT_FLOAT_EQ(game.find("actionNode")->getPositionY(), listTop - 30 - ActionLayer::layer->getGroundDrop());
    game.advance(3);
    const engine::Node* light = game.find("clubLight");
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light->getRotation(), 0) << "the lights turn";
    game.savePicture("outgoing-fight");

    // Closing a running fight asks first; the yes button confirms it, and the fight is gone within
    // the two seconds that follow.
    game.tap("closeButton");
    game.tap("yesButton");
    game.advance(2);
    EXPECT_EQ(TopOutgoingInGamePopup::layer, nullptr);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
    EXPECT_FLOAT_EQ(game.find("actionNode")->getPositionY(), listTop);
    EXPECT_EQ(game.find("okButton"), nullptr) << "giving up shows no defeat";
}

TEST_F(OnlineGame, AWinOpensTheNextLevelOnceAndForAll)
{
    openOutgoing();
    stOutgoing& club = DataLoader::getInstance()->outgoingData[0];
    // completeOutgoing works on the selected raid and its selectLevel, so setting both by hand
    // stands in for a fight won.
    TopOutgoingPopup::selectOutgoing = &club;
    const std::string key = TopOutgoingPopup::openLevelKey(club);
    EXPECT_EQ(key, "MaxOpenLevel#OutClub");
    struct Step {
        int level;
        int stored;
        bool second, third;
    };
    // The stored value is the highest level won plus one: winning level 0 stores 1, level 1 stores
    // 2, and winning level 0 again leaves 2. Button 3 needs at least 1, button 4 at least 2.
    for (const Step& step : {Step{0, 1, true, false}, Step{1, 2, true, true}, Step{0, 2, true, true}}) {
        club.selectLevel = step.level;
        TopOutgoingPopup::completeOutgoing();
        EXPECT_EQ(engine::valueAt(*UserDataManager::getInstance()->outgoingDictionary, key).asInt(), step.stored);
        EXPECT_EQ(rowButton(0, 3)->isEnabled(), step.second);
        EXPECT_EQ(rowButton(0, 4)->isEnabled(), step.third);
    }
    EXPECT_FALSE(rowButton(1, 3)->isEnabled()) << "the other campaign keeps its own progress";

    game.tap(rowButton(0, 1));
    ASSERT_NE(TopOutgoingInfoPopup::layer, nullptr);
    EXPECT_FALSE(TopOutgoingPopup::layer->getScrollNode()->isVisible()) << "the help hides the list";
    game.savePicture("outgoing-help");
    game.tap("closeButton");
    EXPECT_EQ(TopOutgoingInfoPopup::layer, nullptr);
    EXPECT_TRUE(TopOutgoingPopup::layer->getScrollNode()->isVisible());
}

TEST_F(OnlineGame, ClosingARaidsDropHistoryGivesTheRaidListItsRowsBack)
{
    openOutgoing();
    game.tap(rowButton(0, 0));
    ASSERT_TRUE(game.advanceUntil([] { return TopMedalDropHistoryPopup::layer != nullptr; }, 5));
    game.advance(1);
    // Whatever hid the list while the history stood over it, closing the history shows it again.
    TopOutgoingPopup::layer->getScrollNode()->setVisible(false);
    // The search is limited to the history's own layer, because the raid list beneath it has a
    // closeButton as well.
    game.tap(game.find("closeButton", TopMedalDropHistoryPopup::layer));
    game.advance(0.5f);
    EXPECT_EQ(TopMedalDropHistoryPopup::layer, nullptr);
    EXPECT_TRUE(TopOutgoingPopup::layer->getScrollNode()->isVisible());
}

TEST_F(OnlineGame, TheGroupFightFillsTheStreetAndKeepsTheLastThreeFallen)
{
    openOutgoing();
    // The group raid is the lower row, so the list is scrolled to its end and given a moment
    // before the row's button is tapped.
    dynamic_cast<engine::ScrollView*>(game.find("scrollView"))->jumpToBottom();
    game.advance(0.1f);
    game.tap(rowButton(1, 2));
    ASSERT_TRUE(game.advanceUntil([] { return TopOutgoingGroupInGameLayer::layer != nullptr; }, 10));
    game.advance(0.5f);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::outgoingGroup);
    EXPECT_EQ(game.text("nickName2"), "WAVE 1/3");
    EXPECT_EQ(game.find("bottomMenu1"), nullptr) << "the tab bar stays hidden during the group fight";

    TopOutgoingGroupInGameLayer* overlay = TopOutgoingGroupInGameLayer::layer;
    // Any four fighters' records will do to fill the slots.
    auto& enemies = ActionLayer::vecActionGster[0];
    ASSERT_GE(enemies.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i)
        overlay->setDeathGangsterInfo(enemies[i]);
    // Repeats the fourth record, which must change neither the count nor the slots.
    overlay->setDeathGangsterInfo(enemies[3]);
    // The count covers every different fallen enemy shown so far, not the slots in use, so it
    // reaches 4 while the fourth record goes back into slot 0.
    EXPECT_EQ(overlay->getFallenCount(), 4) << "a fallen enemy already shown is not shown again";
    EXPECT_EQ(overlay->getFallen()[0].record, enemies[3]) << "the fourth replaces the first";
    game.advance(2);
    game.savePicture("outgoing-group");

    game.tap("closeButton");
    game.tap("yesButton");
    game.advance(2);
    EXPECT_EQ(TopOutgoingGroupInGameLayer::layer, nullptr);
    EXPECT_NE(game.find("bottomMenu1"), nullptr);
}

TEST_F(OnlineGame, EveryAuthoredLevelFightsGangstersOfTheTableWithEveryFigureSpeltOut)
{
    // Replies arrive while the test waits at the end, so the counter is captured by reference and
    // outlives the loops, while each callback holds its own copy of the key for its trace.
    int answered = 0;
    for (const stOutgoing& outgoing : DataLoader::getInstance()->outgoingData)
        for (const std::string& key : outgoing.levelKeys) {
            // Version 0 makes the server answer with the level itself, marked by update 1.
            engine::ValueMap body{{"key", key}, {"ver", 0}};
            sendRequest(
                TopOutgoingPopup::levelRequest, body, [&answered, key](int, bool ok, const engine::ValueMap& reply) {
                    // Counted before the assertions, since a failed ASSERT leaves only this
                    // callback; a bad reply then fails on its own and does not also run out the
                    // wait below.
                    ++answered;
                    SCOPED_TRACE(key);
                    ASSERT_TRUE(ok);
                    ASSERT_EQ(intOf(reply, "update"), 1);
                    // The raw JSON is checked instead of the parsed level, because a figure left
                    // out is read as 0 there and could not be told from a written 0.
                    const Json level = valuejson::toJson(engine::valueAt(reply, "level"));
                    ASSERT_FALSE(level["wave"].array_items().empty());
                    for (const Json& wave : level["wave"].array_items()) {
                        for (const char* figure :
                             {"ta", "th", "ts", "tct", "tcd", "spd", "sad", "lad", "shd", "lhd", "ssd", "lsd", "cdd"})
                            EXPECT_TRUE(wave.has(figure)) << figure;
                        for (const Json& gangster : wave["gster"].array_items())
                            EXPECT_NE(DataLoader::getInstance()->getGangsterData(idOf(gangster["id"])), nullptr)
                                << gangster["id"].string_value();
                    }
                });
        }
    // Two raids with three levels each make six replies.
    ASSERT_TRUE(game.advanceUntil([&answered] { return answered == 6; }, 10));
}

TEST_F(OnlineGame, WinningTheFirstLevelOpensTheSecondAndPaysTheWin)
{
    openOutgoing();
    UserDataManager* user = UserDataManager::getInstance();
    // Taken before the fight, as the reward is checked only as a rise in one of the two.
    const int gems = user->getGem();
    const int medals = user->getMedalCount();
    game.tap(rowButton(0, 2));
    ASSERT_TRUE(game.advanceUntil(
        [] { return TopOutgoingInGamePopup::layer && TopOutgoingInGamePopup::layer->isVisible(); }, 10));
    // The first level of a new gang is won in a few minutes of fighting.
    ASSERT_TRUE(game.advanceUntil([] { return TopOutgoingInGamePopup::layer == nullptr; }, 400));
    game.advance(1);
    // The fight's screen also goes away when a fight is given up, so it is the stored level that
    // shows this one was won.
    EXPECT_EQ(engine::valueAt(*user->outgoingDictionary, "MaxOpenLevel#OutClub").asInt(), 1);
    EXPECT_TRUE(rowButton(0, 3)->isEnabled());
    EXPECT_TRUE(user->getGem() > gems || user->getMedalCount() > medals) << "a win pays gems or a medal";
}
