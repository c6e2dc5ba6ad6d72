#pragma once

#include "tools/assets/Sheets.h"
#include "tools/assets/Tables.h"

#include <filesystem>
#include <span>
#include <string_view>

namespace assets {

/// Checks what the game loads by a name of its own rather than through a table cell: the frames of its fixed lists,
/// the battle's pictures and frame sheets, the title's sheets and skeletons, the props' skeletons and their
/// animations, the shaders and the fonts. Also checks where table pictures lie: what the title's sheets must hold,
/// hit effects on sheets of their own, and grounds that tile.
/// `frames` says where each built picture is; `files` are the built rigs ("spine/<file>"); `output` holds the built
/// assets and `sources` the asset sources.
void checkInventory(const TableSet& tables, const FrameIndex& frames, const FrameSet& files,
                    const std::filesystem::path& sources, const std::filesystem::path& output, Problems& problems);

/// The shader files that the game compiles, under shaders/.
std::span<const std::string_view> shaderFiles();

/// Reads where the pictures of a built images/ folder lie, from its sheets and the sizes of its own pictures.
FrameIndex readFrameIndex(const std::filesystem::path& images);

} // namespace assets
