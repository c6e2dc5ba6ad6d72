/*
 * Drives the running game through guild training by tapping its screens, and checks what they show
 * against a server the driver can also stop. The helpers build on one another: a guild is founded
 * first, then the entry opens from the lobby, the ladder from the entry, and fights and history
 * from the ladder. The popups are reached through their static layer pointers, so a step counts as
 * done when such a pointer is set or cleared. Other players are peers that post requests to the
 * same server, so a GameDriver has to exist before one is made.
 */
#include "app/BottomModalPopupLayer.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/kit/PortraitCell.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainHistoryPopup.h"
#include "guildwar/GuildTrainInGamePopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildTrainMainPopup.h"
#include "guildwar/GuildTrainPopup.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/LeagueDescriptor.h"
#include "net/ANetManager.h"
#include "server/Config.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/Naming.h"
#include "tests/driver/ScreenShapes.h"
#include "tests/support/ChatPeer.h"

#include <gtest/gtest.h>
#include <set>

using test::GameDriver;

namespace {

// The longest wait for a reply or a screen change; advanceUntil returns as soon as its condition
// holds, so a quick reply doesn't use it up.
constexpr float replyLimit = 15;
// Much longer than replyLimit, because a fight is played to its outcome before the wait ends.
constexpr float fightLimit = 180;
// Written over the table's price in the first test, so that the gems left can be stated exactly:
// 120 - 50 = 70.
constexpr int refillPrice = 50;
constexpr int joinRequest = 7006;
constexpr int entryRequest = 7300;
constexpr int fightRequest = 7307;
constexpr int resultRequest = 7308;

// Expected wording is looked up by key in the game's own text data, so most checks follow the
// loaded texts. The few literals, such as "Your rank: -", hold in English alone.
std::string text(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

/// The world's HTTP port that the game speaks to.
int httpPort()
{
    // The address comes from the game's own server choice, so peers and game meet on the same
    // server. Without a running GameDriver there is no such choice to read.
    ANetManager& net = *ANetManager::getInstance();
    const std::string http =
        net.serverUrl(ANetManager::httpAddresses + UserDataManager::getInstance()->serverIndex.get());
    // The last colon is the one before the port, as a scheme has an earlier one. stoi stops at the
    // first character that is no digit, so "8080/" gives 8080.
    return std::stoi(http.substr(http.rfind(':') + 1));
}

/// A request of another player over HTTP; its reply, or null.
Json otherRequest(const test::ChatPeer& other, int number, const Json& body)
{
    // The session in the envelope tells the server which player is speaking; the connection itself
    // is new for this one request.
    test::HttpPeer peer(httpPort());
    return wire::openReply(peer.post(wire::requestEnvelope(number, other.session, body).dump()).body).value_or(Json());
}

/// A training profile of five gangsters of the cast at an enhance level.
Json trainingProfile(int enhance)
{
    // The ids run from 100010001 to 100010005, the same five that trainee gives the player, and
    // are sent as strings.
    Json squad{Json::array()};
    for (int i = 0; i < 5; ++i) {
        Json fighter;
        fighter["id"] = std::to_string(100010001 + i);
        fighter["e"] = enhance;
        fighter["r"] = 3;
        fighter["p"] = 0;
        fighter["pi"] = 0;
        fighter["pv"] = 0;
        fighter["bb"] = 0;
        fighter["slot"] = Json(Json::array());
        squad.push_back(std::move(fighter));
    }
    Json body;
    // Both teams are the same five fighters. The totals are fixed and don't follow from enhance,
    // so profiles at 0 and at 40 both state 5000 and 3000.
    body["gster"] = squad;
    body["elite"] = squad;
    body["gsterTotal"] = 5000.0;
    body["eliteTotal"] = 3000.0;
    return body;
}

/// The built-in rivals of the journeys field a single weak fighter without mates, so that a fight is won.
server::ServerConfig weakRivals()
{
    server::ServerConfig config;
    // Replaces the whole list of steps with a single entry, so no stronger step is left to draw a
    // rival from.
    config.training.steps = {{0.3, 0.01, -30}};
    // Without mates an opponent fights with one stored team, which is why the first test expects
    // "1" in unionCnt2.
    config.training.opponentMates = 0;
    return config;
}

/// The rankings of the players alone: the built-in members fight nothing on their own.
server::ServerConfig playersRankedAlone(server::ServerConfig config)
{
    // Fights of the built-in members would move the rankings while a test runs, and places such as
    // rank 1 after one win could not be foretold. The config is taken by value, so this wraps
    // another one, as in playersRankedAlone(weakRivals()).
    config.training.builtInFightsPerDay = 0;
    return config;
}

// The player most journeys start with: one rebirth, five gangsters and 120 gems, enough for one
// refill at refillPrice with 70 left over.
test::Player trainee()
{
    test::Player player;
    player.rebirths(1).gems(120).round(40);
    for (int id = 100010001; id <= 100010005; ++id)
        player.gangster(id, 40, 4);
    return player;
}

/// Founds a guild from the list that the guild button opens, naming the player first unless `named`, and waits for
/// its lobby.
void foundGuild(GameDriver& game, std::string_view name, bool named = false)
{
    // A failed ASSERT in a helper leaves the helper alone; the test that called it goes on with
    // its next step. Later failures in a log may therefore stem from the first one.
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(1);
    game.tap("eventButton");
    if (!named)
        test::nameThroughThePopup(game, "Vito");
    // The list opens once the player has a name, so the naming above has to come first for a new
    // player.
    ASSERT_TRUE(game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
    game.tap("inputName");
    game.type(name);
    // The name is checked before the guild can be created. The check answers in a modal that
    // covers the list, so okButton has to close it before createButton is tapped.
    game.tap("checkButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("okButton");
    game.tap("createButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildLobbyPopup::layer != nullptr; }, replyLimit));
    game.advance(0.5f);
}

/// A second player who joins the player's guild and leaves a training team.
void joinAsMate(const test::ChatPeer& mate, int enhance)
{
    // Call this after foundGuild, because the guild to join is read from the main scene's summary.
    // Joining comes before the entry request, so the team is stored by a member of the guild.
    Json join;
    join["guid"] = MainScene::layer->guildSummary.guid;
    join["power"] = 900.0;
    // The two requests report success differently: joining answers 0, the entry request answers 1.
    ASSERT_EQ(otherRequest(mate, joinRequest, join)["ret"].int_value(), 0);
    ASSERT_EQ(otherRequest(mate, entryRequest, trainingProfile(enhance))["ret"].int_value(), 1);
}

/// Opens the entry from the lobby's training button and waits for its standing.
void openEntry(GameDriver& game)
{
    game.tap("button13");
    // The popup exists before its standing has arrived, so its visible scroll node is the sign to
    // wait for. The pointer is tested first, as the condition is already polled while no popup is
    // open.
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainPopup::layer && GuildTrainPopup::layer->getScrollNode()->isVisible(); }, replyLimit));
    game.advance(0.5f);
}

/// Opens the ladder from the entry and waits for its opponents.
void openLadder(GameDriver& game)
{
    game.tap("enterButton");
    // Waits for the opponents as well as the layer, since callers go straight on to the first row
    // of the list.
    ASSERT_TRUE(game.advanceUntil([] { return GuildTrainMainPopup::layer && !GuildTrainMainPopup::opponents.empty(); },
                                  replyLimit));
    game.advance(0.5f);
}

} // namespace

// Follows one heart and one purse through a whole fight. The gems go from 120 to 70 at the refill
// and to 70 plus the reward at the win; the hearts go from 0 to 5 and then to 4.
TEST(TrainingJourney, ARefilledHeartBuysAFightThatTheMatesSupportAndAWinPaysGems)
{
    GameDriver game(trainee(), playersRankedAlone(weakRivals()));
    UserDataManager* user = UserDataManager::getInstance();
    GameMaster::pvpMedalDropProbtotal.set(0);
    // Has to be set before the fight button is tapped, as the question shows this price and the
    // refill charges it.
    DataLoader::getInstance()->getEtcData(systemKey::HeartFullSet)->buyGem.set(refillPrice);
    // The reward is read rather than set, so the test holds for whatever amount the table pays.
    const int reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc)->buyGem.get();
    foundGuild(game, "Dock Kings");
    test::ChatPeer bruno(httpPort(), "Bruno");
    test::ChatPeer carla(httpPort(), "Carla");
    // Both mates join before the entry is opened, so that its first standing already counts them
    // as supporters.
    joinAsMate(bruno, 40);
    joinAsMate(carla, 40);

