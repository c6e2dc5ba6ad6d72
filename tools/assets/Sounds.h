#pragma once

#include "tools/assets/Problems.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace assets {

/// Renders the game's sounds into `<output>/sound/<name>.ogg` and gives the names ("sound/<name>") that exist.
///
/// Music is written as ABC under sound/music/: a tune plays through abcmidi and FluidSynth, its reverb tail is laid
/// over its start so that it loops without a seam, and it is levelled below full scale. A tune names its length with a
/// line "%%loop BARS". Effects are sound/effects/<name>.sox: the arguments of one sox command that makes the sound
/// from nothing ("synth 0.1 sine 880 fade 0 0.1 0.05").
std::set<std::string, std::less<>> buildSounds(const std::filesystem::path& folder, const std::filesystem::path& output,
                                               Problems& problems);

/// Runs a program with its arguments, without a shell; true when it ends with 0.
bool runProgram(const std::vector<std::string>& arguments, std::string* errorOutput = nullptr);

/// The seconds that `bars` bars of a tune last, from its "M:" and "Q:" lines; 0 when they are missing.
double tuneSeconds(std::string_view abc, int bars);

} // namespace assets
