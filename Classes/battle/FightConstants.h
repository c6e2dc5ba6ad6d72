#pragma once

/// Figures that every mode of the battle shares.
namespace fight {

/// A fighter's walking pace before the mode's speed figures scale it.
inline constexpr float walkSpeed = 150;
/// The black fade into and out of a fight.
inline constexpr float fadeSeconds = 1.0f;
/// The practice, club and training grounds stand this much lower, with the bottom panel, so that their floor shows
/// whole.
inline constexpr float loweredGround = 30;
/// The height of a street's back picture, which reaches from the top of the screen to the pavement.
inline constexpr float streetBackHeight = 360;
/// The streets of the ordinary rounds.
inline constexpr int roundStreets = 3;
inline constexpr const char* roundsMusic = "bgm_ingame_normal";
inline constexpr const char* victorySound = "sfx_ui_victory";
inline constexpr const char* failedSound = "sfx_ui_failed";
/// The end values of the modes that the reset reads: the campaign, practice and guild training.
inline constexpr int outgoingEnd = 5;
inline constexpr int practiceEnd = 7;
inline constexpr int trainEnd = 15;

} // namespace fight
