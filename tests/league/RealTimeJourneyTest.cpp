/*
 * Plays the real-time war of the league tab against a local server, from the card that opens it to
 * the fight, its payment and the loss of the channel. Each journey starts a GameDriver, goes
 * through enterTheLiveWar and then acts by taps, by a second player on a real socket, or by
 * packets handed straight to hear. The results are read back from the static state the game keeps:
 * the lobby and fight layers, which are null while closed, the rows in vContainer, the lobby's log
 * and the counters of MainScene. The lobby must therefore stand before logHolds or a row is used.
 * One test needs no game and checks the war's arithmetic alone.
 */
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "league/BottomRealInGameLayer.h"
#include "league/BottomRealMainLayer.h"
#include "league/MainBottomPvPLayer.h"
#include "net/ANetManager.h"
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/Config.h"
#include "state/UserDataManager.h"
#include "tests/driver/FightChannelQueue.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"
#include "tests/support/ChatPeer.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using test::GameDriver;

namespace {

// Bounds each wait for an answer, a layer or a mode change; a wait that runs out fails the
// assertion around it.
constexpr float replyLimit = 15;
// A fight is played out to its end, so it gets twenty times the limit of a plain answer.
constexpr float fightLimit = 300;

/// The local server of these journeys holds the real-time war all day, gives no medal, so that a win pays gems, and
/// sells the vital back for nothing.
server::ServerConfig liveWarAllDay()
{
    // Fields not set here keep their defaults. liveWarOnEveryShape sets eventRP alone, so the
    // medal odds and the price below do not hold there.
    server::ServerConfig config;
    config.leagues.eventRP = 1;
    // The two-player journey depends on this: after its win it expects more gems and no popup.
    config.leagues.medalOdds = {0, 0, 0, 0, 0, 0};
    // reborn() gives the player no skulls, so the recovery bought in the two-player journey has to
    // cost none.
    config.leagues.vitalRecoverSkulls = 0;
    return config;
}

test::Player reborn()
{
    test::Player player;
    player.rebirths(1).name("Vinnie").gems(0).round(40);
    for (int id = 100010001; id <= 100010005; ++id)
        player.gangster(id, 30, 3);
    return player;
}

engine::Node* card(int mode)
{
    // The cards exist once the league tab has filled this static list. A mode without a card gives
    // null, which the caller has to check before using the result.
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

bool logHolds(const std::string& part)
{
    // Needs an open lobby, since the layer is used without a check. The search covers the whole
    // log, older lines included, so a text that is waited for must differ from what earlier steps
    // wrote: "Attack won << Sonny" and "Attack won >> Sonny" differ only in the direction of the
    // attack.
    const auto& log = BottomRealMainLayer::layer->getLog();
    for (std::size_t i = 0; i < log.lineCount(); ++i)
        if (log.line(i).find(part) != std::string::npos)
            return true;
    return false;
}

/// Opens the league tab and enters the real-time war from its card, until the first list of rivals stands.
void enterTheLiveWar(GameDriver& game)
{
    game.tap("bottomMenu5");
    // A failed ASSERT leaves only this function, not the test that called it. Callers therefore
    // check HasFatalFailure before they touch the lobby, which could still be null.
    ASSERT_TRUE(game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                                  replyLimit));
    game.advance(0.5f);
    engine::Node* live = card(leagueMode::realTime);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->isVisible());
    game.tap(live->child("descPlace/enterButton"));
    ASSERT_TRUE(game.advanceUntil(
        [] {
            // The order matters: the pointer is tested before it is used, and the list is known to
            // hold a row before front() is called.
            return BottomRealMainLayer::layer && BottomRealMainLayer::layer->isRunning() &&
                   !BottomRealMainLayer::vContainer.empty() &&
                   BottomRealMainLayer::vContainer.front()->widget->isVisible();
        },
        replyLimit));
    game.advance(0.5f);
}

using test::hear;
using test::packet;

