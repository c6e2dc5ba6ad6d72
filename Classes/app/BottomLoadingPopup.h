#pragma once

#include "app/MainBottomLayer.h"

#include <functional>

/// The tag of every waiting indicator; the reply's handler removes the child that carries it.
inline constexpr int loadingTag = 7777;
/// A waiting indicator gives up by itself after this many seconds.
inline constexpr float loadingTimeout = 30;

/// The waiting indicator inside a panel or the main scene's modal node, shown while a request runs.
class BottomLoadingPopup : public MainBottomLayer {
public:
    static constexpr int panelZ = 10000;
    static BottomLoadingPopup* layer;
    static engine::Ref<BottomLoadingPopup> create();

    BottomLoadingPopup();
    ~BottomLoadingPopup() override;
    bool init() override;
    void update(float dt) override;
    /// The indicator stays; the press only stops here.
    void onKeyReleased(engine::Key key) override;
    /// For waits that take longer than a request.
    void setTimeout(float seconds) { timeout = seconds; }

private:
    float timeout = loadingTimeout;
    engine::Node* loadingBack = nullptr;
    engine::Node* loadingImage = nullptr;
    float elapsed = 0;
};

/// The waiting indicator over the whole screen, with an optional message; it keeps every touch below it.
class FullLoadingPopup : public engine::Layer {
public:
    /// Its place on the main scene.
    static constexpr int sceneZ = 100000;
    static FullLoadingPopup* layer;
    static engine::Ref<FullLoadingPopup> create();

    FullLoadingPopup();
    ~FullLoadingPopup() override;
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(engine::Key key) override;
    /// `onTimeout` runs if no reply removes the indicator in time; an empty message shows no text.
    void dataSet(std::function<void()> onTimeout, const std::string& message);

private:
    engine::Node* panel = nullptr;
    std::function<void()> onTimeout;
    float elapsed = 0;
};

/// Turns a node forever, one full turn anticlockwise every five seconds: the look of waiting.
void spinForever(engine::Node* node);
