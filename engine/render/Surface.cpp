/*
 * Holds the one GL context that drawing uses, either taken over from the host or made here on a
 * hidden window. Each context adopted raises a generation number, by which textures tell whether
 * their GL names still belong to the current context.
 */
#include "engine/render/Surface.h"

#include "engine/base/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/NotificationCenter.h"

#include <SDL.h>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

/// The context that the renderer draws with, and the window that it belongs to.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Zero until the first context is adopted.
    unsigned generation = 0;
    // Set once making a context has failed, so that it is not tried at every call.
    bool unavailable = false;
    surface::BufferAge windowAge;
};

Context& current()
{
    static Context context;
    return context;
}

/// A new context means that every texture, buffer and program must be made anew.
void adopt(SDL_Window* window, SDL_GLContext context, surface::BufferAge windowAge = {})
{
    Context& c = current();
    const bool recreated = c.generation > 0;
    c.window = window;
    c.context = context;
    c.windowAge = std::move(windowAge);
    // Raised before the notice goes out, so that observers who make their things anew already see
    // the new number.
    ++c.generation;
    if (recreated)
        NotificationCenter::getInstance()->post(rendererRecreated);
}

} // namespace

unsigned contextGeneration()
{
    return current().generation;
}

void surface::useCurrentContext(BufferAge windowAge)
{
    // The host's context must be current on the calling thread. This also works after
    // ensureContext has failed, as that looks at the context before the failure.
    adopt(SDL_GL_GetCurrentWindow(), SDL_GL_GetCurrentContext(), std::move(windowAge));
}

const surface::BufferAge& surface::windowBufferAge()
{
    return current().windowAge;
}

bool surface::ensureContext()
{
    Context& c = current();
    if (c.context) {
        // Other code may have made another context current since the last call.
        if (SDL_GL_GetCurrentContext() != c.context)
            SDL_GL_MakeCurrent(c.window, c.context);
        return true;
    }
    if (c.unavailable)
        return false;
    // Taken as failed until the end, so that each early return leaves the mark set.
    c.unavailable = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Without a window of the host's, drawing needs no display.
        if (!std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("no video: {}", SDL_GetError());
            return false;
        }
    }
    // SDL applies these attributes to windows and contexts made afterwards, so they must come
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    constexpr int side = 16;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, side, side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        log("no OpenGL ES 2: {}", SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    c.unavailable = false;
    adopt(window, context);
    return true;
}

} // namespace engine
