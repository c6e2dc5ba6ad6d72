/*
 * Plays the PvP and elite leagues through the real screens against a local server: a win and its
 * pay, hearts and their refill, revenge for a lost defence, the end of a season, and the layout on
 * different screen shapes. GameDriver taps and advances the time, while the tests read the
 * screens' static layer pointers, LeagueLists and the standings that the server's answers fill. A
 * layer, its list and the standing become ready at different moments, so a step waits for the one
 * it needs. Rival speaks to the same server over HTTP as a second player, which gives the journeys
 * a defence to answer.
 */
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/RewardGrant.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "engine/ui/Button.h"
#include "items/TopPostboxPopup.h"
#include "league/BottomPvPHistoryLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/BottomPvPLegendLayer.h"
#include "league/BottomPvPMainLayer.h"
#include "league/LeagueRequests.h"
#include "league/MainBottomPvPLayer.h"
#include "net/wire/Envelope.h"
#include "server/Config.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>
#include <set>

using test::GameDriver;

namespace {

// Limits handed to advanceUntil: one for a server's answer or a change of screen, one for a whole
// fight.
constexpr float replyLimit = 15;
constexpr float fightLimit = 180;
// Written into the HeartFullSet entry by the tests that check gems, so that the expected sums stay
// fixed.
constexpr int refillPrice = 100;
// The key in mapQuestData of the quest that moves on by one when a league fight starts.
constexpr int questLeagueFight = 6;

/// The local server of the journeys gives no medal, so that a win pays gems.
server::ServerConfig noMedals()
{
    server::ServerConfig settings;
    // Weights that sum to 0 leave no medal to draw, so the reward of a win can be checked as an
    // exact number of gems.
    settings.leagues.medalOdds = {0, 0, 0, 0, 0, 0};
    return settings;
}

test::Player reborn()
{
    test::Player player;
    // No gems at the start; a test that has to pay sets its own sum on the returned player, as the
    // refill's does with 150.
    player.rebirths(1).name("Vinnie").gems(0).round(40);
    // Five gangsters, strong enough for the journeys to count on beating the opponent that stands
    // last.
    for (int id = 100010001; id <= 100010005; ++id)
        player.gangster(id, 30, 3);
    return player;
}

std::int64_t questProgress()
{
    // Looked up with find, since operator[] would add the missing quest to the shared map. A quest
    // without an entry counts as 0.
    const auto found = UserDataManager::mapQuestData.find(questLeagueFight);
    return found == UserDataManager::mapQuestData.end() ? 0 : found->second.progress.get();
}

std::set<int> opponentIds()
{
    // A set, so that a size of 5 means five different opponents and two draws compare without
    // regard to their order.
    std::set<int> ids;
    // Reads the PvP league's list alone: it stays empty while the shared list holds the elite
    // league's opponents.
    for (const stPvPPlayer& player : LeagueLists::vPvPPlayer.of(leagueMode::pvp))
        ids.insert(player.uid);
    return ids;
}

int heard(const GameDriver& game, int request)
{
    // The entries carry the wire number first, so the plain request number is converted before it
    // is compared.
    const auto requests = game.requestsHeard();
    return static_cast<int>(
        std::ranges::count_if(requests, [request](const auto& one) { return one.first == wire::wireNumber(request); }));
}

engine::Node* card(int mode)
{
    // The containers are static and filled by the league tab, so open the tab before asking for a
    // card.
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

/// Opens the league tab as "Vinnie", the name the naming popup would have registered with the server.
void openTheTabNamed(GameDriver& game)
{
    UserDataManager::getInstance()->setRenameCount(1);
    bool named = false;
    // The flag takes the value of ok, so a refused name runs into the limit below and fails there,
    // before the tab is opened.
    sendRequest(4002, {{"name", "Vinnie"}}, [&named](int, bool ok, const engine::ValueMap&) { named = ok; });
    ASSERT_TRUE(game.advanceUntil([&named] { return named; }, replyLimit));
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
}

} // namespace

TEST(PvPJourney, AWinPaysGemsCountsInTheStandingAndKeepsTheSpentHeartAcrossARestart)
{
    GameDriver game(reborn(), noMedals());
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    DataLoader::getInstance()->getEtcData(systemKey::HeartFullSet)->buyGem.set(refillPrice);
    // Kept from before the fight, so that the check is on the step of one and not on a total.
    const std::int64_t questBefore = questProgress();

    // The league tab asks the server for the standing, then shows its cards.
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.advance(0.5f);
    // The loop has the four modes share one expectation: before the first fight each card shows no
    // rank and the first season.
    for (const int mode : {leagueMode::pvp, leagueMode::elite, leagueMode::defence, leagueMode::group}) {
        SCOPED_TRACE(mode);
        engine::Node* shown = card(mode);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(game.text("descPlace/rankValue", shown), "Unranked");
        EXPECT_EQ(game.text("titlePlace/league", shown), "Season 1");
    }
    game.savePicture("league-tab");

    game.tap(card(leagueMode::pvp)->child("descPlace/enterButton"));
    // The lobby's layer can stand before its opponents have arrived, so the wait asks for both.
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomPvPMainLayer::layer && BottomPvPMainLayer::layer->isRunning() && !opponentIds().empty(); },
        replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(opponentIds().size(), 5U);
    EXPECT_EQ(game.text("main/leagueValue"), "0W 0L");
    EXPECT_EQ(game.text("main/backPanel/rankValue"), "Unranked");
    game.savePicture("league-lobby");

