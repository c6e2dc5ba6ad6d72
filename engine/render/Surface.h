#pragma once

#include "engine/base/Geometry.h"

#include <functional>

/// The GL context that the renderer draws with.
namespace engine::surface {

/// What the window's back buffer holds as a frame begins, as its window system tells: the frame drawn that many
/// swaps before (1 for the last one), or 0 where what it holds is not known.
using BufferAge = std::function<int()>;

/// Tells the renderer that the host has made a window's context current, and how it learns what the window holds as
/// a frame begins; where the window system does not tell, the renderer keeps the window's frame itself.
void useCurrentContext(BufferAge windowAge = {});
/// Of the current context; null where the window system does not tell.
const BufferAge& windowBufferAge();

/// Makes sure that there is a context; without a window, one that needs no display. False when GL is not to be had.
bool ensureContext();

} // namespace engine::surface
