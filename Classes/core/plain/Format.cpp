/*
 * Fills printf-style formats from a list of typed values without trusting the format to match
 * them. formatText has scan split the format into placeholders and compares their number with the
 * values, then walks both in step, copying the literal text between them. Each placeholder is
 * rebuilt by conversionOf with a length modifier that fits the C++ type really passed, and print
 * hands it to snprintf. A mismatch at any point discards the partial result and returns the format
 * unchanged.
 */
#include "core/plain/Format.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

/// One placeholder of a format.
struct Placeholder {
    // Index of the percent sign. In "a%-5ld!" begin is 1 and end is 6.
    std::size_t begin = 0;
    // One past the conversion letter, so the next literal text starts here.
    std::size_t end = 0;
    char conversion = 0;
};

constexpr std::string_view flags = "-+ #0";
constexpr std::string_view integerConversions = "diuxXoc";
constexpr std::string_view realConversions = "fFeEgG";

/// The placeholders in order, or nothing when one is malformed or asks for a width from the values.
std::optional<std::vector<Placeholder>> scan(std::string_view format)
{
    std::vector<Placeholder> found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        const std::size_t begin = i++;
        // The index now stands on the second percent sign and the loop steps past it, so "%%" is
        // not mistaken for the start of a placeholder.
        if (i < format.size() && format[i] == '%')
            continue;
        // A space is a flag, so "50% done" contains the placeholder "% d". With no values the
        // counts differ and the text comes back untouched.
        while (i < format.size() && flags.find(format[i]) != std::string_view::npos)
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                ++i;
        }
        // Length modifiers are dropped: every value is passed at its full width.
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
            ++i;
        if (i >= format.size())
            return std::nullopt;
        const char conversion = format[i];
        // Whatever is not a known letter ends the scan here, including the star of "%*d", which
        // would make snprintf read an extra argument, and "%n", which would make it write through
        // one.
        if (integerConversions.find(conversion) == std::string_view::npos &&
            realConversions.find(conversion) == std::string_view::npos && conversion != 's')
            return std::nullopt;
        found.push_back({begin, i + 1, conversion});
    }
    return found;
}

/// The placeholder without its length modifiers, with the one that fits the value passed.
std::string conversionOf(std::string_view placeholder, std::string_view lengthForValue)
{
    std::string conversion;
    // Copies everything but the conversion letter, which is put back after the new modifier:
    // "%-5ld" with "ll" becomes "%-5lld".
    for (const char c : placeholder.substr(0, placeholder.size() - 1))
        if (std::string_view("hlLqjzt").find(c) == std::string_view::npos)
            conversion += c;
    conversion += lengthForValue;
    conversion += placeholder.back();
    return conversion;
}

// The type of value must be the one the conversion expects, because snprintf cannot check it;
// formatText ensures this by its casts. The first call only measures, and the second writes into a
// buffer with one extra byte for the terminator, which is then cut off.
template <class Value>
std::string print(const std::string& conversion, Value value)
{
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), conversion.c_str(), value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace

// "%d/%5.1f%%" with 3 and 42 gives "3/ 42.0%": the whole number 42 is widened to a real one, and
// the doubled percent sign shrinks to one in the closing literal.
std::string formatText(std::string_view format, std::initializer_list<FormatArg> values)
{
    const std::optional<std::vector<Placeholder>> placeholders = scan(format);
    if (!placeholders || placeholders->size() != values.size())
        return std::string(format);

    std::string text;
    std::size_t at = 0;
    const FormatArg* value = values.begin();
    // Appends the format from at up to end. A percent sign in this stretch belongs to a "%%" pair,
    // since scan has claimed the others, so its second half is skipped.
    const auto literal = [&](std::size_t end) {
        for (std::size_t i = at; i < end; ++i) {
            text += format[i];
            if (format[i] == '%' && i + 1 < end && format[i + 1] == '%')
                ++i;
        }
    };
    for (const Placeholder& placeholder : *placeholders) {
        literal(placeholder.begin);
        const std::string_view written = format.substr(placeholder.begin, placeholder.end - placeholder.begin);
        const auto& content = value->get();
        const char conversion = placeholder.conversion;
        if (integerConversions.find(conversion) != std::string_view::npos) {
            const auto* number = std::get_if<std::int64_t>(&content);
            if (!number)
                return std::string(format);
            // "%c" takes an int and no modifier; the others get the full 64 bits. FormatArg has
            // already widened the value, so -1 under "%x" prints sixteen f's even when the caller
            // passed an int.
            text += conversion == 'c' ? print(conversionOf(written, ""), static_cast<int>(*number))
                                      : print(conversionOf(written, "ll"), static_cast<long long>(*number));
        } else if (realConversions.find(conversion) != std::string_view::npos) {
            if (const auto* real = std::get_if<double>(&content))
                text += print(conversionOf(written, ""), *real);
            else if (const auto* whole = std::get_if<std::int64_t>(&content))
                text += print(conversionOf(written, ""), static_cast<double>(*whole));
            else
                return std::string(format);
        } else {
            const auto* string = std::get_if<std::string>(&content);
            if (!string)
                return std::string(format);
            // Passed as a C string, so a text with an embedded NUL is printed only up to it.
            text += print(conversionOf(written, ""), string->c_str());
        }
        at = placeholder.end;
        ++value;
    }
    literal(format.size());
    return text;
}
