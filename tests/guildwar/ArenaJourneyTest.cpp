/*
 * Plays the guild war's arena against a local server, from the lobby's Enter through fights,
 * ranking, history and revenge to the way back to the map, and then with the channel lost or its
 * packets made up. Each test opens with enterTheWar and then enterTheArena, in that order, since
 * the arena uses the channel that entering the war connects. The steps act on the screens' static
 * `layer` pointers, on ANetManager's channel and packet queue and on the main scene's guild
 * summary. ArenaPeer brings a second account over HTTP and its own socket, while hear() puts
 * packets straight into the queue, past the server.
 */
#include "GuildSteps.h"
#include "WarSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainHistoryPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarSMainPopup.h"
#include "league/BottomRealInGameLayer.h"
#include "league/LeagueCard.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/Config.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/ChatPeer.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace guildsteps;
using namespace warsteps;
using test::GameDriver;

namespace {

// Bounds the wait from giving up a fight to its line in the arena's log. The wait ends as soon as
// the line is there, so a generous bound costs time only when a test fails.
constexpr float fightLimit = 300;
// Sent both by the game and by ArenaPeer::history, so the two players' records of the same fights
// can be compared field by field.
constexpr int historyRequest = 7712;
// Serves as the guild's home and as the region whose row is tapped, so guildSummary.warRegion must
// read 1 after either way back to the map.
constexpr int harbor = 1;

// Starts with no gems and five gangsters, ids 100010001 to 100010005. The second player's squad
// and the made-up packets use the first of these ids too.
test::Player arenaPlayer()
{
    test::Player player;
    player.rebirths(1).gems(0).round(40);
    for (int id = 100010001; id <= 100010005; ++id)
        player.gangster(id, 30, 3);
    return player;
}

// Matches part of a line, so the words around it do not matter. Older lines count as well: waiting
// for a text that is already in the log ends at once. The arena must be open, as its layer is used
// without a check.
bool logHolds(const std::string& part)
{
    const auto& log = GuildWarSMainPopup::layer->getLog();
    for (std::size_t i = 0; i < log.lineCount(); ++i)
        if (log.line(i).find(part) != std::string::npos)
            return true;
    return false;
}

/// The colour of the newest line that holds the text.
engine::Color lineColour(const std::string& part)
{
    const auto& log = GuildWarSMainPopup::layer->getLog();
    // Counts down with an unsigned index: the test comes before the decrement, so three lines are
    // visited as 2, 1, 0 and an empty log not at all.
    for (std::size_t i = log.lineCount(); i-- > 0;)
        if (log.line(i).find(part) != std::string::npos)
            return log.lineColor(i);
    // Without a matching line the colour is a default one, so a caller that expects a certain
    // colour should first know that the line exists.
    return {};
}

/// Founds a guild with the harbor as its home and enters the war from the lobby; `mapOpened` counts the map's
/// openings, which the map's screen would take.
void enterTheWar(GameDriver& game, int& mapOpened)
{
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, harbor);
    // A fatal assertion inside homeAt returns from homeAt alone. This check carries the stop on to
    // here, and the tests repeat it after each step that asserts.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Must be in place before the tap on Enter. It holds a reference to the test's local counter,
    // which is why the tests keep a Hooks object that takes it away again.
    GuildWarReadyPopup::openWarMap = [&mapOpened](const Json&) { ++mapOpened; };
    game.tap("enterButton");
    // Expects exactly one opening; the way back from the arena later raises the same counter to 2.
    ASSERT_TRUE(game.advanceUntil([&] { return mapOpened == 1; }, replyLimit));
}

/// From the map, as its region list does, into the arena until its first opponents stand.
void enterTheArena(GameDriver& game)
{
    GuildWarSMainPopup::open();
    waitForTheArena(game);
}

/// Fights the first opponent listed until the overlay stands.
stPvPPlayer fightTheFirst(GameDriver& game)
{
    // Copied before the tap, so the caller can still compare the opponent after the arena's rows
    // have changed. The list must not be empty, which waitForTheArena has made sure of.
    const stPvPPlayer rival = GuildWarSMainPopup::vContainer.front()->player;
    game.tap(GuildWarSMainPopup::vContainer.front()->fightButton);
    EXPECT_TRUE(game.advanceUntil(
        [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); }, replyLimit));
    // The wait above uses EXPECT because a fatal assertion can only stand in a function that
    // returns void.
    return rival;
}

