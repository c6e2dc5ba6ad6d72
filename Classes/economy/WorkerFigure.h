#pragma once

#include "engine/skeleton/Skeleton.h"

#include <string>

struct stGangster;
struct stGangsterData;

/// The figures of gangsters at work and the star rows beside them, as the business street, the turf and the counter
/// draw them.
namespace workers {

/// The scale the shared skeleton cache loads figures at.
inline constexpr float skeletonLoadScale = 0.15f;
/// Drawn when a gangster's row names no skeleton files.
inline constexpr std::string_view fallbackSkeleton = "spine/Man_Normal_Melee.json";
inline constexpr std::string_view fallbackAtlas = "spine/Atlas_Myun_Normal.atlas";
inline constexpr int maxStars = 9;
/// The mix between a figure's two animations.
inline constexpr float animationMix = 0.1f;

/// The figure of an owned gangster: its row's super look from rarity 7, the fallback figure when a file is unnamed.
engine::Ref<engine::Skeleton> gangsterFigure(const stGangsterData* gangster);
/// A figure from two named files through the shared cache; null when either name is empty.
engine::Ref<engine::Skeleton> figureFrom(const std::string& atlas, const std::string& skeleton);
/// Lets the figure blend between two animations both ways.
void mixBothWays(engine::Skeleton* figure, std::string_view first, std::string_view second);

/// A row of stars whose first one holds the others as children (`nested`) or has them as siblings: shows the first
/// `count`, hides the rest, and centres the row over `centreX` at `pitch` points a star.
void showStars(engine::Node* firstStar, int count, float pitch, float centreX);
/// Hides every star of such a row.
void hideStars(engine::Node* firstStar);

} // namespace workers
