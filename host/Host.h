#pragma once

#include "engine/scene/Director.h"
#include "host/Window.h"

#include <functional>
#include <memory>

union SDL_Event;

namespace host {

/// Runs the application in the window: turns the desktop's events into the phone's and steps the frames, until the
/// window closes, a signal asks to stop or the game ends itself.
class Host {
public:
    Host(Window& window, engine::Application& application);

    /// Returns once the game has been put away: its background save made and its writes finished.
    void run();

    /// Makes `run` wind up at the next turn. Safe from a signal handler.
    static void requestStop();

    /// The points of a frame at which a watcher hears of it.
    enum class FramePoint { Stepped, Shown };
    /// Runs after each step of the game, and again once the frame has reached the window.
    void setFrameWatcher(std::function<void(FramePoint)> watcher) { frameWatcher = std::move(watcher); }

private:
    void handle(const SDL_Event& event);
    void handleWindow(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void touch(engine::TouchPhase phase, int x, int y);
    engine::Vec2 toDesign(int x, int y) const;
    void enterBackground();
    void enterForeground();
    /// Lets the keyboard's text through only while some field has it.
    void followTextInput();
    /// Once a new scene has shown its first frame, hands the memory that the last one and the loading freed back
    /// to the system.
    void releaseFreedMemory();
    void windUp();

    Window& window;
    engine::Application& application;
    engine::Director& director;
    bool touching = false;
    bool inBackground = false;
    bool textInput = false;
    /// The scene whose first frame was last shown; only compared, never followed.
    const engine::Scene* shownScene = nullptr;
    std::function<void(FramePoint)> frameWatcher;
};

} // namespace host
