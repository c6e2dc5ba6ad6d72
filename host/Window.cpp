#include "host/Window.h"

#include "host/SwapKeeping.h"

#include "engine/render/Surface.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace host {

namespace {

/// The phone's shape, which the window keeps when it first opens.
constexpr int portraitWidth = 750;
constexpr int portraitHeight = 1334;
/// Of the display's usable area, so that the title bar and panels stay clear.
constexpr float displayShare = 0.92f;
constexpr int minimumHeight = 480;

SDL_Rect fittingSize()
{
    SDL_Rect usable{0, 0, portraitWidth / 2, portraitHeight / 2};
    SDL_GetDisplayUsableBounds(0, &usable);
    float height = static_cast<float>(usable.h) * displayShare;
    float width = height * portraitWidth / portraitHeight;
    if (const float widest = static_cast<float>(usable.w) * displayShare; width > widest) {
        width = widest;
        height = width * portraitHeight / portraitWidth;
    }
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width), static_cast<int>(height)};
}

} // namespace

std::unique_ptr<Window> Window::open(const std::string& title, std::string& error)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The input method shows its own list of candidates, as a phone's keyboard would.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Only the display that the desktop names is tried, so that a missing one is said in one line.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        if (std::getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
        else if (std::getenv("DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        else {
            error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return nullptr;
        }
    }
    preferTwoRasteriserThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const SDL_Rect size = fittingSize();
    std::unique_ptr<Window> opened(new Window);
    // Made first as SDL would by itself. Where that window's system tells nothing of what the window holds after a
    // swap, it is made again through EGL, where a window can be asked to keep its pixels between swaps, so that only
    // what changed is drawn again; and as SDL would once more where EGL gives no window.
    for (;;) {
        opened->close();
        opened->window = SDL_CreateWindow(title.c_str(), size.x, size.y, size.w, size.h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!opened->window)
            error = std::string("cannot open a window (") + SDL_GetError() + ")";
        else if (!(opened->context = SDL_GL_CreateContext(opened->window)))
            error = std::string("OpenGL ES 2 is not available (") + SDL_GetError() + ")";
        if (!opened->context) {
            if (giveUpEgl())
                continue;
            return nullptr;
        }
        SDL_GL_MakeCurrent(opened->window, opened->context);
        opened->keeping = askSwapKeeping(opened->window);
        if (opened->keeping.age || !preferEgl())
            break;
    }
    SDL_SetWindowMinimumSize(opened->window, minimumHeight * portraitWidth / portraitHeight, minimumHeight);
    SDL_GL_SetSwapInterval(1);
    engine::surface::useCurrentContext(opened->keeping.age);
    // The game chooses its design size from the frame as it launches, before the first frame is run.
    engine::Director::getInstance()->setFrameSize(opened->drawableSize());
    return opened;
}

Window::~Window()
{
    close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::close()
{
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
}

engine::Size Window::drawableSize() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

engine::Vec2 Window::pixelsPerPoint() const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const engine::Size pixels = drawableSize();
    return {width > 0 ? pixels.width / static_cast<float>(width) : 1,
            height > 0 ? pixels.height / static_cast<float>(height) : 1};
}

void Window::showWholeNextTime()
{
    lostShown = true;
}

void Window::present()
{
    host::present(window, keeping, std::exchange(lostShown, false));
    // The next frame starts once this one is drawn. A GPU that has fallen behind queues frames instead, and then the
    // first change to a texture that they use waits for the whole queue; a software GPU also holds each queued
    // frame's memory.
    glFinish();
}

} // namespace host