/// The corners of a node's box on the screen, the lower left first.
std::pair<engine::Vec2, engine::Vec2> worldBox(const engine::Node* node)
{
    // Converting both corners takes in the position and scale of all parents. An unscaled node of
    // 100 by 50 whose origin lies at (10, 20) on the screen gives (10, 20) and (110, 70).
    const engine::Size size = node->getContentSize();
    return {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, size.height})};
}

// Clears the static map hook when a test ends, also when a fatal assertion returns early;
// otherwise the next test would start with a hook that writes to a counter that is gone. Declared
// after the game driver, it is destroyed before it.
struct Hooks {
    Hooks() = default;
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
    ~Hooks() { GuildWarReadyPopup::openWarMap = {}; }
};

} // namespace

// Follows one give-up through all the places that record it: the heart count, the arena's log,
// score and rank, and the history on the server.
TEST(ArenaJourney, ALonePlayerFightsABuiltInOpponentGivesUpAndGoesHomeOnTheSameChannel)
{
    GameDriver game(arenaPlayer(), GameDriver::Network::LocalServer);
    const Hooks restore;
    int mapOpened = 0;
    enterTheWar(game, mapOpened);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheArena(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Stays valid during the fight, because the arena is only hidden then and shown again
    // afterwards.
    GuildWarSMainPopup* arena = GuildWarSMainPopup::layer;

    // Nobody else stands in the arena: the built-in opponents of other guilds do, strongest first.
    const std::vector<stPvPPlayer>& listed = arena->getPlayersShown();
    // An empty list would pass both the loop and the sorting check below, so it has to be ruled
    // out first.
    ASSERT_FALSE(listed.empty());
    for (const stPvPPlayer& rival : listed) {
        EXPECT_LE(rival.uid, stPvPPlayer::lastBuiltIn);
        EXPECT_FALSE(rival.guildName.empty()) << rival.name;
    }
    // The comparison is strict, so neighbours of equal power still count as sorted.
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [](const stPvPPlayer& a, const stPvPPlayer& b) { return a.power > b.power; }));
    // Before the first fight there is neither a rank nor a score. Both are read again after the
    // give-up, when the rank must have appeared and the score must be 0 / 1.
    EXPECT_EQ(game.text("main/backPanel/rankValue"), text("#NoRank"));
    EXPECT_EQ(game.text("main/leagueValue"), "0 / 0");
    EXPECT_FALSE(arena->getListNode()->getChildByName("noData")->isVisible());
    game.savePicture("guildwar-arena");

    // A fight spends a league heart.
    UserDataManager* user = UserDataManager::getInstance();
    // Fixes the starting count, so that the 4 after the fight opens shows that one heart went at
    // the start and not at the result.
    ASSERT_EQ(user->getHeartCount(), 5);
    const stPvPPlayer rival = fightTheFirst(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_EQ(user->getHeartCount(), 4);
    EXPECT_EQ(BottomRealInGameLayer::layer->getOpponent().name, rival.name);
    EXPECT_TRUE(logHolds("Attack >> " + rival.name));
    EXPECT_FALSE(arena->isVisible());
    game.advance(1);
    game.savePicture("guildwar-arena-fight");

    // Given up: the result counts as lost, in red.
    game.tap(game.find("panel/closeButton", BottomRealInGameLayer::layer));
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.savePicture("guildwar-arena-giveup");
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return logHolds(text("#RankFailTitle")); }, fightLimit));
    EXPECT_EQ(lineColour(text("#RankFailTitle")), (engine::Color{255, 0, 0, 255}));
    // The first number counts wins and the second losses, so one give-up turns 0 / 0 into 0 / 1.
    EXPECT_EQ(game.text("main/leagueValue"), "0 / 1");
    EXPECT_NE(game.text("main/backPanel/rankValue"), text("#NoRank"));
    EXPECT_TRUE(arena->isVisible());
    // The result reaches the log before the battle view is necessarily back at its rounds, so this
    // is waited for separately.
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
    game.savePicture("guildwar-arena-lost");

    // The server booked the give-up as a lost attack on that opponent.
    bool heard = false;
    Json fights;
    sendRequest(historyRequest, {}, [&](int, bool ok, const engine::ValueMap& reply) {
        // A failed reply leaves `heard` false, so the wait below runs out instead of going on with
        // an empty list.
        heard = ok;
        fights = valuejson::toJson(reply)["list"];
    });
    ASSERT_TRUE(game.advanceUntil([&] { return heard; }, replyLimit));
    ASSERT_EQ(fights.array_items().size(), 1U);
    // `uid2` is the other side of the fight, `ret` 0 a loss for the one who asks, and `camp` 1
    // says that this player attacked; a defence has `camp` 2.
    EXPECT_EQ(fights[0]["uid2"].int_value(), rival.uid);
    EXPECT_EQ(fights[0]["ret"].int_value(), 0);
    EXPECT_EQ(fights[0]["camp"].int_value(), 1);
    // Keeps the next comparison from passing on two empty flags.
    EXPECT_FALSE(rival.country.empty());
    EXPECT_EQ(fights[0]["country"].string_value(), rival.country) << "a built-in keeps its flag in the history";

    // Home: the guild's region of the map, entered on the same channel.
    const engine::Ref<engine::net::SocketIoClient> channel = ANetManager::getInstance()->warClient;
    game.tap(game.find("arenaButtons/homeButton", arena));
    ASSERT_TRUE(game.advanceUntil([&] { return mapOpened == 2; }, replyLimit));
    EXPECT_EQ(ANetManager::getInstance()->warClient, channel);
    // The same client could still have been disconnected, so the connection is checked besides the
    // pointer.
    EXPECT_TRUE(ANetManager::getInstance()->isConnectedSocketIO());
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, harbor);
    EXPECT_FALSE(arena->closeWarOnExit) << "the map takes the arena's place on the channel";
    // The arena left the channel open for the map, and the map is only a counter here, so the test
    // closes it itself.
    ANetManager::getInstance()->sioWarClose();
}