    // The weakest opponent stands last, below the fold.
    game.drag(BottomPvPMainLayer::vContainer.front()->widget->getParent(), {0, 500}, 0.5f);
    game.advance(1);
    // Copied now, because the list is filled again after the win and must then differ.
    const std::set<int> before = opponentIds();
    const std::size_t last = LeagueLists::vPvPPlayer.of(leagueMode::pvp).size() - 1;
    game.tap(BottomPvPMainLayer::vContainer.at(last)->fightButton);
    // The heart goes with the tap itself, from 5 to 4, before the fight is ready.
    EXPECT_EQ(user->getHeartCount(), 4);
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); },
                                  replyLimit));
    // The quest counts a fight once it stands ready, whatever its outcome will be.
    EXPECT_EQ(questProgress(), questBefore + 1);
    // The lobby stays in memory behind the fight and is only hidden; closing the result shows it
    // again.
    EXPECT_FALSE(BottomPvPMainLayer::layer->isVisible());
    game.advance(2);
    game.savePicture("league-fight");

    // Read while the fight still runs, so that the difference afterwards is the reward alone.
    const int gems = user->getGem();
    // A win brings up BottomModalPopup2Layer. The standing follows with the server's answer and
    // needs a wait of its own.
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopup2Layer::layer != nullptr; }, fightLimit));
    ASSERT_TRUE(game.advanceUntil([] { return leagues::pvp.standing().win == 1; }, replyLimit));
    // The expected reward comes from the game's own table, so a change of the data does not break
    // the test.
    const int reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc)->buyGem.get();
    EXPECT_EQ(user->getGem(), gems + reward);
    EXPECT_EQ(user->getPvPCounting(), 1);
    game.advance(0.5f);
    game.savePicture("league-win");

    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    ASSERT_NE(BottomPvPMainLayer::layer, nullptr);
    EXPECT_TRUE(BottomPvPMainLayer::layer->isVisible());
    EXPECT_EQ(game.text("main/leagueValue"), "1W 0L");
    // The first fight ranked the player below the ladder's twelve rivals, and the win took the place of the weakest
    // step's rival it beat, one of the last three.
    const int rank = leagues::pvp.standing().rank;
    EXPECT_GE(rank, 10);
    EXPECT_LE(rank, 12);
    // The suffix can be fixed because 10, 11 and 12 all end in "th".
    EXPECT_EQ(game.text("main/backPanel/rankValue"), std::to_string(rank) + "th");
    EXPECT_EQ(opponentIds().size(), 5U);
    EXPECT_NE(opponentIds(), before);
    // The street's ordinary rounds come back once the fade is over.
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.savePicture("league-lobby-after");

    game.restart();
    // The manager is asked for again, since the pointer in user dates from before the restart. The
    // 4 shows that the spent heart was saved.
    EXPECT_EQ(UserDataManager::getInstance()->getHeartCount(), 4);
}

