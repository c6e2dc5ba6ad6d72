#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "engine/net/SocketIo.h"
#include "net/ANetManager.h"
#include "net/wire/Envelope.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/ChatPeer.h"
#include "tests/support/HttpPeer.h"
#include "../guild/GuildSteps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace guildsteps;
using test::GameDriver;

namespace {

constexpr int homeRequest = 7700;
/// A region that nobody holds when the world starts.
constexpr int freeRegion = 2;
constexpr float fightLimit = 120;
const engine::Color yellow{255, 255, 0, 255};

/// Founds a guild, opens its war lobby, sets the guild's home and waits for the lobby to show it.
GuildWarReadyPopup& lobbyWithHome(GameDriver& game, int home)
{
    openTheList(game, "Vito");
    foundGuild(game, "Family");
    game.tap(findNamed(GuildLobbyPopup::layer, "button9"));
    EXPECT_TRUE(game.advanceUntil(
        [] { return GuildWarReadyPopup::layer && GuildWarReadyPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    bool homed = false;
    sendRequest(homeRequest, {{"home", engine::Value(home)}},
                [&homed](int, bool ok, const engine::ValueMap& reply) { homed = ok && intOf(reply, "ret") == 1; });
    EXPECT_TRUE(game.advanceUntil([&] { return homed; }, replyLimit));
    GuildWarReadyPopup::layer->httpPostWarInfo({});
    const std::string name = DataLoader::getInstance()->geWarRegion(home)->name;
    EXPECT_TRUE(game.advanceUntil(
        [&] { return game.text("homeValue", GuildWarReadyPopup::layer) == name; }, replyLimit));
    return *GuildWarReadyPopup::layer;
}

/// Whether a text under `node` reads `wanted`.
bool shows(const engine::Node* node, const std::string& wanted)
{
    if (const auto* label = dynamic_cast<const engine::Text*>(node); label && label->getString() == wanted)
        return true;
    for (const auto& child : node->getChildren())
        if (shows(child.get(), wanted))
            return true;
    return false;
}

/// Taps Enter and waits for the map, checking the connecting notice on the way.
void enterTheMap(GameDriver& game)
{
    game.tap(findNamed(GuildWarReadyPopup::layer, "enterButton"));
    auto* waiting = dynamic_cast<FullLoadingPopup*>(MainScene::layer->getChildByTag(loadingTag));
    ASSERT_NE(waiting, nullptr) << "the channel connects behind a waiting indicator";
    EXPECT_TRUE(shows(waiting, text("#ConnectWar")));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarPopup::layer && GuildWarPopup::layer->isRunning() && !MainScene::layer->getChildByTag(loadingTag); },
        replyLimit));
    game.advance(0.5f);
}

std::string mapText(GameDriver& game, std::string_view name)
{
    return game.text(name, GuildWarPopup::layer);
}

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
    engine::Ref<engine::net::SocketIoClient> channel = ANetManager::getInstance()->warClient;
    ASSERT_TRUE(channel);
    ANetManager::getInstance()->onClose(*channel);
    channel->disconnect();
}

/// Plays the game until `done`, for at most ten seconds of the wall clock: the other player's packets travel on a
/// socket of their own, which the game's clock does not wait for.
bool waitFor(GameDriver& game, const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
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
    static constexpr int fighters = 60;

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
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
        }
    }

    Json ask(int number, const Json& body)
    {
        return wire::openReply(http.post(wire::requestEnvelope(number, number == wire::loginRequest ? "" : session,
                                                                body)
                                             .dump())
                                   .body)
            .value_or(Json());
    }

    /// Enters the war standing in `region`, with a squad of weak gangsters keyed "p1" on.
    void enter(const std::string& address, int region)
    {
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this, region](engine::net::SocketIoClient& c, const std::string&) {
            Json::array squad;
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
            Json body = Json::object{{"gster", squad},       {"power", 900.0},       {"gsterE", squad},
                                     {"powerE", 900.0},      {"gem", 0},             {"tool", 0},
                                     {"gster_cnt", fighters}, {"region", region},    {"league", 2}};
            c.emit("handler", wire::fightPacket(9005, session, body).dump());
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            entry = wire::openPacket(text).value_or(Json());
        });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            heard.push_back(wire::openPacket(text).value_or(Json()));
        });
    }

    void send(int number, const Json& payload) { client->emit("packet", wire::fightPacket(number, "", payload).dump()); }

    bool heardOf(int number) const
    {
        return std::any_of(heard.begin(), heard.end(), [&](const Json& p) { return p["p"].int_value() == number; });
    }

    test::HttpPeer http;
    int uid = 0;
    std::string session;
    Json entry;

    std::vector<Json> heard;
    engine::Ref<engine::net::SocketIoClient> client;
};

} // namespace

