#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct stGangster;

/// The other side's fight rates in a versus fight: its tool buffs and the debuffs it lays on the player's side.
/// The league screens fill them from the opponent, the simulation from the player's own, the waves from the wave.
struct stFightRates {
    double ta = 1, th = 1, ts = 1, tct = 1, tcp = 0, tcd = 1, spd = 1;
    double sad = 1, lad = 1, shd = 1, lhd = 1, ssd = 1, lsd = 1;
    double tcpd = 0, tctd = 0, spdd = 0, cdd = 0, ad = 0, add = 0, rd = 0, bup = 0, fd = 0, lr = 0;
    double knock = 0, knockR = 0, acp = 0, acd = 0;
};

/// One gangster of an opposing team, as the server describes it.
struct stMatchPlayer {
    int gangsterId = 0;
    int enhance = 0;
    int rarity = 1;
    int street = 0;
    int passiveId = 0;
    int passiveValue = 0;
    /// Medal id and value, in slot order.
    std::vector<std::pair<int, int>> medals;
    int beBoss = 0;
};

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

/// A simulation team member: the gangster row and its street.
struct stSimulEntry {
    const stGangster* row = nullptr;
    int street = 0;
};

/// The teams and rates that the fight screens prepare before they start a versus fight, read by the battle.
struct FightTeams {
    /// The opposing side's rates.
    static stFightRates rates;
    /// The opponent of the league, elite, group and real-time fights.
    static std::vector<stMatchPlayer> vMatchPlayer;
    /// Guild members who fight on the player's side in training, and those trained against.
    static std::vector<stMatchTrain> vSupportTrain;
    static std::vector<stMatchTrain> vMatchTrain;
    /// The simulation's two teams.
    static std::vector<stSimulEntry> simulTeams[2];
};