/// The fight's panel stands whole above the tab bar, its give-up button below its last slots.
void expectThePanelAboveTheTabBar(GameDriver& game)
{
    const engine::Node* tab = game.find("bottomMenu1");
    const engine::Node* giveUp = game.find("closeButton", BottomPvPInGameLayer::layer);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(giveUp, nullptr);
    // Heights grow upwards, so one box lies above another when its bottom is at or over the
    // other's top. From below come the tab bar, the give-up button and the last slot of both
    // teams.
    EXPECT_GE(test::screenBox(giveUp).bottom(), test::screenBox(tab).top());
    for (const char* name : {"team1_5", "team2_5"}) {
        const engine::Node* slot = game.find(name, BottomPvPInGameLayer::layer);
        // Stops here when the slot is missing, as its box is read on the next line.
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_GE(test::screenBox(slot).bottom(), test::screenBox(giveUp).top()) << name;
    }
}

/// The fight's result stands whole above the tab bar; its button takes the player back to the lobby.
void expectTheResultAboveTheTabBar(GameDriver& game, const std::string& picture)
{
    // A win and a loss use different popup layers, and this helper serves both, so it waits for
    // whichever comes.
    ASSERT_TRUE(
        game.advanceUntil([] { return BottomModalPopupLayer::layer || BottomModalPopup2Layer::layer; }, replyLimit));
    game.advance(0.5f);
    // The cast gives the two branches one common type, which the conditional needs.
    engine::Node* shown = BottomModalPopup2Layer::layer ? static_cast<engine::Node*>(BottomModalPopup2Layer::layer)
                                                        : BottomModalPopupLayer::layer;
    std::vector<std::string> out;
    // Collects the names of what does not fit above the tab bar; an empty list means that the
    // result stands whole.
    test::standingOut(shown, MainBottomLayer::bottomBarHeight, out);
    EXPECT_TRUE(out.empty()) << "standing out: " << testing::PrintToString(out);
    game.savePicture(picture);
    game.tap(game.find("okButton", shown));
    // The button ends the fight as well. Its pointer has to be null before the caller starts the
    // next one, because the caller decides by that pointer whether to tap again.
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    game.advance(1);
}

/// The lobby, the fight's panel and both of its results on every shape, in the device's language.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    for (const auto& [name, frame] : test::screenShapes) {
        const std::string shape = name;
        SCOPED_TRACE(shape);
        // Built inside the loop, so that each shape gets a game and a frame of its own.
        GameDriver game(frame, language, noMedals());
        test::standNamedOnTheServer(game, replyLimit * 4);
        UserDataManager::getInstance()->setRebirth(1);
        game.tap("bottomMenu5");
        ASSERT_TRUE(game.advanceUntil(
            [] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); }, replyLimit));
        game.tap(card(leagueMode::pvp)->child("descPlace/enterButton"));
        // Waits for the opponents too, since the slider and the first row's fight button are used
        // next.
        ASSERT_TRUE(game.advanceUntil([] { return BottomPvPMainLayer::layer && !opponentIds().empty(); }, replyLimit));
        game.advance(0.5f);
        test::expectTheSliderAlongTheList(BottomPvPMainLayer::layer);
        game.savePicture("league-lobby-" + shape + "-" + tongue);
        game.tap(BottomPvPMainLayer::vContainer.front()->fightButton);
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); }, replyLimit));
        game.advance(2);
        expectThePanelAboveTheTabBar(game);
        // A short screen raises the list to hold the panel; a tall one leaves room that the teams grow into.
        if (test::isTall({name, frame}))
            test::expectTheFightToFillItsBand(BottomPvPInGameLayer::layer, "team1_5");
        game.savePicture("league-fight-" + shape + "-" + tongue);
        // The outcome is the battle's to decide; here each result is called in turn so that both are seen.
        for (const auto& [result, picture] : {std::pair{1, "league-win-"}, std::pair{0, "league-lost-"}}) {
            if (!BottomPvPInGameLayer::layer) {
                game.tap(BottomPvPMainLayer::vContainer.front()->fightButton);
                // endPvP is called on the layer below, so the new fight must exist and be ready
                // first.
                ASSERT_TRUE(game.advanceUntil(
                    [] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); }, replyLimit));
                game.advance(1);
            }
            BottomPvPInGameLayer::layer->endPvP(result);
            expectTheResultAboveTheTabBar(game, picture + shape + "-" + tongue);
            // A failed ASSERT in the helper leaves only the helper; without this check the loop
            // would go on to another fight from an unknown screen.
            ASSERT_FALSE(testing::Test::HasFatalFailure());
        }
    }
}

