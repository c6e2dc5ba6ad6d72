#pragma once

#include <cstdint>
#include <string>

/// One holder of a war region: the holder, its guild, its war power and vital, its main gangster and its country.
struct stConqureInfo {
    static constexpr int defaultMainId = 100010040;
    static constexpr int defaultMainRarity = 5;

    int region = 0;
    int guid = 0;
    std::string gname;
    int uid = 0;
    std::string name;
    std::int64_t power = 0;
    double vital = 100;
    int mainId = defaultMainId;
    int mainR = defaultMainRarity;
    std::string country;
};

/// One captive gangster that a region holds, with its owner and the owner's guild.
struct stCaptive {
    std::string key;
    int id = 0;
    int e = 0;
    int uid = 0;
    int guid = 0;
    std::string name;
    std::string gname;
};