/// Another player of the world in the real-time war: an account with a weak league squad, and the project's own
/// socket.io client speaking the channel's envelope. Its packets arrive on the game thread, as the game's do.
class RealTimePeer : public engine::net::SocketIoDelegate {
public:
    // Sets the account up over HTTP alone; the socket waits for enter(). The login has to come
    // first, because its answer brings the uid and the session that the naming and the profile
    // requests carry.
    RealTimePeer(int httpPort, const std::string& name)
    {
        test::HttpPeer http(httpPort);
        Json body;
        body["uid"] = 0;
        body["uuid"] = "";
        const std::optional<Json> login =
            wire::openReply(http.post(wire::requestEnvelope(wire::loginRequest, "", body).dump()).body);
        // EXPECT and a plain return, because the ASSERT macros cannot be used in a constructor.
        // After a failed login the uid stays 0 and the session empty.
        EXPECT_TRUE(login) << "the second player could not log in";
        if (!login)
            return;
        uid = (*login)["uid"].int_value();
        session = (*login)["sskey"].string_value();
        Json naming;
        naming["name"] = name;
        http.post(wire::requestEnvelope(test::ChatPeer::setNameRequest, session, naming).dump());
        Json profile;
        // One gangster stands here against the five of reborn(), and the same squad serves both
        // keys. The two-player journey asserts that the player wins, so a stronger squad here
        // could break it.
        profile["gster"] = Json(Json::array{Json(Json::object{{"id", Json("100010001")}, {"r", Json(1)}})});
        profile["elite"] = profile["gster"];
        profile["power"] = 100.0;
        http.post(wire::requestEnvelope(leagueProfileRequest, session, profile).dump());
    }

    ~RealTimePeer() override
    {
        // The client is empty when enter() was never called. The delegate is cleared before the
        // disconnect so that closing does not call back into a peer that is being destroyed.
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
        }
    }

    // Connects and returns at once; the rest happens in the handlers. The entry packet goes out
    // when "connect" arrives, its answer comes on "handler", and later traffic on "packet". The
    // handlers capture this, so the peer must outlive the connection, and the caller waits for the
    // entry's ret to be 1 before it sends anything.
    void enter(const std::string& address)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this](engine::net::SocketIoClient& c, const std::string&) {
            c.emit("handler", wire::fightPacket(wire::channel::realTimeEntry, session, Json()).dump());
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            entry = wire::openPacket(text).value_or(Json());
        });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            // A text that does not open as a packet is stored as a null Json, so heard grows by
            // one for each "packet" event.
            heard.push_back(wire::openPacket(text).value_or(Json()));
        });
    }

    // Call enter() first, as there is no client before it. The session field stays empty here: the
    // entry packet has already presented the session on this connection.
    void send(int number, const Json& payload)
    {
        client->emit("packet", wire::fightPacket(number, "", payload).dump());
    }

    // Returns copies in order of arrival, so back() is the latest. Callers wait until the result
    // is not empty before they take it.
    std::vector<Json> packets(int number) const
    {
        std::vector<Json> found;
        for (const Json& packet : heard)
            if (packet["p"].int_value() == number)
                found.push_back(packet);
        return found;
    }

    static constexpr int leagueProfileRequest = 1900;
    int uid = 0;
    std::string session;
    // Null until the channel answers the entry packet, so reading ret from it too early gives 0.
    Json entry;
    // Never cleared. Once a number has been heard, waiting for it to be "not empty" succeeds at
    // once, so a second packet of the same number has to be waited for by count.
    std::vector<Json> heard;
    engine::Ref<engine::net::SocketIoClient> client;
};

// Hidden rows are skipped even if they still carry the uid. The row belongs to vContainer, so the
// pointer must not be kept beyond the row's life there.
BottomRealMainLayer::Container* rowOf(int uid)
{
    for (const auto& row : BottomRealMainLayer::vContainer)
        if (row->widget->isVisible() && row->player.uid == uid)
            return row.get();
    return nullptr;
}

/// The other player's row, brought into the list's window: the weakest stands last.
BottomRealMainLayer::Container* shownRow(GameDriver& game, int uid)
{
    // Null means the player is not listed. The callers assert rowOf() just before, because they
    // reach for fightButton without another check.
    BottomRealMainLayer::Container* row = rowOf(uid);
    if (!row)
        return nullptr;
    game.drag(game.find("scrollView", BottomRealMainLayer::layer), {0, 1000}, 0.5f);
    game.advance(1);
    return row;
}

} // namespace

