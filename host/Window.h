#pragma once

#include "engine/base/Geometry.h"
#include "host/SwapKeeping.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace host {

/// The game's resizable portrait window with its OpenGL ES 2 context.
class Window {
public:
    /// Null, with the reason in `error`, when there is no display or no OpenGL ES 2.
    static std::unique_ptr<Window> open(const std::string& title, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// In pixels, which may be more than the window's points on a dense display.
    engine::Size drawableSize() const;
    /// How many pixels make one of the window's points.
    engine::Vec2 pixelsPerPoint() const;
    void present();
    /// The window system has lost what the window showed, as where another window lay over it: the next frame is
    /// put on the window whole.
    void showWholeNextTime();
    SDL_Window* handle() const { return window; }

private:
    Window() = default;
    void close();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    SwapKeeping keeping;
    bool lostShown = false;
};

} // namespace host
