#include "core/plain/AValue.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace avalue {

std::uint64_t nextMask()
{
    // A counter run through a strong mixer gives masks that differ in about half their bits.
    static std::atomic<std::uint64_t> counter{0x5851F42D4C957F2D};
    std::uint64_t z = counter.fetch_add(0x9E3779B97F4A7C15, std::memory_order_relaxed);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

namespace {

template <class Number>
std::string print(Number value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

template <class Number>
bool parse(std::string_view text, Number& value)
{
    if (text.empty())
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if constexpr (std::is_integral_v<Number>) {
        if (*begin == '+')
            ++begin;
    }
    Number parsed{};
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ptr != end)
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        if constexpr (!std::is_integral_v<Number>)
            return false;
        else
            parsed = text.front() == '-' ? std::numeric_limits<Number>::min() : std::numeric_limits<Number>::max();
    } else if (result.ec != std::errc{}) {
        return false;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(parsed))
            return false;
    }
    value = parsed;
    return true;
}

} // namespace

std::string toText(std::int64_t value)
{
    return print(value);
}

std::string toText(std::uint64_t value)
{
    return print(value);
}

std::string toText(double value)
{
    return print(value);
}

bool fromText(std::string_view text, std::int64_t& value)
{
    return parse(text, value);
}

bool fromText(std::string_view text, std::uint64_t& value)
{
    return parse(text, value);
}

bool fromText(std::string_view text, double& value)
{
    return parse(text, value);
}

} // namespace avalue

bool AValueS::setText(std::string_view text)
{
    constexpr std::size_t maxDigits = 39;
    bool ok = !text.empty() && text.size() <= maxDigits;
    bingint::uint128_t value;
    for (std::size_t i = 0; ok && i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        const int digit = c - '0';
        if (value > (bingint::uint128_max - digit) / 10) {
            ok = false;
            break;
        }
        value = value * 10 + digit;
    }
    set(ok ? value : bingint::uint128_0);
    return ok;
}