// Runs one war from both ends, each step resting on the one before. The peer's win takes vital
// from the player, the lost vital makes the recovery possible, then the player's own attack pays
// gems, and last a second fight is cut off. In the log "<<" marks an attack received and ">>" an
// attack made.
TEST(RealTimeJourney, TwoPlayersSeeEachOtherAttackAndHearTheEndsInTheirLogs)
{
    GameDriver game(reborn(), liveWarAllDay());
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    RealTimePeer other(game.httpPort(), "Sonny");
    enterTheLiveWar(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const int me = static_cast<int>(user->userId.get());

    // The other player comes online and stands in the list.
    other.enter(ANetManager::getInstance()->getSocketIoRealServerURL());
    // Two separate things have to arrive before any attack: the answer to the peer's entry, and
    // the peer's row in the player's open lobby.
    ASSERT_TRUE(game.advanceUntil([&] { return other.entry["ret"].int_value() == 1 && rowOf(other.uid); }, replyLimit));
    game.advance(0.5f);
    game.savePicture("realtime-two-online");

    // It attacks and beats us: the attacked line and the red edge, then the end and the vital that went.
    Json attack;
    attack["uid2"] = me;
    other.send(wire::channel::realTimeAttack, attack);
    ASSERT_TRUE(game.advanceUntil([] { return logHolds("Attacked << Sonny"); }, replyLimit));
    EXPECT_TRUE(game.find("effectNode")->isVisible());
    game.advance(0.4f);
    game.savePicture("realtime-attacked-by-peer");
    Json won;
    // The peer plays no fight; it only reports one, told from the attacker's side. It won, lost 0
    // of its 1 gangster and beat 5 of the player's 5. A type of 0 means that nobody gave up, as
    // warEndBody writes it.
    won["ret"] = 1;
    won["death"] = 0;
    won["total"] = 1;
    won["death2"] = 5;
    won["total2"] = 5;
    won["type"] = 0;
    other.send(wire::channel::realTimeResult, won);
    // The attacked player's record in the PvP league does not count the fights of its stored team.
    ASSERT_TRUE(game.advanceUntil([] { return logHolds("Attack won << Sonny"); }, replyLimit));
    // The lost defence took ten points from a full vital.
    EXPECT_EQ(game.text("vitalBack/myVitalValue"), "90.0%");
    auto* recover = dynamic_cast<engine::Button*>(game.find("recoverButton"));
    // The button can be pressed only while vital is missing. The same pointer is checked again
    // after the purchase, when it must be disabled.
    ASSERT_TRUE(recover->isEnabled());

    // Bought back to full.
    game.tap(recover);
    game.advance(0.5f);
    game.tap(game.find("yesButton", BottomModalPopupLayer::layer));
    ASSERT_TRUE(game.advanceUntil([] { return logHolds("Recovered : 100%"); }, replyLimit));
    EXPECT_EQ(game.text("vitalBack/myVitalValue"), "100.0%");
    EXPECT_FALSE(recover->isEnabled());

    // We attack it back: both hear of it, the heart beats, and a win pays gems without a popup.
    const std::int64_t gems = user->getGem();
    ASSERT_NE(rowOf(other.uid), nullptr);
    game.tap(shownRow(game, other.uid)->fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); }, replyLimit));
    EXPECT_TRUE(logHolds("Attack >> Sonny"));
    ASSERT_TRUE(game.advanceUntil([&] { return !other.packets(wire::channel::realTimeAttacked).empty(); }, replyLimit));
    // In this packet uid is the attacker, which is the player.
    EXPECT_EQ(other.packets(wire::channel::realTimeAttacked).back()["uid"].int_value(), me);
    game.advance(1);
    game.savePicture("realtime-fight-peer");
    // No tap is made during the fight: it plays itself out, and its layer goes when it ends.
    ASSERT_TRUE(game.advanceUntil([] { return !BottomRealInGameLayer::layer; }, fightLimit));
    ASSERT_TRUE(
        game.advanceUntil([&] { return !other.packets(wire::channel::realTimeAttackEnded).empty(); }, replyLimit));
    const Json ended = other.packets(wire::channel::realTimeAttackEnded).back();
    // Despite its name, attack_uid holds the player who was attacked, here the peer. The ret
    // beside it is the attacker's result, so 1 is a win for the player.
    EXPECT_EQ(ended["attack_uid"].int_value(), other.uid);
    EXPECT_EQ(ended["ret"].int_value(), 1) << "we won";
    // The peer's packet and the player's own result arrive separately. The counter is waited for
    // first, so that the log line and the gems are not read too early.
    ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer->realWin == 1; }, replyLimit));
    EXPECT_TRUE(logHolds("Attack won >> Sonny"));
    EXPECT_GT(user->getGem(), gems);
    EXPECT_EQ(BottomModalPopupLayer::layer, nullptr) << "the gems come without a popup";
    game.advance(1);
    game.savePicture("realtime-won-peer");

    // A second fight whose channel is cut: nothing is paid, the lobby goes and the ordinary rounds come back.
    const std::int64_t gemsBefore = user->getGem();
    ASSERT_NE(rowOf(other.uid), nullptr);
    game.tap(shownRow(game, other.uid)->fightButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); }, replyLimit));
    game.advance(1);
    // This Ref keeps the client alive through onClose, whatever that does with warClient, so it
    // can still be disconnected afterwards.
    engine::Ref<engine::net::SocketIoClient> channel = ANetManager::getInstance()->warClient;
    ASSERT_TRUE(channel);
    // Reporting the close by hand makes its moment exact: the lobby has to be gone right after
    // these calls, with no frame advanced in between.
    ANetManager::getInstance()->onClose(*channel);
    channel->disconnect();
    EXPECT_EQ(BottomRealMainLayer::layer, nullptr);
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    // Compared with the count taken after the first win, so that win's payment does not enter into
    // it. The check waits for the return to the rounds, by when a wrong payment would have shown.
    EXPECT_EQ(user->getGem(), gemsBefore);
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), textOf("#OnClose"));
    game.savePicture("realtime-cut");
}