TEST(GuildWarMapJourney, AFirstConquestOfAnUnheldRegionIsWonUnfoughtAndPaysGems)
{
    GameDriver game(test::Player().rebirths(1).gems(0), GameDriver::Network::LocalServer);
    lobbyWithHome(game, freeRegion);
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
    game.tap(map.getAttackButton());
    EXPECT_EQ(map.getHearts(), 4);
    EXPECT_EQ(UserDataManager::getInstance()->getHeartWarCount(), 4);
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarInGameLayer::layer != nullptr; }, replyLimit));
    EXPECT_TRUE(FightTeams::vWarWave.empty());
    EXPECT_EQ(GuildWarPopup::getWarWave(0), nullptr);
    EXPECT_FALSE(findNamed(GuildWarInGameLayer::layer, "panel2")->isVisible()) << "no defender, no panel";
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
    game.advance(1);
    GuildWarResultFullPopup& result = *GuildWarResultFullPopup::layer;
    EXPECT_EQ(game.text("title", &result), text("#Succ"));
    EXPECT_EQ(game.text("failConqure/label", &result), text("#WarSuccConqure"));
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), gems + GuildWarResultFullPopup::winGems);
    game.savePicture("guildwar-result-won-en");
    game.tap(findNamed(&result, "closeButton"));
    game.advance(0.5f);
    EXPECT_EQ(GuildWarResultFullPopup::layer, nullptr);

    // The conquest reaches the map: the player holds the region alone, in yellow, and may neither attack nor join.
    ASSERT_TRUE(game.advanceUntil([&] { return map.isHolder(); }, replyLimit));
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
    ASSERT_EQ(map.getHolders().size(), 1u);
    EXPECT_EQ(mapText(game, "name1"), "Vito");
    EXPECT_EQ(static_cast<engine::Text*>(findNamed(&map, "name1"))->getTextColor(), yellow);
    EXPECT_EQ(mapText(game, "gname"), "Family");
    EXPECT_EQ(map.getMyRegion(), freeRegion);
    EXPECT_FALSE(map.getAttackButton()->isEnabled());
    EXPECT_FALSE(map.getJoinButton()->isEnabled());
    EXPECT_TRUE(logHolds(text("IO_War_B_Conqure") + " : Vito"));
    EXPECT_TRUE(findNamed(&map, "scrollNode")->isVisible()) << "the map shows again after the fight";
    game.savePicture("guildwar-map-held-en");
}

TEST(GuildWarMapJourney, ALostChannelIsJoinedAgainOnceAndASecondLossClosesTheMap)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup* map = GuildWarPopup::layer;
    const std::string shown = mapText(game, "regionName");

    // The first drop is mended behind the connecting notice, and the same view carries on.
    dropTheChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_TRUE(ANetManager::getInstance()->warReconnecting);
    auto* waiting = MainScene::layer->getChildByTag(loadingTag);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(shows(waiting, text("#ConnectWar")));
    game.savePicture("guildwar-map-reconnecting-en");
    ASSERT_TRUE(game.advanceUntil([] { return !MainScene::layer->getChildByTag(loadingTag); }, replyLimit));
    EXPECT_FALSE(ANetManager::getInstance()->warReconnecting) << "the re-join went out";
    EXPECT_EQ(GuildWarPopup::layer, map);
    EXPECT_EQ(mapText(game, "regionName"), shown);
    EXPECT_EQ(BottomModalPopupLayer::layer, nullptr);

    // The channel answers as the player again: the region's holders come back on request.
    Json none = Json::object();
    ANetManager::getInstance()->emitWar(9012, "packet", none);
    ASSERT_TRUE(game.advanceUntil([] { return ANetManager::getInstance()->warPackets.empty(); }, replyLimit));

    // Dropped again before the re-join is answered: the map gives up and the lobby stands.
    dropTheChannel();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(ANetManager::getInstance()->warReconnecting);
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
    game.tap("okButton");
    game.advance(0.5f);

    // Enter once more: the map again.
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_EQ(mapText(game, "regionName"), shown);
}

