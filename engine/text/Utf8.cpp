/*
 * Rebuilds a byte string as well-formed UTF-8. toValidUtf8 repeatedly asks characterLength about
 * the front of the remaining text, then copies, replaces or skips what it finds there. At least
 * one byte is removed each time, so the loop ends for any input.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";
constexpr char32_t largestCodePoint = 0x10FFFF;
constexpr char32_t firstSurrogate = 0xD800;
constexpr char32_t lastSurrogate = 0xDFFF;

/// The length of the well-formed character at the start of `text`, or 0.
std::size_t characterLength(std::string_view text)
{
    // Reads the first byte unchecked, so the text must not be empty.
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // The bytes C0 AF decode to 0x2F, below the smallest value for two bytes, and are refused as
    // overlong.
    if (code < smallest || code > largestCodePoint || (code >= firstSurrogate && code <= lastSurrogate))
        return 0;
    return length;
}

} // namespace

std::string toValidUtf8(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = characterLength(text);
        if (length == 0) {
            valid += replacement;
            // Only one byte goes, so a good character right after a bad byte is still found.
            text.remove_prefix(1);
            continue;
        }
        if (text[0] != '\0')
            valid += text.substr(0, length);
        text.remove_prefix(length);
    }
    return valid;
}

} // namespace engine