// The give-up comes first because a player without a fight has no rank, and the ranking is then
// compared with what the arena itself shows.
TEST(ArenaJourney, TheArenaRanksItsPlayersAndItsRegionListLeadsBackToTheMap)
{
    GameDriver game(arenaPlayer(), GameDriver::Network::LocalServer);
    const Hooks restore;
    int mapOpened = 0;
    enterTheWar(game, mapOpened);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheArena(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarSMainPopup* arena = GuildWarSMainPopup::layer;

    // One fight given up ranks the player among the arena's players.
    fightTheFirst(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    game.tap(game.find("panel/closeButton", BottomRealInGameLayer::layer));
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return logHolds(text("#RankFailTitle")); }, fightLimit));
    // The arena is hidden during a fight, so its buttons are tapped only after the rounds are
    // back.
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));

    game.tap(game.find("arenaButtons/rankButton", arena));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainListPopup::layer && !GuildTrainListPopup::layer->getRows().empty(); }, replyLimit));
    game.advance(0.5f);
    // This reference and the iterator found in it are used only until the other tab is tapped;
    // after that the rows are fetched anew.
    const std::vector<stTrainListRow>& rows = GuildTrainListPopup::layer->getRows();
    EXPECT_EQ(rows.front().rank, 1);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const stTrainListRow& a, const stTrainListRow& b) { return a.rank < b.rank; }));
    const auto vito =
        std::find_if(rows.begin(), rows.end(), [](const stTrainListRow& row) { return row.name == "Vito"; });
    ASSERT_NE(vito, rows.end()) << "the player stands among the ranked";
    // Alone in the arena, the player ranks among its built-in opponents, each of a guild and with a record; the
    // rank is the one the arena shows.
    const auto builtIn = [](const stTrainListRow& row) { return row.uid <= stPvPPlayer::lastBuiltIn; };
    // All rows but the player's own must be built-in: of ten rows, nine. The cast matches the
    // signed count that count_if returns.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), builtIn), static_cast<long>(rows.size()) - 1);
    EXPECT_TRUE(builtIn(rows.front())) << "a fight lost leaves stronger ones above the player";
    EXPECT_TRUE(builtIn(rows.back())) << "and weaker ones below";
    for (const stTrainListRow& row : rows) {
        if (!builtIn(row))
            continue;
        EXPECT_FALSE(row.gname.empty()) << row.name;
        EXPECT_GT(row.win + row.lose, 0) << row.name;
    }
    EXPECT_EQ(game.text("main/backPanel/rankValue", arena), leagueCard::rankText(vito->rank));
    game.savePicture("guildwar-arena-ranking");

    // The own tab shows the built-in opponents around the player as well.
    game.tap(game.find("scrollNode/topMenu/menu5", GuildTrainListPopup::layer));
    // Waits for the switch of tabs and for the loading indicator to go, so that the rows read next
    // belong to the new tab.
    ASSERT_TRUE(game.advanceUntil(
        [] {
            const GuildTrainListPopup* ranking = GuildTrainListPopup::layer;
            return ranking && !ranking->showsTop() && !ranking->getListNode()->getChildByTag(loadingTag);
        },
        replyLimit));
    game.advance(0.5f);
    const std::vector<stTrainListRow>& around = GuildTrainListPopup::layer->getRows();
    EXPECT_TRUE(
        std::any_of(around.begin(), around.end(), [](const stTrainListRow& row) { return row.name == "Vito"; }));
    EXPECT_TRUE(std::any_of(around.begin(), around.end(), builtIn));
    game.savePicture("guildwar-arena-ranking-around");
    game.back();
    // The ranking has to be gone before the arena's buttons beneath it are used again.
    ASSERT_TRUE(game.advanceUntil([] { return GuildTrainListPopup::layer == nullptr; }, replyLimit));

    // The arena's region list brings the player to a region of the map on the same channel.
    const engine::Ref<engine::net::SocketIoClient> channel = ANetManager::getInstance()->warClient;
    game.tap(game.find("arenaButtons/regionButton", arena));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarRegionPopup::layer && GuildWarRegionPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    // The region list may have no row for a region, and the next line uses the row without a
    // check.
    ASSERT_NE(GuildWarRegionPopup::layer->rowOf(harbor), nullptr);
    game.tap(GuildWarRegionPopup::layer->rowOf(harbor)->widget);
    ASSERT_TRUE(game.advanceUntil([&] { return mapOpened == 2; }, replyLimit));
    EXPECT_EQ(ANetManager::getInstance()->warClient, channel);
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, harbor);
    ANetManager::getInstance()->sioWarClose();
}

