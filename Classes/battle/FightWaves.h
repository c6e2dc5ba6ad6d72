#pragma once

#include "core/plain/AValue.h"
#include "net/wire/Json.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// A medal worn by an opponent's gangster: the medal's id and its value.
struct stSlot {
    int id = 0;
    int va = 0;
};

/// An opponent's gangster as the server describes it, in the leagues and the outgoing waves.
struct stMatchPlayer {
    /// Positions run from the first rank (0) to the last (2).
    static constexpr int lastPosition = 2;

    int id = 0;
    /// Enhancement, rarity, position, passive id and passive value.
    int e = 0;
    int r = 0;
    int p = 0;
    int pi = 0;
    int pv = 0;
    std::vector<stSlot> slot;
    /// 777 makes it a boss.
    int bb = 0;
};

/// A support volley that a wave calls in at a given second of the fight.
struct stSupport {
    float dt = 0;
    int street = 0;
    double rate = 0;
    bool done = false;
};

/// A line that a gangster says at a given second of the fight.
struct stOutTalk {
    float dt = 0;
    /// Seconds the talk box stays.
    float delay = 0;
    /// 0 the player's side, 1 the enemy's; other values are not shown.
    int country = 0;
    std::string msg;
    /// 0 on the player's side picks one of the player's fighters at random.
    int gsterId = 0;
    bool shown = false;
};

/// The fight figures of a versus fight, which a wave sets for its enemies.
struct stFightFigures {
    float ta = 1, th = 1, ts = 1, tct = 1;
    int tcp = 0;
    float tcd = 2;
    float spd = 1, sad = 1, lad = 1, shd = 1, lhd = 1, ssd = 1, lsd = 1;
    int tcpd = 0;
    float tctd = 0, spdd = 0, cdd = 1, ad = 0, add = 0, rd = 0, bup = 0, fd = 0, lr = 0, knock = 0, fr = 0, knockR = 0;
    float br = 0;
    int acp = 0;
    float acd = 0;
};

/// One wave of enemies of an outgoing level, with its figures, supports and talk lines.
struct stOutgoingWave {
    std::vector<stMatchPlayer> gster;
    stFightFigures figures;
    int index = 0;
    bool isLast = false;
    std::vector<stSupport> support;
    std::vector<stOutTalk> talk;
};

/// What a level's data holds: the medal grade weights as given and the waves in order.
struct stOutgoingLevel {
    /// The running sums given, at most six.
    std::vector<int> prob;
    std::vector<stOutgoingWave> waves;
};

/// An id sent as decimal text (or, leniently, as a number); 0 when it is neither.
int idOf(const Json& value);
stMatchPlayer readMatchPlayer(const Json& entry);
/// Every key of a wave is read, so a missing one reads as 0.
stOutgoingWave readOutgoingWave(const Json& entry, int index, bool isLast);
stOutgoingLevel readOutgoingLevel(const Json& level);

/// The current versus fight's figures, which the battle sets from each wave.
struct FightFigures {
    static stFightFigures current;
    /// Multiplies the HP of the other side's fighters in the guild and real-time wars.
    static AValue<double> vitalRate;
};