    openEntry(game);
    // The count covers the two mates but not the player, while the fight later shows 3 because it
    // adds the player's own team.
    EXPECT_EQ(game.text("count"), "2/49");
    EXPECT_EQ(FightTeams::vSupportTrain.size(), 2U);
    EXPECT_FALSE(findNamed(GuildTrainPopup::layer, "noSupporter")->isVisible());
    EXPECT_EQ(game.text("guildValue"), "Dock Kings");
    // A dash stands for no rank, as the player has not fought yet.
    EXPECT_EQ(game.text("userRank"), "Your rank: -");
    EXPECT_NE(game.text("remain").find("D "), std::string::npos);
    game.savePicture("training-entry-en");

    // Out of hearts this very moment, so that none has come back yet.
    user->setHeartTrainCount(0);
    // Starting from 0 makes the refill visible below, where the same counter is expected to be 1.
    user->setHeartTrainSetCount(0);
    user->heartTime[static_cast<std::size_t>(HeartMode::Train)] = TimeManager::getInstance()->getUtcTime();
    openLadder(game);
    EXPECT_EQ(game.text("main/gBack/grade"), text("#GuildGrade_1"));
    // The same text is expected to change to rank 1 after the win, so this check proves that the
    // fight made the difference.
    EXPECT_EQ(game.text("main/backPanel/rankValue"), text("#TrainNoRank"));
    game.savePicture("training-ladder-en");

