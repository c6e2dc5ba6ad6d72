#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The block compression of the cloud save: a run of literal copies and back-references, in two levels. Level 1 reaches
/// 8 KiB back with matches of up to 264 bytes; level 2 reaches about 72 KiB back with matches of any length. The level
/// sits in the top bits of a block's first byte, so the decoder needs no other hint.
namespace fastlz {

/// Inputs up to this size get level 1, larger ones level 2.
inline constexpr std::size_t levelOneLimit = 65535;

/// Compresses with the level chosen by size. An empty input gives an empty block.
std::string compress(std::string_view input);
/// Compresses with level 1 or 2.
std::string compress(std::string_view input, int level);

/// Decompresses a block into at most `capacity` bytes. Nothing when the block is damaged: an unknown level, an
/// instruction cut short, a reference before the start of the output, or more output than `capacity`.
std::optional<std::string> decompress(std::string_view block, std::size_t capacity);

} // namespace fastlz