TEST(GuildWarMapJourney, ALostBigAttackLeavesItsBestGangsterCaptiveAndTheNextAttackFieldsOneFewer)
{
    constexpr int builtInRegion = 1;
    constexpr int fighters = 51;
    // With the seven that every gang starts with, 51: one more than a captive needs.
    constexpr int hired = 44;
    test::Player player;
    player.rebirths(1);
    for (int n = 1; n <= hired; ++n)
        player.gangster(100010000 + n, 5, 3);
    GameDriver game(player, GameDriver::Network::LocalServer);
    GuildWarReadyPopup& lobby = lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(UserDataManager::mapGangsterData.size(), static_cast<std::size_t>(fighters));
    // The best of the squad stands at +12: it is the one put at stake.
    stGangsterData* best = UserDataManager::mapGangsterData.begin()->second.get();
    best->enhance.set(12);
    PowerFigures::myWarPower.set(0);
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;

    // Over to a region that a built-in guild holds, as the region list moves the player.
    MainScene::layer->guildSummary.warRegion = builtInRegion;
    Json move = Json::object{{"league", 2}, {"region", builtInRegion}};
    ANetManager::getInstance()->emitWar(9006, "packet", move);
    ASSERT_TRUE(game.advanceUntil([&] { return !map.getHolders().empty(); }, replyLimit));
    const std::string defender = map.getHolders().front().name;

    game.tap(map.getAttackButton());
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarInGameLayer::layer && GuildWarInGameLayer::layer->getCount(0).total > 0; }, fightLimit));
    GuildWarInGameLayer& overlay = *GuildWarInGameLayer::layer;
    EXPECT_EQ(overlay.getCount(0).total, fighters);
    ASSERT_FALSE(FightTeams::vWarWave.empty());
    EXPECT_EQ(game.text("nickName2", &overlay), FightTeams::vWarWave.front().name);
    EXPECT_EQ(FightTeams::vWarWave.front().name, defender);
    EXPECT_FALSE(findNamed(&overlay, "panel4")->isVisible() && FightTeams::vWarWave.size() < 3);
    EXPECT_FALSE(map.getScrollNode()->isVisible()) << "the fight hides the map";
    game.advance(2);
    game.savePicture("guildwar-overlay-en");

    // The fight ends undecided, as a lost one: the defenders take the best gangster.
    ActionLayer::layer->startWarComplete();
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
    game.advance(1);
    GuildWarResultFullPopup& result = *GuildWarResultFullPopup::layer;
    EXPECT_EQ(game.text("title", &result), text("#Fail"));
    EXPECT_EQ(static_cast<engine::Text*>(findNamed(&result, "title"))->getTextColor(),
              (engine::Color{255, 0, 0, 255}));
    ASSERT_TRUE(findNamed(&result, "captiveBack")->isVisible());
    EXPECT_EQ(game.text("enhance", &result), "+12");
    EXPECT_EQ(game.text("gsterName", &result), best->row->name);
    game.savePicture("guildwar-result-lost-en");
    game.tap(findNamed(&result, "closeButton"));

    // The map and, once the map closes, the lobby count the captive, held in the region attacked.
    ASSERT_TRUE(game.advanceUntil([&] { return FightTeams::mapCaptive.size() == 1; }, replyLimit));
    EXPECT_EQ(FightTeams::mapCaptive.begin()->first, best->uidText);
    EXPECT_EQ(FightTeams::mapCaptive.begin()->second, builtInRegion);
    EXPECT_EQ(mapText(game, "myCaptive"), "Held captive: 1");
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));
    game.advance(1);
    game.savePicture("guildwar-map-captive-en");
    game.tap(findNamed(&map, "closeButton"));
    ASSERT_TRUE(game.advanceUntil(
        [&] { return game.text("captiveLabel", &lobby) == "Held captive(1)"; }, replyLimit));

    // The next attack fields the squad without its captive.
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    MainScene::layer->guildSummary.warRegion = builtInRegion;
    ANetManager::getInstance()->emitWar(9006, "packet", move);
    ASSERT_TRUE(game.advanceUntil([] { return !GuildWarPopup::layer->getHolders().empty(); }, replyLimit));
    game.tap(GuildWarPopup::layer->getAttackButton());
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarInGameLayer::layer && GuildWarInGameLayer::layer->getCount(0).total > 0; }, fightLimit));
    game.advance(0.5f);
    EXPECT_EQ(game.text("countValue1", GuildWarInGameLayer::layer), "50/50");
}

