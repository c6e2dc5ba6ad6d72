/*
 * Puts the game's network manager and several ChatPeer clients on one world's main channel and
 * checks which packets reach whom, then checks the profiles the game uploads over HTTP. Game-side
 * results arrive in net.mainPackets and screens.presence, while the fixture reads and writes the
 * server's SQLite file directly to set up players and inspect what was stored. Replies come
 * asynchronously, so the tests wait with runUntil before looking at them. Player columns are set
 * before the join whose answer depends on them.
 */
#include "NetWorld.h"

#include "core/DataLoader.h"
#include "net/wire/ToolKeys.h"
#include "server/Database.h"
#include "tests/support/ChatPeer.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::ChatPeer;
using test::NetTest;

namespace {

// Used both as the offset from mainAddresses and as the argument to httpPort, so the channel
// address and the peers' HTTP port belong to the same world.
constexpr int world5 = 5;

/// The game on the main channel beside other players of its world.
class ChatRoomTest : public NetTest {
protected:
    std::string mainAddress() const { return net.serverUrl(ANetManager::mainAddresses + world5); }
    int http() const { return httpPort(world5); }

    /// Connects the game and waits for its presence answer.
    void joinAsGame()
    {
        // Without the reset, an answer left from an earlier connection would end the wait below at
        // once.
        screens.presence.reset();
        net.connectSocketIO();
        ASSERT_TRUE(test::runUntil([&] { return screens.presence.has_value(); }));
    }

    // Waits until the peer's entry is an object, so callers can read its counts and history. A
    // failed ASSERT leaves this helper, not the test that called it.
    void join(ChatPeer& peer)
    {
        peer.join(mainAddress());
        ASSERT_TRUE(test::runUntil([&] { return peer.entry.is_object(); }));
    }

    // Changes one player's row behind the server's back. A placeholder cannot stand for a column
    // name, so the name is joined into the SQL and must be a literal from the test; the value and
    // uid are bound.
    void setColumn(std::int64_t uid, const char* column, int value)
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] {
            db.execute(std::string("UPDATE players SET ") + column + " = ? WHERE uid = ?", {value, uid});
        });
    }

    // Filters the packets received so far down to world (8102) and guild (8103) talk, in arrival
    // order. Counts run on through a test: the second message is awaited as size 2, not 1.
    std::vector<Json> gameMessages() const
    {
        std::vector<Json> found;
        for (const Json& packet : net.mainPackets)
            if (packet["p"].int_value() == 8102 || packet["p"].int_value() == 8103)
                found.push_back(packet);
        return found;
    }

    // Reads the game's own profile of the given kind. A missing row or unparsable body gives a
    // null Json, so the field checks fail instead of throwing.
    Json stored(const char* kind)
    {
        server::Database db(folder.path() / "server" / "server.sqlite");
        return db.transaction([&] {
            auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?",
                                {static_cast<std::int64_t>(net.userId), std::string(kind)});
            return row->next() ? Json::tryParse(row->text(0)).value_or(Json()) : Json();
        });
    }
};

} // namespace

TEST_F(ChatRoomTest, AWorldMessageReachesEveryoneUnderTheSendersOwnNameAndWaitsForLaterComers)
{
    login();
    joinAsGame();
    ChatPeer bruno(http(), "Bruno");
    join(bruno);
    EXPECT_EQ(bruno.entry["ret"].int_value(), 1);
    ASSERT_TRUE(test::runUntil([&] {
        return std::ranges::any_of(
            net.mainPackets, [](const Json& p) { return p["p"].int_value() == 8104 && p["count"].int_value() == 2; });
    })) << "the game hears that a second player came in";

    bruno.say("Anyone at the docks?");
    ASSERT_TRUE(test::runUntil([&] { return gameMessages().size() == 1 && bruno.messages().size() == 1; }))
        << "the sender hears its own message as everyone else does";
    const Json message = gameMessages().front();
    EXPECT_EQ(message["msg"].string_value(), "Anyone at the docks?");
    EXPECT_EQ(message["uid"].int_value(), bruno.uid) << "the server's number, not the packet's";
    EXPECT_EQ(message["name"].string_value(), "Bruno") << "the account's name, not the packet's";
    EXPECT_EQ(message["tm"].string_value().size(), 19u);
    EXPECT_EQ(message["power"].number_value(), 1234);
    EXPECT_EQ(message["lang"].int_value(), 8);

    // Packets that must never reach a room.
    struct Case {
        const char* what;
        std::string text;
        int packet;
        std::string session;
    };
    const Case refused[] = {
        {"another player's session", "I am the game", 8102, net.sessionKey},
        {"a made-up session", "nobody", 8102, "forged"},
        {"a guild message without a guild", "guild talk", 8103, ""},
        {"an empty text", "", 8102, ""},
        {"a control character", "line\nbreak", 8102, ""},
        {"an endless text", std::string(2000, 'a'), 8102, ""},
    };
    for (const Case& c : refused)
        bruno.say(c.text, c.packet, c.session);
    // A valid line sent last acts as a marker. Had a refused packet got through, it would have
    // arrived first and taken the second place, so the text check on the last message would fail.
    bruno.say("still here");
    ASSERT_TRUE(test::runUntil([&] { return gameMessages().size() == 2; }));
    EXPECT_EQ(gameMessages().back()["msg"].string_value(), "still here") << "every refused packet was dropped";

    ChatPeer carla(http(), "Carla");
    join(carla);
    const Json::array& history = carla.entry["arrCountryTalk"].array_items();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history.front()["msg"].string_value(), "Anyone at the docks?");
    // The game, Bruno and Carla make three.
    EXPECT_EQ(carla.entry["count"].int_value(), 3);

    carla.client->disconnect();
    ASSERT_TRUE(test::runUntil([&] {
        // The packet number matters here: an 8104 with count 2 is already in the list from Bruno's
        // arrival.
        return std::ranges::any_of(
            net.mainPackets, [](const Json& p) { return p["p"].int_value() == 8106 && p["count"].int_value() == 2; });
    })) << "those left hear that one went";
}