TEST(RealTimeJourney, ALonePlayerMeetsBuiltInRivalsOnlineAndAFightMovesRankAndVital)
{
    GameDriver game(reborn(), liveWarAllDay());
    UserDataManager::getInstance()->setRenameCount(1);
    enterTheLiveWar(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    BottomRealMainLayer* lobby = BottomRealMainLayer::layer;
    EXPECT_EQ(game.text("vitalBack/myVitalValue"), "100.0%");
    EXPECT_FALSE(dynamic_cast<engine::Button*>(game.find("recoverButton"))->isEnabled());
    // Nobody else is online: the built-in rivals are.
    const std::vector<stPvPPlayer>& online = LeagueLists::vPvPPlayer.of(leagueMode::realTime);
    // Must come before the next check, since all_of is true for an empty list.
    ASSERT_FALSE(online.empty());
    // Uids up to lastBuiltIn belong to the built-in rivals; a real account would stand above it.
    EXPECT_TRUE(std::all_of(online.begin(), online.end(),
                            [](const stPvPPlayer& rival) { return rival.uid <= stPvPPlayer::lastBuiltIn; }));
    game.savePicture("realtime-lobby");

    // A copy, because the name is needed after the fight, when the row may have been filled anew.
    const stPvPPlayer rival = BottomRealMainLayer::vContainer.front()->player;
    game.tap(BottomRealMainLayer::vContainer.front()->fightButton);
    // Read before the fight's layer is waited for: starting the fight spends the heart, not
    // finishing it.
    EXPECT_EQ(UserDataManager::getInstance()->getHeartCount(), 4);
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); }, replyLimit));
    EXPECT_TRUE(logHolds(">> " + rival.name));
    // The lobby is hidden during the fight, not closed. The same pointer is expected back
    // afterwards, with its log kept.
    EXPECT_FALSE(lobby->isVisible());
    game.advance(2);
    game.savePicture("realtime-fight");

    ASSERT_TRUE(game.advanceUntil([] { return !BottomRealInGameLayer::layer; }, fightLimit));
    // The outcome is left open: the sum becomes 1 for a win or a loss. What holds only after a
    // loss, the drop of the player's own vital, is checked under its own condition below.
    ASSERT_TRUE(
        game.advanceUntil([] { return MainScene::layer->realWin + MainScene::layer->realLose == 1; }, replyLimit));
    ASSERT_EQ(BottomRealMainLayer::layer, lobby);
    EXPECT_TRUE(lobby->isVisible());
    EXPECT_GT(MainScene::layer->realRank, 0);
    // Both vitals are told; the loser's has dropped.
    EXPECT_TRUE(logHolds(rival.name + " [ "));
    // A vital is told in a line holding " [ ". One fight must write exactly two, one for each
    // fighter, so a missing or a repeated line fails here.
    int vitalLines = 0;
    for (std::size_t i = 0; i < lobby->getLog().lineCount(); ++i)
        vitalLines += lobby->getLog().line(i).find(" [ ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(vitalLines, 2);
    if (MainScene::layer->realLose == 1) {
        EXPECT_LT(lobby->getVital(), BottomRealMainLayer::fullVital);
    }
    EXPECT_NE(game.text("main/backPanel/rankValue"), "Unranked");
    game.advance(1);
    game.savePicture("realtime-result");
}

