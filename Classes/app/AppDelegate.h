#pragma once

#include "engine/scene/Director.h"

#include <chrono>

/// The game's entry from the engine: fits the design size to the screen, sets the frame rate and the resource folders,
/// starts the title, and puts the game away and back when it goes to the background.
class AppDelegate : public engine::Application {
public:
    static constexpr float designWidth = 750;
    static constexpr float designHeight = 1334;
    static constexpr engine::Size minimumDesign{768, 1024};
    static constexpr int framesPerSecond = 60;
    /// The server-time request sent on return.
    static constexpr int serverTimeRequest = 30;

    /// How long leaving the game waits for its last requests.
    static constexpr std::chrono::milliseconds exitRequestWait{2000};

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    /// Makes the server client the game's way to the server, unless another stands in its place.
    static void connectServerClient();
    /// Lets every part of the game plug its screens into the main scene.
    static void installFeatures();
};