    GuildTrainMainPopup::Container& row = *GuildTrainMainPopup::vContainer.front();
    // A rarity past the frames' range shows the highest frame; a gangster the tables do not know keeps the pictures.
    const stTrainPlayer listed = row.player;
    // The changes go into a copy, so listed still holds the opponent that the server sent.
    stTrainPlayer odd = listed;
    odd.mainR = 42;
    row.dataSet(odd);
    EXPECT_EQ(row.iconEdge->getTextureName(), rarityFrame(9));
    // Rarity 2 would call for another frame. That frame 9 from the step before is still there
    // shows that an unknown id changes no picture at all.
    odd.mainId = 1;
    odd.mainR = 2;
    row.dataSet(odd);
    EXPECT_EQ(row.iconEdge->getTextureName(), rarityFrame(9));
    // Puts the real opponent back before the fight button is used, as the row would otherwise
    // stand for a gangster that doesn't exist.
    row.dataSet(listed);
    // With no heart left this tap asks about a refill and starts no fight. The same button is
    // tapped again once the hearts are there.
    game.tap(row.fightButton);
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), text("#HeartQuestion"));
    EXPECT_EQ(game.text("value"), "50");
    game.tap("yesButton");
    game.advance(0.5f);
    // 120 gems less the price of 50.
    EXPECT_EQ(user->getGem(), 70);
    EXPECT_EQ(user->getHeartTrainCount(), 5);
    EXPECT_EQ(user->getHeartTrainSetCount(), 1);

    // A copy, taken before the fight, because the row belongs to the list and the history is still
    // compared with this opponent at the end.
    const stTrainPlayer opponent = row.player;
    game.tap(row.fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); }, replyLimit));
    // The heart is already spent when the fight is ready, so it doesn't depend on the outcome: 5 -
    // 1 = 4.
    EXPECT_EQ(user->getHeartTrainCount(), 4);
    game.advance(0.5f);
    EXPECT_EQ(game.text("unionCnt1"), "3") << "the two mates and the player";
    EXPECT_EQ(game.text("unionCnt2"), "1");
    EXPECT_EQ(game.text("main/sideBack2/nickName2"), opponent.name);
    EXPECT_EQ(game.text("main/sideBack2/gname2"), opponent.gname);
    game.savePicture("training-fight-en");

    // A win is shown in the second modal layer. Waiting for that layer alone makes a lost fight
    // fail here when the limit runs out.
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopup2Layer::layer != nullptr; }, fightLimit));
    EXPECT_EQ(game.text("title", BottomModalPopup2Layer::layer), text("#RankSuccTitle"));
    EXPECT_EQ(game.text("value", BottomModalPopup2Layer::layer), std::to_string(reward));
    EXPECT_EQ(user->getGem(), 70 + reward);
    // The entry's count of wins comes with a later reply than the gems, so it is waited for and
    // not read at once.
    ASSERT_TRUE(
        game.advanceUntil([] { return GuildTrainPopup::layer && GuildTrainPopup::layer->win == 1; }, replyLimit));
    game.savePicture("training-win-en");
    game.tap("okButton");
    // The popup goes first and the battle returns to its rounds after that. Both are awaited, so
    // the ladder is free for taps again.
    ASSERT_TRUE(game.advanceUntil([] { return !GuildTrainInGamePopup::layer; }, replyLimit));
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
    // Neither the mates nor the built-in members fought, so a single win is enough for the first
    // place.
    EXPECT_EQ(game.text("main/backPanel/rankValue"), formatText(AUtil::formatEnglishSt(text("#TrainTopRank"), 1), {1}));

    game.tap("main/historyButton");
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainHistoryPopup::layer && GuildTrainHistoryPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.advance(0.5f);
    // getRows holds the data and vContainer the row widgets. One fight has been fought, so one row
    // is expected before front() is used.
    ASSERT_EQ(GuildTrainHistoryPopup::layer->getRows().size(), 1U);
    GuildTrainHistoryPopup::Container& fought = *GuildTrainHistoryPopup::vContainer.front();
    EXPECT_EQ(game.text("camp", fought.widget), text("#Attack"));
    EXPECT_EQ(game.text("ret", fought.widget), text("#Succ"));
    EXPECT_EQ(game.text("guild", fought.widget), opponent.gname);
    // Revenge answers a defence that was lost; an attack of the player's own offers none.
    EXPECT_FALSE(fought.revengeButton->isVisible());
    game.savePicture("training-history-en");
}

namespace {

/// Another player of the world in a guild of its own, who fights the player's stored team over HTTP.
struct Rival {
    // Make one only while a GameDriver lives, as the port is read from the game. The guild is
    // created before the team is stored, so the team belongs to that guild.
    Rival() : peer(httpPort(), "Bruno")
    {
        Json guild;
        guild["gname"] = "Dock Dogs";
        guild["gdesc"] = "";
        guild["joinType"] = 0;
        guild["markBack"] = 0;
        guild["markIcon"] = 0;
        // Here the power travels as a string, while joinAsMate sends it as a number.
        guild["power"] = "100";
        guild["gster"] = 1;
        guild["tool"] = 0;
        guild["maingster_r"] = 1;
        guild["maingster"] = 100010001;
        // EXPECT is used because fatal assertions need a function that returns void, which a
        // constructor is not.
        EXPECT_EQ(otherRequest(peer, 7002, guild)["ret"].int_value(), 1);
        Json weak = trainingProfile(0);
        // Cuts the first team down to one fighter at enhance 0, so that the player's five win the
        // revenge. The elite team keeps its five.
        weak["gster"] = Json(Json::array{weak["gster"][0]});
        EXPECT_EQ(otherRequest(peer, entryRequest, weak)["ret"].int_value(), 1);
    }

    /// Attacks the player's stored team and reports the outcome.
    void beat(int guid, int uid, int won)
    {
        // No battle is played: the peer announces a fight and then states its outcome. The
        // announcement has to come first, as the result names the same opponent by guid and uid.
        Json fight;
        fight["guid2"] = guid;
        fight["uid2"] = uid;
        fight["rev"] = 0;
        ASSERT_EQ(otherRequest(peer, fightRequest, fight)["ret"].int_value(), 1);
        Json result;
        // Seen from the attacker: 1 means that the rival won, which the player's history shows as
        // a failed defence.
        result["ret"] = won;
        result["guid2"] = guid;
        result["uid2"] = uid;
        result["v3"] = 1;
        ASSERT_EQ(otherRequest(peer, resultRequest, result)["ret"].int_value(), 1);
    }

    // Open to the tests, which compare its uid with the opponent shown and let it fight further
    // rivals.
    test::ChatPeer peer;
};

// Call it with the ladder open, since the tests reach the history from there.
void openHistory(GameDriver& game)
{
    game.tap("main/historyButton");
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainHistoryPopup::layer && GuildTrainHistoryPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.advance(0.5f);
}

/// Plays the fight under way to its end and closes its outcome.
void finishFight(GameDriver& game)
{
    // Accepts either modal layer, so the helper works whether the fight is won or lost. Callers
    // that care about the result check it themselves.
    ASSERT_TRUE(
        game.advanceUntil([] { return BottomModalPopupLayer::layer || BottomModalPopup2Layer::layer; }, fightLimit));
    game.advance(0.5f);
    game.tap("okButton");
    ASSERT_TRUE(game.advanceUntil([] { return !GuildTrainInGamePopup::layer; }, replyLimit));
    // Without this wait the next tap could come while the battle is still changing back from the
    // fight.
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
}

} // namespace

