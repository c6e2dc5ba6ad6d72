#pragma once

#include "app/BaseLayer.h"
#include "core/GameMaster.h"
#include "engine/files/Value.h"

#include <functional>
#include <vector>

namespace engine {
class LoadingBar;
}

/// The loading scene between the title (or a rebirth) and the main scene: three gangsters run above a bar while the
/// player logs in and the main scene is built one step a frame. It stays up at least a second.
class TranserScene : public BaseLayer {
public:
    static constexpr SceneState titleScene = 0;
    static constexpr SceneState mainScene = 3;
    /// How the scene is reached (`GameMaster::gameEnterMode`).
    enum EnterMode { enterStart = 0, enterRebirth = 1, enterCloudLoad = 2 };
    static constexpr int loginRequest = 1;
    static constexpr int cloudCheckRequest = 35;
    /// Without an answer the game goes on offline after this many seconds.
    static constexpr float loginTimeout = 12;
    static constexpr float minimumShowSeconds = 1.0f;
    /// The bar creeps to this share alone; the build steps take it further.
    static constexpr int barCreepPercent = 60;
    static constexpr std::array<int, 3> buildStepPercents{70, 80, 90};
    /// Mark totals are kept as a high and a low part split at this value.
    static constexpr std::int64_t markSplit = 100'000'000;
    static constexpr int fallbackGangsterId = 100010001;
    /// The z-order of messages in the centre anchor.
    static constexpr int messageZ = 999999;

    static TranserScene* layer;
    /// Hands the server client its player id, session and address choice from a good login; the client sets it.
    static std::function<void(int uid, const std::string& session, int united)> loginSession;
    /// Tells the server client to drop the login's answer should it still come after the wait.
    static std::function<void()> ignoreLateLogin;
    /// A cloud load brought another player than the one logged in, who must log in again.
    static bool isCloudLoadCheck();
    static engine::Ref<engine::Scene> createScene(SceneState from, SceneState to);

    TranserScene();
    ~TranserScene() override;
    bool init() override;
    void onEnterFinished() override;
    void update(float dt) override;
    void asyncLoadComplete() override {}

    virtual SceneState getFromScene() const { return fromScene; }
    virtual void setFromScene(SceneState scene) { fromScene = scene; }
    virtual SceneState getToScene() const { return toScene; }
    virtual void setToScene(SceneState scene) { toScene = scene; }

    /// The body of the login request.
    static engine::ValueMap loginBody();
    /// Applies a good login reply to the player; false when the reply puts the game offline.
    void applyLoginReply(const engine::ValueMap& reply, bool countryWasEmpty);
    /// Shows a message with OK in the centre, over everything; `then` runs on OK.
    void showMessage(const std::string& text, const std::string& desc, float height, std::function<void()> then);

private:
    void sendLogin();
    void checkCloudSave(const std::string& loadKey, int loadKeyType);

    SceneState fromScene = titleScene;
    SceneState toScene = mainScene;
    float elapsed = 0;
    bool loginFinished = false;
    std::vector<engine::Ref<engine::Scene>> builtScenes;
    std::array<engine::Node*, 3> runners{};
    int buildStep = 0;
    engine::LoadingBar* bar = nullptr;
    bool loginPending = false;
    bool fallbackDone = false;
    /// Some answer, good or failed, came to the login.
    bool loginAnswered = false;
};
