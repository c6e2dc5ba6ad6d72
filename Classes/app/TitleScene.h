#pragma once

#include "app/BaseLayer.h"
#include "engine/files/Value.h"
#include "state/StatePorts.h"

#include <array>
#include <functional>

namespace engine {
class Button;
}

/// The first scene and the target of every restart: sets up the settings and the language, makes sure the player has
/// a game server (asking the server for a new player, or letting the player pick), loads the tables on a worker
/// thread and the player after them, then fades into the loading scene.
class TitleScene : public BaseLayer {
public:
    /// The servers a player may be on, in the order of the list's buttons and of the server's answer.
    static constexpr std::array<int, 3> servers{2, 3, 5};
    static constexpr int defaultServer = 5;
    /// Nothing starts before this.
    static constexpr float settleSeconds = 0.5f;
    /// Counted from the scene's creation.
    static constexpr float selectAnswerTimeout = 5;
    static constexpr float selectListTimeout = 20;
    /// The server-selection request, sent to the fixed selection server.
    static constexpr int selectRequestNumber = 1;
    /// Sign-in states of the "PlayLogin" setting.
    static constexpr int signInOff = 1;
    static constexpr int signInAuto = 2;
    static constexpr int signedInStatus = 1000;

    static TitleScene* layer;
    static bool isNewPlayer;
    static bool isStoreAuth;
    static bool isLoadData;
    static bool isAdsInit;

    /// The game service's sign-in; it posts "onPlayLogined" with the connection status when done. Without one the
    /// step counts as done at once.
    static std::function<void()> signIn;
    /// Starts the ad services.
    static std::function<void()> startAds;
    /// Sends the server selection in clear to the fixed selection server; without it the request goes the usual way.
    static std::function<void(engine::ValueMap body, RequestPort::Reply reply)> sendSelection;

    static engine::Ref<engine::Scene> createScene();

    TitleScene();
    ~TitleScene() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void update(float dt) override;

    static void setEnableADS();
    void soundTitle();
    void setPlayLogin();
    void checkServerSelect();
    void selectRequest();
    void selectRequestEnd(bool asList);
    void setSelectServer(int server);
    void touchSelectButton(engine::Button* sender);
    void loadDataThread();
    void enterNextScene();
    void onPlayLogined(int status);
    /// The tables or the player are being loaded on the worker thread.
    bool isLoadingData() const { return loadingStarted && !isLoadData; }

private:
    engine::Text* loginText = nullptr;
    engine::Node* loadingMark = nullptr;
    engine::Node* title = nullptr;
    float elapsed = 0;
    bool leaving = false;
    engine::Node* selectPopup = nullptr;
    bool selectNeeded = false;
    bool serverChosen = false;
    std::array<engine::Button*, 3> serverButtons{};
    bool requestPending = false;
    bool startChecked = false;
    bool loadingStarted = false;
};
