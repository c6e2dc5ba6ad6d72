#pragma once

#include "server/Config.h"
#include "server/Database.h"

#include <cstdint>

namespace server {

/// A player's place in the guild war's arena: rank 0 until its first fight, and its wins and losses.
struct ArenaStanding {
    std::int64_t rank = 0;
    std::int64_t win = 0;
    std::int64_t lose = 0;
};
ArenaStanding arenaStanding(Database& db, const ServerConfig& config, std::int64_t uid);

} // namespace server
