/*
 * Converts bytes to Base64 text and back through a 32-bit accumulator whose used high bits are
 * never cleared, since masking or narrowing drops them at each use.
 */
#include "engine/base/Base64.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by unsigned byte; -1 marks a byte outside the alphabet, as 0 is the value of 'A'.
constexpr auto digitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}();

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (const unsigned char byte : bytes) {
        bits = bits << 8 | byte;
        for (count += 8; count >= 6; count -= 6)
            text += alphabet[bits >> (count - 6) & 63];
    }
    // One or two bytes over leave 2 or 4 bits, which zeros on the right fill up to a digit: "M"
    // (01001101) gives 19 and 16, so "TQ==".
    if (count > 0)
        text += alphabet[bits << (6 - count) & 63];
    text.append((4 - text.size() % 4) % 4, '=');
    return text;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (const unsigned char digit : text) {
        if (digit == ' ' || digit == '\n' || digit == '\r' || digit == '\t')
            continue;
        if (digit == '=') {
            padded = true;
            continue;
        }
        if (padded || digitValues[digit] < 0)
            return std::nullopt;
        bits = bits << 6 | static_cast<std::uint32_t>(digitValues[digit]);
        // Bits waiting run 6, 4, 2, 0 over four digits, giving three bytes.
        if ((count += 6) >= 8)
            bytes += static_cast<char>(bits >> (count -= 8));
    }
    // A lone last digit holds 6 bits, too few for a byte.
    if (count == 6)
        return std::nullopt;
    return bytes;
}

} // namespace engine
