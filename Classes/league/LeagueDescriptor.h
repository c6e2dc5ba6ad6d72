#pragma once

#include "core/plain/GameTypes.h"
#include "core/plain/Rules.h"
#include "league/LeagueRecords.h"
#include "state/UserDataManager.h"

#include <cstdint>
#include <string_view>

/// The season lists of a mode: its ranking, champions, own seasons and rules screens.
struct SeasonScreens {
    std::string_view rankingLayout;
    std::string_view legendLayout;
    std::string_view myLegendLayout;
    std::string_view rulesLayout;
    /// The text key of the rules, or empty for the layout's own text.
    std::string_view rulesKey;
    /// The smallest font the rules shrink to.
    float rulesMinimum;
    /// Whose season pay the rewards show.
    rules::SeasonLeague pays;
    /// The text key of what the rewards are, or empty for the layout's own text.
    std::string_view rewardsKey = "#RvPRewardDesc";
    /// The rules text is a format of the device's hours of the war's fame payouts.
    bool rulesNamePayoutHours = false;
};

/// What tells the PvP, elite and group leagues and the defence apart: their requests, their hearts, their fight
/// count, their layouts and the medal a win may bring. Every league screen and request takes one of these.
struct LeagueDescriptor {
    /// The members of a request family, added to `requestBase`.
    enum Request { lobby = 2, legends, ranking, history, fight, result, myLegends, running };
    /// The medal drop type of a mode whose wins bring none.
    static constexpr int noMedal = -1;

    int mode;
    /// 2000, 2100 or 2200.
    int requestBase;
    HeartMode hearts;
    int (UserDataManager::*getCounting)() const;
    void (UserDataManager::*setCounting)(int);
    /// The member of the fight-end report that carries the raised count.
    std::string_view countingKey;
    /// Whether the fight fetch sends the fight count as "counting".
    bool fetchSendsCounting;
    /// The quest a fight fetch advances, or 0.
    int fightQuest;
    int medalDropType;
    std::string_view lobbyLayout;
    std::string_view fightLayout;
    /// The lobby shows the elite power; the others the league power.
    bool showsElitePower;
    /// The battle's mode for this league's fights.
    int fightMode;
    SeasonScreens seasons;

    int request(Request member) const { return requestBase + member; }
    LeagueStanding& standing() const { return LeagueLists::standing[static_cast<std::size_t>(mode)]; }
    int localCounting() const { return (UserDataManager::getInstance()->*getCounting)(); }
    void setLocalCounting(int value) const { (UserDataManager::getInstance()->*setCounting)(value); }
};

namespace leagues {
inline constexpr int questLeagueFight = 6;
/// The battle's turf defence.
inline constexpr int defenceFight = 1;

inline const LeagueDescriptor pvp{leagueMode::pvp,
                                  2000,
                                  HeartMode::League,
                                  &UserDataManager::getPvPCounting,
                                  &UserDataManager::setPvPCounting,
                                  "pvpCounting",
                                  false,
                                  questLeagueFight,
                                  MedalDropType::PvPNormal,
                                  "BottomPvpMainPopup.csb",
                                  "BottomPvpIngameLayer.csb",
                                  false,
                                  20,
                                  {"BottomPvpRankPopup.csb", "BottomPvpLegendPopup.csb", "BottomPvpMyLegendPopup.csb",
                                   "BottomRuleRewardPopup.csb", "#PvPRuleDesc", 14, rules::SeasonLeague::PvP}};
inline const LeagueDescriptor elite{leagueMode::elite,
                                    2100,
                                    HeartMode::Elite,
                                    &UserDataManager::getEliteCounting,
                                    &UserDataManager::setEliteCounting,
                                    "eliteCounting",
                                    true,
                                    0,
                                    MedalDropType::PvPElite,
                                    "BottomEliteMainPopup.csb",
                                    "BottomEliteIngameLayer.csb",
                                    true,
                                    21,
                                    {"BottomPvpRankPopup.csb", "BottomPvpLegendPopup.csb", "BottomPvpMyLegendPopup.csb",
                                     "BottomEliteRuleRewardPopup.csb", "", 12, rules::SeasonLeague::Elite}};
inline const LeagueDescriptor group{leagueMode::group,
                                    2200,
                                    HeartMode::Group,
                                    &UserDataManager::getGroupCounting,
                                    &UserDataManager::setGroupCounting,
                                    "groupCounting",
                                    true,
                                    0,
                                    MedalDropType::PvPGiant,
                                    "BottomGroupMainPopup.csb",
                                    "BottomGroupInGameLayer.csb",
                                    false,
                                    22,
                                    {"BottomPvpRankPopup.csb", "BottomPvpLegendPopup.csb", "BottomPvpMyLegendPopup.csb",
                                     "BottomGroupRuleRewardPopup.csb", "", 12, rules::SeasonLeague::Group}};
inline const LeagueDescriptor defence{leagueMode::defence,
                                      6000,
                                      HeartMode::Defence,
                                      &UserDataManager::getDefCounting,
                                      &UserDataManager::setDefCounting,
                                      "defCounting",
                                      false,
                                      0,
                                      LeagueDescriptor::noMedal,
                                      "BottomDefenceMainPopup.csb",
                                      "BottomDefenceIngameLayer.csb",
                                      false,
                                      defenceFight,
                                      {"BottomDefenceRankPopup.csb", "BottomDefenceLegendPopup.csb",
                                       "BottomDefenceMyLegendPopup.csb", "BottomDefenceRuleRewardPopup.csb", "", 12,
                                       rules::SeasonLeague::Defence}};

/// Guild training's fights stand on the leagues' fight panel: its hearts, its medal, its layouts and its battle mode;
/// its rules stand on the leagues' rules screen. It is no card of the league tab and keeps no league standing, and
/// its lists are its own; the group league's count goes with its fights.
inline const LeagueDescriptor training{
    leagueMode::training,
    0,
    HeartMode::Train,
    &UserDataManager::getGroupCounting,
    &UserDataManager::setGroupCounting,
    "groupCounting",
    true,
    0,
    MedalDropType::PvPTrain,
    "GuildTrainMainPopup.csb",
    "GuildTrainIngamePopup.csb",
    false,
    23,
    {"", "", "", "GuildTrainRuleRewardPopup.csb", "", 12, rules::SeasonLeague::Training, ""}};

/// The guild war stands on the leagues' rules screen alone: its rules name the device's hours of the fame payouts,
/// and its rewards are a player's own final rank and the guild's.
inline const LeagueDescriptor guildWar{
    leagueMode::war,
    0,
    HeartMode::War,
    &UserDataManager::getGroupCounting,
    &UserDataManager::setGroupCounting,
    "groupCounting",
    false,
    0,
    LeagueDescriptor::noMedal,
    "",
    "",
    false,
    0,
    {"", "", "", "GuildWarInfoPopup.csb", "##WarRewardDesc2", 14, rules::SeasonLeague::War, "", true}};

/// The descriptor of a card's mode; the real-time card and any other number take the PvP league's.
inline const LeagueDescriptor& ofMode(int mode)
{
    switch (mode) {
    case leagueMode::defence: return defence;
    case leagueMode::elite: return elite;
    case leagueMode::group: return group;
    default: return pvp;
    }
}
} // namespace leagues