TEST_F(ChatRoomTest, AGuildRoomHoldsItsMembersOnlyAndARoomKeepsItsLastFifty)
{
    constexpr int guild = 7;
    const Json account = login();
    setColumn(account["uid"].int_value(), "guid", guild);
    // Constructing a peer already gives it a uid, which leaves room to set its guild before it
    // joins.
    ChatPeer member(http(), "Member");
    ChatPeer outsider(http(), "Outsider");
    setColumn(member.uid, "guid", guild);
    joinAsGame();
    EXPECT_EQ((*screens.presence)["guid"].int_value(), guild);
    join(member);
    join(outsider);
    // The game and the member; the outsider has no guild.
    EXPECT_EQ(member.entry["g_count"].int_value(), 2);
    EXPECT_GT(member.entry["g_max_count"].int_value(), 0);

    member.say("family only", 8103);
    outsider.say("let me in", 8103);
    ASSERT_TRUE(test::runUntil([&] { return gameMessages().size() == 1; }));
    EXPECT_EQ(gameMessages().front()["msg"].string_value(), "family only");
    EXPECT_EQ(gameMessages().front()["p"].int_value(), 8103);

    // One line every three seconds stays within what one account may say in a minute.
    for (std::size_t i = 1; i <= 51; ++i) {
        // Three seconds a line makes 20 lines a minute. Waiting for each echo keeps the clock from
        // moving on before the line is handled.
        clock += 3;
        outsider.say("shout " + std::to_string(i));
        ASSERT_TRUE(test::runUntil([&] { return outsider.messages().size() == i; }));
    }
    EXPECT_TRUE(std::ranges::none_of(outsider.messages(), [](const Json& m) { return m["p"].int_value() == 8103; }))
        << "the guild's talk never reaches an outsider";

    ChatPeer late(http(), "Late");
    setColumn(late.uid, "guid", guild);
    join(late);
    const Json::array& world = late.entry["arrCountryTalk"].array_items();
    ASSERT_EQ(world.size(), 50u);
    // Of 51 lines the room keeps 50, so "shout 1" has dropped out and "shout 2" is the oldest.
    EXPECT_EQ(world.front()["msg"].string_value(), "shout 2");
    EXPECT_EQ(world.back()["msg"].string_value(), "shout 51");
    // Guild talk has its own history: 51 world lines did not push this one out, and the outsider's
    // guild line was not stored.
    ASSERT_EQ(late.entry["arrTalk"].array_items().size(), 1u);
    EXPECT_EQ(late.entry["arrTalk"][0]["msg"].string_value(), "family only");
}

TEST_F(ChatRoomTest, ABannedPlayerIsTurnedAwayFromTheRooms)
{
    login();
    // The ban is set after login, so the refusal is seen in the presence answer, which still
    // arrives and ends the wait in joinAsGame.
    setColumn(net.userId, "ban", 1);
    joinAsGame();
    EXPECT_NE((*screens.presence)["ret"].int_value(), 1);
    EXPECT_EQ((*screens.presence)["ban"].int_value(), 1);
}

TEST_F(ChatRoomTest, TheLeagueAndTrainingProfilesAreKeptAsTheGameUploadsThem)
{
    login();
    for (const int id : {301, 302})
        world.user.addGangsterData(DataLoader::getInstance()->getGangsterData(id));
    // An empty optional means no answer yet, false means a failed upload. The wait below tests for
    // presence, and success is checked afterwards.
    std::optional<bool> league;
    net.postHttpInfoPvP(0, [&](int, bool ok, const Json&) { league = ok; });
    std::optional<bool> training;
    net.postHttpTrainInfo([&](int, bool ok, const Json&) { training = ok; });
    ASSERT_TRUE(test::runUntil([&] { return league && training; }));
    EXPECT_TRUE(*league);
    EXPECT_TRUE(*training);

    const Json kept = stored("league");
    EXPECT_EQ(kept["gster"].array_items().size(), UserDataManager::mapGangsterData.size());
    EXPECT_TRUE(kept["elite"].is_array());
    EXPECT_EQ(kept["power"].number_value(), static_cast<double>(PowerFigures::myPower.get()));
    EXPECT_TRUE(kept["elite_power"].is_number());
    EXPECT_TRUE(kept["ext1"].is_object());
    EXPECT_GT(kept["main"]["id"].int_value(), 0);
    const Json trained = stored("training");
    for (const char* total : {"gsterTotal", "eliteAtk", "eliteHp", "eliteSkill", "eliteTotal"})
        EXPECT_TRUE(trained[total].is_number()) << total;
    EXPECT_TRUE(trained["gster"].is_array());
    // Going through the shared key table means a key added there is checked in both profiles too.
    for (const toolkeys::ToolKey& key : toolkeys::keys) {
        EXPECT_TRUE(kept[std::string(key.key)].is_number()) << key.key;
        EXPECT_TRUE(trained[std::string(key.key)].is_number()) << key.key;
    }

    // A body without its squads is refused and changes nothing.
    Json broken;
    broken["power"] = 5;
    EXPECT_FALSE(send(1900, broken).ok);
    // Comparing the whole body would also catch a partial overwrite, such as power becoming 5.
    EXPECT_EQ(stored("league"), kept);
}
