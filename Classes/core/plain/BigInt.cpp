#include "core/plain/BigInt.h"

#include <stdexcept>

namespace bingint {

std::pair<uint128_t, uint128_t> divmod(const uint128_t& dividend, const uint128_t& divisor)
{
    if (!divisor)
        throw std::domain_error("Error: division or modulus by 0");
    if (divisor == uint128_1)
        return {dividend, uint128_0};
    if (dividend == divisor)
        return {uint128_1, uint128_0};
    if (!dividend || dividend < divisor)
        return {uint128_0, dividend};

    // Long division, one bit at a time from the highest place the divisor fits.
    uint128_t quotient;
    uint128_t remainder = dividend;
    const int shift = dividend.bits() - divisor.bits();
    uint128_t trial = divisor << shift;
    uint128_t bit = uint128_1 << shift;
    if (trial > dividend) {
        trial >>= 1;
        bit >>= 1;
    }
    while (remainder >= divisor) {
        if (remainder >= trial) {
            remainder -= trial;
            quotient |= bit;
        }
        trial >>= 1;
        bit >>= 1;
    }
    return {quotient, remainder};
}

std::string uint128_t::str(int base, std::size_t minimumLength) const
{
    if (base < 2 || base > 16)
        throw std::invalid_argument("Base must be in th range 2-16");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    if (!*this) {
        text = "0";
    } else {
        uint128_t rest = *this;
        while (rest) {
            auto [quotient, remainder] = divmod(rest, uint128_t(base));
            text.insert(text.begin(), digits[remainder.lower()]);
            rest = quotient;
        }
    }
    if (text.size() < minimumLength)
        text.insert(0, minimumLength - text.size(), '0');
    return text;
}

void uint128_t::set(std::string_view digits)
{
    for (const char c : digits) {
        // The character's code as a signed byte, less '0', sign-extended to 128 bits.
        const std::int64_t step = static_cast<signed char>(c) - 48;
        const uint128_t widened = step < 0 ? uint128_t(~std::uint64_t{0}, static_cast<std::uint64_t>(step)) : step;
        *this = *this * 10 + widened;
    }
}

} // namespace bingint
