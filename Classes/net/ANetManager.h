#pragma once

#include "core/plain/AValue.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/net/SocketIo.h"
#include "net/NetListeners.h"
#include "net/wire/Json.h"
#include "state/StatePorts.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

struct stGangsterData;

/// The cached power figures of the league, elite and war screens; 0 means "compute again".
struct PowerFigures : LeaguePowers {
    static AValue<std::int64_t> myTotalPower;
    static AValue<std::int64_t> myElitePower;
    static AValue<std::int64_t> myWarElitePower;
};

/// The client of the game server: numbered requests in their envelope, the three socket channels, the cloud-save
/// object and the power figures that describe the player's team. One per process; game thread only.
class ANetManager : public engine::net::SocketIoDelegate, public RequestPort {
public:
    /// (request number as the server saw it, ok, reply); ok false always comes with a null reply.
    using HttpCallback = std::function<void(int request, bool ok, const Json& reply)>;

    static ANetManager* getInstance();
    ~ANetManager() override;

    // ---- Requests ------------------------------------------------------------------------------------------------

    /// 0 until the login answers, -1 offline, else the player's user id.
    int userId = 0;
    std::string sessionKey;
    /// Request numbers whose next reply is dropped, one reply per entry.
    std::list<int> ignoredReplies;
    /// 1 when both fight channels use server 2's addresses.
    int unitedServer = 0;
    /// Set by the guild-war screens while they reconnect; the next war "handler" packet clears it.
    bool warReconnecting = false;

    /// Entry of the address table: 0-5 HTTP, 6-11 main, 12-17 war, 18-23 real-time by server index, 24 alternative.
    static constexpr int addressCount = 25;
    static constexpr int httpAddresses = 0;
    static constexpr int mainAddresses = 6;
    static constexpr int warAddresses = 12;
    static constexpr int realTimeAddresses = 18;
    static constexpr int alternativeAddress = 24;
    /// Milliseconds for the HTTP client's connect and read time-outs.
    static constexpr int requestTimeout = 15000;
    const std::string& serverUrl(int entry) const;
    /// Builds the address table on one host with an offset added to every port; the game uses its build settings.
    void setServerAddress(const std::string& host, int portOffset);
    /// Points one entry elsewhere, for a server whose ports the system chose.
    void setServerUrl(int entry, std::string address);

    bool isEnableNet() const override;
    std::string getServerURL(bool unused = false) const;
    void postHttpRequest(int number, Json& payload, const HttpCallback& callback, bool immediate = false,
                         bool alternative = false);
    void postHttpRequest(int number, const HttpCallback& callback, bool immediate = false, bool alternative = false);
    /// The server selection: in clear to server 5, "p" written into the caller's payload.
    void postHttpRequestEx(int number, Json& payload, const HttpCallback& callback, bool immediate = false);
    void addIgnoreHttpResponse(int number);
    static bool endecrypt(std::string& text);
    static bool decodecrypt(std::string& text);
    /// A completed request without a callback; nothing uses it.
    void onHttpRequestParse(int, bool, const Json&) {}
    /// Request 30; the reply sets the game clock and runs the return to the game.
    void sendGetServerTime();
    /// A new game run begins (a restart from the title): replies to requests of the run before are dropped.
    void beginGameRun() { ++gameRun; }
    /// At exit: waits, at most `limit`, for the requests still under way, so that the exit save leaves.
    bool waitForRequests(std::chrono::milliseconds limit);