// The device's language is read once a process: each language is a test of its own.
TEST(PvPJourney, TheLobbyAndTheFightStandOnEveryShapeInEnglish)
{
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(PvPJourney, TheLobbyAndTheFightStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}

namespace {

/// A second player who speaks the server's protocol: logs in, uploads a squad and fights.
class Rival {
public:
    // Logs in with uid 0 and takes the uid and the session key from the reply. The order matters:
    // the name goes out in an envelope that carries the session just received.
    explicit Rival(int port) : peer(port)
    {
        Json body;
        body["uid"] = 0;
        body["uuid"] = "";
        const Json reply = ask(wire::loginRequest, body);
        uid = reply["uid"].int64_value();
        session = reply["sskey"].string_value();
        Json name;
        name["name"] = "Nicky";
        ask(4002, name);
    }

    Json ask(int number, const Json& body)
    {
        const test::HttpPeer::Reply raw = peer.post(wire::requestEnvelope(number, session, body).dump());
        // Failure gives an empty Json and no test failure here, whether the status is not 200 or
        // the reply cannot be opened. A caller has to check the field it needs, as beat() does
        // with ret.
        if (raw.status != 200)
            return Json();
        return wire::openReply(raw.body).value_or(Json());
    }

    /// Uploads a strong squad and beats `victim`; false when the server knows no such opponent in this world.
    bool beat(std::int64_t victim)
    {
        // Eight fighters under the first eight ids, which the message carries as text.
        Json squad{Json::array()};
        for (int id = 100010001; id <= 100010008; ++id) {
            Json fighter;
            fighter["id"] = std::to_string(id);
            fighter["e"] = 50;
            fighter["r"] = 7;
            squad.push_back(std::move(fighter));
        }
        Json profile;
        // The same squad serves as the ordinary and the elite one, so it is copied into both.
        profile["gster"] = squad;
        profile["elite"] = squad;
        profile["power"] = 90000.0;
        // The profile goes up before the fight is asked for, so that the server knows the rival's
        // squad by then.
        ask(1900, profile);
        Json fight;
        fight["uid2"] = victim;
        fight["rev"] = 0;
        // An answer other than 1 ends the attempt before a result is reported.
        if (ask(2006, fight)["ret"].int_value() != 1)
            return false;
        // No battle is played: the rival reports the win outright, and true comes back only when
        // the server answers this with 1 as well.
        Json result;
        result["ret"] = 1;
        result["uid2"] = victim;
        result["pvpCounting"] = 1;
        return ask(2007, result)["ret"].int_value() == 1;
    }

private:
    test::HttpPeer peer;
    std::int64_t uid = 0;
    std::string session;
};

} // namespace

TEST(PvPJourney, ARefillPaysForARevengeAndAnAnsweredDefenceOffersNoMore)
{
    // 150 gems pay for one refill at 100 and leave 50.
    GameDriver game(reborn().gems(150), noMedals());
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    DataLoader::getInstance()->getEtcData(systemKey::HeartFullSet)->buyGem.set(refillPrice);
    // The league tab uploads the player's profile, which the rival then fights.
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    // The rival lives for this one statement. What stays is the fight on the server, which the
    // history then lists as a defence.
    ASSERT_TRUE(Rival(game.httpPort()).beat(MainScene::loggedInUid));

    // Out of hearts this very moment, so that none has come back yet.
    user->setHeartCount(0);
    user->setHeartSetCount(0);
    user->heartTime[static_cast<std::size_t>(HeartMode::League)] = TimeManager::getInstance()->getUtcTime();
    game.tap(card(leagueMode::pvp)->child("descPlace/enterButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPMainLayer::layer && !opponentIds().empty(); }, replyLimit));
    game.tap("main/historyButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPHistoryLayer::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    // The rival's attack is the only fight so far, so the front row is the defence to answer.
    ASSERT_EQ(BottomPvPHistoryLayer::vContainer.size(), 1U);
    BottomPvPHistoryLayer::Container& row = *BottomPvPHistoryLayer::vContainer.front();
    EXPECT_EQ(game.text("camp", row.widget), "You defended");
    EXPECT_EQ(game.text("ret", row.widget), "Lost");
    EXPECT_EQ(game.text("name", row.widget), "Nicky");
    // The defence was lost and is still unanswered, so the revenge is on offer.
    EXPECT_TRUE(row.revengeButton->isVisible());
    game.savePicture("league-history");

    // No heart: the refill comes first, for P x 1.
    game.tap(row.revengeButton);
    game.advance(0.5f);
    EXPECT_EQ(game.text("value"), "100");
    game.tap("yesButton");
    game.advance(0.5f);
    // 150 - 100 = 50 gems, a full five hearts, and one set on the count.
    EXPECT_EQ(user->getGem(), 50);
    EXPECT_EQ(user->getHeartCount(), 5);
    EXPECT_EQ(user->getHeartSetCount(), 1);

    // The row is fetched anew, so that the test does not rely on the list having kept its rows
    // through the refill.
    game.tap(BottomPvPHistoryLayer::vContainer.front()->revengeButton);
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); },
                                  replyLimit));
    // The revenge takes one of the five hearts just bought, and starting it closes the history.
    EXPECT_EQ(user->getHeartCount(), 4);
    EXPECT_EQ(BottomPvPHistoryLayer::layer, nullptr);

    // Giving up reports a loss and shows nothing more.
    game.tap("panel/closeButton");
    game.advance(0.5f);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    // The fight's layer can go before the server has counted the loss, hence a wait for each.
    ASSERT_TRUE(game.advanceUntil([] { return leagues::pvp.standing().lose == 1; }, replyLimit));
    EXPECT_EQ(BottomModalPopupLayer::layer, nullptr);

    game.tap("main/historyButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPHistoryLayer::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    int defences = 0;
    for (const auto& shown : BottomPvPHistoryLayer::vContainer) {
        // Rows out of use are hidden, and a camp of 1 marks the player's own attack, here the
        // revenge itself. What remains are the defences.
        if (!shown->widget->isVisible() || shown->fight.camp == 1)
            continue;
        ++defences;
        EXPECT_FALSE(shown->revengeButton->isVisible());
    }
    // Guards the loop above: with no defence listed, its check would have passed without looking
    // at a row.
    EXPECT_EQ(defences, 1);
    game.savePicture("league-history-answered");
}

TEST(PvPJourney, ASeasonEndListsItsChampionAndThePlayersOwnSeasonAndTheCardCountsOn)
{
    GameDriver game(reborn(), noMedals());
    // The name has to be with the server before the fight, and the helper waits for that.
    openTheTabNamed(game);
    game.tap(card(leagueMode::pvp)->child("descPlace/enterButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPMainLayer::layer && !opponentIds().empty(); }, replyLimit));
    game.drag(BottomPvPMainLayer::vContainer.front()->widget->getParent(), {0, 500}, 0.5f);
    game.advance(1);
    // The last row is the weakest opponent, which makes the win this test needs the likely
    // outcome.
    game.tap(BottomPvPMainLayer::vContainer.at(opponentIds().size() - 1)->fightButton);
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopup2Layer::layer != nullptr; }, fightLimit));
    ASSERT_TRUE(game.advanceUntil([] { return leagues::pvp.standing().win == 1; }, replyLimit));
    // Kept now, because the standing is replaced by the new season's once the clock has jumped.
    const int finalRank = leagues::pvp.standing().rank;
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    // Leaves the lobby and then the tab, so that the tab's next opening asks the server again.
    game.tap("closeButton");
    game.tap("bottomMenu1");

    // A week on the season has ended; the tab's next opening brings the new one.
    game.jumpClock(std::int64_t{7} * 86400 * 1000);
    game.advance(1);
    game.tap("bottomMenu5");
    // The season's number comes with the server's answer, so it is the sign that the cards are up
    // to date.
    ASSERT_TRUE(game.advanceUntil([] { return leagues::pvp.standing().leagueNo == 2; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("titlePlace/league", card(leagueMode::pvp)), "Season 2");
    // The rank does not carry over: the new season starts without one.
    EXPECT_EQ(game.text("descPlace/rankValue", card(leagueMode::pvp)), "Unranked");

    game.tap(card(leagueMode::pvp)->child("descPlace/legendButton"));
    ASSERT_TRUE(game.advanceUntil([] { return BottomPvPLegendLayer::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    engine::Node* row = BottomPvPLegendLayer::vContainer.front()->widget;
    // The ladder's top rival, whom the player never met, held the first place to the end.
    EXPECT_EQ(game.text("leagueName", row), "Season 1");
    EXPECT_EQ(game.text("nickName", row), "Crazy Eddie");
    EXPECT_EQ(game.text("leagueValue", row), "31W 25L");
    game.savePicture("league-legends");
    game.tap("closeButton");

    game.tap(card(leagueMode::pvp)->child("descPlace/myButton"));
    ASSERT_TRUE(game.advanceUntil(
        [] {
            return BottomPvPLegendLayer::layer && BottomPvPLegendLayer::layer->getKind() == BottomPvPLegendLayer::mine;
        },
        replyLimit));
    game.advance(0.5f);
    row = BottomPvPLegendLayer::vContainer.front()->widget;
    EXPECT_EQ(game.text("leagueName", row), "Season 1");
    // This row shows the bare number, without the suffix that the lobby adds.
    EXPECT_EQ(game.text("rankValue", row), std::to_string(finalRank));
    game.savePicture("league-my-seasons");
}

TEST(PvPJourney, AnEliteFightSpendsAnEliteHeartAndCountsInTheEliteStandingAlone)
{
    GameDriver game(reborn(), noMedals());
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    game.tap("bottomMenu5");
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.tap(card(leagueMode::elite)->child("descPlace/enterButton"));
    // The layer and the list are asked for by league, so another league's lobby cannot satisfy the
    // wait.
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomPvPMainLayer::of(leagues::elite) && !LeagueLists::vPvPPlayer.of(leagueMode::elite).empty(); },
        replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("titleBack/titleText"), "Elite League");
    EXPECT_TRUE(opponentIds().empty()) << "the PvP lobby's list is another league's";
    game.savePicture("league-elite-lobby");

    // The weakest opponent stands last here too, so the list is dragged up to reach it.
    game.drag(BottomPvPMainLayer::vContainer.front()->widget->getParent(), {0, 500}, 0.5f);
    game.advance(1);
    game.tap(BottomPvPMainLayer::vContainer.at(LeagueLists::vPvPPlayer.of(leagueMode::elite).size() - 1)->fightButton);
    // The elite league has hearts of its own: one of its five goes, and the PvP hearts stay at 5.
    EXPECT_EQ(user->getHeartEliteCount(), 4);
    EXPECT_EQ(user->getHeartCount(), 5);
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopup2Layer::layer != nullptr; }, fightLimit));
    ASSERT_TRUE(game.advanceUntil([] { return leagues::elite.standing().win == 1; }, replyLimit));
    // Each league counts its own fights, so the win shows in the elite count and standing while
    // both PvP figures stay at 0.
    EXPECT_EQ(user->getEliteCounting(), 1);
    EXPECT_EQ(user->getPvPCounting(), 0);
    EXPECT_EQ(leagues::pvp.standing().win, 0);
}

