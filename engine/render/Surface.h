#pragma once

#include "engine/base/Geometry.h"

/// The GL context that the renderer draws with.
namespace engine::surface {

/// Tells the renderer that the host has made a window's context current.
void useCurrentContext();

/// Makes sure that there is a context; without a window, one that needs no display. False when GL is not to be had.
bool ensureContext();

} // namespace engine::surface
