/*
 * Packs bytes into FastLZ blocks of literal runs and back-references, and unpacks them. `compress`
 * finds repeats through a hash table of recent positions and hands runs and matches to `Encoder`,
 * which writes the instruction bytes. Level 2 adds longer matches and farther distances; the level
 * is stored in the block's first byte, where `decompress` finds it. `decompress` checks each
 * length and distance against both buffers before copying.
 */
#include "state/FastLz.h"

#include <algorithm>
#include <array>

namespace fastlz {

namespace {

// The low five bits of an instruction hold the run length minus one, so 31 stands for 32 bytes.
// The upper three bits stay zero, which marks a literal run.
constexpr std::size_t maxLiteralRun = 32;
constexpr std::size_t minMatch = 3;
/// Lengths up to this fit in the instruction byte itself.
constexpr std::size_t shortMatchMax = 8;
/// Level 1 spends one extra byte on a long match.
constexpr std::size_t levelOneMatchMax = 264;
/// Offsets are distance minus one; 13 bits of them fit in an instruction and its offset byte.
constexpr std::size_t nearOffsetEnd = 8191;
constexpr std::size_t farOffsetEnd = nearOffsetEnd + 65535;
constexpr unsigned hashBits = 13;
constexpr int levelShift = 5;

// Reads three bytes, so the caller must ensure that `at + 2` lies inside the input. The
// multiplication wraps at 32 bits and the top 13 bits pick one of 8192 slots.
std::size_t hashAt(std::span<const std::uint8_t> input, std::size_t at)
{
    const std::uint32_t word = input[at] | (input[at + 1] << 8) | (input[at + 2] << 16);
    return (word * 2654435761u) >> (32 - hashBits);
}

class Encoder {
public:
    Encoder(std::span<const std::uint8_t> input, int level) : input(input), level(level)
    {
        out.reserve(compressBound(input.size()));
    }

    // Splits a long stretch into runs: 70 bytes become runs of 32, 32 and 6, led by the bytes 31,
    // 31 and 5. An empty stretch writes nothing.
    void literals(std::size_t from, std::size_t to)
    {
        while (from < to) {
            const std::size_t run = std::min(maxLiteralRun, to - from);
            out.push_back(static_cast<std::uint8_t>(run - 1));
            out.insert(out.end(), input.begin() + static_cast<std::ptrdiff_t>(from),
                       input.begin() + static_cast<std::ptrdiff_t>(from + run));
            from += run;
        }
    }

    // Needs a length of at least 3 and a distance of at least 1. Length 5 at distance 300 gives
    // offset 299 and length code 3, written as 97 (3 * 32 + 1) and 43; the decoder reads back 3 +
    // 2 and 256 + 43 + 1.
    void match(std::size_t length, std::size_t distance)
    {
        const std::size_t offset = distance - 1;
        // Offset 8191 itself counts as far, because at level 2 the decoder takes that value as the
        // sign that two more bytes follow.
        const bool far = level == 2 && offset >= nearOffsetEnd;
        const std::size_t code = far ? nearOffsetEnd : offset;
        const std::size_t lengthCode = std::min<std::size_t>(length - 2, 7);
        out.push_back(static_cast<std::uint8_t>((lengthCode << 5) | (code >> 8)));
        if (length > shortMatchMax) {
            // Length code 7 already means 9, so only the excess is written, and length 9 writes a
            // 0. At level 2 a byte of 255 means that another follows: length 264 becomes 255, 0.
            std::size_t rest = length - shortMatchMax - 1;
            if (level == 2)
                for (; rest >= 255; rest -= 255)
                    out.push_back(255);
            out.push_back(static_cast<std::uint8_t>(rest));
        }
        out.push_back(static_cast<std::uint8_t>(code & 255));
        if (far) {
            // Distance 10000 has offset 9999, which leaves 1808 beyond the marker, stored high
            // byte first as 7 and 16.
            const std::size_t extra = offset - nearOffsetEnd;
            out.push_back(static_cast<std::uint8_t>(extra >> 8));
            out.push_back(static_cast<std::uint8_t>(extra & 255));
        }
    }