// A result that carries reset ends the player's stay in the war: the lobby closes, the channel is
// dropped and an error popup opens. The three packets are handed over together, so two are still
// queued when the first one closes the lobby.
TEST(RealTimeJourney, AResetMidQueueClosesTheLobbyOnceAndDropsTheRestOfTheWalk)
{
    GameDriver game(reborn(), liveWarAllDay());
    UserDataManager::getInstance()->setRenameCount(1);
    enterTheLiveWar(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Json reset;
    reset["reset"] = 1;
    Json list;
    list["list"] = Json::array();
    // The list after the reset must not reach the closed lobby, nor the recovery its log.
    hear({packet(wire::channel::realTimeResult, reset), packet(wire::channel::realTimeList, list),
          packet(wire::channel::realTimeRecover, Json::object())});
    EXPECT_EQ(BottomRealMainLayer::layer, nullptr);
    EXPECT_TRUE(ANetManager::getInstance()->warPackets.empty());
    EXPECT_FALSE(ANetManager::getInstance()->isConnectedSocketIO());
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), textOf("#ResultError"));
}

TEST(RealTimeJourney, ARecoveryAnswerWithSkullsPastTheirRangeShowsTheLargestCount)
{
    GameDriver game(reborn(), liveWarAllDay());
    UserDataManager::getInstance()->setRenameCount(1);
    enterTheLiveWar(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Json recovered;
    recovered["ret"] = 1;
    // Far above the largest 64-bit integer, about 9.2e18. Converting such a double directly is
    // undefined in C++, so the count has to be limited before the conversion.
    recovered["skull"] = 1e300;
    hear({packet(wire::channel::realTimeRecover, recovered)});
    ASSERT_NE(BottomRealMainLayer::layer, nullptr);
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), std::numeric_limits<std::int64_t>::max());
    // No fight was lost in this journey, so the vital was full already and the answer has to leave
    // it there.
    EXPECT_EQ(BottomRealMainLayer::layer->getVital(), BottomRealMainLayer::fullVital);
}

