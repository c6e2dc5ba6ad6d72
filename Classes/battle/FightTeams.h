#pragma once

#include "battle/FightWaves.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// One guild member's gangsters in guild training. It owns its players and is moved, never copied.
struct stMatchTrain {
    int id = 0;
    std::string name;
    std::vector<stMatchPlayer> players;
    std::int64_t value = 0;

    stMatchTrain() = default;
    stMatchTrain(stMatchTrain&&) noexcept = default;
    stMatchTrain& operator=(stMatchTrain&&) noexcept = default;
    stMatchTrain(const stMatchTrain&) = delete;
    stMatchTrain& operator=(const stMatchTrain&) = delete;
};

/// One defender of a guild-war attack: who it is, its home region, its vital share (1 to 100), its figures, its
/// gangsters and how many of them have fallen in this attack.
struct stWarWave {
    int uid = 0;
    int guid = 0;
    std::string name;
    int home = 0;
    double vital = 100;
    stFightFigures figures;
    std::vector<stMatchPlayer> gster;
    int death = 0;
};

/// The teams that the fight screens prepare before they start a versus fight, read by the battle.
struct FightTeams {
    /// The opponent of the league, elite, group and real-time fights.
    static std::vector<stMatchPlayer> vMatchPlayer;
    /// Guild members who fight on the player's side in training, and those trained against.
    static std::vector<stMatchTrain> vSupportTrain;
    static std::vector<stMatchTrain> vMatchTrain;
    /// The defenders of the current guild-war attack, in the order they are fought, at most three.
    static std::vector<stWarWave> vWarWave;
    /// The step last handed out by `getWarWave`.
    static int waveStep;
    /// The guild that defends the region under attack.
    static int guidWar;
    static std::string gnameWar;
    /// The player's gangsters held captive in the guild war, by uid text, with the region that holds each; they do
    /// not fight.
    static std::map<std::string, int> mapCaptive;
    /// The defender of a step of the attack, or null past the last; a step handed out is kept in `waveStep`.
    static const stWarWave* getWarWave(int step);
    /// Forgets the attack and the captives, as a new game run starts.
    static void resetWar();
};