    // The player state's port.
    void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool atOnce) override;
    void goOffline() override { userId = -1; }
    void showForcedAd() override;

    void setListener(NetListener* newListener) { listener = newListener; }
    NetListener* getListener() const { return listener; }
    void setWarListener(WarListener* newListener) { warListener = newListener; }

    // ---- Socket channels -----------------------------------------------------------------------------------------

    /// What sets the main, war and real-time channels apart.
    struct ChannelKind;

    engine::Ref<engine::net::SocketIoClient> mainClient;
    std::vector<Json> mainPackets;
    engine::Ref<engine::net::SocketIoClient> warClient;
    std::vector<Json> warPackets;
    bool warConnected = false;

    std::string getSocketIOServerURL() const;
    std::string getSocketIoWarServerURL() const;
    std::string getSocketIoRealServerURL() const;
    void connectSocketIO();
    void connectWarSocketIO();
    void connectRealSocketIO();
    void sioClose();
    void sioWarClose();
    bool isConnectedSocketIO() const;
    /// On the main channel, with "s" added to the caller's packet. Dropped until the channel stands.
    void emit(const std::string& event, Json& packet);
    void emitWar(int number, const std::string& event, Json& payload);
    void emitHeartBeatWar(int deathCount);
    static Json decodeEmiteData(Json& packet);
    void closedSocketAction(engine::net::SocketIoClient& client);

    void onConnect(engine::net::SocketIoClient& client) override;
    void onClose(engine::net::SocketIoClient& client) override;
    void onError(engine::net::SocketIoClient& client, const std::string& message) override;

    // ---- Cloud save ----------------------------------------------------------------------------------------------

    /// Writes the six files and "v2" into the object. False, with the object unchanged, when a file is not loaded.
    bool saveJson(Json& object);
    /// Restores the files that `parts` selects from an object text and restarts the game. False, with every file as
    /// it was and no restart, when the text is no object, any selected member is damaged or a write fails.
    bool loadJson(const std::string& text, int parts);
    /// Starts the game again at the title once a cloud save is in place; the screens set it. Without it the listener
    /// restarts.
    static std::function<void()> restartAfterLoad;
    void autoSave(bool first, bool immediate, bool third);
    void autoExitSave(bool immediate);
    /// The body of the automatic save (33), the exit save (38) or the leave report (39); null when the cloud-save
    /// object cannot be made.
    Json saveBody(int number);

    // ---- Power figures -------------------------------------------------------------------------------------------

    /// Gangster total, elite attack, elite HP, elite skill.
    std::array<double, 4> trainTotals{};

    static double calcPower(double attack, double hp, double skill, double powerRate, const stGangsterData* gangster);
    std::int64_t getGangsterPower();
    std::int64_t getGangsterTotalPower();
    std::int64_t getGangsterPower(Json::array& list);
    std::int64_t getGangsterElitePower(Json::array& list);
    std::int64_t getGangsterWarPower(Json::array& list);
    std::int64_t getGangsterWarElitePower(Json::array& list);
    void getTrainPower(Json::array& list, Json::array& eliteList);
    double setHttpTool(Json& body);
    void postHttpInfoPvP(int number, const HttpCallback& callback);
    /// The league profile: both squads and their powers (which it caches), gems, tools, gangsters, the tool
    /// figures, the leader and the version.
    Json leagueProfileBody();
    void postHttpTrainInfo(const HttpCallback& callback);
    void emiteWarEnter(std::int64_t power, int region, int league, int number);

    /// Orders the training elite: the larger rank key with the boss term first, ties by ascending table id.
    struct TrainEliteComparator {
        bool operator()(const stGangsterData* a, const stGangsterData* b) const;
    };

private:
    ANetManager();

    void openChannel(const ChannelKind& kind);
    /// The game thread handles what a channel raised, on a later pass, holding the client.
    void handleEvent(const ChannelKind& kind, const std::string& event, engine::net::SocketIoClient& client,
                     const std::string& text);
    bool ownsWarSlot(const engine::net::SocketIoClient& client) const { return warClient.get() == &client; }
    void onHttpRequestCompleted(const engine::net::HttpResponse& response, int number, const HttpCallback& callback,
                                bool checkIgnored, int run);
    void send(const std::string& address, const Json& envelope, int number, const HttpCallback& callback,
              bool immediate, bool checkIgnored);
    void sendPresence();

    std::array<std::string, addressCount> serverUrls;
    NetListener* listener = nullptr;
    WarListener* warListener = nullptr;
    int gameRun = 0;
};
