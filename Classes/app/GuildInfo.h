#pragma once

#include <cstdint>
#include <string>

/// The row of the player's own guild, as the guild entry reply gives it.
struct stGuildInfo {
    static constexpr int defaultMaxCount = 50;

    int guid = 0;
    std::string gname;
    std::string gdesc;
    int joinType = 0;
    int markBack = 0;
    int markIcon = 0;
    int masterUid = 0;
    std::string masterName;
    double power = 0;
    double powerAvg = 0;
    std::int64_t stock = 0;
    std::string notics;
    int buildingLevel = 0;
    int count = 0;
    int maxCount = defaultMaxCount;
};
