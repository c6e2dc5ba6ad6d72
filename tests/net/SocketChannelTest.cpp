/*
 * Drives the client's socket channels: the main one, and a fight slot that the war and real-time
 * channels share. A test logs in over HTTP first, because the session from there is what binds a
 * new socket to the player. Connecting is asynchronous, so a test waits in runUntil for a packet
 * kept by the fake screens or for a notification. The war entry is sent from inside the connect
 * notification, since it can only go out once the channel stands. Closing, replacing and rejoining
 * are then checked for their effect on the other channel and on the next client.
 */
#include "NetWorld.h"

#include "engine/scene/NotificationCenter.h"
#include "net/wire/Channels.h"

#include <gtest/gtest.h>

using test::NetTest;

namespace {

constexpr int warEntryPacket = 9005;
constexpr int nameRequest = 4002;
constexpr int foundGuildRequest = 7002;

/// Counts the notifications of the channels.
struct Notifications {
    Notifications()
    {
        // The observers capture this, so the destructor must take them out of the centre, which
        // outlives the counter. The captured names are string literals and stay valid.
        for (const char* name : {"ioWarConnect", "onWarClose", "onClose", "onWarPacket"})
            engine::NotificationCenter::getInstance()->addObserver(this, name,
                                                                   [this, name](const std::any&) { ++heard[name]; });
    }
    ~Notifications() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    std::map<std::string, int> heard;
};

} // namespace

TEST_F(NetTest, EachChannelConnectsAndBindsTheSession)
{
    login();
    Notifications notes;

    net.connectSocketIO();
    ASSERT_TRUE(test::runUntil([&] { return screens.presence.has_value(); }));
    EXPECT_EQ((*screens.presence)["ret"].int_value(), 1) << "the presence packet carried the login's session";

    // The war channel: its entry goes out once the channel stands, with the squads and their power.
    engine::NotificationCenter::getInstance()->addObserver(
        &screens, "ioWarConnect", [&](const std::any&) { net.emiteWarEnter(0, 1, 0, warEntryPacket); });
    net.connectWarSocketIO();
    ASSERT_TRUE(test::runUntil([&] { return screens.warEntry.has_value(); }));
    // The observer would send another war entry at the next connect notification, so it goes
    // before the slot changes hands.
    engine::NotificationCenter::getInstance()->removeAllObservers(&screens);
    EXPECT_EQ((*screens.warEntry)["ret"].int_value(), 1);
    EXPECT_TRUE(net.isConnectedSocketIO());
    EXPECT_GE(PowerFigures::myWarPower.get(), 1000);
    EXPECT_GE(screens.loadingRemoved, 1);

    // The real-time channel takes the fight slot; the war client is let go first.
    const engine::Ref<engine::net::SocketIoClient> oldWar = net.warClient;
    // oldWar holds a reference of its own, which keeps the replaced client alive for the late
    // close below.
    net.connectRealSocketIO();
    ASSERT_TRUE(test::runUntil([&] { return screens.realTimeEntry.has_value(); }));
    EXPECT_EQ((*screens.realTimeEntry)["ret"].int_value(), 1);

    // A late close of the replaced client must not end its successor.
    net.onClose(*oldWar);
    EXPECT_TRUE(net.isConnectedSocketIO());
    EXPECT_EQ(notes.heard["onWarClose"], 0);

    // The fight channel's own close tells the fight screens, and leaves the main channel be.
    net.mainPackets.push_back(Json(Json::object()));
    // With the packet just queued the count is at least 1, so a close that wrongly emptied the
    // main queue would show.
    const std::size_t queued = net.mainPackets.size();
    net.onClose(*net.warClient);
    EXPECT_FALSE(net.isConnectedSocketIO());
    EXPECT_EQ(notes.heard["onWarClose"], 1);
    EXPECT_EQ(notes.heard["onClose"], 0);
    EXPECT_EQ(net.mainPackets.size(), queued);
    // The close above ended the connection; this call is what must leave the slot without a
    // client.
    net.sioWarClose();
    EXPECT_FALSE(net.warClient);
}

