#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// The block compression of the cloud save. Level 1 reaches 8 KiB back; level 2 reaches about 72 KiB back and codes
/// long runs in fewer bytes. The level travels in the top three bits of a block's first byte.
namespace fastlz {

/// Level 1 below this many input bytes, level 2 from here on.
inline constexpr std::size_t levelTwoFrom = 65536;

/// Room that `compress` may need: the input, 5 % more, and at least 66 bytes.
std::size_t compressBound(std::size_t length);

/// Compresses `input` at level 1 or 2 into a new block that always ends in a literal run.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> input, int level);

/// Compresses at the level that suits the length.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> input);

/// Decodes `block` into `output`. Every read, write and back reference is checked: a block that is damaged, of an
/// unknown level, or that would not fit gives 0. Otherwise the number of bytes written.
std::size_t decompress(std::span<const std::uint8_t> block, std::span<std::uint8_t> output);

} // namespace fastlz