// Ranks play no part here, so the built-in members may fight as they like and the config is plain
// weakRivals.
TEST(TrainingJourney, ADefenceLostToAnotherPlayerIsRevengedOnceAndTheHeartsCountedBeforeTheSpending)
{
    GameDriver game(trainee(), weakRivals());
    UserDataManager* user = UserDataManager::getInstance();
    GameMaster::pvpMedalDropProbtotal.set(0);
    foundGuild(game, "Dock Kings");
    // The entry is opened before the rival attacks, as the rival fights the team that the player
    // has stored on the server.
    openEntry(game);
    Rival bruno;
    bruno.beat(MainScene::layer->guildSummary.guid, MainScene::loggedInUid, 1);

    openLadder(game);
    openHistory(game);
    // The rival's attack is the one fight so far. It appears although the player took no part in
    // it.
    ASSERT_EQ(GuildTrainHistoryPopup::vContainer.size(), 1U);
    GuildTrainHistoryPopup::Container& defence = *GuildTrainHistoryPopup::vContainer.front();
    EXPECT_EQ(game.text("camp", defence.widget), text("#Defend"));
    EXPECT_EQ(game.text("ret", defence.widget), text("#Fail"));
    EXPECT_EQ(game.text("name", defence.widget), "Bruno");
    EXPECT_EQ(game.text("guild", defence.widget), "Dock Dogs");
    EXPECT_TRUE(defence.revengeButton->isVisible());
    game.savePicture("training-history-defence-en");

    // Two hearts two hours ago, and no tick since: the two that came back count before one is spent.
    const std::int64_t now = TimeManager::getInstance()->getUtcTime();
    user->setHeartTrainCount(2);
    // 7300 is two hours of 3600 seconds and 100 to spare, so exactly two hearts are due: 2 + 2 - 1
    // = 3. If the spending came first and dropped the old time, the count would end at 1.
    user->heartTime[static_cast<std::size_t>(HeartMode::Train)] = now - 7300;
    game.tap(defence.revengeButton);
    EXPECT_EQ(user->getHeartTrainCount(), 3);
    EXPECT_EQ(user->getHeartTrainSetCount(), 4);
    // The elapsed time is used up once its hearts are counted. Had the old time stayed, the same
    // two hours would bring hearts again.
    EXPECT_GE(user->heartTime[static_cast<std::size_t>(HeartMode::Train)], now);
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); }, replyLimit));
    // The revenge leaves the history for the fight, so the popup has to be opened anew afterwards.
    EXPECT_EQ(GuildTrainHistoryPopup::layer, nullptr);
    EXPECT_EQ(game.text("main/sideBack2/nickName2"), "Bruno");
    EXPECT_EQ(game.text("unionCnt2"), "1");
    // A new list while the fight runs leaves the fight's opponent as it was.
    GuildTrainMainPopup::layer->httpPostPlayers();
    // Child 7777 stands on the list while a request is under way; its absence is taken as the sign
    // that the new list has come.
    ASSERT_TRUE(
        game.advanceUntil([] { return !GuildTrainMainPopup::layer->getListNode()->getChildByTag(7777); }, replyLimit));
    // The result sent at the end names the selected opponent, so a reloaded list must not replace
    // it during the fight.
    EXPECT_EQ(GuildTrainMainPopup::layer->getSelected().uid, bruno.peer.uid);
    finishFight(game);

    openHistory(game);
    // The newest fight comes first: row 0 is the revenge and row 1 the defence it answered.
    ASSERT_EQ(GuildTrainHistoryPopup::layer->getRows().size(), 2U);
    const stGuildTrainHistory& revenge = GuildTrainHistoryPopup::layer->getRows()[0];
    EXPECT_EQ(revenge.camp, 1);
    EXPECT_EQ(revenge.uid2, bruno.peer.uid) << "the result names the attacker";
    EXPECT_EQ(GuildTrainHistoryPopup::layer->getRows()[1].rev, 1) << "the server marked the defence answered";
    // A container can be hidden and still have its button switched on, so a revenge button counts
    // here only when its row is shown too.
    for (const auto& row : GuildTrainHistoryPopup::vContainer)
        EXPECT_FALSE(row->widget->isVisible() && row->revengeButton->isVisible());
    game.savePicture("training-history-revenged-en");
}

