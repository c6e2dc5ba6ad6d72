#pragma once

#include "tools/assets/Sheets.h"

#include <filesystem>
#include <vector>

namespace assets {

/// The portraits of the cast: each line of cast.tsv puts a gangster together from the pieces of kit.svg, once in its
/// ordinary look and once in its grander super look ("portrait_<gangster>.png", "portrait_<gangster>_super.png").
std::vector<Picture> castPortraits(const std::filesystem::path& castFolder, Problems& problems);

/// The pieces of one look of a gangster's figure, which its atlas names: head, torso, arm, leg, weapon and aura.
struct RigLook {
    /// The atlas file without its folder: "Atlas_<gangster>.atlas" or "Atlas_<gangster>_Super.atlas".
    std::string atlas;
    std::vector<Picture> parts;
};

/// Both looks of every cast line, as the pieces that the skeletons dress.
std::vector<RigLook> castRigLooks(const std::filesystem::path& castFolder, Problems& problems);

/// The side of a portrait, in points.
inline constexpr int portraitSize = 128;

} // namespace assets
