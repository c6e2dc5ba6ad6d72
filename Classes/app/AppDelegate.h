#pragma once

#include "engine/scene/Director.h"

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

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
