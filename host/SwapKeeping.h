#pragma once

#include "engine/render/Surface.h"

#include <functional>

struct SDL_Window;

namespace engine {
struct PixelBox;
}

namespace host {

/// What a window system says of a window's pixels from one swap to the next.
struct SwapKeeping {
    /// Null where it says nothing: the renderer then keeps the window's frame in a target of its own and copies it.
    engine::surface::BufferAge age;
    /// How it says so, for reports: "preserved", "single buffer", "buffer age", "back buffer copied" or "none".
    const char* how = "none";
    /// Where set, a frame reaches the window by copying rectangles of the back buffer onto it, and the window is never
    /// swapped: the back buffer then holds the last frame drawn. Null where the window is swapped.
    std::function<void(const engine::PixelBox&)> copyToWindow;
};

/// Has SDL make its GL windows on X11 through EGL, where a window's swap behaviour can be asked and set, unless the
/// player's environment chooses. Before a window with GL is made, with none left; false where EGL is not to be
/// chosen here (not on X11, chosen already, or the environment chooses).
bool preferEgl();
/// After a window with GL could not be made through EGL: windows are made as SDL would by itself. False where EGL
/// had not been chosen here, so that there is nothing else to try.
bool giveUpEgl();

/// Has a software rasteriser draw with two threads unless the player's environment chooses: more threads spend more
/// of the processor on waking and sharing out each frame than they save in time. Before the first window with GL.
void preferTwoRasteriserThreads();

/// Asks the window system of the current context what `window` holds after a swap, and where it can be asked to
/// keep its pixels, makes it. Through GLX without a buffer's age, a rasteriser that runs on the processor puts
/// frames on the window by copying what changed from the back buffer, where the window system offers that. The
/// window's context must be current.
SwapKeeping askSwapKeeping(SDL_Window* window);

/// Puts the frame just drawn on `window`: swaps it, or copies the rectangles that the renderer drew again onto it
/// (the whole frame where `whole`, as when the window system has lost what the window showed).
void present(SDL_Window* window, const SwapKeeping& keeping, bool whole = false);

} // namespace host
