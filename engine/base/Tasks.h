#pragma once

#include <functional>

namespace engine {

/// Work handed to the game thread.
namespace gameThread {

/// Runs `task` on a later pass, in order, also while the scene is paused. Safe from any thread.
void post(std::function<void()> task);

/// One pass: runs what was posted before this call. The director makes one every frame.
void runPosted();

bool hasPosted();

/// Forgets what has not run yet.
void discardPosted();

} // namespace gameThread

/// One worker thread that runs tasks in the order in which they came.
namespace backgroundQueue {

void post(std::function<void()> task);

/// Returns once every task posted so far has finished.
void drain();

} // namespace backgroundQueue

} // namespace engine
