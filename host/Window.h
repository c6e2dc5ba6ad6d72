#pragma once

#include "engine/base/Geometry.h"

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
    SDL_Window* handle() const { return window; }

private:
    Window() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
};

} // namespace host