    std::vector<std::uint8_t> finish()
    {
        // The level fits here because a block always opens with a literal run, whose upper bits
        // are zero: at position 0 the table is still empty, so no match can start there.
        if (!out.empty() && level == 2)
            out[0] |= 1 << levelShift;
        return std::move(out);
    }

private:
    std::span<const std::uint8_t> input;
    int level;
    std::vector<std::uint8_t> out;
};

} // namespace

std::size_t compressBound(std::size_t length)
{
    return std::max<std::size_t>(66, length + length / 20 + 1);
}

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> input, int level)
{
    level = level == 2 ? 2 : 1;
    Encoder encoder(input, level);
    const std::size_t n = input.size();
    // One more than the largest offset, as offsets are distance minus one: 8192 for level 1 and
    // 73727 for level 2.
    const std::size_t maxDistance = (level == 2 ? farOffsetEnd : nearOffsetEnd) + 1;
    std::array<std::int64_t, std::size_t{1} << hashBits> seen;
    seen.fill(-1);

    std::size_t literalStart = 0;
    std::size_t at = 0;
    // A match always leaves at least one byte behind it, so that the block ends in a literal run.
    while (at + minMatch < n) {
        const std::size_t slot = hashAt(input, at);
        const std::int64_t candidate = seen[slot];
        // The slot keeps the latest position, so a later lookup gets the nearest candidate, which
        // is likelier to be in range.
        seen[slot] = static_cast<std::int64_t>(at);
        if (candidate >= 0) {
            const auto from = static_cast<std::size_t>(candidate);
            const std::size_t distance = at - from;
            // Different bytes can share a slot, so the three bytes are compared before the
            // candidate is used.
            if (distance <= maxDistance && std::equal(input.begin() + candidate, input.begin() + candidate + 3,
                                                      input.begin() + static_cast<std::ptrdiff_t>(at))) {
                // The loop condition guarantees that this limit is at least 3, the shortest match.
                std::size_t limit = n - 1 - at;
                if (level == 1)
                    limit = std::min(limit, levelOneMatchMax);
                std::size_t length = minMatch;
                // The source may run into the bytes being matched. For `aaaaaa` the result is a
                // literal `a`, a match of length 4 at distance 1, and a final literal `a`.
                while (length < limit && input[from + length] == input[at + length])
                    ++length;
                encoder.literals(literalStart, at);
                encoder.match(length, distance);
                // Positions inside the match are entered too, so that later data can refer to
                // them. The second condition keeps the hash from reading past the end.
                for (std::size_t inside = at + 1; inside < at + length && inside + minMatch <= n; ++inside)
                    seen[hashAt(input, inside)] = static_cast<std::int64_t>(inside);
                at += length;
                literalStart = at;
                continue;
            }
        }
        ++at;
    }
    encoder.literals(literalStart, n);
    return encoder.finish();
}

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> input)
{
    return compress(input, input.size() < levelTwoFrom ? 1 : 2);
}

std::size_t decompress(std::span<const std::uint8_t> block, std::span<std::uint8_t> output)
{
    if (block.empty())
        return 0;
    const int level = (block[0] >> levelShift) + 1;
    if (level > 2)
        return 0;

    std::size_t in = 1;
    std::size_t written = 0;
    // Removing the level bits leaves a value below 32, so the first instruction is always read as
    // a literal run.
    std::size_t instruction = block[0] & 31;
    auto next = [&](std::size_t& byte) {
        if (in >= block.size())
            return false;
        byte = block[in++];
        return true;
    };
    while (true) {
        if (instruction < 32) {
            const std::size_t run = instruction + 1;
            // The checks subtract instead of adding, which cannot wrap because `in` and `written`
            // never exceed their buffer sizes.
            if (run > block.size() - in || run > output.size() - written)
                return 0;
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(in), run,
                        output.begin() + static_cast<std::ptrdiff_t>(written));
            in += run;
            written += run;
        } else {
            std::size_t length = (instruction >> 5) + 2;
            std::size_t byte = 0;
            if ((instruction >> 5) == 7) {
                do {
                    if (!next(byte))
                        return 0;
                    length += byte;
                } while (level == 2 && byte == 255);
            }
            if (!next(byte))
                return 0;
            std::size_t offset = ((instruction & 31) << 8) + byte;
            if (level == 2 && offset == nearOffsetEnd) {
                std::size_t high = 0;
                std::size_t low = 0;
                if (!next(high) || !next(low))
                    return 0;
                offset += (high << 8) + low;
            }
            const std::size_t distance = offset + 1;
            // A distance greater than `written` would point before the start of the output.
            if (distance > written || length > output.size() - written)
                return 0;
            // Copied byte by byte on purpose: when the distance is shorter than the length, later
            // bytes repeat ones this same loop has just written, which a block copy would not do.
            for (std::size_t i = 0; i < length; ++i, ++written)
                output[written] = output[written - distance];
        }
        // Success is possible only here, between instructions; a block that ends inside one
        // returns 0.
        if (in >= block.size())
            return written;
        instruction = block[in++];
    }
}

} // namespace fastlz
