#pragma once

#include "../server/ServerFixture.h"
#include "../state/StateWorld.h"
#include "net/ANetManager.h"
#include "tests/support/CannedHttpServer.h"

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace test {

/// Runs passes of the game-thread queue until `done`, for at most ten seconds.
bool runUntil(const std::function<bool()>& done);

/// What a callback was handed.
struct Heard {
    int request = 0;
    bool ok = false;
    Json reply;
};

/// The screens as the server client sees them: they keep what they are told.
struct FakeNetScreens : NetListener, WarListener {
    std::optional<Json> presence;
    std::optional<Json> realTimeEntry;
    std::optional<Json> warEntry;
    int loadingRemoved = 0;
    int networkOff = 0;
    int restarts = 0;
    std::set<std::string> captives;

    bool hasMainScene() const override { return true; }
    void ioConnected(const Json& packet) override { presence = packet; }
    void popupBottomRealMainLayer(const Json& packet) override { realTimeEntry = packet; }
    void removeLoadingPopup() override { ++loadingRemoved; }
    void showNetworkOff() override { ++networkOff; }
    int leaderGangsterId() const override { return 101; }
    void restartFromTitle() override { ++restarts; }
    void ioWarEnter(const Json& packet) override { warEntry = packet; }
    bool isCaptive(const std::string& uid) const override { return captives.count(uid) > 0; }
};

/// A player on the device and the game server in this process, with the client pointed at the server's ports.
class NetTest : public ServerTest {
public:
    NetTest();
    ~NetTest() override;

    /// Sends a request through the client and runs passes until its callback has run.
    Heard send(int number, Json payload = {});
    /// Logs in as the transfer scene does: uid and session land in the client.
    Json login();

    StateWorld world;
    FakeNetScreens screens;
    ANetManager& net = *ANetManager::getInstance();
};

} // namespace test