// The first loss leaves the arena open and starts a reconnect; a second loss while that is under
// way closes the arena and the fight with it.
TEST(ArenaJourney, AChannelLostDuringAFightEndsItAsDisconnectedAndTheRoundsComeBack)
{
    GameDriver game(arenaPlayer(), GameDriver::Network::LocalServer);
    const Hooks restore;
    int mapOpened = 0;
    enterTheWar(game, mapOpened);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheArena(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    UserDataManager* user = UserDataManager::getInstance();
    // Noted before the fight, so that the check after the loss shows that the broken fight neither
    // paid nor cost gems.
    const std::int64_t gems = user->getGem();
    fightTheFirst(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    game.advance(1);

    // The channel drops, and drops again while the one reconnect is under way.
    engine::NotificationCenter::getInstance()->post("onWarClose");
    // Checked with no frame in between: the notification has to be handled before post() returns.
    EXPECT_TRUE(ANetManager::getInstance()->warReconnecting);
    ASSERT_NE(GuildWarSMainPopup::layer, nullptr) << "the first loss tries a reconnect";
    engine::NotificationCenter::getInstance()->post("onWarClose");
    EXPECT_EQ(GuildWarSMainPopup::layer, nullptr);
    EXPECT_FALSE(ANetManager::getInstance()->warReconnecting) << "the screen gave up";
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    EXPECT_EQ(BottomRealInGameLayer::layer, nullptr);
    EXPECT_EQ(user->getGem(), gems);
    game.advance(0.5f);
    // Fatal, because the message's nodes are measured through this pointer below.
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(message(game), text("#OnClose"));

    // The guild's screens hold the main scene's list lifted, yet the message stands whole where it stands with the
    // list down, over a back that dims the whole screen.
    const BottomModalPopupLayer* closed = BottomModalPopupLayer::layer;
    EXPECT_GT(MainScene::layer->liftOf(closed), 0) << "the lobby lifts the list";
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    const auto [panelLow, panelHigh] = worldBox(closed->getListNode()->child("popup"));
    EXPECT_GE(panelLow.y, 0);
    EXPECT_LE(panelHigh.y, screen.height);
    // The middle of the panel must lie within one unit of the list's resting height. A panel from
    // 300 to 700 has its middle at 500, so the list position may be 499 to 501.
    EXPECT_NEAR((panelLow.y + panelHigh.y) / 2, GameMaster::getInstance()->getListPos().y, 1);
    const auto [backLow, backHigh] = worldBox(closed->getListNode()->child("modalBack"));
    // Unlike the panel, which must fit inside the screen, the dimming back must reach past it or
    // exactly to its edges at the bottom and the top.
    EXPECT_LE(backLow.y, 0);
    EXPECT_GE(backHigh.y, screen.height);
    game.savePicture("guildwar-arena-channel-lost");
}

namespace {

/// Another player in the arena, of no guild: an account with a league squad, and the project's own socket.io client
/// speaking the war channel's envelope. Its packets arrive on the game thread, as the game's do.
class ArenaPeer : public engine::net::SocketIoDelegate {
public:
    static constexpr int leagueProfileRequest = 1900;

    // Logs in, then sends the name and the league squad, both of which need the session key from
    // the login. A constructor cannot hold a fatal assertion, so a failed login is reported and
    // the rest skipped, leaving `uid` at 0.
    ArenaPeer(int httpPort, const std::string& name) : http(httpPort)
    {
        Json body;
        body["uid"] = 0;
        body["uuid"] = "";
        const std::optional<Json> login =
            wire::openReply(http.post(wire::requestEnvelope(wire::loginRequest, "", body).dump()).body);
        EXPECT_TRUE(login) << "the second player could not log in";
        if (!login)
            return;
        uid = (*login)["uid"].int_value();
        session = (*login)["sskey"].string_value();
        Json naming;
        naming["name"] = name;
        http.post(wire::requestEnvelope(test::ChatPeer::setNameRequest, session, naming).dump());
        Json profile;
        // The squad is a single gangster, and the elite is the same list.
        profile["gster"] = Json(Json::array{Json(Json::object{{"id", Json("100010001")}, {"r", Json(1)}})});
        profile["elite"] = profile["gster"];
        profile["power"] = 100.0;
        http.post(wire::requestEnvelope(leagueProfileRequest, session, profile).dump());
    }

    // Takes the delegate off before disconnecting, so that the client cannot call back into a peer
    // that is being destroyed. There is no client if enter() was never called.
    ~ArenaPeer() override
    {
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
        }
    }

    // Connects, and enters the arena once the connection stands. The entry goes out as a "handler"
    // event with the session key, and its answer comes back under the same name; later traffic
    // uses "packet".
    void enter(const std::string& address)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this](engine::net::SocketIoClient& c, const std::string&) {
            Json body;
            body["region"] = GuildWarReadyPopup::arenaRegion;
            c.emit("handler", wire::fightPacket(wire::channel::warSEntry, session, body).dump());
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            // A text that does not open is kept as a default Json, which a wait for `ret` 1 simply
            // passes over.
            entry = wire::openPacket(text).value_or(Json());
        });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            heard.push_back(wire::openPacket(text).value_or(Json()));
        });
    }

    // Needs enter() first, since it uses the client unchecked. The session key went with the entry
    // and is not sent again.
    void send(int number, const Json& payload)
    {
        client->emit("packet", wire::fightPacket(number, "", payload).dump());
    }

    // Returns copies in the order of arrival, so back() is the latest. Nothing is ever removed
    // from `heard`, so waiting for a non-empty result only works for the first packet of a number.
    std::vector<Json> packets(int number) const
    {
        std::vector<Json> found;
        for (const Json& packet : heard)
            if (packet["p"].int_value() == number)
                found.push_back(packet);
        return found;
    }

    // The HTTP post hands back its response directly, so unlike the game's own request this needs
    // no frames to pass.
    Json history()
    {
        return wire::openReply(http.post(wire::requestEnvelope(historyRequest, session, Json::object()).dump()).body)
            .value_or(Json());
    }

    test::HttpPeer http;
    int uid = 0;
    std::string session;
    Json entry;
    std::vector<Json> heard;
    engine::Ref<engine::net::SocketIoClient> client;
};

