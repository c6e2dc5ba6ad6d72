/*
 * Plays the guild war map through the game's own screens, mostly against a local server, and
 * checks what the map, its log, the fight overlay and the result popup show. The journeys found a
 * guild, enter the map from the war lobby and then attack, move between regions, lose the channel
 * or meet a second player, WarPeer, who talks to the same server over a socket of its own. Later
 * tests hand packets straight to the map or call GuildWarPopup's static readers, so edge values
 * need no second player. State is read from static places such as GuildWarPopup::layer, FightTeams
 * and MainScene::layer->guildSummary, so a test has to open the lobby before the map and the map
 * before any helper that reads it.
 */
#include "GuildSteps.h"
#include "WarSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "engine/net/SocketIo.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "net/ANetManager.h"
#include "net/wire/Envelope.h"
#include "server/Config.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/FightChannelQueue.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/ChatPeer.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace guildsteps;
using namespace warsteps;
using test::GameDriver;

namespace {

/// A region that nobody holds when the world starts.
constexpr int freeRegion = 2;
// Bound for the waits that span a fight's start or its end; waits for a single answer take
// replyLimit instead.
constexpr float fightLimit = 120;
// The colour expected on the player's own name among a region's holders.
const engine::Color yellow{255, 255, 0, 255};

/// Founds a guild, opens its war lobby, sets the guild's home and waits for the lobby to show it.
GuildWarReadyPopup& lobbyWithHome(GameDriver& game, int home)
{
    // The order matters: homeAt works on the lobby opened here, and the home's name can only
    // appear in homeValue after it.
    GuildWarReadyPopup& lobby = openWarLobby(game);
    homeAt(game, lobby, home);
    const std::string name = DataLoader::getInstance()->geWarRegion(home)->name;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns a reference. A timeout here marks the test as failed but
    // lets it go on.
    EXPECT_TRUE(game.advanceUntil([&] { return game.text("homeValue", &lobby) == name; }, replyLimit));
    return lobby;
}

// Reads a text of the map that stands now, whichever object that is. The map must be open, since
// the search starts at GuildWarPopup::layer.
std::string mapText(GameDriver& game, std::string_view name)
{
    return game.text(name, GuildWarPopup::layer);
}

// Searches every line of the map's log for a substring, so a caller can leave out the leading dash
// and the region that a line may carry. An empty log gives false. The map must be open, as the log
// is taken from GuildWarPopup::layer.
bool logHolds(const std::string& part)
{
    const auto& log = GuildWarPopup::layer->getLog();
    for (std::size_t i = 0; i < log.lineCount(); ++i)
        if (log.line(i).find(part) != std::string::npos)
            return true;
    return false;
}

/// Drops the war channel as a lost connection does.
void dropTheChannel()
{
    // A reference of its own keeps the client alive until the disconnect below, even if the
    // manager lets go of its own while it handles the close.
    engine::Ref<engine::net::SocketIoClient> channel = ANetManager::getInstance()->warClient;
    // A failed ASSERT returns from this helper only, so callers ask HasFatalFailure before they go
    // on.
    ASSERT_TRUE(channel);
    // The close is reported by a direct call, so the manager has dealt with the loss by the time
    // this helper returns. The tests rely on that when they look at warReconnecting without
    // playing on.
    ANetManager::getInstance()->onClose(*channel);
    channel->disconnect();
}

/// Plays the game until `done`, for at most ten seconds of the wall clock: the other player's packets travel on a
/// socket of their own, which the game's clock does not wait for.
bool waitFor(GameDriver& game, const std::function<bool()>& done)
{
    // The steady clock cannot be set back or forward, so a change of the system time neither cuts
    // the wait short nor stretches it. A condition that already holds returns at once, without
    // moving the game.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        // The game moves 0.05 seconds for each pause of at least 5 milliseconds. Ten seconds of
        // waiting are thus at most about 2000 passes, or 100 seconds of game time, which matters
        // to anything in the game that runs on its own clock.
        game.advance(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// A player of another guild on the war channel: an account with a guild of its own, and the project's own socket.io
/// client speaking the channel's envelope. Its packets arrive on the game thread, as the game's do.
class WarPeer : public engine::net::SocketIoDelegate {
public:
    static constexpr int createGuildRequest = 7002;
    // Sixty is more than the fifty an attack must exceed before a lost one leaves a captive. The
    // same number fills the squad and the totals reported after each fight.
    static constexpr int fighters = 60;

    // Makes the account in the order the server needs: the login comes first because its session
    // goes into each later request, then the player's name, then the guild. The guild is named
    // after the player with an "s" added, so "Sonny" leads "Sonnys", which the map is later
    // expected to show.
    WarPeer(int httpPort, const std::string& name) : http(httpPort)
    {
        Json login = ask(wire::loginRequest, Json::object{{"uid", 0}, {"uuid", ""}});
        uid = login["uid"].int_value();
        session = login["sskey"].string_value();
        ask(test::ChatPeer::setNameRequest, Json::object{{"name", name}});
        ask(createGuildRequest, Json::object{{"gname", name + "s"},
                                             {"gdesc", ""},
                                             {"joinType", 0},
                                             {"markBack", 0},
                                             {"markIcon", 0},
                                             {"power", 1000.0},
                                             {"maingster", 100010001},
                                             {"maingster_r", 5}});
    }

    ~WarPeer() override
    {
        // The delegate is cleared before the disconnect, so that closing the socket does not call
        // back into an object being destroyed. The client is null if enter was not called.
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
        }
    }

    // Posts one request and returns its opened reply. The login goes out with an empty session,
    // since none exists yet; later requests carry the one it returned. A reply that cannot be
    // opened becomes an empty Json instead of a failure, so trouble shows only where a field is
    // read.
    Json ask(int number, const Json& body)
    {
        return wire::openReply(
                   http.post(wire::requestEnvelope(number, number == wire::loginRequest ? "" : session, body).dump())
                       .body)
            .value_or(Json());
    }

    /// Enters the war standing in `region`, with a squad of weak gangsters keyed "p1" on.
    void enter(const std::string& address, int region)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        // The entry packet is sent from the connect handler, because nothing can be emitted before
        // the connection stands. The region is captured by value, as the handler runs after enter
        // has returned.
        client->on("connect", [this, region](engine::net::SocketIoClient& c, const std::string&) {
            Json::array squad;
            // Ids repeat after twenty, so "p1" and "p21" share one. Only the first fighter carries
            // 9 where the others carry 1, which makes "p1" the best of the squad and the one a
            // lost attack later gives up as its captive.
            for (int i = 0; i < fighters; ++i)
                squad.push_back(Json::object{{"key", "p" + std::to_string(i + 1)},
                                             {"id", 100010001 + i % 20},
                                             {"r", 3},
                                             {"e", i == 0 ? 9 : 1},
                                             {"p", i % 3},
                                             {"pi", 0},
                                             {"pv", 0},
                                             {"slot", Json::array()},
                                             {"bb", 0}});
            // League 2 is the league of the player's map. The map passes over news of other
            // leagues, so another number here could keep this player's attacks out of its log.
            Json body = Json::object{{"gster", squad},        {"power", 900.0},   {"gsterE", squad},
                                     {"powerE", 900.0},       {"gem", 0},         {"tool", 0},
                                     {"gster_cnt", fighters}, {"region", region}, {"league", 2}};
            c.emit("handler", wire::fightPacket(9005, session, body).dump());
        });
        // The answer to the entry comes back on the same event it was sent on, apart from the live
        // packets, and is kept on its own so that a test can wait for its "ret".
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            entry = wire::openPacket(text).value_or(Json());
        });
        // Each live packet is kept in the order it came, an unreadable one as an empty Json, so
        // the size of the list counts arrivals and can tell a new packet from an older one with
        // the same number.
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            heard.push_back(wire::openPacket(text).value_or(Json()));
        });
    }

    // Needs enter first, since the client is null until then. The session is left empty here: on
    // this channel only the entry packet carries it.
    void send(int number, const Json& payload)
    {
        client->emit("packet", wire::fightPacket(number, "", payload).dump());
    }

    // Looks for a packet number among all that arrived since the start. The list is not emptied
    // between steps, so once a number has been heard this stays true; a wait for a second packet
    // of the same number has to compare the size of heard instead.
    bool heardOf(int number) const
    {
        return std::any_of(heard.begin(), heard.end(), [&](const Json& p) { return p["p"].int_value() == number; });
    }

    test::HttpPeer http;
    int uid = 0;
    std::string session;
    // The last answer heard on the "handler" event, empty until one comes.
    Json entry;

    // Packets from the "packet" event, oldest first.
    std::vector<Json> heard;
    // Null until enter connects it.
    engine::Ref<engine::net::SocketIoClient> client;
};

} // namespace

