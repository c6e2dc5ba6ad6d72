/*
 * Hands callers the game's delegate as an engine::Application that they own.
 */
#include "host/GameApplication.h"

#include "app/AppDelegate.h"

namespace host {

std::unique_ptr<engine::Application> createGameApplication()
{
    return std::make_unique<AppDelegate>();
}

} // namespace host