// Skips hidden rows, whose player is not on show. The row belongs to vContainer, so the pointer is
// best used at once and not kept across frames.
GuildWarSMainPopup::Container* rowOf(int uid)
{
    for (const auto& row : GuildWarSMainPopup::vContainer)
        if (row->widget->isVisible() && row->player.uid == uid)
            return row.get();
    return nullptr;
}

} // namespace

// The peer attacks and wins, the player takes revenge and gives up. Both histories must then tell
// the same two fights, each from its owner's side.
TEST(ArenaJourney, TwoPlayersHearEachOthersAttacksAndARevengeFromTheHistoryCountsAsOne)
{
    GameDriver game(arenaPlayer(), GameDriver::Network::LocalServer);
    const Hooks restore;
    int mapOpened = 0;
    enterTheWar(game, mapOpened);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheArena(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const int me = static_cast<int>(UserDataManager::getInstance()->userId.get());

    // Another player enters the arena and stands in the list, with no guild.
    ArenaPeer other(game.httpPort(), "Sonny");
    other.enter(ANetManager::getInstance()->getSocketIoWarServerURL());
    // Waits for both ends: the server's yes to the peer and the peer's row in the game's list.
    ASSERT_TRUE(game.advanceUntil([&] { return other.entry["ret"].int_value() == 1 && rowOf(other.uid); }, replyLimit));
    EXPECT_TRUE(rowOf(other.uid)->player.guildName.empty());
    ASSERT_TRUE(game.advanceUntil([&] { return !other.packets(wire::channel::warSList).empty(); }, replyLimit))
        << "the entry brings the other its opponents";

    // It attacks us and wins: our log hears both, and the red edge flashes.
    Json attack;
    attack["uid2"] = me;
    other.send(wire::channel::warSFight, attack);
    ASSERT_TRUE(game.advanceUntil([] { return logHolds("Attacked << Sonny"); }, replyLimit));
    EXPECT_TRUE(game.find("effectNode", GuildWarSMainPopup::layer)->isVisible());
    ASSERT_TRUE(game.advanceUntil([&] { return !other.packets(wire::channel::warSFight).empty(); }, replyLimit));
    // The server's grant has to arrive before the peer reports a result for the fight.
    ASSERT_EQ(other.packets(wire::channel::warSFight).back()["ret"].int_value(), 1);
    Json won;
    won["ret"] = 1;
    won["type"] = 0;
    // Zero lost of one against five lost of five: the attacker's single gangster beats the whole
    // squad of the defender.
    won["death"] = 0;
    won["total"] = 1;
    won["death2"] = 5;
    won["total2"] = 5;
    other.send(wire::channel::warSResult, won);
    ASSERT_TRUE(game.advanceUntil([] { return logHolds("Attack won : Sonny"); }, replyLimit));
    // The defender gets the loss without having fought: 0 wins, 1 loss.
    EXPECT_EQ(game.text("main/leagueValue"), "0 / 1");
    ASSERT_TRUE(game.advanceUntil([&] { return !other.packets(wire::channel::warSResult).empty(); }, replyLimit));
    EXPECT_EQ(other.packets(wire::channel::warSResult).back()["win"].int_value(), 1);
    game.advance(0.3f);
    game.savePicture("guildwar-arena-attacked");

    // Our history offers the revenge; taking it is an arena fight the other hears of.
    game.tap(game.find("main/historyButton", GuildWarSMainPopup::layer));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainHistoryPopup::layer && !GuildTrainHistoryPopup::layer->getRows().empty(); }, replyLimit));
    game.advance(0.5f);
    game.savePicture("guildwar-arena-history");
    ASSERT_EQ(GuildTrainHistoryPopup::vContainer.size(), 1U);
    // Refers into the history's rows, which go when the revenge is asked for, so it must not be
    // used after the tap.
    GuildTrainHistoryPopup::Container& defence = *GuildTrainHistoryPopup::vContainer.front();
    // For a defence too, `uid2` names the other player and not the one attacked.
    EXPECT_EQ(defence.record.uid2, other.uid);
    ASSERT_TRUE(defence.revengeButton->isVisible());
    game.tap(defence.revengeButton);
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomRealInGameLayer::layer && BottomRealInGameLayer::layer->isVisible(); }, replyLimit));
    EXPECT_EQ(GuildTrainHistoryPopup::layer, nullptr) << "the history goes once the revenge is asked for";
    EXPECT_EQ(BottomRealInGameLayer::layer->getOpponent().name, "Sonny");
    ASSERT_TRUE(game.advanceUntil([&] { return !other.packets(wire::channel::warSAttacked).empty(); }, replyLimit));
    EXPECT_EQ(other.packets(wire::channel::warSAttacked).back()["uid"].int_value(), me);
    game.advance(1);
    game.savePicture("guildwar-arena-revenge");

    // Given up: the other hears the end, meant for it, and our history marks the defence as revenged.
    game.tap(game.find("panel/closeButton", BottomRealInGameLayer::layer));
    ASSERT_TRUE(game.advanceUntil([] { return BottomModalPopupLayer::layer != nullptr; }, replyLimit));
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return logHolds(text("#RankFailTitle")); }, fightLimit));
    ASSERT_TRUE(game.advanceUntil([&] { return !other.packets(wire::channel::warSAttackEnded).empty(); }, replyLimit));
    const Json ended = other.packets(wire::channel::warSAttackEnded).back();
    // `attack_uid` is the player who was attacked and to whom the packet is addressed, `uid` the
    // attacker. `ret` 0 is the attacker's result, so the peer's wins rise from 1 to 2.
    EXPECT_EQ(ended["attack_uid"].int_value(), other.uid);
    EXPECT_EQ(ended["uid"].int_value(), me);
    EXPECT_EQ(ended["ret"].int_value(), 0);
    EXPECT_EQ(ended["win"].int_value(), 2) << "the given-up revenge is the other's second win";
    bool heard = false;
    Json fights;
    sendRequest(historyRequest, {}, [&](int, bool ok, const engine::ValueMap& reply) {
        heard = ok;
        fights = valuejson::toJson(reply)["list"];
    });
    ASSERT_TRUE(game.advanceUntil([&] { return heard; }, replyLimit));
    ASSERT_EQ(fights.array_items().size(), 2U);
    // The newest fight comes first: the revenge as an attack, then the defence, whose `rev` 1
    // marks it as revenged.
    EXPECT_EQ(fights[0]["camp"].int_value(), 1);
    EXPECT_EQ(fights[1]["camp"].int_value(), 2);
    EXPECT_EQ(fights[1]["rev"].int_value(), 1);
    // The other's own history holds its attack and our revenge.
    const Json theirs = other.history();
    ASSERT_EQ(theirs["list"].array_items().size(), 2U);
    // The mirror image: the peer defended against the revenge, and `ret` is 1 because a history
    // tells the result from its owner's side.
    EXPECT_EQ(theirs["list"][0]["camp"].int_value(), 2);
    EXPECT_EQ(theirs["list"][0]["ret"].int_value(), 1);
    ANetManager::getInstance()->sioWarClose();
}

