#pragma once

#include "tools/assets/Problems.h"
#include "tools/assets/Sheets.h"

#include <filesystem>
#include <set>
#include <string>

namespace assets {

/// Builds the fighters' rigs into `<output>/spine/`: the skeleton files of rigs/ after checking what the battle needs
/// of them, and one atlas for each look of each cast line, all on shared pages so that a crowd draws in few batches.
/// Each page "cast_<n>.png" also holds a copy of the interface's pictures that a fighter draws beside its body, taken
/// texel for texel from the built sheets that `frames` names and listed in "cast_<n>.plist". Gives the files that
/// exist ("spine/<file>").
std::set<std::string, std::less<>> buildRigs(const std::filesystem::path& rigs, const std::filesystem::path& cast,
                                             const std::filesystem::path& output, const FrameIndex& frames,
                                             Problems& problems);

/// Builds the other rigs of rigs/props/ into `<output>/spine/`: each `<name>.json` is a skeleton, each `<name>.svg`
/// holds the regions of `<name>.atlas` as symbols; all regions share one page. Gives the files that exist.
std::set<std::string, std::less<>> buildProps(const std::filesystem::path& props, const std::filesystem::path& icons,
                                              const std::filesystem::path& output, Problems& problems);

struct RigLook;

/// A look dressed on a skeleton, as an SVG document of `width` x `height` points with the feet at the bottom centre;
/// rig units are drawn `scale` points each. It stands in the setup pose, or `seconds` into `animation` (turns, moves
/// and slot fades, keyed straight between keys). Nothing when the skeleton cannot be read.
std::string figurePicture(std::string_view skeletonJson, const RigLook& look, int width, int height, double scale,
                          std::string_view animation = {}, double seconds = 0);

/// Checks a skeleton file for the bones and animations a fighter needs; problems go against `file`.
void checkSkeleton(std::string_view json, const std::string& file, Problems& problems);

} // namespace assets
