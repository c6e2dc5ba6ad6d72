#pragma once

#include "tools/assets/Sheets.h"

#include <filesystem>
#include <vector>

namespace assets {

/// The portraits of the cast: each line of cast.tsv puts a gangster together from the pieces of kit.svg, once in its
/// ordinary look and once in its grander super look ("portrait_<gangster>.png", "portrait_<gangster>_super.png").
std::vector<Picture> castPortraits(const std::filesystem::path& castFolder, Problems& problems);

/// The side of a portrait, in points.
inline constexpr int portraitSize = 128;

} // namespace assets