// Carries one fight across the end of a season, then checks the ladder, the entry, the posts and
// the reward rules against one another.
TEST(TrainingJourney, ASeasonEndShowsTheNewSeasonAndPostsTheRewards)
{
    GameDriver game(trainee(), playersRankedAlone(weakRivals()));
    GameMaster::pvpMedalDropProbtotal.set(0);
    foundGuild(game, "Dock Kings");
    openEntry(game);
    openLadder(game);
    game.tap(GuildTrainMainPopup::vContainer.front()->fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); }, replyLimit));
    finishFight(game);
    // This rank has to exist before the season ends: it is what the rewards are paid for, and what
    // must be back at 0 afterwards.
    ASSERT_EQ(GuildTrainPopup::layer->userRank, 1);

    // The next fight begins in this season and ends in the next: it counts in none, and the season starts anew.
    game.tap(GuildTrainMainPopup::vContainer.front()->fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); }, replyLimit));
    // Read before the clock jumps, to prove later that the jump really crossed the end of the
    // season.
    const std::int64_t before = GuildTrainPopup::layer->remain;
    // The clock jumps in milliseconds, while remain counts seconds: 3 * 86400 * 1000 is three
    // days.
    game.jumpClock(std::int64_t{3} * 86400 * 1000);
    finishFight(game);
    // More than six days left can't be the old season, which had less than three. With 2.5 days
    // left before the jump, it would have ended half a day before the fight's outcome.
    ASSERT_TRUE(game.advanceUntil([] { return GuildTrainPopup::layer->remain > 6 * 86400; }, replyLimit));
    EXPECT_LT(before, 3 * 86400);
    EXPECT_EQ(GuildTrainPopup::layer->userRank, 0);
    // The end of the season must not leave a waiting layer behind over the screens.
    EXPECT_EQ(MainScene::layer->getModalNode()->getChildByTag(7777), nullptr);
    EXPECT_EQ(game.text("main/backPanel/rankValue"), text("#TrainNoRank"));
    EXPECT_EQ(game.text("main/leagueValue"), formatText(text("#RankValue"), {0, 0}));
    game.savePicture("training-ladder-new-season-en");
    game.tap("closeButton");
    ASSERT_TRUE(game.advanceUntil([] { return !GuildTrainMainPopup::layer; }, replyLimit));
    game.advance(1);
    EXPECT_EQ(game.text("userRank"), "Your rank: -");
    EXPECT_NE(game.text("remain").find("6D"), std::string::npos);
    game.savePicture("training-entry-new-season-en");

    // Rank 1 of the ladder and of the guilds, each paid by post.
    test::HttpPeer peer(httpPort());
    // Reads the posts with the game's own session but past its screens, so the payment is checked
    // where the server keeps it.
    const auto posts = wire::openReply(
        peer.post(wire::requestEnvelope(1001, ANetManager::getInstance()->sessionKey, Json()).dump()).body);
    ASSERT_TRUE(posts);
    // Two posts may carry the same amount, and a plain set would merge them into one. The order of
    // arrival doesn't matter.
    std::multiset<std::string> paid;
    for (const Json& post : (*posts)["list"].array_items())
        if (post["title"].string_value().find("training") != std::string::npos)
            paid.insert(GameMaster::toStringCommaEx(post["value"].int64_value()));

    // The rules, from the main panel's icon and from the menu, list what arrived: the first row pays rank 1 of the
    // ladder and rank 1 of the guilds.
    for (const char* button : {"main/icon", "menu/button5"}) {
        // Names the button in a failure message, as both ways in run the same checks.
        SCOPED_TRACE(button);
        game.tap(button);
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPRuleRewardLayer::layer && BottomPvPRuleRewardLayer::layer->isRunning(); },
            replyLimit));
        game.advance(0.5f);
        // Compares addresses, so the popup has to show the training league's own descriptor and
        // not one that merely looks alike.
        EXPECT_EQ(&BottomPvPRuleRewardLayer::layer->getLeague(), &leagues::training);
        // The entry's frame reaches further down than the rules': it steps aside while they stand.
        EXPECT_FALSE(GuildTrainPopup::layer->getScrollNode()->isVisible());
        const auto& rows = BottomPvPRuleRewardLayer::vContainer;
        ASSERT_EQ(rows.size(), DataLoader::getInstance()->pvpRewardList.size());
        // Rows 0 and 3 are read below, so there have to be at least four.
        ASSERT_GE(rows.size(), 4U);
        EXPECT_EQ(game.text("rank", rows[0]->widget), "1");
        // The first row's value is the reward for the player and value2 the one for the guild.
        // Equality means that exactly these two were posted, so a missing or a doubled post fails
        // as well.
        EXPECT_EQ(paid, (std::multiset<std::string>{game.text("value", rows[0]->widget),
                                                    game.text("value2", rows[0]->widget)}));
        // The table's fourth row pays 300 gems to the top 1%.
        EXPECT_EQ(game.text("rank", rows[3]->widget), "1%");
        EXPECT_EQ(game.text("value", rows[3]->widget), "2,300");
        EXPECT_EQ(game.text("value2", rows[3]->widget), "1,300");
        EXPECT_EQ(game.text("bottomPanel/label2"), "Player");
        EXPECT_EQ(game.text("bottomPanel/label3"), "Guild");
        game.savePicture("training-rules-en");
        game.tap("closeButton");
        ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPRuleRewardLayer::layer; }, replyLimit));
        ASSERT_NE(GuildTrainPopup::layer, nullptr);
        EXPECT_TRUE(GuildTrainPopup::layer->getScrollNode()->isVisible());
    }
}