TEST(GuildWarMapJourney, TwoGuildsFightOverARegionLiveAndAConquestFreesTheCaptivesItHeld)
{
    GameDriver game(test::Player().rebirths(1), GameDriver::Network::LocalServer);
    WarPeer other(game.httpPort(), "Sonny");
    lobbyWithHome(game, freeRegion);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    enterTheMap(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GuildWarPopup& map = *GuildWarPopup::layer;
    // The player's guild takes the free region first.
    game.tap(map.getAttackButton());
    ASSERT_TRUE(game.advanceUntil([] { return GuildWarResultFullPopup::layer != nullptr; }, fightLimit));
    game.tap(findNamed(GuildWarResultFullPopup::layer, "closeButton"));
    ASSERT_TRUE(game.advanceUntil([&] { return map.isHolder(); }, replyLimit));
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit));

    // The other guild looks on at the same region and attacks it: the holder sees it coming.
    other.enter(ANetManager::getInstance()->getSocketIoWarServerURL(), freeRegion);
    ASSERT_TRUE(waitFor(game, [&] { return other.entry["ret"].int_value() == 1; }));
    ASSERT_EQ(other.entry["conqure"].array_items().size(), 1u);
    EXPECT_EQ(other.entry["conqure"][0]["name"].string_value(), "Vito");
    other.send(9010, Json::object{{"league", 2}, {"region", freeRegion}});
    ASSERT_TRUE(waitFor(game, [] { return logHolds(text("IO_War_B_Attack") + " : Sonny"); }));
    EXPECT_TRUE(findNamed(&map, "effectNode")->isVisible()) << "the player's own region is attacked";
    ASSERT_TRUE(other.heardOf(9010));

    // A lost attack of sixty: the defenders keep their region, the holder's vital falls by the fallen it reported,
    // and the attacker's best gangster stays captive there.
    other.send(9011, Json::object{{"ret", 0},
                                  {"list", Json::array{Json::object{{"uid", 0}, {"name", "Vito"}, {"death", 4}, {"total", 7}}}},
                                  {"death", WarPeer::fighters},
                                  {"total", WarPeer::fighters},
                                  {"captive", Json::object{{"key", "p1"}, {"e", 9}, {"id", 100010001}}},
                                  {"type", 0},
                                  {"v2", 1}});
    ASSERT_TRUE(waitFor(game, [&] { return map.getCaptives().size() == 1; }));
    EXPECT_EQ(map.getCaptives().front().name, "Sonny");
    EXPECT_EQ(mapText(game, "captiveLabel"), "Captives 1/50");
    ASSERT_TRUE(waitFor(game, [&] { return map.getVital() < GuildWarPopup::fullVital; }));
    EXPECT_TRUE(logHolds(text("IO_War_B_Attack_F") + " : Sonny"));
    EXPECT_TRUE(map.isHolder());
    game.advance(1);
    game.savePicture("guildwar-map-attacked-en");

    // A second attack wins: the region changes hands for both, and its captives go free.
    const std::size_t heardBefore = other.heard.size();
    other.send(9010, Json::object{{"league", 2}, {"region", freeRegion}});
    ASSERT_TRUE(waitFor(game, [&] { return other.heard.size() > heardBefore; }));
    other.send(9011, Json::object{{"ret", 1},
                                  {"list", Json::array{Json::object{{"uid", 0}, {"name", "Vito"}, {"death", 7}, {"total", 7}}}},
                                  {"death", 3},
                                  {"total", WarPeer::fighters},
                                  {"type", 0},
                                  {"v2", 1}});
    ASSERT_TRUE(waitFor(game, [&] { return !map.isHolder(); }));
    ASSERT_EQ(map.getHolders().size(), 1u);
    EXPECT_EQ(mapText(game, "name1"), "Sonny");
    EXPECT_EQ(mapText(game, "gname"), "Sonnys");
    EXPECT_TRUE(map.getCaptives().empty()) << "the conquest freed the captive it held";
    EXPECT_EQ(map.getMyRegion(), 0);
    EXPECT_TRUE(map.getAttackButton()->isEnabled()) << "the region is another guild's now";
    EXPECT_TRUE(logHolds(text("IO_War_B_Conqure") + " : Sonny"));
    ASSERT_TRUE(waitFor(game, [&] { return other.heardOf(9106) && other.heardOf(9104); }));
    game.advance(1);
    game.savePicture("guildwar-map-lost-region-en");
}
