/*
 * Packs bytes into blocks of literal runs and back-references, and unpacks them again. Compressing
 * walks the input once and uses a hash of three bytes to find where they last occurred; a
 * confirmed repeat makes the Writer emit the pending literals and then the match, and the rest
 * goes out as closing literals. The Writer stamps the level into the first byte at the very end,
 * which works because the first instruction is a literal run. Decompressing reads the level back
 * and replays the instructions, checking lengths and references before it copies.
 */
#include "net/wire/FastLz.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fastlz {

namespace {

constexpr std::size_t maxLiteralRun = 32;
// The shortest length the format can express: length 2 would put code 0 in the top three bits,
// which marks a literal run.
constexpr std::size_t minMatch = 3;
/// A far reference costs two bytes more, so it must save at least that much.
constexpr std::size_t minFarMatch = 5;
// The code's 7, one extra byte of up to 255, and the 2 that every length is shortened by.
constexpr std::size_t levelOneMaxMatch = 264;
// Thirteen one bits: five travel in the instruction byte and eight in the offset byte. In level 2
// this value announces two more distance bytes.
constexpr std::size_t nearDistance = 8191;
constexpr std::size_t levelOneMaxDistance = 8191;
constexpr std::size_t levelTwoMaxDistance = nearDistance + 65535;
/// The last bytes always travel as literals, so that every block ends with a literal run.
constexpr std::size_t literalTail = 4;
constexpr int hashBits = 14;
constexpr std::uint8_t levelTwoMark = 1 << 5;

// Reads three bytes, so the caller must stay at least that far from the end of the input.
std::uint32_t hashAt(const unsigned char* p)
{
    const std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16;
    return (v * 2654435761u) >> (32 - hashBits);
}

/// Appends the instructions of one block.
class Writer {
public:
    explicit Writer(int level) : level(level) {}

    void literal(const unsigned char* from, std::size_t count)
    {
        // Five bits hold the run length less one, so 70 bytes leave as runs of 32, 32 and 6.
        while (count > 0) {
            const std::size_t run = std::min(count, maxLiteralRun);
            out.push_back(static_cast<char>(run - 1));
            out.append(reinterpret_cast<const char*>(from), run);
            from += run;
            count -= run;
        }
    }

    /// A match of `length` bytes starting `distance` + 1 bytes back.
    void match(std::size_t length, std::size_t distance)
    {
        // Length 10 at distance 300 gives code 8, so the bytes are 225 (7 in the top bits, 1
        // below), 1 (the code less 7) and 44 (the low distance byte).
        std::size_t code = length - 2;
        const bool far = level == 2 && distance >= nearDistance;
        const std::size_t offset = far ? nearDistance : distance;
        const auto high = static_cast<unsigned char>(offset >> 8);
        if (code < 7) {
            out.push_back(static_cast<char>(code << 5 | high));
        } else {
            out.push_back(static_cast<char>(7 << 5 | high));
            code -= 7;
            // In level 2 a byte of 255 means another follows, so the closing byte is below 255
            // even if it is 0: length 264 ends in 255, 0, where level 1 writes just 255.
            if (level == 2)
                for (; code >= 255; code -= 255)
                    out.push_back(static_cast<char>(255));
            out.push_back(static_cast<char>(code));
        }
        out.push_back(static_cast<char>(offset & 255));
        // Distance 8191 itself takes this path with a rest of 0, since the decoder reads that
        // offset as the sign for two more bytes.
        if (far) {
            const std::size_t rest = distance - nearDistance;
            out.push_back(static_cast<char>(rest >> 8));
            out.push_back(static_cast<char>(rest & 255));
        }
    }

    std::string finish()
    {
        // A literal instruction is below 32, so the mark's bit is still free in the first byte.
        if (level == 2 && !out.empty())
            out[0] = static_cast<char>(static_cast<unsigned char>(out[0]) | levelTwoMark);
        return std::move(out);
    }

private:
    int level;
    std::string out;
};

} // namespace

std::string compress(std::string_view input)
{
    return compress(input, input.size() <= levelOneLimit ? 1 : 2);
}