TEST(PvPJourney, ASeasonThatEndsDuringAnEliteFightListsTheFinishedSeasonAndPostsItsReward)
{
    GameDriver game(reborn(), noMedals());
    openTheTabNamed(game);
    EXPECT_EQ(game.text("titlePlace/league", card(leagueMode::elite)), "Season 1");
    game.tap(card(leagueMode::elite)->child("descPlace/enterButton"));
    // A function and not a number, because the list is filled again between the two fights.
    const auto opponents = [] { return LeagueLists::vPvPPlayer.of(leagueMode::elite).size(); };
    ASSERT_TRUE(
        game.advanceUntil([&] { return BottomPvPMainLayer::of(leagues::elite) && opponents() > 0; }, replyLimit));
    // Used for both fights; each time it drags the list and takes the row that is last at that
    // moment. It returns once the fight is ready, not when it is over.
    const auto fightTheWeakest = [&] {
        game.drag(BottomPvPMainLayer::vContainer.front()->widget->getParent(), {0, 500}, 0.5f);
        game.advance(1);
        game.tap(BottomPvPMainLayer::vContainer.at(opponents() - 1)->fightButton);
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); }, replyLimit));
    };

    // A win in the first season, to be listed once it is over.
    fightTheWeakest();
    // The wait covers the whole fight and the server's answer after it, so it takes the longer
    // limit.
    ASSERT_TRUE(game.advanceUntil([] { return leagues::elite.standing().win == 1; }, fightLimit));
    // Read before the season ends; the player's own list must show this rank later.
    const int finalRank = leagues::elite.standing().rank;
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));

    // The next fight is under way when the server's week runs out.
    fightTheWeakest();
    game.advance(2);
    // Index 0 is the player's own side. The reference points into the fight's layer, so it is used
    // only while that layer stands.
    const auto& ours = BottomPvPInGameLayer::layer->getTeams()[0];
    ASSERT_FALSE(ours.empty());
    for (const auto& slot : ours) {
        ASSERT_NE(slot.mark, nullptr) << "every elite slot has the mark";
        // A slot without a fighter keeps its mark but hides it.
        EXPECT_EQ(slot.mark->isVisible(), slot.shown() != nullptr) << "the mark stands with its fighter";
    }
    game.savePicture("league-elite-fight");
    // Counted before the jump, so that a rise can only come from what follows it.
    const int reloads = heard(game, leagueRequests::reloadRequest);
    game.jumpClock(std::int64_t{7} * 86400 * 1000);
    // The fight still plays out to its result although its season is over.
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopup2Layer::layer != nullptr; }, fightLimit));
    ASSERT_TRUE(game.advanceUntil([] { return leagues::elite.standing().leagueNo == 2; }, replyLimit))
        << "the fight's end tells of the new season and the standing is asked again";
    EXPECT_GT(heard(game, leagueRequests::reloadRequest), reloads);
    // Gives null both when there is no such node and when it is not a button, which the check
    // below catches.
    auto* refresh = dynamic_cast<engine::Button*>(findNamed(BottomPvPMainLayer::of(leagues::elite), "reflashButton"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_FALSE(refresh->isEnabled()) << "no refresh of an ended season's opponents";
    // The first season's win left with its standing, and the late win was not added to the new
    // one.
    EXPECT_EQ(leagues::elite.standing().win, 0) << "a fight begun in the old season counts in none";
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit));
    game.tap("closeButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("titlePlace/league", card(leagueMode::elite)), "Season 2");

    game.tap(card(leagueMode::elite)->child("descPlace/legendButton"));
    // Also waits for rows, because front() on an empty list is undefined.
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomPvPLegendLayer::layer && !BottomPvPLegendLayer::vContainer.empty(); }, replyLimit));
    game.advance(0.5f);
    engine::Node* row = BottomPvPLegendLayer::vContainer.front()->widget;
    EXPECT_EQ(game.text("leagueName", row), "Season 1");
    EXPECT_EQ(game.text("nickName", row), "Crazy Eddie");
    EXPECT_EQ(game.text("leagueValue", row), "31W 25L");
    game.savePicture("league-elite-legends");
    game.tap("closeButton");
    game.tap(card(leagueMode::elite)->child("descPlace/myButton"));
    ASSERT_TRUE(game.advanceUntil(
        [] {
            // Three conditions: the legends just closed use the same layer, and the rows may come
            // after it.
            return BottomPvPLegendLayer::layer &&
                   BottomPvPLegendLayer::layer->getKind() == BottomPvPLegendLayer::mine &&
                   !BottomPvPLegendLayer::vContainer.empty();
        },
        replyLimit));
    game.advance(0.5f);
    row = BottomPvPLegendLayer::vContainer.front()->widget;
    EXPECT_EQ(game.text("leagueName", row), "Season 1");
    EXPECT_EQ(game.text("rankValue", row), std::to_string(finalRank));
    game.tap("closeButton");

    // Below the three first places, among the thirteen of the player and the rivals, the reward table's last range
    // pays, as the elite league's rules show it: twice the row's gems, and the row's gems in skulls.
    game.tap("topButton2");
    ASSERT_TRUE(game.advanceUntil([] { return TopPostboxPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    const auto& posts = TopPostboxPopup::vPostboxData;
    // Finds the post by its kind of reward and by two parts of its title, matched with their case.
    // A missing post gives -1, which cannot be taken for a post that pays 0.
    const auto paid = [&posts](int type) {
        const auto post = std::ranges::find_if(posts, [type](const stPostBoxData& seen) {
            return seen.type.get() == type && seen.title.find("Elite") != std::string::npos &&
                   seen.title.find("season 1") != std::string::npos;
        });
        return post == posts.end() ? std::int64_t{-1} : post->value.get();
    };
    // The expected pay comes from the shared rules: the first figure is posted as gems, the second
    // as skulls, each in a post of its own.
    const rules::SeasonPay pay = rules::seasonPay(rules::SeasonLeague::Elite, 30);
    EXPECT_EQ(paid(reward::Gem), pay.first);
    EXPECT_EQ(paid(reward::Skull), pay.second);
    game.tap("rightButton");
    game.advance(0.5f);
    game.savePicture("league-elite-season-reward");
}
