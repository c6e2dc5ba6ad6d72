#pragma once

#include "engine/scene/Director.h"

#include <memory>

namespace host {

/// The application that the host runs: the game defines it.
std::unique_ptr<engine::Application> createGameApplication();

} // namespace host
