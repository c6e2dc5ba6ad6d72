#pragma once

#include "engine/base/Geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// The finger, in the scene's design points.
struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

enum class Key { Back = 6, Backspace, Delete, Enter, Left, Right, Up, Down, Home, End };

} // namespace engine
