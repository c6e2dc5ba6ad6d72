#pragma once

#include "engine/render/Surface.h"

struct SDL_Window;

namespace host {

/// What a window system says of a window's pixels from one swap to the next.
struct SwapKeeping {
    /// Null where it says nothing: the renderer then keeps the window's frame in a target of its own and copies it.
    engine::surface::BufferAge age;
    /// How it says so, for reports: "preserved", "single buffer", "buffer age" or "none".
    const char* how = "none";
};

/// Has SDL make its GL windows on X11 through EGL, where a window's swap behaviour can be asked and set, unless the
/// player's environment chooses. Before the first window with GL is made.
void preferEgl();
/// After a window with GL could not be made through EGL: windows are made as SDL would by itself. False where EGL
/// had not been chosen here, so that there is nothing else to try.
bool giveUpEgl();

/// Has a software rasteriser draw with two threads unless the player's environment chooses: more threads spend more
/// of the processor on waking and sharing out each frame than they save in time. Before the first window with GL.
void preferTwoRasteriserThreads();

/// Asks the window system of the current context what `window` holds after a swap, and where it can be asked to
/// keep its pixels, makes it. The window's context must be current.
SwapKeeping askSwapKeeping(SDL_Window* window);

} // namespace host