TEST(RealTimeJourney, TheLogResolvesEveryRankAndKeepsItsLastHundredLines)
{
    GameDriver game(reborn(), liveWarAllDay());
    UserDataManager::getInstance()->setRenameCount(1);
    enterTheLiveWar(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Json attacked;
    attacked["uid"] = 5000;
    attacked["name"] = "Sonny";
    attacked["rank"] = 5;
    Json other;
    // The fight of somebody else: attack_uid is not the player's. Taken for the player's own, it
    // would add a second log line and, with a vital of 10, lower the full one; both are checked
    // below.
    other["attack_uid"] = 1;
    other["ret"] = 1;
    other["uid"] = 5000;
    other["name"] = "Sonny";
    other["rank"] = 3;
    other["vital"] = 10;
    hear({packet(wire::channel::realTimeAttacked, attacked), packet(wire::channel::realTimeAttackEnded, other)});
    BottomRealMainLayer* lobby = BottomRealMainLayer::layer;
    ASSERT_NE(lobby, nullptr);
    const auto& log = lobby->getLog();
    ASSERT_EQ(log.lineCount(), 1U);
    // Another player's fight changes nothing here.
    EXPECT_EQ(log.line(0), " - Attacked << Sonny (5th)");
    EXPECT_EQ(lobby->getVital(), BottomRealMainLayer::fullVital);
    EXPECT_TRUE(game.find("effectNode")->isVisible());
    game.savePicture("realtime-attacked");

    for (int line = 2; line <= 101; ++line)
        lobby->addStatusText("line " + std::to_string(line), {255, 255, 255, 200});
    ASSERT_EQ(log.lineCount(), BottomRealMainLayer::logLines);
    EXPECT_EQ(log.line(0), " - line 2");
    EXPECT_EQ(log.line(BottomRealMainLayer::logLines - 1), " - line 101");
}

TEST(RealTimeWar, TheResultBodyAndTheVitalStepStayInBounds)
{
    // The first five fields go into warEndBody, the last five are what it must send.
    struct Result {
        int death, total, death2, total2;
        bool gaveUp;
        int sentDeath, sentTotal, sentDeath2, sentTotal2, type;
    };
    // Each total is raised to at least 1, then its deaths are held between 0 and that total. So 3
    // of 0 is sent as 1 of 1, -1 of 4 as 0 of 4, and 9 of 3 as 3 of 3. Giving up changes only the
    // type, from 0 to 1.
    for (const Result& c : {Result{3, 0, 2, 5, false, 1, 1, 2, 5, 0}, Result{-1, 4, 9, 3, true, 0, 4, 3, 3, 1},
                            Result{2, 5, 0, 0, false, 2, 5, 0, 1, 0}}) {
        const Json body = BottomRealMainLayer::warEndBody(0, c.death, c.total, c.death2, c.total2, c.gaveUp);
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(body["ret"].int_value(), 0);
        EXPECT_EQ(body["death"].int_value(), c.sentDeath);
        EXPECT_EQ(body["total"].int_value(), c.sentTotal);
        EXPECT_EQ(body["death2"].int_value(), c.sentDeath2);
        EXPECT_EQ(body["total2"].int_value(), c.sentTotal2);
        EXPECT_EQ(body["type"].int_value(), c.type);
    }

    // since is the time passed at the call, and stepBack is how far the returned time lies behind
    // that moment: the part of a step already waited for.
    struct Step {
        double vital;
        std::int64_t since;
        double after;
        std::int64_t stepBack;
    };
    constexpr std::int64_t start = 1'000'000;
    // 3 min 50 s fills 97.5; 1 min 10 s adds one point and keeps the 10 s; a clock set back adds nothing and
    // starts the step over.
    for (const Step& c : {Step{97.5, 230, 100, 50}, Step{97.5, 70, 98.5, 10}, Step{50, 59, 50, 59},
                          Step{50, -600, 50, 0}, Step{100, 600, 100, 0}}) {
        SCOPED_TRACE(c.since);
        // One point comes back for each whole 60 seconds, and the remainder is carried over. 230 s
        // hold three steps: 97.5 + 3 = 100.5 is cut to 100, with 50 s left. 59 s hold none, so the
        // returned time is still start.
        const auto [vital, last] = BottomRealMainLayer::vitalStep(c.vital, start, start + c.since);
        EXPECT_DOUBLE_EQ(vital, c.after);
        EXPECT_EQ(start + c.since - last, c.stepBack);
    }
}

TEST(RealTimeJourney, AChannelLostDuringTheStartFadeStillEndsTheFightAndPaysNothing)
{
    GameDriver game(reborn(), liveWarAllDay());
    UserDataManager* user = UserDataManager::getInstance();
    user->setRenameCount(1);
    enterTheLiveWar(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::int64_t gems = user->getGem();
    // A copy again: the list this rival comes from is replaced below, while its uid and name are
    // still needed.
    const stPvPPlayer rival = BottomRealMainLayer::vContainer.front()->player;
    game.tap(BottomRealMainLayer::vContainer.front()->fightButton);
    // Waits only for the layer to exist, not to be visible as the other journeys do, because the
    // fade has to be still running at the next line.
    ASSERT_TRUE(game.advanceUntil([] { return BottomRealInGameLayer::layer != nullptr; }, replyLimit));
    ASSERT_TRUE(ActionLayer::layer->isTransitionRunning());
    // A new list replaces the one the opponent came from; the fight keeps its own copy, and a rank change of a
    // player no longer listed finds no row.
    Json empty;
    empty["list"] = Json::array();
    Json ranks;
    ranks["list"] = Json(Json::array{Json(Json::object{{"uid", Json(rival.uid)}, {"rank", Json(3)}})});
    // The order counts: the empty list removes the rival's row first, so the rank change that
    // follows names a player without one.
    hear({packet(wire::channel::realTimeList, empty), packet(wire::channel::realTimeRanks, ranks)});
    EXPECT_EQ(BottomRealMainLayer::layer->getSelected().name, rival.name);
    EXPECT_EQ(BottomRealInGameLayer::layer->getOpponent().name, rival.name);
    // The channel goes while the street is still fading into the fight.
    ANetManager::getInstance()->sioWarClose();
    // The closing is announced by hand, and its observers run within this call: both layers must
    // be null on the next lines without a frame advanced.
    engine::NotificationCenter::getInstance()->post("onWarClose");
    EXPECT_EQ(BottomRealMainLayer::layer, nullptr);
    EXPECT_EQ(BottomRealInGameLayer::layer, nullptr);
    // The return to the rounds takes time even though the layers are already gone, so the gems are
    // compared only after it.
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    EXPECT_EQ(user->getGem(), gems);
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(game.text("title", BottomModalPopupLayer::layer), textOf("#OnClose"));
    // Nothing is waited for any more: no waiting indicator stands over the message's button.
    EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr);
    game.savePicture("realtime-channel-lost");
}

namespace {

/// The live war's lobby with a line in its log, and its fight, on every shape in the device's language.
void liveWarOnEveryShape(GameDriver::Speaks language, const std::string& tongue)
{
    // Each shape gets a game of its own, so no log line or fight carries over to the next one.
    for (const auto& [name, frame] : test::screenShapes) {
        const std::string shape = name;
        SCOPED_TRACE(shape);
        server::ServerConfig settings;
        settings.leagues.eventRP = 1;
        GameDriver game(frame, language, settings);
        // This game is started without a test::Player, so the name, the rebirth and the five
        // gangsters that reborn() would bring are set up here step by step.
        test::standNamedOnTheServer(game, replyLimit * 4);
        UserDataManager* user = UserDataManager::getInstance();
        user->setRebirth(1);
        for (int id = 100010001; id <= 100010005; ++id)
            user->addGangsterData(DataLoader::getInstance()->getGangsterData(id));
        enterTheLiveWar(game);
        // Returning here ends the whole walk, so the shapes after a failed one are not tried.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // An empty log says so; its first line takes the note away.
        const engine::Node* note = test::namedUnder(BottomRealMainLayer::layer, "noLog");
        ASSERT_NE(note, nullptr);
        // Entering may already have written a line, so the note is compared with the line count
        // and not simply expected to show.
        EXPECT_EQ(note->isVisible(), BottomRealMainLayer::layer->getLog().lineCount() == 0);
        Json attacked;
        attacked["uid"] = 5000;
        attacked["name"] = "Sonny";
        attacked["rank"] = 12;
        hear({packet(wire::channel::realTimeAttacked, attacked)});
        game.advance(0.6f);
        EXPECT_FALSE(note->isVisible()) << "the note stays over the log's first line";
        // Its list and log end above the tab bar, on a short screen too, where the list area rises to hold them,
        // and its back runs down to the bar.
        const engine::Rect log = test::screenBox(test::namedUnder(BottomRealMainLayer::layer, "statusBack"));
        const engine::Rect back = test::screenBox(test::namedUnder(BottomRealMainLayer::layer, "popupBack"));
        // Heights grow upwards, so the log's lower edge must not lie below the bar's top. One unit
        // is allowed for rounding.
        EXPECT_GE(log.bottom(), MainBottomLayer::bottomBarHeight - 1) << "the log runs over the tab bar";
        EXPECT_NEAR(back.bottom(), MainBottomLayer::bottomBarHeight, 1);
        // Reaching down to 0 or below, the dimming covers the tab bar as well as the lobby.
        EXPECT_LE(test::screenBox(test::namedUnder(BottomRealMainLayer::layer, "modalBack")).bottom(), 0)
            << "the tab bar is left undimmed";
        // The list stands above the log, so the lower edge of its first row may touch the log's
        // top but not pass it.
        EXPECT_GE(test::screenBox(BottomRealMainLayer::vContainer.front()->widget).bottom(), log.top());
        // Shape and language are both part of the name, so one run does not overwrite the picture
        // of another.
        game.savePicture("realtime-lobby-" + shape + "-" + tongue);
        game.tap(BottomRealMainLayer::vContainer.front()->fightButton);
        ASSERT_TRUE(game.advanceUntil(
            [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); }, replyLimit));
        game.advance(2);
        game.savePicture("realtime-fight-" + shape + "-" + tongue);
    }
}

} // namespace

// The device's language is read once a process: each language is a test of its own.
TEST(RealTimeJourney, TheLobbyItsLogAndTheFightStandOnEveryShapeInEnglish)
{
    liveWarOnEveryShape(GameDriver::Speaks::English, "en");
}

TEST(RealTimeJourney, TheLobbyItsLogAndTheFightStandOnEveryShapeInKorean)
{
    liveWarOnEveryShape(GameDriver::Speaks::Korean, "ko");
}
