#include "host/SwapKeeping.h"

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace host {

namespace {

// The few names of EGL and GLX that are asked, with the numbers their registries give them. Both are looked up
// through SDL, which has loaded one of them for the window.
using EglDisplay = void*;
using EglSurface = void*;
using EglConfig = void*;
using EglInt = std::int32_t;
using EglBoolean = unsigned;
constexpr EglInt eglConfigId = 0x3028;
constexpr EglInt eglSurfaceType = 0x3033;
constexpr EglInt eglNone = 0x3038;
constexpr EglInt eglExtensions = 0x3055;
constexpr EglInt eglDraw = 0x3059;
constexpr EglInt eglSwapBehavior = 0x3093;
constexpr EglInt eglBufferPreserved = 0x3094;
constexpr EglInt eglBufferAge = 0x313D;
constexpr EglInt eglWindowBit = 0x0004;
constexpr EglInt eglSwapBehaviorPreservedBit = 0x0400;
using EglGetCurrentDisplay = EglDisplay (*)();
using EglGetCurrentSurface = EglSurface (*)(EglInt);
using EglQueryString = const char* (*)(EglDisplay, EglInt);
using EglQuerySurface = EglBoolean (*)(EglDisplay, EglSurface, EglInt, EglInt*);
using EglSurfaceAttrib = EglBoolean (*)(EglDisplay, EglSurface, EglInt, EglInt);
using EglChooseConfig = EglBoolean (*)(EglDisplay, const EglInt*, EglConfig*, EglInt, EglInt*);
using EglGetConfigAttrib = EglBoolean (*)(EglDisplay, EglConfig, EglInt, EglInt*);

using GlxDisplay = void*;
using GlxDrawable = unsigned long;
constexpr int glxBackBufferAge = 0x20F4;
constexpr int glxRendererAccelerated = 0x8186;
using GlxGetCurrentDisplay = GlxDisplay (*)();
using GlxGetCurrentDrawable = GlxDrawable (*)();
using GlxQueryExtensionsString = const char* (*)(GlxDisplay, int);
using GlxQueryDrawable = void (*)(GlxDisplay, GlxDrawable, int, unsigned*);
using GlxCopySubBuffer = void (*)(GlxDisplay, GlxDrawable, int, int, int, int);
using GlxQueryCurrentRendererInteger = int (*)(int, unsigned*);

/// Set while this program, not the player's environment, has chosen EGL.
bool eglChosenHere = false;
/// EGL is chosen here at most once.
bool eglTried = false;
/// Each copy onto the window waits for the window system: beyond this many rectangles, the one around them all is
/// copied instead.
constexpr std::size_t mostCopies = 4;

template <typename Function>
Function lookUp(const char* name)
{
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

bool hasExtension(const char* list, std::string_view name)
{
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == name)
            return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

/// Whether SDL draws this window through EGL: always but on X11, where GLX is its own choice.
bool drawsThroughEgl()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    const std::string_view name = driver;
    if (name == "offscreen" || name == "wayland" || name == "kmsdrm")
        return true;
    return name == "x11" && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
}

SwapKeeping askEgl()
{
    const auto currentDisplay = lookUp<EglGetCurrentDisplay>("eglGetCurrentDisplay");
    const auto currentSurface = lookUp<EglGetCurrentSurface>("eglGetCurrentSurface");
    const auto queryString = lookUp<EglQueryString>("eglQueryString");
    const auto querySurface = lookUp<EglQuerySurface>("eglQuerySurface");
    const auto surfaceAttrib = lookUp<EglSurfaceAttrib>("eglSurfaceAttrib");
    const auto chooseConfig = lookUp<EglChooseConfig>("eglChooseConfig");
    const auto configAttrib = lookUp<EglGetConfigAttrib>("eglGetConfigAttrib");
    if (!currentDisplay || !currentSurface || !queryString || !querySurface || !surfaceAttrib || !chooseConfig ||
        !configAttrib)
        return {};
    EglDisplay display = currentDisplay();
    EglSurface surface = currentSurface(eglDraw);
    if (!display || !surface)
        return {};
    // The age is asked as each frame begins, of the surface then current: another surface holds nothing known.
    const auto onlyOn = [currentSurface, surface](auto answer) {
        return [currentSurface, surface, answer] { return currentSurface(eglDraw) == surface ? answer() : 0; };
    };
    if (hasExtension(queryString(display, eglExtensions), "EGL_EXT_buffer_age"))
        return {onlyOn([querySurface, display, surface] {
                    EglInt age = 0;
                    return querySurface(display, surface, eglBufferAge, &age) ? static_cast<int>(age) : 0;
                }),
                "buffer age"};
    EglInt id = 0;
    EglConfig config = nullptr;
    EglInt found = 0;
    EglInt types = 0;
    if (!querySurface(display, surface, eglConfigId, &id))
        return {};
    const EglInt byId[] = {eglConfigId, id, eglNone};
    if (!chooseConfig(display, byId, &config, 1, &found) || found != 1 ||
        !configAttrib(display, config, eglSurfaceType, &types))
        return {};
    // A surface of a kind that cannot be a window's is a buffer of its own, which a swap leaves alone.
    if (!(types & eglWindowBit))
        return {onlyOn([] { return 1; }), "single buffer"};
    EglInt behaviour = 0;
    if ((types & eglSwapBehaviorPreservedBit) && surfaceAttrib(display, surface, eglSwapBehavior, eglBufferPreserved) &&
        querySurface(display, surface, eglSwapBehavior, &behaviour) && behaviour == eglBufferPreserved)
        return {onlyOn([] { return 1; }), "preserved"};
    return {};
}

SwapKeeping askGlx()
{
    const auto currentDisplay = lookUp<GlxGetCurrentDisplay>("glXGetCurrentDisplay");
    const auto currentDrawable = lookUp<GlxGetCurrentDrawable>("glXGetCurrentDrawable");
    const auto extensions = lookUp<GlxQueryExtensionsString>("glXQueryExtensionsString");
    const auto queryDrawable = lookUp<GlxQueryDrawable>("glXQueryDrawable");
    if (!currentDisplay || !currentDrawable || !extensions || !queryDrawable)
        return {};
    GlxDisplay display = currentDisplay();
    const GlxDrawable drawable = currentDrawable();
    if (!display || !drawable)
        return {};
    const char* list = extensions(display, 0);
    if (hasExtension(list, "GLX_EXT_buffer_age"))
        return {[currentDrawable, queryDrawable, display, drawable] {
                    if (currentDrawable() != drawable)
                        return 0;
                    unsigned age = 0;
                    queryDrawable(display, drawable, glxBackBufferAge, &age);
                    return static_cast<int>(age);
                },
                "buffer age"};
    // A rasteriser on the processor swaps by putting the whole back buffer on the window; copying only the part
    // that changed costs the window system that much less, and a back buffer that is never swapped keeps the frame.
    // A GPU's swap waits for the display, which a copy does not.
    const auto copySubBuffer = lookUp<GlxCopySubBuffer>("glXCopySubBufferMESA");
    const auto rendererInteger = lookUp<GlxQueryCurrentRendererInteger>("glXQueryCurrentRendererIntegerMESA");
    unsigned accelerated = 1;
    if (!copySubBuffer || !rendererInteger || !hasExtension(list, "GLX_MESA_copy_sub_buffer") ||
        !hasExtension(list, "GLX_MESA_query_renderer") || !rendererInteger(glxRendererAccelerated, &accelerated) ||
        accelerated)
        return {};
    return {[currentDrawable, drawable] { return currentDrawable() == drawable ? 1 : 0; }, "back buffer copied",
            [copySubBuffer, display, drawable](const engine::PixelBox& rectangle) {
                copySubBuffer(display, drawable, rectangle.left, rectangle.bottom, rectangle.width(),
                              rectangle.height());
            }};
}

} // namespace

bool preferEgl()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (eglTried || SDL_getenv(SDL_HINT_VIDEO_X11_FORCE_EGL) || !driver || std::strcmp(driver, "x11") != 0)
        return false;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    eglChosenHere = true;
    eglTried = true;
    return true;
}