TEST_F(NetTest, ChannelsUseTheirAddressesAndNeedAServer)
{
    // Replaces the fixture's addresses by the ones the client derives itself. The lines below only
    // compare text and open no socket.
    net.setServerAddress("127.0.0.1", 0);
    world.user.serverIndex.set(5);
    EXPECT_EQ(net.getServerURL(), "http://127.0.0.1:9051/");
    EXPECT_EQ(net.getSocketIOServerURL(), "ws://127.0.0.1:9653/");
    EXPECT_EQ(net.getSocketIoWarServerURL(), "ws://127.0.0.1:9753/");
    EXPECT_EQ(net.getSocketIoRealServerURL(), "ws://127.0.0.1:9803/");
    // The united server moves the war channel from 9753 to 9703 and the real-time channel from
    // 9803 to 9801, while the main channel keeps its port.
    net.unitedServer = 1;
    EXPECT_EQ(net.getSocketIoWarServerURL(), "ws://127.0.0.1:9703/");
    EXPECT_EQ(net.getSocketIoRealServerURL(), "ws://127.0.0.1:9801/");
    EXPECT_EQ(net.getSocketIOServerURL(), "ws://127.0.0.1:9653/");
    EXPECT_EQ(net.serverUrl(ANetManager::alternativeAddress), "http://127.0.0.1:9201/");

    net.unitedServer = 0;
    // None of these indexes has a server to connect to. -1 and 6 lie just outside 0 to 5, so they
    // also guard the bounds of the lookup. Neither call may leave a client behind.
    for (int server : {0, 1, 4, -1, 6}) {
        world.user.serverIndex.set(server);
        net.connectSocketIO();
        net.connectWarSocketIO();
        EXPECT_FALSE(net.mainClient) << server;
        EXPECT_FALSE(net.warClient) << server;
    }
}

TEST_F(NetTest, AWarRejoinOnANewSocketIsBoundByTheSession)
{
    login();
    // The player gets a name and a guild over HTTP before the war channel opens. Both steps end
    // the test on failure, so a later failure speaks of the channel.
    ASSERT_EQ(send(nameRequest, Json::object{{"name", "Vito"}}).reply["ret"].int_value(), 1);
    const Json guild =
        Json::object{{"gname", "Family"}, {"gdesc", ""},     {"joinType", 0},          {"markBack", 0},
                     {"markIcon", 0},     {"power", 1000.0}, {"maingster", 100010001}, {"maingster_r", 5}};
    ASSERT_EQ(send(foundGuildRequest, guild).reply["ret"].int_value(), 1);
    engine::NotificationCenter::getInstance()->addObserver(
        &screens, "ioWarConnect", [&](const std::any&) { net.emiteWarEnter(0, 1, 0, warEntryPacket); });
    net.connectWarSocketIO();
    ASSERT_TRUE(test::runUntil([&] { return screens.warEntry.has_value(); }));
    engine::NotificationCenter::getInstance()->removeAllObservers(&screens);

    // The channel drops; the new socket re-joins at once without entering again.
    net.sioWarClose();
    // Packets of the first connection must not pass for the answer to the re-join.
    net.warPackets.clear();
    bool connected = false;
    // This observer only notes the connection. Unlike the first one it sends no war entry, so the
    // re-join is what has to identify the player on the new socket.
    engine::NotificationCenter::getInstance()->addObserver(&screens, "ioWarConnect",
                                                           [&](const std::any&) { connected = true; });
    net.connectWarSocketIO();
    ASSERT_TRUE(test::runUntil([&] { return connected; }));
    engine::NotificationCenter::getInstance()->removeAllObservers(&screens);
    // The body names the player but holds no session; emitWar has to add it.
    Json rejoin = Json::object{{"league", 2}, {"region", 1}, {"uid", net.userId}};
    net.emitWar(wire::channel::warRejoin, "packet", rejoin);
    // Searches afresh on each call, because the pointer leads into warPackets and may dangle once
    // another packet arrives.
    const auto answer = [&]() -> const Json* {
        for (const Json& packet : net.warPackets)
            if (packet["p"].int_value() == wire::channel::warRejoin)
                return &packet;
        return nullptr;
    };
    ASSERT_TRUE(test::runUntil([&] { return answer() != nullptr; }));
    EXPECT_EQ((*answer())["ret"].int_value(), 1) << "the re-join carried the session that proves the player";
    net.sioWarClose();
}