// The shortest way through the war: with no defender there is no fight to play, so the test can
// follow the heart, the prize and the change of holder on their own.
TEST(GuildWarMapJourney, AFirstConquestOfAnUnheldRegionIsWonUnfoughtAndPaysGems)
{
    GameDriver game(test::Player().rebirths(1).gems(0), GameDriver::Network::LocalServer);
    lobbyWithHome(game, freeRegion);
    // A fatal failure inside a helper ends the helper, not the test. Without this check the test
    // would go on to dereference popups that may not have opened.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;
    EXPECT_EQ(mapText(game, "regionName"), DataLoader::getInstance()->geWarRegion(freeRegion)->name);
    EXPECT_EQ(mapText(game, "myName"), "Vito");
    EXPECT_TRUE(map.getHolders().empty());
    EXPECT_EQ(mapText(game, "conqureTime"), "???");
    EXPECT_TRUE(map.getAttackButton()->isEnabled()) << "nobody of the guild holds it";
    EXPECT_FALSE(map.getJoinButton()->isEnabled());
    EXPECT_EQ(map.getHearts(), 5);
    game.savePicture("guildwar-map-en");

    // The attack takes a heart; with nobody to defend the region the fight is won as soon as it stands.
    const int gems = UserDataManager::getInstance()->getGem();
    // The gems were noted before this tap, because the prize is checked as a difference. Both
    // heart counts are compared right after it, 5 less 1 being 4, before the test waits for the
    // fight: the heart is spent by the attack, not by its result.
    game.tap(map.getAttackButton());
    EXPECT_EQ(map.getHearts(), 4);
    EXPECT_EQ(UserDataManager::getInstance()->getHeartWarCount(), 4);
    ASSERT_TRUE(playUntil(
        game, [] { return GuildWarInGameLayer::layer != nullptr; }, replyLimit));
    // With no defending wave the list is empty, and asking for wave 0 gives null instead of
    // reading past its end.
    EXPECT_TRUE(FightTeams::vWarWave.empty());
    EXPECT_EQ(GuildWarPopup::getWarWave(0), nullptr);
    EXPECT_FALSE(findNamed(GuildWarInGameLayer::layer, "panel2")->isVisible()) << "no defender, no panel";
    ASSERT_TRUE(playUntil(
        game, [] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
    game.advance(1);
    GuildWarResultFullPopup& result = *GuildWarResultFullPopup::layer;
    EXPECT_EQ(game.text("title", &result), text("#Succ"));
    EXPECT_EQ(game.text("failConqure/label", &result), text("#WarSuccConqure"));
    // The prize is measured against the count noted before the attack, so it also shows that the
    // gems were paid once and not twice.
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), gems + GuildWarResultFullPopup::winGems);
    game.savePicture("guildwar-result-won-en");
    game.tap(findNamed(&result, "closeButton"));
    game.advance(0.5f);
    EXPECT_EQ(GuildWarResultFullPopup::layer, nullptr);

    // The conquest reaches the map: the player holds the region alone, in yellow, and may neither attack nor join.
    ASSERT_TRUE(playUntil(
        game, [&] { return map.isHolder(); }, replyLimit));
    // Being a holder is not enough to read the map: the fight hides its scroll node, so the test
    // also waits for the battle to be back in rounds mode before it checks what is visible.
    ASSERT_TRUE(playUntil(
        game, [] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
    ASSERT_EQ(map.getHolders().size(), 1u);
    EXPECT_EQ(mapText(game, "name1"), "Vito");
    // findNamed hands back a plain node, and the colour can only be read from the text type. The
    // slot must hold a Text for this cast to be valid.
    EXPECT_EQ(static_cast<engine::Text*>(findNamed(&map, "name1"))->getTextColor(), yellow);
    EXPECT_EQ(mapText(game, "gname"), "Family");
    // This is the region the player holds, not the one looked at; it reads 0 when the player holds
    // none.
    EXPECT_EQ(map.getMyRegion(), freeRegion);
    EXPECT_FALSE(map.getAttackButton()->isEnabled());
    EXPECT_FALSE(map.getJoinButton()->isEnabled());
    EXPECT_TRUE(logHolds(text("IO_War_B_Conqure") + " : Vito"));
    EXPECT_TRUE(findNamed(&map, "scrollNode")->isVisible()) << "the map shows again after the fight";
    game.savePicture("guildwar-map-held-en");
}

TEST(GuildWarMapJourney, TheRegionListMovesThePlayerOnTheChannelAndTheLogFollowsTheRegionShown)
{
    // Must differ from the home region, because the list leaves out the region already shown.
    constexpr int elsewhere = 3;
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;

    game.tap(findNamed(&map, "regionButton"));
    // The popup's pointer is tested before its scroll node, as the popup may not exist yet on the
    // first passes. The rows are looked up only after the list has become visible.
    ASSERT_TRUE(playUntil(
        game, [] { return GuildWarRegionPopup::layer && GuildWarRegionPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    ASSERT_NE(GuildWarRegionPopup::layer->rowOf(elsewhere), nullptr);
    EXPECT_EQ(GuildWarRegionPopup::layer->rowOf(freeRegion), nullptr) << "the region shown is left out";
    game.tap(GuildWarRegionPopup::layer->rowOf(elsewhere)->widget);
    const std::string name = DataLoader::getInstance()->geWarRegion(elsewhere)->name;
    ASSERT_TRUE(playUntil(
        game, [&] { return mapText(game, "regionName") == name; }, replyLimit));
    // The wait ends when no child with the loading tag is left. If the move had put up two
    // indicators, the answer would take away one and the other would make this time out.
    ASSERT_TRUE(playUntil(
        game, [] { return !MainScene::layer->getChildByTag(loadingTag); }, replyLimit))
        << "one indicator, taken by the channel's answer";
    // The summary has to follow the map, since it is what records where the player stands in the
    // war.
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, elsewhere);
    EXPECT_EQ(GuildWarPopup::layer, &map) << "the same map shows the new region";

    // The map's log button opens the log of the region shown, not the home's.
    game.tap(findNamed(&map, "historyButton"));
    game.advance(0.5f);
    const GuildWarRegionHistoryPopup* log = nullptr;
    // The log popup is looked for by type among the children of the map's list node. If there were
    // several, the last one would be taken.
    for (const auto& child : map.getListNode()->getChildren())
        if (const auto* found = dynamic_cast<const GuildWarRegionHistoryPopup*>(child.get()))
            log = found;
    // Both pointers are asserted before the key is read: a missing popup or an unset region ends
    // the test here instead of crashing it.
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->region, nullptr);
    EXPECT_EQ(log->region->key, elsewhere);
}

// Covers both outcomes of a lost channel: a single loss is repaired with the map kept, while a
// loss during the repair closes the map and returns the player to the lobby.
TEST(GuildWarMapJourney, ALostChannelIsJoinedAgainOnceAndASecondLossClosesTheMap)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Kept as a pointer because it serves only to compare identity after the re-join. It must not
    // be followed once the map has closed further down.
    GuildWarPopup* map = GuildWarPopup::layer;
    const std::string shown = mapText(game, "regionName");

    // The first drop is mended behind the connecting notice, and the same view carries on.
    dropTheChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Checked before the game plays on, while the re-join is still pending; the flag and the
    // notice are both gone once it has gone through.
    EXPECT_TRUE(ANetManager::getInstance()->warReconnecting);
    auto* waiting = MainScene::layer->getChildByTag(loadingTag);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(shows(waiting, text("#ConnectWar")));
    game.savePicture("guildwar-map-reconnecting-en");
    ASSERT_TRUE(playUntil(
        game, [] { return !MainScene::layer->getChildByTag(loadingTag); }, replyLimit));
    EXPECT_FALSE(ANetManager::getInstance()->warReconnecting) << "the re-join went out";
    // The same address means the map was carried over, not closed and opened again, and the empty
    // modal layer below means the player was not asked anything.
    EXPECT_EQ(GuildWarPopup::layer, map);
    EXPECT_EQ(mapText(game, "regionName"), shown);
    EXPECT_EQ(BottomModalPopupLayer::layer, nullptr);

    // The channel answers as the player again: the region's holders come back on request.
    Json none = Json::object();
    ANetManager::getInstance()->emitWar(9012, "packet", none);
    ASSERT_TRUE(playUntil(
        game, [] { return ANetManager::getInstance()->warPackets.empty(); }, replyLimit));

    // Dropped again before the re-join is answered: the map gives up and the lobby stands.
    dropTheChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // This is what makes the next drop a different case from the first: the manager is already
    // reconnecting when it comes.
    ASSERT_TRUE(ANetManager::getInstance()->warReconnecting);
    // No game time passes between the two drops. If the game played on here, the re-join could go
    // through, and this loss would be mended like the first one instead of closing the map.
    dropTheChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    game.advance(0.5f);
    EXPECT_EQ(GuildWarPopup::layer, nullptr);
    EXPECT_FALSE(ANetManager::getInstance()->warReconnecting) << "the next Enter enters afresh";
    EXPECT_EQ(MainScene::layer->getChildByTag(loadingTag), nullptr);
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(message(game), text("#OnClose"));
    ASSERT_NE(GuildWarReadyPopup::layer, nullptr);
    game.savePicture("guildwar-map-closed-en");
    // The notice is dismissed before the lobby is used again, and the half second lets it go.
    game.tap("okButton");
    game.advance(0.5f);

    // Enter once more: the map again.
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_EQ(mapText(game, "regionName"), shown);
}

// Follows one captive through every place that counts it: the result popup,
// FightTeams::mapCaptive, the map, the lobby and the squad of the next attack.
TEST(GuildWarMapJourney, ALostBigAttackLeavesItsBestGangsterCaptiveAndTheNextAttackFieldsOneFewer)
{
    constexpr int builtInRegion = 1;
    // A captive needs more than fifty in the attack, so 51 is the smallest squad that leaves one.
    constexpr int fighters = 51;
    // With the seven that every gang starts with, 51: one more than a captive needs.
    constexpr int hired = 44;
    test::Player player;
    player.rebirths(1);
    // Adds ids 100010001 to 100010044, one of each.
    for (int n = 1; n <= hired; ++n)
        player.gangster(100010000 + n, 5, 3);
    // The server times a fight's heartbeats by the wall clock, which a loaded machine's slow start of a fight of
    // fifty-one could outrun; the loss is the test's to choose.
    server::ServerConfig settings;
    // Set far beyond the length of the test, so a slow stretch cannot end the fight by timeout;
    // the test ends it itself further down.
    settings.guildWar.heartbeatTimeoutSeconds = 600;
    GameDriver game(player, settings);
    GuildWarReadyPopup& lobby = lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Checks the sum 44 + 7 = 51 before anything depends on it. If the starting gang changed in
    // size, the test would stop here and not at a puzzling captive count later.
    ASSERT_EQ(UserDataManager::mapGangsterData.size(), static_cast<std::size_t>(fighters));
    // The best of the squad stands at +12: it is the one put at stake.
    stGangsterData* best = UserDataManager::mapGangsterData.begin()->second.get();
    // Written to the gangster's own record, which the pointer keeps naming for the rest of the
    // test; its uidText and row are compared with the captive later.
    best->enhance.set(12);
    PowerFigures::myWarPower.set(0);
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;

    // Over to a region that a built-in guild holds, as the region list moves the player.
    MainScene::layer->guildSummary.warRegion = builtInRegion;
    // The packet is sent by hand instead of through the region list, so the summary had to be set
    // by hand as well for the two to agree. The same body is used again for the second attack.
    Json move = Json::object{{"league", 2}, {"region", builtInRegion}};
    ANetManager::getInstance()->emitWar(9006, "packet", move);
    // The region left behind had no holders, so a filled list shows that the answer for the new
    // region has been read.
    ASSERT_TRUE(playUntil(
        game, [&] { return !map.getHolders().empty(); }, replyLimit));
    // Copied now, before the attack, to be compared with the first wave the fight is given.
    const std::string defender = map.getHolders().front().name;

    game.tap(map.getAttackButton());
    ASSERT_TRUE(waitForTheWarFight(game, fightLimit));
    GuildWarInGameLayer& overlay = *GuildWarInGameLayer::layer;
    EXPECT_EQ(overlay.getCount(0).total, fighters);
    ASSERT_FALSE(FightTeams::vWarWave.empty());
    EXPECT_EQ(game.text("nickName2", &overlay), FightTeams::vWarWave.front().name);
    EXPECT_EQ(FightTeams::vWarWave.front().name, defender);
    // Panel 2 belongs to the first defender, so panel 4 belongs to the third. With one or two
    // waves it has to be hidden; with three or more this check passes either way.
    EXPECT_FALSE(findNamed(&overlay, "panel4")->isVisible() && FightTeams::vWarWave.size() < 3);
    EXPECT_FALSE(map.getScrollNode()->isVisible()) << "the fight hides the map";
    game.advance(2);
    game.savePicture("guildwar-overlay-en");

    // The fight ends undecided, as a lost one: the defenders take the best gangster.
    ActionLayer::layer->startWarComplete();
    ASSERT_TRUE(playUntil(
        game, [] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
    game.advance(1);
    GuildWarResultFullPopup& result = *GuildWarResultFullPopup::layer;
    EXPECT_EQ(game.text("title", &result), text("#Fail"));
    EXPECT_EQ(static_cast<engine::Text*>(findNamed(&result, "title"))->getTextColor(), (engine::Color{255, 0, 0, 255}));
    // Asserted, because the captive's enhancement and name below mean something only if this part
    // of the popup is shown.
    ASSERT_TRUE(findNamed(&result, "captiveBack")->isVisible());
    EXPECT_EQ(game.text("enhance", &result), "+12");
    EXPECT_EQ(game.text("gsterName", &result), best->row->name);
    game.savePicture("guildwar-result-lost-en");
    game.tap(findNamed(&result, "closeButton"));

    // The map and, once the map closes, the lobby count the captive, held in the region attacked.
    ASSERT_TRUE(playUntil(
        game, [&] { return FightTeams::mapCaptive.size() == 1; }, replyLimit));
    // The map of captives is keyed by the gangster's uidText, and its value is the region that
    // holds the gangster.
    EXPECT_EQ(FightTeams::mapCaptive.begin()->first, best->uidText);
    EXPECT_EQ(FightTeams::mapCaptive.begin()->second, builtInRegion);
    EXPECT_EQ(mapText(game, "myCaptive"), "Held captive: 1");
    // The fight has to be left before the map is closed, or the close button would be used while
    // the map is still hidden.
    ASSERT_TRUE(playUntil(
        game, [] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
    game.savePicture("guildwar-map-captive-en");
    game.tap(findNamed(&map, "closeButton"));
    // The lobby stayed open under the map, so the reference taken at the start is still good. Its
    // count is waited for, as it need not be up to date at the moment the map closes.
    ASSERT_TRUE(playUntil(
        game, [&] { return game.text("captiveLabel", &lobby) == "Held captive(1)"; }, replyLimit));
    EXPECT_FALSE(findNamed(&lobby, "noCaptive")->isVisible());

    // The next attack fields the squad without its captive.
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    MainScene::layer->guildSummary.warRegion = builtInRegion;
    ANetManager::getInstance()->emitWar(9006, "packet", move);
    // Reads GuildWarPopup::layer afresh, since the earlier reference named the map that was closed
    // above.
    ASSERT_TRUE(playUntil(
        game, [] { return !GuildWarPopup::layer->getHolders().empty(); }, replyLimit));
    game.tap(GuildWarPopup::layer->getAttackButton());
    ASSERT_TRUE(waitForTheWarFight(game, fightLimit));
    game.advance(0.5f);
    // 51 fighters less the one held captive leave 50, both standing and in total.
    EXPECT_EQ(game.text("countValue1", GuildWarInGameLayer::layer), "50/50");
}

// Two clients meet on one server: the player through the real map, the other as a WarPeer that
// sends the attack packets itself. It sends 9010 to begin an attack and 9011 to report its result,
// so the test decides who wins.
TEST(GuildWarMapJourney, TwoGuildsFightOverARegionLiveAndAConquestFreesTheCaptivesItHeld)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    // Built after the game, whose HTTP port it needs, and therefore destroyed before it.
    WarPeer other(game.httpPort(), "Sonny");
    lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;
    // The player's guild takes the free region first.
    game.tap(map.getAttackButton());
    ASSERT_TRUE(playUntil(
        game, [] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
    game.tap(findNamed(GuildWarResultFullPopup::layer, "closeButton"));
    ASSERT_TRUE(playUntil(
        game, [&] { return map.isHolder(); }, replyLimit));
    ASSERT_TRUE(playUntil(
        game, [] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));

    // The other guild looks on at the same region and attacks it: the holder sees it coming.
    other.enter(ANetManager::getInstance()->getSocketIoWarServerURL(), freeRegion);
    // Waits here use waitFor and not playUntil, because the answer comes over the peer's own
    // socket in real time. A "ret" of 1 means the entry was accepted, and the answer lists the
    // region's holders.
    ASSERT_TRUE(waitFor(game, [&] { return other.entry["ret"].int_value() == 1; }));
    ASSERT_EQ(other.entry["conqure"].array_items().size(), 1u);
    EXPECT_EQ(other.entry["conqure"][0]["name"].string_value(), "Vito");
    other.send(9010, Json::object{{"league", 2}, {"region", freeRegion}});
    ASSERT_TRUE(waitFor(game, [] { return logHolds(text("IO_War_B_Attack") + " : Sonny"); }));
    EXPECT_TRUE(findNamed(&map, "effectNode")->isVisible()) << "the player's own region is attacked";
    // The attacker hears its own 9010 answered. It is waited for so that the result below is not
    // reported before the attack has been opened.
    ASSERT_TRUE(waitFor(game, [&] { return other.heardOf(9010); }));

    // A lost attack of sixty: the defenders keep their region, the holder's vital falls by the fallen it reported,
    // and the attacker's best gangster stays captive there.
    other.send(9011, Json::object{
                         {"ret", 0},
                         {"list", Json::array{Json::object{{"uid", 0}, {"name", "Vito"}, {"death", 4}, {"total", 7}}}},
                         {"death", WarPeer::fighters},
                         {"total", WarPeer::fighters},
                         {"captive", Json::object{{"key", "p1"}, {"e", 9}, {"id", 100010001}}},
                         {"type", 0},
                         {"v2", 1}});
    // The captive reported is "p1", sent with the id and the 9 it had in the entry squad. The
    // attack of 60 is above fifty, so the region keeps it.
    ASSERT_TRUE(waitFor(game, [&] { return map.getCaptives().size() == 1; }));
    EXPECT_EQ(map.getCaptives().front().name, "Sonny");
    EXPECT_EQ(mapText(game, "captiveLabel"), "Captives 1/50");
    EXPECT_FALSE(findNamed(&map, "noCaptive")->isVisible());
    // Waited for apart from the captive, since the two need not reach the map in the same packet.
    // The holder reported 4 fallen of 7, so the vital has to drop below its full value.
    ASSERT_TRUE(waitFor(game, [&] { return map.getVital() < GuildWarPopup::fullVital; }));
    EXPECT_TRUE(logHolds(text("IO_War_B_Attack_F") + " : Sonny"));
    EXPECT_TRUE(map.isHolder());
    game.advance(1);
    game.savePicture("guildwar-map-attacked-en");

    // A second attack wins: the region changes hands for both, and its captives go free.
    const std::size_t heardBefore = other.heard.size();
    other.send(9010, Json::object{{"league", 2}, {"region", freeRegion}});
    // The first attack already left a 9010 in the list, so heardOf would be true at once. A list
    // longer than it was before the send shows that something new has arrived.
    ASSERT_TRUE(waitFor(game, [&] { return other.heard.size() > heardBefore; }));
    // This time the holder's whole squad of 7 has fallen and "ret" is 1. No captive is named,
    // because only a lost attack leaves one.
    other.send(9011, Json::object{
                         {"ret", 1},
                         {"list", Json::array{Json::object{{"uid", 0}, {"name", "Vito"}, {"death", 7}, {"total", 7}}}},
                         {"death", 3},
                         {"total", WarPeer::fighters},
                         {"type", 0},
                         {"v2", 1}});
    // The player losing the holder's place is the sign that the conquest was read; the checks
    // below describe the state after it.
    ASSERT_TRUE(waitFor(game, [&] { return !map.isHolder(); }));
    ASSERT_EQ(map.getHolders().size(), 1u);
    EXPECT_EQ(mapText(game, "name1"), "Sonny");
    EXPECT_EQ(mapText(game, "gname"), "Sonnys");
    EXPECT_TRUE(map.getCaptives().empty()) << "the conquest freed the captive it held";
    EXPECT_EQ(map.getMyRegion(), 0);
    EXPECT_TRUE(map.getAttackButton()->isEnabled()) << "the region is another guild's now";
    EXPECT_TRUE(logHolds(text("IO_War_B_Conqure") + " : Sonny"));
    // The winner has to hear both packets, in either order.
    ASSERT_TRUE(waitFor(game, [&] { return other.heardOf(9106) && other.heardOf(9104); }));
    game.advance(1);
    game.savePicture("guildwar-map-lost-region-en");
}

using test::hear;
using test::packet;

// Packets are handed over with hear instead of coming from another player, so each check can
// follow its packet directly, with no wait. The order of the steps counts, since captives, holders
// and log lines build up from one to the next.
TEST(GuildWarMapJourney, TheMapReadsTheChannelsPacketsAndKeepsTheCaptivesByTheirRegion)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Two hearts, and two and a half hours since the heart time: the map shows four and counts the refills so.
    UserDataManager* user = UserDataManager::getInstance();
    const std::int64_t now = TimeManager::getInstance()->getUtcTime();
    // Stored hearts are 2, and the 9000 seconds set below bring back two more, 2 + 2 = 4. Both
    // have to be in place before the map is entered, which is where they are first shown.
    user->setIntegerAt(settings::Store::User, "HeartWarCount", 2);
    user->heartTime[static_cast<std::size_t>(HeartMode::War)] = now - 9000;
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;
    EXPECT_EQ(map.getHearts(), 4);
    // The stored count agrees with the one shown, so the refill is written back and not only
    // displayed.
    EXPECT_EQ(user->getHeartWarSetCount(), 4);
    const int me = static_cast<int>(user->userId.get());
    const int guild = MainScene::layer->guildSummary.guid;

    // Both helpers ask the map's log anew on each call, so they follow lines added in between.
    // lastLine needs at least one line, since it reads at the count less one.
    const auto lineCount = [&] { return map.getLog().lineCount(); };
    const auto lastLine = [&] { return map.getLog().line(map.getLog().lineCount() - 1); };

    // Another league's news is not this map's; a league of 0 is every league's.
    std::size_t lines = lineCount();
    // The map is in league 2, so league 3 must add no line, while the same packet with league 0
    // does.
    hear({packet(9101, Json::object{{"league", 3}, {"region", freeRegion}, {"conqure_region", 0}, {"name", "Far"}})});
    EXPECT_EQ(lineCount(), lines);
    hear({packet(9101, Json::object{{"league", 0}, {"region", freeRegion}, {"conqure_region", 0}, {"name", "Near"}})});
    EXPECT_EQ(lastLine(), " - " + text("IO_War_B_Attack") + " : Near >> " + mapText(game, "regionName"));
    EXPECT_EQ(map.getLog().lineColor(lineCount() - 1), (engine::Color{255, 78, 78, 255}));
    // An attack on a region that is neither shown nor held, from nowhere shown, is not logged.
    lines = lineCount();
    // Neither 7 nor 8 is the region shown, which is 2, and the player holds none.
    hear({packet(9101, Json::object{{"league", 2}, {"region", 7}, {"conqure_region", 8}, {"name", "Away"}})});
    EXPECT_EQ(lineCount(), lines);
    // A vital lost in full shows as 99.0.
    hear({packet(
        9102, Json::object{{"league", 2},
                           {"region", freeRegion},
                           {"uid", 5},
                           {"succ", 0},
                           {"type", 1},
                           {"name", "Near"},
                           {"vitalList", Json::array{Json::object{{"uidx", 5}, {"vitalD", 100}, {"name", "Near"}}}}})});
    // One packet writes two lines: the failed attack first, then the vital lost, so the failure is
    // the line before the last. A type of 1 adds the giving-up text to it.
    EXPECT_EQ(lastLine(), " - " + text("IO_War_B_Vital") + " : Near [ 99.0% ]");
    EXPECT_EQ(map.getLog().line(lineCount() - 2), " - " + text("IO_War_B_Attack_F") + " : Near - " + text("#GiveUp"));

    // A captive heard live is listed once; a replayed one only writes its line.
    const Json taken = packet(9105, Json::object{{"league", 2},
                                                 {"key", "k9"},
                                                 {"uid", 77},
                                                 {"guid", 7},
                                                 {"id", 100010001},
                                                 {"e", 4},
                                                 {"name", "Rival"},
                                                 {"gname", "Rivals"}});
    hear({taken});
    ASSERT_EQ(map.getCaptives().size(), 1u);
    lines = lineCount();
    // The same key "k9" comes a second time. The list stays at one, and so does the count of log
    // lines.
    hear({taken});
    EXPECT_EQ(map.getCaptives().size(), 1u);
    EXPECT_EQ(lineCount(), lines) << "a captive already listed writes no line";
    // Passing true marks the packet as replayed, so it is given to jsonParse directly; hear is for
    // the live ones. "k8" is a new key, yet it adds only its line and stays out of the list.
    map.jsonParse(packet(9105, Json::object{{"key", "k8"}, {"uid", 78}, {"id", 100010002}, {"e", 1}, {"name", "Old"}}),
                  true);
    EXPECT_EQ(map.getCaptives().size(), 1u);
    EXPECT_EQ(lineCount(), lines + 1);

    // The player's own captives go free with the region that holds each, whichever region the player looks at.
    const std::string here = UserDataManager::mapGangsterData.begin()->first;
    // Needs at least two gangsters, which the starting gang of seven provides.
    const std::string there = std::next(UserDataManager::mapGangsterData.begin())->first;
    // The uid is the player's own, so this captive also enters FightTeams::mapCaptive. The packet
    // names no region; the one shown is recorded for it.
    hear({packet(9105, Json::object{{"league", 2},
                                    {"key", here},
                                    {"uid", me},
                                    {"guid", guild},
                                    {"id", 100010001},
                                    {"e", 0},
                                    {"name", "Vito"},
                                    {"gname", "Family"}})});
    // Entered by hand as held in region 6, which the map does not show, to tell the two captives
    // apart when that region falls.
    FightTeams::mapCaptive[there] = 6;
    ASSERT_EQ(FightTeams::mapCaptive.size(), 2u);
    EXPECT_EQ(FightTeams::mapCaptive[here], freeRegion) << "held where it was taken";
    // Region 6 is conquered, so only captives recorded under 6 are freed: the hand-entered one
    // goes, and the one held in region 2 stays.
    hear({packet(9106, Json::object{{"league", 2},
                                    {"region", 6},
                                    {"uid", 90},
                                    {"guid", 9},
                                    {"name", "Taker"},
                                    {"gname", "Takers"},
                                    {"power", 10.0},
                                    {"country", ""}})});
    EXPECT_EQ(FightTeams::mapCaptive.count(there), 0u);
    EXPECT_EQ(FightTeams::mapCaptive.count(here), 1u) << "the region shown still holds it";
    EXPECT_TRUE(map.getHolders().empty()) << "another region's conquest leaves the holders shown";
    EXPECT_EQ(mapText(game, "myCaptive"), "Held captive: 1");

    // Holders: the player first of two is a holder, slots in yellow and white.
    hear({packet(
        9012,
        Json::object{
            {"conqure",
             Json::array{Json::object{{"uid", me}, {"guid", guild}, {"name", "Vito"}, {"power", 100.0}, {"vital", 0}},
                         Json::object{{"uid", 5}, {"guid", guild}, {"name", "Mate"}, {"power", 50.0}, {"vital", 150}}}},
            {"vitalCount", 1}})});
    EXPECT_TRUE(map.isHolder());
    ASSERT_EQ(map.getHolders().size(), 2u);
    EXPECT_EQ(map.getHolders()[0].vital, 1) << "a vital of 0 reads as 1";
    EXPECT_EQ(map.getHolders()[1].vital, 100) << "one of 150 as 100";
    // Uses the figures after they were brought into range: (1 + 100) / 2 is 50.5, shown as 50. The
    // raw 0 and 150 would have given 75.
    EXPECT_EQ(mapText(game, "conqureVital"), "50%");
    EXPECT_EQ(mapText(game, "myVitalCount"), "(1/3)");

    // A refused entry puts the player back where the map stands.
    MainScene::layer->guildSummary.warRegion = 4;
    // The summary was moved to 4 as if another region had been chosen. After a "ret" of 0 it has
    // to return to the region the map still shows, or the two would disagree.
    GuildWarReadyPopup::layer->ioWarEnter(Json::object{{"ret", 0}});
    EXPECT_EQ(MainScene::layer->guildSummary.warRegion, freeRegion);
    // Closes the notice of the refusal, so that it is out of the way of the taps that follow.
    game.tap("okButton");

    // Spending a heart counts the hearts that came back first, so the time they came back in is not counted twice.
    game.advance(0.1f);
    user->setIntegerAt(settings::Store::User, "HeartWarCount", 2);
    user->heartTime[static_cast<std::size_t>(HeartMode::War)] = TimeManager::getInstance()->getUtcTime() - 9000;
    map.setHeartInit();
    // Taken before the tap, because the clock may move on during it; the new heart time can only
    // be equal or later.
    const std::int64_t before = TimeManager::getInstance()->getUtcTime();
    game.tap(map.getAttackButton());
    // 2 stored and 2 that came back make 4, less the one spent is 3. The heart time moves up with
    // it; left 9000 seconds in the past, it would bring the same two hearts back again.
    EXPECT_EQ(user->getHeartWarCount(), 3);
    EXPECT_GE(user->heartTime[static_cast<std::size_t>(HeartMode::War)], before);

    // Before the attack's answer is read, a refused result closes the map at once: what was queued behind it is not
    // read by a map that has gone.
    ANetManager::getInstance()->warPackets.clear();
    // Both packets arrive in one batch. The first closes the map, and the second, a conquest of
    // the region it was showing, must then be dropped rather than reach the closed map.
    hear({packet(9011, Json::object{{"ret", 0}}), packet(9106, Json::object{{"league", 2},
                                                                            {"region", freeRegion},
                                                                            {"uid", 90},
                                                                            {"guid", 9},
                                                                            {"name", "Late"},
                                                                            {"gname", "Takers"},
                                                                            {"power", 10.0}})});
    // From here on the map reference is no longer usable, so the checks go through the static
    // layers.
    EXPECT_EQ(GuildWarPopup::layer, nullptr);
    EXPECT_TRUE(ANetManager::getInstance()->warPackets.empty());
    ASSERT_NE(BottomModalPopupLayer::layer, nullptr);
    EXPECT_EQ(message(game), text("#ResultError"));
}

// Numbers arrive as doubles, and converting one that does not fit a float or an integer is
// undefined in C++. These checks hold the readers to clamping first. They call static functions,
// so no server and no open map are needed.
TEST(GuildWarMapJourney, FiguresPastTheirRangeStandAtItsEnds)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::Down);
    ASSERT_TRUE(game.waitForMainScene());
    constexpr float mostFloat = std::numeric_limits<float>::max();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // Each figure lies outside its target: 1e300 is beyond the largest float, while 1e12 and 1e15
    // are beyond 2147483647, the largest int.
    const Json defender = Json::object{{"uid", 44},
                                       {"ta", 1e300},
                                       {"th", -1e300},
                                       {"tcp", 1e12},
                                       {"tcpd", -1e12},
                                       {"ext1", Json::object{{"acp", 1e15}, {"acd", 1e300}}},
                                       {"gster", Json::array()}};
    const stWarWave wave = GuildWarPopup::setWarWaveElement(defender);
    EXPECT_EQ(wave.figures.ta, mostFloat);
    EXPECT_EQ(wave.figures.th, -mostFloat);
    EXPECT_EQ(wave.figures.acd, mostFloat);
    EXPECT_EQ(wave.figures.tcp, std::numeric_limits<int>::max());
    EXPECT_EQ(wave.figures.tcpd, std::numeric_limits<int>::min());
    EXPECT_EQ(wave.figures.acp, std::numeric_limits<int>::max());

    // 1e30 is past the 64-bit range of about 9.2e18 in both directions, so the two holders stand
    // at its ends.
    const stConqureInfo rich = GuildWarPopup::readHolder(Json::object{{"uid", 7}, {"power", 1e30}}, false);
    const stConqureInfo poor = GuildWarPopup::readHolder(Json::object{{"uid", 8}, {"power", -1e30}}, false);
    EXPECT_EQ(rich.power, most);
    EXPECT_EQ(poor.power, std::numeric_limits<std::int64_t>::min());
    // The sum has to stop at the largest value, as adding it three times would overflow. Neither
    // holder names a vital, and a missing one counts as 100, hence 300. The second argument is the
    // uid looked for: 8 is not among these three, but it is the poor holder's.
    const GuildWarPopup::HolderSums sums = GuildWarPopup::sumOf({rich, rich, rich}, 8);
    EXPECT_EQ(sums.power, most) << "three of the largest power sum to the largest";
    EXPECT_EQ(sums.vital, 300);
    EXPECT_FALSE(sums.holds);
    EXPECT_TRUE(GuildWarPopup::sumOf({rich, poor}, 8).holds);

    // 250 stands for a plain excess, while the other two are extremes of either sign. Each has to
    // come out finite and no higher than 99.
    for (const double told : {1e300, -1e300, 250.0})
        EXPECT_TRUE(std::isfinite(GuildWarPopup::shownVitalLoss(told)) && GuildWarPopup::shownVitalLoss(told) <= 99)
            << told;
    EXPECT_NE(
        GuildWarPopup::vitalLossLine(Json::object{{"uidx", 9}, {"name", "Sal"}, {"vitalD", 1e300}}).find("[ 99.0% ]"),
        std::string::npos);
}

// Checks both directions of the fight's data: a defender as read from the server by
// setWarWaveElement, and the attacker's report as written by warEndBody.
TEST(GuildWarMapJourney, DefendersAndTheFightsReportAreReadAndWrittenWithinTheirBounds)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::Down);
    ASSERT_TRUE(game.waitForMainScene());
    // Marks 100010003 as wanted. It has to come before the defender is read, because that is when
    // the gangster is left out.
    MainScene::layer->setSubeView({100010003}, 1);
    // Builds one defending gangster; a cap of 1 makes it a captive, and the rest is alike for all
    // three.
    const auto fighter = [](int id, int cap) {
        return Json::object{{"cap", cap}, {"id", id}, {"e", 2},
                            {"r", 5},     {"p", 1},   {"pi", 0},
                            {"pv", 0},    {"bb", 0},  {"slot", Json::array{Json::object{{"id", 7}, {"va", 3}}}}};
    };
    // Of the three, 100010002 is captive and 100010003 is wanted, so only 100010001 is left to
    // fight. Some figures are omitted on purpose, to show what the reader puts in their place: th
    // becomes 1, tcd 2 and acd 0.
    const Json defender =
        Json::object{{"uid", 44},
                     {"guid", 4},
                     {"name", "Def"},
                     {"home", 2},
                     {"vital", 0.5},
                     {"ta", 1.5},
                     {"tcp", 3},
                     {"ext1", Json::object{{"acp", 2}}},
                     {"gster", Json::array{fighter(100010001, 0), fighter(100010002, 1), fighter(100010003, 0)}}};
    const stWarWave wave = GuildWarPopup::setWarWaveElement(defender);
    EXPECT_EQ(wave.uid, 44);
    EXPECT_EQ(wave.vital, 1) << "a vital below 1 reads as 1";
    EXPECT_FLOAT_EQ(wave.figures.ta, 1.5f);
    EXPECT_FLOAT_EQ(wave.figures.th, 1) << "a missing rate keeps its default";
    EXPECT_FLOAT_EQ(wave.figures.tcd, 2);
    EXPECT_EQ(wave.figures.tcp, 3);
    EXPECT_EQ(wave.figures.acp, 2);
    EXPECT_EQ(wave.figures.acd, 0);
    ASSERT_EQ(wave.gster.size(), 1u) << "a captive and a wanted gangster stay out";
    EXPECT_EQ(wave.gster[0].id, 100010001);
    ASSERT_EQ(wave.gster[0].slot.size(), 1u);
    EXPECT_EQ(wave.gster[0].slot[0].va, 3);

    // The report: each wave's fallen held to its gangsters; a captive only for a lost attack of more than fifty.
    stWarWave reported = wave;
    // Five fallen are claimed for a wave that has one gangster, so the report has to bring the
    // number down to 1.
    reported.death = 5;
    FightTeams::vWarWave = {reported};
    stGangsterData* best = UserDataManager::mapGangsterData.begin()->second.get();
    // One row for each call of warEndBody: what goes in, whether a captive is due, and the fallen
    // and total expected in the report.
    struct Case {
        int result, death, total;
        bool gaveUp;
        bool captive;
        int sentDeath, sentTotal;
    };
    // The first two rows sit on either side of the bound: 50 leaves no captive and 51 does. The
    // third has the same 51 but was won. The last gave up with a total of 0, which is sent as 1,
    // and its 9 fallen are held to that 1.
    const Case cases[] = {
        {0, 10, 50, false, false, 10, 50},
        {0, 10, 51, false, true, 10, 51},
        {1, 10, 51, false, false, 10, 51},
        {0, 9, 0, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        // Works on FightTeams::vWarWave as well as on its arguments. The first call lowers the
        // wave's 5 fallen to 1 in place, so later rows start from 1; the check after the loop
        // relies on this.
        const Json body = GuildWarPopup::warEndBody(c.result, c.death, c.total, c.gaveUp, best);
        EXPECT_EQ(body["captive"].is_object(), c.captive) << c.total;
        EXPECT_EQ(body["death"].int_value(), c.sentDeath);
        EXPECT_EQ(body["total"].int_value(), c.sentTotal);
        EXPECT_EQ(body["type"].int_value(), c.gaveUp ? 1 : 0);
        EXPECT_EQ(body["v2"].int_value(), 1);
        ASSERT_EQ(body["list"].array_items().size(), 1u);
        EXPECT_EQ(body["list"][0]["death"].int_value(), 1) << "held to the wave's one gangster";
        EXPECT_EQ(body["list"][0]["total"].int_value(), 1);
        // The key is looked at only where a captive is expected, as the other reports carry no
        // such object.
        if (c.captive) {
            EXPECT_EQ(body["captive"]["key"].string_value(), best->uidText);
        }
    }
    EXPECT_EQ(FightTeams::vWarWave[0].death, 1) << "the held count is kept";
    // Only index 0 exists. One past the end gives null, and index 0 gives the stored wave itself,
    // not a copy.
    EXPECT_EQ(GuildWarPopup::getWarWave(1), nullptr);
    EXPECT_EQ(GuildWarPopup::getWarWave(0), &FightTeams::vWarWave[0]);
    EXPECT_EQ(FightTeams::waveStep, 0);

    // The attacker's vital rate never falls to nothing, and counts twice at home.
    EXPECT_DOUBLE_EQ(GuildWarPopup::attackVitalRate(0, false), 0.01);
    // The rate is held between 1% and 100% before it is doubled at home: -5 becomes 0.01 and then
    // 0.02, while 40 becomes 0.4 and then 0.8.
    EXPECT_DOUBLE_EQ(GuildWarPopup::attackVitalRate(-5, true), 0.02);
    EXPECT_DOUBLE_EQ(GuildWarPopup::attackVitalRate(150, false), 1);
    EXPECT_DOUBLE_EQ(GuildWarPopup::attackVitalRate(40, true), 0.8);
}

namespace {

/// An entry answer of a region held by two players of another guild, with a captive and an earlier log.
Json heldRegionEntry()
{
    // Guild 70 is not the guild that readsIn gives the player, so the map has to offer the attack
    // and keep joining closed.
    const Json holder =
        Json::object{{"uid", 2001},      {"guid", 70},    {"name", "Большой Тони"}, {"gname", "Ночные совы"},
                     {"power", 52000.0}, {"vital", 80.0}, {"country", "ru"}};
    Json second = holder;
    // The second holder is a copy of the first that differs only in uid and name, so both belong
    // to the same guild.
    second["uid"] = 2002;
    second["name"] = "Сонни";
    return Json::object{
        {"ret", 1},
        {"region", 0},
        {"vital", 64.5},
        {"vitalCount", 2},
        {"guid", 70},
        {"gname", "Ночные совы"},
        {"conqure", Json::array{holder, second}},
        {"min", 95},
        {"captive",
         Json::array{Json::object{{"key", "c1"}, {"id", 100010002}, {"e", 7}, {"name", "Вито"}, {"gname", "Семья"}}}},
        {"message", Json::array{packet(9106, Json::object{{"region", freeRegion},
                                                          {"uid", 2001},
                                                          {"guid", 70},
                                                          {"name", "Большой Тони"},
                                                          {"gname", "Ночные совы"}}),
                                packet(9107, Json::object{{"uid", 2002}, {"guid", 70}, {"name", "Сонни"}})}}};
}

/// Shows the map of a held region and a won result in a language, leaving their pictures under `name`.
void readsIn(GameDriver::Speaks language, const std::string& name)
{
    // Starts a game of its own for each language, as the language is chosen when the driver is
    // built.
    GameDriver game({750, 1334}, language);
    ASSERT_TRUE(game.waitForMainScene());
    // The player's guild must differ from the 70 in the entry answer, or the region would count as
    // held by the player's own guild.
    MainScene::layer->guildSummary.guid = 5;
    MainScene::layer->guildSummary.warHomeRegion = freeRegion;
    MainScene::layer->guildSummary.warRegion = freeRegion;
    // The map stands where the war lobby puts it, over the guild lobby that lifts the list.
    MainScene::layer->hostScreen(GuildLobbyPopup::create(), true);
    game.advance(0.2f);
    // Made directly from a ready answer instead of through the lobby, so the same region can be
    // shown in each language without anybody having to conquer it.
    engine::Ref<GuildWarPopup> map = GuildWarPopup::create();
    // The map was not opened by entering the war here, so leaving it has no war to close.
    map->closeWarOnExit = false;
    // The answer is read before the map joins the scene, so the map is already filled when it is
    // first shown.
    map->dataSetEnter(heldRegionEntry());
    GuildLobbyPopup::layer->getListNode()->addChild(map, GuildWarPopup::screenZ);
    game.advance(0.5f);
    ASSERT_EQ(map->getHolders().size(), 2u);
    EXPECT_EQ(map->getCaptives().size(), 1u);
    // The two lines come from the two packets in the answer's "message" list.
    EXPECT_EQ(map->getLog().lineCount(), 2u) << "the region's earlier news is replayed";
    EXPECT_EQ(FightTeams::mapCaptive.size(), 0u) << "a replay changes no captive";
    EXPECT_TRUE(map->getAttackButton()->isEnabled());
    EXPECT_FALSE(map->getJoinButton()->isEnabled());
    game.savePicture("guildwar-map-" + name);

    MainScene::layer->popupWarResult(
        Json::object{{"ret", 1},
                     {"succ", 1},
                     {"conqure", 0},
                     {"conqureErr", 2},
                     {"fameValue", 10},
                     {"vitalList", Json::array{Json::object{{"name", "Вито"}, {"vitalD", 99.95}},
                                               Json::object{{"name", "Большой Тони"}, {"vitalD", 12.34}}}}});
    game.advance(0.5f);
    ASSERT_NE(GuildWarResultFullPopup::layer, nullptr);
    EXPECT_EQ(game.text("failConqure/label", GuildWarResultFullPopup::layer), text("#WarSuccBut3"));
    // The loss is held at 99 before it is written, so 99.95 reads 99.0% and is not rounded up to
    // 100.0%. 12.34 keeps one decimal. With two entries in the list, the third row has to stay
    // hidden.
    EXPECT_EQ(game.text("name1/vitalDecre", GuildWarResultFullPopup::layer), "99.0%");
    EXPECT_EQ(game.text("name2/vitalDecre", GuildWarResultFullPopup::layer), "12.3%");
    EXPECT_FALSE(findNamed(GuildWarResultFullPopup::layer, "name3")->isVisible());
    game.savePicture("guildwar-result-" + name);
}

} // namespace

TEST(GuildWarMapLanguages, TheMapAndItsResultReadInKoreanAsTheyAreLaidOut)
{
    // A fatal failure in readsIn returns here with nothing left to run, so no further check is
    // needed.
    readsIn(GameDriver::Speaks::Korean, "ko");
}

TEST(GuildWarMapLanguages, TheMapAndItsResultReadInRussianTheLongestLanguage)
{
    readsIn(GameDriver::Speaks::Russian, "ru");
}
