#pragma once

#include "core/plain/AValue.h"
#include "engine/files/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One guild: a row of the guild list, the search and the ranking, and the player's own guild in the guild state.
struct stGuildInfo {
    static constexpr int defaultMaxCount = 50;
    static constexpr int markBacks = 4;
    static constexpr int markIcons = 45;

    int guid = 0;
    std::string gname;
    std::string gdesc;
    /// 0 anyone may join at once; 1 joining waits for the master's acceptance.
    int joinType = 0;
    int markBack = 0;
    int markIcon = 0;
    int master_uid = 0;
    std::string master_name;
    std::int64_t power = 0;
    std::int64_t power_avg = 0;
    /// Spent on buildings; shown truncated.
    double stock = 0;
    std::string notics;
    int buildingLevel = 0;
    int count = 0;
    int rank = 0;
    int maxCount = defaultMaxCount;
    /// The flag's code; its picture is the code and ".png".
    std::string country;

    /// Sets a background outside 0..3 and an icon outside 0..44 to 0; true when either was out.
    bool clampEmblem();
};

/// The picture of emblem background 0..3.
std::string guildMarkBackImage(int markBack);
/// The picture of emblem icon 0..44.
std::string guildMarkIconImage(int markIcon);

/// A guild row of a list reply: every key but "power_avg" and "rank", "maxCount" 50 when below 1.
stGuildInfo guildRowFrom(const engine::ValueMap& row);

/// The player's guild as the main scene keeps it from the server's replies.
struct GuildSummary {
    static constexpr int buildingCount = 7;
    static constexpr int maxBuildingLevel = 10;
    static constexpr int masterGrade = 1;

    /// Below 1 the player has no guild.
    int guid = 0;
    /// 1 the master; a smaller number is a higher grade.
    int grade = 0;
    AValue<int> workpoint;
    int gift = 0;
    std::string intro;
    std::uint64_t tmIdxMax = 0;
    stGuildInfo info;
    int gibuIndex = 0;
    /// The guilds the player has asked to join.
    std::vector<int> reqlist;
    std::array<AValue<int>, buildingCount> buildingLevels{};
    /// Thousandths that each built building adds.
    std::array<int, buildingCount> buildingBonus{};
    AValue<std::int64_t> fame;
    AValue<int> league;
    AValue<int> enableLeague;
    AValue<std::int64_t> skull;
    /// The guild's war home and the region the war screens stand in; 0 for none.
    int warHomeRegion = 0;
    int warRegion = 0;

    /// Whether the player has asked to join the guild.
    bool asked(int guild) const;
    /// Reads the guild entry's reply (7001): "info" with its "maxCount", "tmIdxMax", or the join requests. The
    /// building levels are the caller's, which recomputes their bonuses.
    void readEntry(const engine::ValueMap& reply);
    /// Reads the lobby's refresh (7023): "info" keeps its "maxCount", "rank" and "country".
    void readRefresh(const engine::ValueMap& reply);

private:
    void readStanding(const engine::ValueMap& reply);
    void readMember(const engine::ValueMap& reply);
    void readInfo(const engine::ValueMap& row);
};