namespace {

/// Where the main scene's list area stands now.
float listLine()
{
    return MainScene::layer->getListNode()->getPositionY();
}

/// A frame that hangs from the list line stands whole on the screen, clear of the tab bar.
void expectWhole(const engine::Node* frame)
{
    ASSERT_NE(frame, nullptr);
    const engine::Rect box = test::screenBox(frame);
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // Half a unit is allowed for rounding. With a bar 100 high, a frame that ends at 99.6 passes
    // and one at 99.4 fails. Heights count upwards from the bottom of the screen.
    EXPECT_GE(box.bottom(), MainBottomLayer::bottomBarHeight - 0.5f) << frame->getName() << " reaches the tab bar";
    EXPECT_LE(box.top(), screen.height) << frame->getName();
    EXPECT_GE(box.left(), -0.5f) << frame->getName();
    EXPECT_LE(box.right(), screen.width + 0.5f) << frame->getName();
}

/// The rules stand whole above the tab bar, and their reward list, inside the frame, shows its first row whole.
void expectRulesWhole(GameDriver& game)
{
    BottomPvPRuleRewardLayer* rules = BottomPvPRuleRewardLayer::layer;
    ASSERT_NE(rules, nullptr);
    engine::Node* frame = game.find("popupBack", rules);
    expectWhole(frame);
    // Has to hold before front() is used, as the front of an empty vector is undefined.
    ASSERT_FALSE(BottomPvPRuleRewardLayer::vContainer.empty());
    const engine::Rect list = test::screenBox(game.find("scrollView", rules));
    const engine::Rect row = test::screenBox(BottomPvPRuleRewardLayer::vContainer.front()->widget);
    EXPECT_GE(list.bottom(), test::screenBox(frame).bottom() - 0.5f) << "the list reaches below its frame";
    // Top and bottom together place the row inside the visible list. A row that starts in the
    // right place but runs out below would fail the second check.
    EXPECT_LE(row.top(), list.top() + 0.5f);
    EXPECT_GE(row.bottom(), list.bottom() - 0.5f) << "the first reward row is cut off";
}

/// The entry, its rules, the ladder, the fight and the history on every shape, in the device's language. The
/// entry brings the list area down from where the lobby raised it, the fight lowers it a little more while both
/// sides stand, and each gives its share back.
void standOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    // Each shape gets a game of its own, as the frame is fixed when the driver is made.
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame, language, weakRivals());
        test::standNamedOnTheServer(game, replyLimit * 4);
        // This player doesn't come from trainee, so the rebirth that trainee grants is set by
        // hand.
        UserDataManager::getInstance()->setRebirth(1);
        GameMaster::pvpMedalDropProbtotal.set(0);
        // The player already has a name from the server, so the naming popup is left out here.
        foundGuild(game, "Dock Kings", true);
        const std::string suffix = std::string(shape.name) + "-" + tongue;
        // Both heights are read from the game instead of written down, because they may differ
        // from shape to shape. All later positions are measured against them.
        const float line = GameMaster::getInstance()->getListPos().y;
        const float lift = GuildLobbyPopup::layer->extraLift();
        EXPECT_GT(lift, 0) << "the lobby's panel is taller than the list area";
        EXPECT_FLOAT_EQ(listLine(), line + lift);

        openEntry(game);
        EXPECT_FLOAT_EQ(listLine(), line) << "the entry hangs below the battle";
        expectWhole(game.find("panelBack", GuildTrainPopup::layer));
        // A guild of one has no supporters, and the empty list says so.
        EXPECT_TRUE(findNamed(GuildTrainPopup::layer, "noSupporter")->isVisible());
        game.savePicture("training-entry-" + suffix);
        game.tap("main/icon");
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomPvPRuleRewardLayer::layer && BottomPvPRuleRewardLayer::layer->isRunning(); },
            replyLimit));
        game.advance(0.5f);
        expectRulesWhole(game);
        game.savePicture("training-rules-" + suffix);
        game.tap("closeButton");
        ASSERT_TRUE(game.advanceUntil([] { return !BottomPvPRuleRewardLayer::layer; }, replyLimit));
        // Looked up inside the entry, so that a menu of another open screen with the same names
        // can't be hit.
        game.tap(game.find("menu/button1", GuildTrainPopup::layer));
        ASSERT_TRUE(game.advanceUntil(
            [] { return GuildTrainListPopup::layer && GuildTrainListPopup::layer->getScrollNode()->isVisible(); },
            replyLimit));
        game.advance(0.5f);
        expectWhole(game.find("panelBack", GuildTrainListPopup::layer));
        game.savePicture("training-guild-ranking-" + suffix);
        game.tap(game.find("closeButton", GuildTrainListPopup::layer));
        // The list closes within the tap, so no wait is needed before the ladder opens.
        ASSERT_EQ(GuildTrainListPopup::layer, nullptr);
        openLadder(game);
        expectWhole(game.find("popupBack", GuildTrainMainPopup::layer));
        test::expectTheSliderAlongTheList(GuildTrainMainPopup::layer);
        game.savePicture("training-ladder-" + suffix);

        game.tap(GuildTrainMainPopup::vContainer.front()->fightButton);
        ASSERT_TRUE(game.advanceUntil(
            [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); }, replyLimit));
        game.advance(2);
        // The fight is seen in the street: no dim of the screens below lies over it.
        EXPECT_FALSE(findNamed(GuildLobbyPopup::layer->getListNode(), "modalBack")->isVisible());
        const float held = GuildTrainInGamePopup::layer->raisedBy();
        // With a line of 400, held 60 and a drop of 20, the list stands at 440 during the fight,
        // at 460 under the result and at 400 once it is closed.
        EXPECT_FLOAT_EQ(listLine(), line + held - GuildTrainInGamePopup::fightDrop);
        expectWhole(game.find("panel", GuildTrainInGamePopup::layer));
        if (test::isTall(shape))
            test::expectTheFightToFillItsBand(GuildTrainInGamePopup::layer, "team1_5");
        // The counts of stored teams stand level with the give-up button.
        for (const char* side : {"unionBack1", "unionBack2"})
            EXPECT_NEAR(test::screenBox(game.find(side, GuildTrainInGamePopup::layer)).center().y,
                        test::screenBox(game.find("closeButton", GuildTrainInGamePopup::layer)).center().y, 1)
                << side;
        game.savePicture("training-fight-" + suffix);
        // The wait is done here and not left to finishFight, because the height has to be measured
        // while the result is still open. The wait in finishFight then ends at once.
        ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer || BottomModalPopup2Layer::layer; },
                                      fightLimit));
        EXPECT_FLOAT_EQ(listLine(), line + held) << "raised again as the fight ends, under its result";
        finishFight(game);
        EXPECT_FLOAT_EQ(listLine(), line);

        openHistory(game);
        expectWhole(game.find("panelBack", GuildTrainHistoryPopup::layer));
        game.savePicture("training-history-" + suffix);
        // Closes the entry by its handler while the history is still open above it; the screens
        // over it have to go too for the lobby to stand raised again.
        GuildTrainPopup::layer->touchCloseButton();
        game.advance(0.5f);
        EXPECT_FLOAT_EQ(listLine(), line + lift) << "the lobby stands raised again";
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(TrainingJourney, TheScreensStandOnEveryShapeInEnglish)
{
    standOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(TrainingJourney, TheScreensStandOnEveryShapeInKorean)
{
    standOnEveryShape(GameDriver::Speaks::Korean, "ko");
}

namespace {

constexpr int opponentsRequest = 7302;
constexpr int playerRankingRequest = 7305;

/// Another player fights the first rival the server offers and reports the outcome.
void fightARival(const test::ChatPeer& peer, int won)
{
    // The peer needs a stored team first, from joinAsMate or from Rival. The server picks the
    // opponent here, while Rival::beat names the player.
    const Json offered = otherRequest(peer, opponentsRequest, Json(Json::object()))["list"];
    // Guards the reads of offered[0] below.
    ASSERT_GT(offered.size(), 0U);
    Json fight;
    fight["guid2"] = offered[0]["guid"];
    fight["uid2"] = offered[0]["uid"];
    fight["rev"] = 0;
    ASSERT_EQ(otherRequest(peer, fightRequest, fight)["ret"].int_value(), 1);
    Json result;
    result["ret"] = won;
    result["guid2"] = offered[0]["guid"];
    result["uid2"] = offered[0]["uid"];
    result["v3"] = 1;
    ASSERT_EQ(otherRequest(peer, resultRequest, result)["ret"].int_value(), 1);
}

/// Opens a list from the entry's menu and waits for its rows.
void openList(GameDriver& game, const std::string& button)
{
    // The guild, member and player rankings and both legends share one popup; the button decides
    // which of them it shows.
    game.tap(game.find("menu/" + button, GuildTrainPopup::layer));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainListPopup::layer && GuildTrainListPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    game.advance(0.5f);
}

// The popup has to be gone right after the tap, so a following openList can't mistake the old one
// for its own.
void closeList(GameDriver& game)
{
    game.tap(game.find("closeButton", GuildTrainListPopup::layer));
    ASSERT_EQ(GuildTrainListPopup::layer, nullptr);
}

// Numbers are compared by their remainder, so 7305 and 42312, which is 35007 + 7305, both count as
// 7305. Compare two counts to learn whether a step sent anything.
int heard(const GameDriver& game, int number)
{
    const auto requests = game.requestsHeard();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [number](const auto& request) { return request.first % 35007 == number; }));
}