namespace {

/// Hands the arena packets as the channel would queue them.
void hear(std::vector<Json> packets)
{
    // All packets are queued before the single notification, so the arena meets them in one walk
    // through the queue. The closing case below depends on that.
    auto& queue = ANetManager::getInstance()->warPackets;
    for (Json& packet : packets)
        queue.push_back(std::move(packet));
    engine::NotificationCenter::getInstance()->post("onWarPacket");
}

// Takes the body by value and stamps the packet number into the copy, so one body can be sent
// several times.
Json packet(int number, Json body = Json::object())
{
    body["p"] = number;
    return body;
}

} // namespace

TEST(ArenaJourney, PacketsOfOthersOrPastTheirBoundsChangeNothingAndAResetEndsTheWalk)
{
    GameDriver game(arenaPlayer(), GameDriver::Network::LocalServer);
    const Hooks restore;
    int mapOpened = 0;
    enterTheWar(game, mapOpened);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheArena(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarSMainPopup* arena = GuildWarSMainPopup::layer;

    // A list row with a frame past the table's and a built-in name; an end meant for someone else.
    Json row;
    row["uid"] = 1000;
    row["rank"] = 0;
    row["name"] = "Fat Tony";
    // The fraction must be cut off and not rounded: 1234.9 becomes 1234.
    row["power"] = 1234.9;
    // A rarity of 42 must come out as mostRarity.
    row["main"] = Json::object{{"id", Json(100010001)}, {"r", Json(42)}};
    row["country"] = "it";
    row["gname"] = "Dock Rats";
    Json list;
    list["list"] = Json(Json::array{row});
    Json ended;
    ended["attack_uid"] = 1;
    ended["ret"] = 1;
    ended["uid"] = 1001;
    ended["name"] = "Nobody";
    // The rank and the score differ from the arena's current ones, so they would show if the
    // packet were taken for the player's own.
    ended["rank"] = 7;
    ended["win"] = 9;
    ended["lose"] = 9;
    hear({packet(wire::channel::warSList, list), packet(wire::channel::warSAttackEnded, ended)});
    // The one row replaces the opponents that stood in the list before.
    ASSERT_EQ(arena->getPlayersShown().size(), 1U);
    EXPECT_EQ(arena->getPlayersShown()[0].mainRarity, GuildWarSMainPopup::mostRarity);
    EXPECT_EQ(arena->getPlayersShown()[0].power, 1234);
    EXPECT_EQ(arena->rank, 0) << "an end meant for another player changes nothing";
    EXPECT_FALSE(logHolds("Nobody"));

    // A fight whose opponent fields only this week's wanted gangsters opens nothing and takes the indicator away.
    MainScene::layer->addChild(FullLoadingPopup::create(), FullLoadingPopup::sceneZ, loadingTag);
    Json granted;
    granted["ret"] = 1;
    // Lists the only gangster in the opponent's `gster`, so nobody is left to fight although `ret`
    // grants the fight.
    granted["sube_list"] = Json(Json::array{Json(100010001)});
    granted["sube_week"] = 1;
    granted["home"] = 1;
    granted["gster"] = Json(Json::array{Json(Json::object{{"id", Json(100010001)}, {"r", Json(1)}})});
    granted["uid2"] = 1000;
    granted["name"] = "Fat Tony";
    granted["rank"] = 0;
    hear({packet(wire::channel::warSFight, granted)});
    EXPECT_EQ(BottomRealInGameLayer::layer, nullptr);
    EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr);

    // A refused result closes the arena once; the packets queued behind it are dropped with it.
    Json reset;
    reset["reset"] = 1;
    Json ranks;
    ranks["list"] = Json(Json::array{Json(Json::object{{"uid", Json(1000)}, {"rank", Json(3)}})});
    // The first packet destroys the arena in the middle of the walk, so the two behind it must not
    // be handled by a screen that is gone.
    hear({packet(wire::channel::warSResult, reset), packet(wire::channel::warSRanks, ranks),
          packet(wire::channel::warSList, list)});
    EXPECT_EQ(GuildWarSMainPopup::layer, nullptr);
    // An emptied queue leaves nothing stale for an arena opened later.
    EXPECT_TRUE(ANetManager::getInstance()->warPackets.empty());
    game.advance(0.5f);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(message(game), text("#ResultError"));
}