void preferTwoRasteriserThreads()
{
    if (!SDL_getenv("LP_NUM_THREADS"))
        SDL_setenv("LP_NUM_THREADS", "2", 0);
}

bool giveUpEgl()
{
    if (!eglChosenHere)
        return false;
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    eglChosenHere = false;
    return true;
}

SwapKeeping askSwapKeeping(SDL_Window* window)
{
    if (!window || SDL_GL_GetCurrentWindow() != window)
        return {};
    if (drawsThroughEgl())
        return askEgl();
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0 ? askGlx() : SwapKeeping{};
}

void present(SDL_Window* window, const SwapKeeping& keeping, bool whole)
{
    if (!keeping.copyToWindow) {
        SDL_GL_SwapWindow(window);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    engine::PixelBox around{0, 0, width, height};
    std::span<const engine::PixelBox> rectangles = engine::Renderer::getInstance()->getRedrawnRectangles();
    if (!whole && rectangles.size() > mostCopies) {
        around = rectangles.front();
        for (const engine::PixelBox& rectangle : rectangles)
            around = around.unite(rectangle);
    }
    if (whole || rectangles.size() > mostCopies)
        rectangles = {&around, 1};
    for (const engine::PixelBox& rectangle : rectangles)
        keeping.copyToWindow(rectangle);
}

} // namespace host