/// Whether a row is shown as the player's own.
bool markedOwn(const GuildTrainListPopup::Container& row)
{
    // Pure yellow marks the player's row; the opacity is not looked at.
    const engine::Color color = row.widget->getColor();
    return color.r == 255 && color.g == 255 && color.b == 0;
}

engine::Button* pageButton(GameDriver& game, const char* name)
{
    // The cast gives null for a node that is no button, and callers use the result unchecked, so
    // pass the name of a real page button.
    return dynamic_cast<engine::Button*>(game.find(std::string("topMenu/") + name, GuildTrainListPopup::layer));
}

/// Weak rivals, and rankings of the players alone, one row a page.
server::ServerConfig pagesOfOne()
{
    server::ServerConfig config = playersRankedAlone(weakRivals());
    // One row a page lets three ranked players fill pages 0 to 2 and leave page 3 empty.
    config.training.pageRows = 1;
    return config;
}

} // namespace

// The standings are built from a few known fights: Bruno wins twice, the player once and Carla
// loses once. The expected places follow from that: Bruno, the player, Carla.
TEST(TrainingJourney, TheListsRankTheLeagueAPageAtATimeMarkThePlayerAndKeepTheirPageOnAFailure)
{
    GameDriver game(trainee(), pagesOfOne());
    GameMaster::pvpMedalDropProbtotal.set(0);
    foundGuild(game, "Dock Kings");
    test::ChatPeer carla(httpPort(), "Carla");
    joinAsMate(carla, 10);
    Rival bruno;
    openEntry(game);

    // Nobody is ranked yet: page 0 is empty, and there is no page before it.
    openList(game, "button3");
    EXPECT_TRUE(game.find("noData") != nullptr);
    EXPECT_FALSE(pageButton(game, "leftButton")->isEnabled());
    EXPECT_FALSE(pageButton(game, "rightButton")->isEnabled());
    // Counted before the step, as opening the list has already sent requests of this kind.
    const int asked = heard(game, playerRankingRequest);
    // Calls the handler directly because the button is disabled. The handler itself has to refuse
    // a step below page 0.
    GuildTrainListPopup::layer->touchLeftButton();
    game.advance(0.5f);
    EXPECT_EQ(GuildTrainListPopup::layer->getPage(), 0);
    EXPECT_EQ(heard(game, playerRankingRequest), asked) << "no step below page 0";
    closeList(game);

    fightARival(bruno.peer, 1);
    fightARival(bruno.peer, 1);
    fightARival(carla, 0);
    openLadder(game);
    game.tap(GuildTrainMainPopup::vContainer.front()->fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); }, replyLimit));
    finishFight(game);
    // The ladder is closed so that the entry's menu, from which the lists open, can be reached
    // again.
    game.tap(game.find("closeButton", GuildTrainMainPopup::layer));
    ASSERT_TRUE(game.advanceUntil([] { return !GuildTrainMainPopup::layer; }, replyLimit));
    game.advance(1);

    openList(game, "button1");
    const auto& guilds = GuildTrainListPopup::layer->getRows();
    // Two guilds show although a page holds one row, so the page size doesn't cut this list. Dock
    // Dogs lead by Bruno's two wins.
    ASSERT_EQ(guilds.size(), 2U);
    EXPECT_EQ(guilds[0].gname, "Dock Dogs");
    EXPECT_EQ(guilds[1].value, 35);
    EXPECT_FALSE(markedOwn(*GuildTrainListPopup::vContainer[0]));
    EXPECT_TRUE(markedOwn(*GuildTrainListPopup::vContainer[1]));
    game.savePicture("training-guild-ranking-en");
    closeList(game);

    openList(game, "button6");
    // Bruno is missing here, as the list holds the player's guild alone, but the ranks are those
    // of the league: the player stands first in the list and still reads "2".
    ASSERT_EQ(GuildTrainListPopup::layer->getRows().size(), 2U);
    EXPECT_EQ(game.text("rank", GuildTrainListPopup::vContainer[0]->widget), "2");
    EXPECT_EQ(game.text("grade", GuildTrainListPopup::vContainer[0]->widget), text("#GuildGrade_1"));
    // Carla's record: no win in one fight.
    EXPECT_EQ(game.text("win", GuildTrainListPopup::vContainer[1]->widget), "0/1");
    game.savePicture("training-member-ranking-en");
    closeList(game);

    // One player a page: Bruno, the player, Carla, then nobody.
    openList(game, "button3");
    EXPECT_EQ(GuildTrainListPopup::layer->getRows().front().name, "Bruno");
    EXPECT_FALSE(pageButton(game, "leftButton")->isEnabled());
    game.tap(pageButton(game, "rightButton"));
    ASSERT_TRUE(game.advanceUntil([] { return GuildTrainListPopup::layer->getPage() == 1; }, replyLimit));
    game.advance(0.5f);
    // The rank goes on from page to page: page 1 with one row a page begins at place 2.
    EXPECT_EQ(game.text("rank", GuildTrainListPopup::vContainer[0]->widget), "2");
    EXPECT_TRUE(markedOwn(*GuildTrainListPopup::vContainer[0]));
    EXPECT_TRUE(pageButton(game, "leftButton")->isEnabled());
    game.savePicture("training-player-ranking-en");
    for (int page : {2, 3}) {
        game.tap(pageButton(game, "rightButton"));
        // Each page has to arrive before the next tap. Page 2 holds Carla, and page 3 is past the
        // last player.
        ASSERT_TRUE(game.advanceUntil([page] { return GuildTrainListPopup::layer->getPage() == page; }, replyLimit));
        game.advance(0.5f);
    }
    EXPECT_TRUE(GuildTrainListPopup::layer->getRows().empty());
    // An empty page ends the way forward, while the way back stays open.
    EXPECT_FALSE(pageButton(game, "rightButton")->isEnabled());
    game.tap(pageButton(game, "leftButton"));
    ASSERT_TRUE(game.advanceUntil([] { return GuildTrainListPopup::layer->getPage() == 2; }, replyLimit));
    game.advance(0.5f);
    EXPECT_EQ(GuildTrainListPopup::layer->getRows().front().name, "Carla");
    game.tap(game.find("topMenu/menu5", GuildTrainListPopup::layer));
    ASSERT_TRUE(
        game.advanceUntil([] { return !GuildTrainListPopup::layer->getListNode()->getChildByTag(7777); }, replyLimit));
    game.advance(0.5f);
    bool own = false;
    // Counts by the data rows and not by the containers, so a container without a row of this list
    // isn't taken for the player's.
    for (std::size_t i = 0; i < GuildTrainListPopup::layer->getRows().size(); ++i)
        own = own || markedOwn(*GuildTrainListPopup::vContainer[i]);
    EXPECT_TRUE(own) << "the player's own row stands out around the player";
    game.tap(game.find("topMenu/menu4", GuildTrainListPopup::layer));
    // Lets the last reply arrive before the list is closed.
    ASSERT_TRUE(
        game.advanceUntil([] { return !GuildTrainListPopup::layer->getListNode()->getChildByTag(7777); }, replyLimit));
    closeList(game);

    // A finished season names its champion, and the player's own place in it.
    game.jumpClock(std::int64_t{7} * 86400 * 1000);
    openList(game, "button4");
    // One season has ended, so one row is expected. It shows the guild that led the ranking above.
    ASSERT_EQ(GuildTrainListPopup::layer->getRows().size(), 1U);
    EXPECT_EQ(game.text("gname", GuildTrainListPopup::vContainer[0]->widget), "Dock Dogs");
    game.savePicture("training-legends-en");
    closeList(game);
    openList(game, "button2");
    ASSERT_EQ(GuildTrainListPopup::layer->getRows().size(), 1U);
    // The player's place behind Bruno was kept when the season ended.
    EXPECT_EQ(game.text("rankValue", GuildTrainListPopup::vContainer[0]->widget), "2");
    EXPECT_EQ(game.text("leagueValue", GuildTrainListPopup::vContainer[0]->widget), "30");
    game.savePicture("training-my-legends-en");
    closeList(game);

    // A page that does not come keeps the page shown.
    fightARival(bruno.peer, 1);
    openList(game, "button3");
    // Bruno's new fight put him into the fresh season; without it page 0 would be empty and there
    // would be nothing to keep.
    ASSERT_EQ(GuildTrainListPopup::layer->getRows().size(), 1U);
    // Stopped after page 0 has come and before the next one is asked for, so it is the page
    // request that fails.
    game.stopServer();
    game.tap(pageButton(game, "rightButton"));
    // A fixed time, as no change can be waited for: the test expects that the page stays as it is.
    game.advance(3);
    EXPECT_EQ(GuildTrainListPopup::layer->getPage(), 0);
    EXPECT_EQ(GuildTrainListPopup::layer->getRows().front().name, "Bruno");
}
