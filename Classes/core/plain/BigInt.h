#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace bingint {

/// The amount type of gold and of everything else that outgrows 64 bits in an idle game. Arithmetic wraps modulo
/// 2^128, as unsigned arithmetic does.
class uint128_t {
public:
    constexpr uint128_t() = default;
    /// Any integer converts through its unsigned 64-bit form, so -1 becomes 2^64 - 1.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr uint128_t(T value) : high(0), low(static_cast<std::uint64_t>(value)) {}
    constexpr uint128_t(std::uint64_t upper, std::uint64_t lower) : high(upper), low(lower) {}

    constexpr std::uint64_t upper() const { return high; }
    constexpr std::uint64_t lower() const { return low; }

    /// Significant bits: 0 for zero.
    constexpr int bits() const
    {
        return high ? 64 + static_cast<int>(std::bit_width(high)) : static_cast<int>(std::bit_width(low));
    }

    constexpr explicit operator bool() const { return high || low; }
    constexpr explicit operator char() const { return static_cast<char>(low); }
    constexpr explicit operator unsigned char() const { return static_cast<unsigned char>(low); }
    constexpr explicit operator unsigned short() const { return static_cast<unsigned short>(low); }
    constexpr explicit operator int() const { return static_cast<int>(low); }
    constexpr explicit operator unsigned int() const { return static_cast<unsigned int>(low); }
    constexpr explicit operator unsigned long() const { return static_cast<unsigned long>(low); }
    constexpr explicit operator unsigned long long() const { return static_cast<unsigned long long>(low); }
    constexpr explicit operator long long() const { return static_cast<long long>(low); }
    constexpr explicit operator long() const { return static_cast<long>(low); }
    /// Nearest double, for ratios and displays.
    constexpr explicit operator double() const
    {
        return static_cast<double>(high) * 18446744073709551616.0 + static_cast<double>(low);
    }

    friend constexpr bool operator==(const uint128_t&, const uint128_t&) = default;
    friend constexpr auto operator<=>(const uint128_t& a, const uint128_t& b)
    {
        return a.high != b.high ? a.high <=> b.high : a.low <=> b.low;
    }

    friend constexpr uint128_t operator&(uint128_t a, uint128_t b) { return {a.high & b.high, a.low & b.low}; }
    friend constexpr uint128_t operator|(uint128_t a, uint128_t b) { return {a.high | b.high, a.low | b.low}; }
    friend constexpr uint128_t operator^(uint128_t a, uint128_t b) { return {a.high ^ b.high, a.low ^ b.low}; }
    constexpr uint128_t operator~() const { return {~high, ~low}; }
    constexpr uint128_t& operator&=(uint128_t b) { return *this = *this & b; }
    constexpr uint128_t& operator|=(uint128_t b) { return *this = *this | b; }
    constexpr uint128_t& operator^=(uint128_t b) { return *this = *this ^ b; }

    /// An amount of 128 or more gives 0.
    friend constexpr uint128_t operator<<(uint128_t a, uint128_t amount)
    {
        if (amount.high || amount.low >= 128)
            return {};
        const auto n = static_cast<int>(amount.low);
        if (n == 0)
            return a;
        if (n >= 64)
            return {a.low << (n - 64), 0};
        return {a.high << n | a.low >> (64 - n), a.low << n};
    }
    friend constexpr uint128_t operator>>(uint128_t a, uint128_t amount)
    {
        if (amount.high || amount.low >= 128)
            return {};
        const auto n = static_cast<int>(amount.low);
        if (n == 0)
            return a;
        if (n >= 64)
            return {0, a.high >> (n - 64)};
        return {a.high >> n, a.low >> n | a.high << (64 - n)};
    }
    constexpr uint128_t& operator<<=(uint128_t amount) { return *this = *this << amount; }
    constexpr uint128_t& operator>>=(uint128_t amount) { return *this = *this >> amount; }

    /// `&&` and `||` take values through the conversion to bool, and so keep their short circuit.
    constexpr bool operator!() const { return !static_cast<bool>(*this); }

    friend constexpr uint128_t operator+(uint128_t a, uint128_t b)
    {
        const std::uint64_t low = a.low + b.low;
        return {a.high + b.high + (low < a.low ? 1 : 0), low};
    }
    friend constexpr uint128_t operator-(uint128_t a, uint128_t b)
    {
        return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
    }
    /// The low 128 bits of the full product, built from 32-bit limbs.
    friend constexpr uint128_t operator*(uint128_t a, uint128_t b)
    {
        const uint128_t lowProduct = multiply(a.low, b.low);
        return {lowProduct.high + a.high * b.low + a.low * b.high, lowProduct.low};
    }
    constexpr uint128_t& operator+=(uint128_t b) { return *this = *this + b; }
    constexpr uint128_t& operator-=(uint128_t b) { return *this = *this - b; }
    constexpr uint128_t& operator*=(uint128_t b) { return *this = *this * b; }
    constexpr uint128_t& operator++() { return *this += 1; }
    constexpr uint128_t& operator--() { return *this -= 1; }
    constexpr uint128_t operator++(int) { return std::exchange(*this, *this + 1); }
    constexpr uint128_t operator--(int) { return std::exchange(*this, *this - 1); }

    /// Quotient and remainder; throws std::domain_error for a divisor of zero.
    friend std::pair<uint128_t, uint128_t> divmod(const uint128_t& dividend, const uint128_t& divisor);

    friend uint128_t operator/(const uint128_t& a, const uint128_t& b) { return divmod(a, b).first; }
    friend uint128_t operator%(const uint128_t& a, const uint128_t& b) { return divmod(a, b).second; }
    uint128_t& operator/=(const uint128_t& b) { return *this = *this / b; }
    uint128_t& operator%=(const uint128_t& b) { return *this = *this % b; }

    /// The value in a base from 2 to 16 with lower-case digits, padded with "0" to `minimumLength`; throws
    /// std::invalid_argument for another base.
    std::string str(int base = 10, std::size_t minimumLength = 0) const;

    /// Reads decimal digits into the value, which is not cleared first: callers start from zero.
    void set(std::string_view digits);

private:
    /// The full 128-bit product of two 64-bit numbers.
    static constexpr uint128_t multiply(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t mask = 0xFFFFFFFF;
        const std::uint64_t a0 = a & mask, a1 = a >> 32, b0 = b & mask, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & mask) + (p10 & mask);
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & mask)};
    }

    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

inline constexpr uint128_t uint128_0{0};
inline constexpr uint128_t uint128_1{1};
inline constexpr uint128_t uint128_64{64};
inline constexpr uint128_t uint128_128{128};
/// 2^128 - 1.
inline constexpr uint128_t uint128_max{~std::uint64_t{0}, ~std::uint64_t{0}};

} // namespace bingint
