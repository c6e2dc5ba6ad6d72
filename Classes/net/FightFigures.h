#pragma once

/// The tool and medal modifiers of the opponent in a fight against another player's team, as the league, war and
/// training replies give them and the outgoing waves set them. The fight overlays and the battle read them.
struct PvpFightFigures {
    // Multipliers of attack, health and skill.
    inline static double ta = 1.0;
    inline static double th = 1.0;
    inline static double ts = 1.0;
    // Critical hits: time share, chance and damage.
    inline static double tct = 1.0;
    inline static int tcp = 0;
    inline static double tcd = 2.0;
    inline static double spd = 1.0;
    // Damage taken by short and long range fighters, of attack, health and skill.
    inline static double sad = 1.0;
    inline static double lad = 1.0;
    inline static double shd = 1.0;
    inline static double lhd = 1.0;
    inline static double ssd = 1.0;
    inline static double lsd = 1.0;
    // Reductions of the other side's critical hits and speed.
    inline static int tcpd = 0;
    inline static double tctd = 0;
    inline static double spdd = 0;
    inline static double cdd = 1.0;
    inline static double ad = 0;
    inline static double add = 0;
    inline static double rd = 0;
    inline static double bup = 0;
    inline static double fd = 0;
    inline static double lr = 0;
    inline static double knock = 0;
    inline static double knockR = 0;
    // The attack's critical chance and damage, carried in "ext1".
    inline static int acp = 0;
    inline static double acd = 0;
};
