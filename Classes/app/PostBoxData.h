#pragma once

#include "core/plain/AValue.h"

#include <cstdint>
#include <string>

/// One entry of the post box, as the server lists it.
struct stPostBoxData {
    std::string pid;
    std::string sender;
    std::string title;
    std::string desc;
    AValue<int> type;
    AValue<std::int64_t> value;
    int min = 0;
    /// Set by the post box once the entry is taken; never by the server.
    bool taken = false;
    int leagueRank = 0;
    int update = 0;
    int icon = 0;
};