std::string compress(std::string_view input, int level)
{
    level = level == 2 ? 2 : 1;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    const std::size_t size = input.size();
    Writer writer(level);
    if (size == 0)
        return {};
    const std::size_t maxDistance = level == 1 ? levelOneMaxDistance : levelTwoMaxDistance;
    // Inputs of up to seven bytes are not searched and travel as literals. A shortest match at the
    // last searched position ends two bytes before the end, so closing literals remain.
    const std::size_t searchEnd = size > literalTail + minMatch ? size - literalTail : 0;
    std::vector<std::int64_t> lastSeen(std::size_t{1} << hashBits, -1);

    // The first byte is always a literal: it carries the level.
    std::size_t literalStart = 0;
    std::size_t pos = 1;
    while (pos < searchEnd) {
        const std::uint32_t hash = hashAt(data + pos);
        const std::int64_t candidate = lastSeen[hash];
        lastSeen[hash] = static_cast<std::int64_t>(pos);
        if (candidate >= 0) {
            const auto ref = static_cast<std::size_t>(candidate);
            const std::size_t distance = pos - ref - 1;
            // Different bytes can share a hash, so the candidate is compared before it counts as a
            // match.
            if (distance <= maxDistance && std::memcmp(data + ref, data + pos, minMatch) == 0) {
                std::size_t limit = searchEnd - pos;
                if (level == 1)
                    limit = std::min(limit, levelOneMaxMatch);
                std::size_t length = minMatch;
                while (length < limit && data[ref + length] == data[pos + length])
                    ++length;
                const bool far = level == 2 && distance >= nearDistance;
                // A far match that is too short is dropped; its first byte stays among the pending
                // literals and the search moves on by one.
                if (!far || length >= minFarMatch) {
                    writer.literal(data + literalStart, pos - literalStart);
                    writer.match(length, distance);
                    const std::size_t end = pos + length;
                    // Positions inside the match enter the table too, so that later repeats can
                    // refer to them.
                    for (++pos; pos < end && pos + minMatch <= searchEnd; ++pos)
                        lastSeen[hashAt(data + pos)] = static_cast<std::int64_t>(pos);
                    pos = end;
                    literalStart = pos;
                    continue;
                }
            }
        }
        ++pos;
    }
    writer.literal(data + literalStart, size - literalStart);
    return writer.finish();
}

std::optional<std::string> decompress(std::string_view block, std::size_t capacity)
{
    const auto* in = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t size = block.size();
    if (size == 0)
        return std::nullopt;
    const int level = (in[0] >> 5) + 1;
    if (level != 1 && level != 2)
        return std::nullopt;

    std::string out;
    out.reserve(std::min(capacity, size * 8));
    std::size_t ip = 0;
    bool first = true;
    while (ip < size) {
        std::size_t op = in[ip++];
        if (first) {
            // Drops the level bits, so the first instruction is read as a literal run.
            op &= 31;
            first = false;
        }
        if (op < 32) {
            const std::size_t run = op + 1;
            // Neither subtraction can wrap: ip stays within size, and the output within capacity.
            if (run > size - ip || run > capacity - out.size())
                return std::nullopt;
            out.append(reinterpret_cast<const char*>(in + ip), run);
            ip += run;
            continue;
        }
        std::size_t length = (op >> 5) + 2;
        if (length == 9) {
            if (level == 1) {
                if (ip >= size)
                    return std::nullopt;
                length += in[ip++];
            } else {
                unsigned char extra = 255;
                while (extra == 255) {
                    if (ip >= size)
                        return std::nullopt;
                    extra = in[ip++];
                    length += extra;
                }
            }
        }
        if (ip >= size)
            return std::nullopt;
        std::size_t offset = (op & 31) << 8 | in[ip++];
        if (level == 2 && offset == nearDistance) {
            if (size - ip < 2)
                return std::nullopt;
            offset += static_cast<std::size_t>(in[ip]) << 8 | in[ip + 1];
            ip += 2;
        }
        if (offset + 1 > out.size() || length > capacity - out.size())
            return std::nullopt;
        // Byte by byte: a match may overlap the bytes it is writing.
        std::size_t from = out.size() - offset - 1;
        // With "a" as the output, offset 0 and length 5 append five more, each read from the byte
        // just written.
        for (std::size_t i = 0; i < length; ++i) {
            const char byte = out[from + i];
            out.push_back(byte);
        }
    }
    return out;
}

} // namespace fastlz
