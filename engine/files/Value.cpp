/*
 * Reads a stored value as whichever type the caller asks for, converting where the types differ.
 * Conversions do not report failure: what has no sensible reading becomes false, 0 or something
 * empty, and integers are held within the range of their target. Text passes through the number
 * parsers here, which ignore the locale. The const container getters lend shared empty objects on
 * a mismatch, while the mutable ones change the value itself.
 */
#include "engine/files/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// The number that a whole text spells, read the same in every locale; 0 when it spells none.
double textToDouble(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    // Text left over after the number spoils it: "3 apples" gives 0, not 3.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// Tries an exact integer first, because a double cannot hold every int64: 9007199254740993 would
// come back as 9007199254740992. Only text that fails this goes through the real parser, so "2.5"
// gives 2 and "1e3" gives 1000.
std::int64_t textToInt64(std::string_view text)
{
    std::string_view digits = trimmed(text);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size())
        return number;
    // "2.5", "1e3" or a number beyond the range: read as a real and held within the range.
    const double real = textToDouble(text);
    // The real parser also accepts "nan", which has no integer to convert to.
    if (std::isnan(real))
        return 0;
    // Casting a double outside the int64 range is undefined, so both ends are settled before the
    // cast. The lower end, -2^63, is itself a valid int64 and passes through.
    if (real >= 0x1p63)
        return std::numeric_limits<std::int64_t>::max();
    if (real < -0x1p63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(real);
}

template <std::integral Target>
Target heldWithin(std::int64_t number)
{
    // For an int, 5000000000 becomes 2147483647.
    return static_cast<Target>(
        std::clamp<std::int64_t>(number, std::numeric_limits<Target>::min(), std::numeric_limits<Target>::max()));
}

// Cuts toward zero, so -2.9 gives -2, and holds larger values at the nearest end of the range. NaN
// gives 0.
template <std::integral Target>
Target realToInteger(double real)
{
    if (std::isnan(real))
        return 0;
    // The top of an int64 is not a double; anything from 2^63 up is held at the top.
    if (real >= static_cast<double>(std::numeric_limits<Target>::max()))
        return std::numeric_limits<Target>::max();
    if (real <= static_cast<double>(std::numeric_limits<Target>::min()))
        return std::numeric_limits<Target>::min();
    return static_cast<Target>(real);
}

/// The shortest text that reads back as the same number.
template <class Real>
std::string realToText(Real real)
{
    // Enough room: the longest shortest form of a double takes 24 characters, so the result needs
    // no error check.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, real);
    return std::string(buffer, result.ptr);
}

// Lent out by reference when there is nothing to return, so callers need no null check and no copy
// is made.
const ValueMap emptyMap;
const ValueVector emptyVector;
const Value nullValue;

} // namespace

bool Value::asBool() const
{
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(content);
    case Type::Integer: return std::get<std::int64_t>(content) != 0;
    case Type::Real: return std::get<double>(content) != 0;
    case Type::Single: return std::get<float>(content) != 0;
    case Type::String: {
        const auto text = trimmed(std::get<std::string>(content));
        // The words are matched by exact case, so "TRUE" is false. Other text counts as true when
        // it spells a number other than zero, such as "1" or "0.5".
        return text == "true" || text == "YES" || text == "yes" || textToDouble(text) != 0;
    }
    default: return false;
    }
}

int Value::asInt() const
{
    // Reals are held within an int directly; the other types go through int64 and are narrowed
    // afterwards. Either way 3000000000 gives 2147483647.
    if (getType() == Type::Real || getType() == Type::Single)
        return realToInteger<int>(asDouble());
    return heldWithin<int>(asInt64());
}

std::int64_t Value::asInt64() const
{
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(content) ? 1 : 0;
    case Type::Integer: return std::get<std::int64_t>(content);
    case Type::Real: return realToInteger<std::int64_t>(std::get<double>(content));
    case Type::Single: return realToInteger<std::int64_t>(std::get<float>(content));
    case Type::String: return textToInt64(std::get<std::string>(content));
    default: return 0;
    }
}

float Value::asFloat() const
{
    // Other types pass through double and are rounded to the nearest float: the integer 16777217
    // gives 16777216.
    if (getType() == Type::Single)
        return std::get<float>(content);
    return static_cast<float>(asDouble());
}

double Value::asDouble() const
{
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(content) ? 1 : 0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(content));
    case Type::Real: return std::get<double>(content);
    case Type::Single: return std::get<float>(content);
    case Type::String: return textToDouble(std::get<std::string>(content));
    default: return 0;
    }
}

std::string Value::asString() const
{
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(content) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<std::int64_t>(content));
    case Type::Real: return realToText(std::get<double>(content));
    // Formatted as a float: 0.1 stays "0.1", where widening it to double first would spell out the
    // extra digits.
    case Type::Single: return realToText(std::get<float>(content));
    case Type::String: return std::get<std::string>(content);
    default: return {};
    }
}

const ValueMap& Value::asValueMap() const
{
    return isMap() ? std::get<ValueMap>(content) : emptyMap;
}

ValueMap& Value::asValueMap()
{
    // Asking for a mutable map turns any other value into an empty one and discards what it held,
    // so a caller that only wants to look should go through a const Value.
    if (!isMap())
        content = ValueMap();
    return std::get<ValueMap>(content);
}

const ValueVector& Value::asValueVector() const
{
    return isVector() ? std::get<ValueVector>(content) : emptyVector;
}

ValueVector& Value::asValueVector()
{
    // Replaces any other content with an empty vector, as the mutable map getter does.
    if (!isVector())
        content = ValueVector();
    return std::get<ValueVector>(content);
}

bool Value::operator==(const Value& other) const
{
    // Compares the type as well as the value: the Integer 1 does not equal the Real 1.
    return content == other.content;
}

// Adds no entry for a missing key, which reads the same as a stored null. The reference points
// into the map when the key is found, so it lasts only as long as that entry.
const Value& valueAt(const ValueMap& map, std::string_view key)
{
    const auto entry = map.find(key);
    return entry == map.end() ? nullValue : entry->second;
}

} // namespace engine
