#pragma once

#include "core/plain/BigInt.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace avalue {

/// A fresh 64-bit mask for one holder. Safe from any thread.
std::uint64_t nextMask();

/// Decimal text of a number as the save files keep it; a double keeps its shortest exact form.
std::string toText(std::int64_t value);
std::string toText(std::uint64_t value);
std::string toText(double value);

/// The number in a decimal text that holds nothing else; out-of-range integers saturate. False leaves `value`.
bool fromText(std::string_view text, std::int64_t& value);
bool fromText(std::string_view text, std::uint64_t& value);
bool fromText(std::string_view text, double& value);

} // namespace avalue

/// Holds one counter (a currency, a level, a price) scrambled in memory, so that a memory editor searching for the
/// number the player sees finds nothing. The text form is plain decimal; only the copy in memory is scrambled.
template <class T>
requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && sizeof(T) <= 8) class AValue {
public:
    AValue() { set(T{}); }
    AValue(T value) { set(value); }

    T get() const
    {
        const std::uint64_t bits = scrambled ^ mask;
        if constexpr (std::is_floating_point_v<T>) {
            if constexpr (sizeof(T) == 8)
                return std::bit_cast<T>(bits);
            else
                return std::bit_cast<T>(static_cast<std::uint32_t>(bits));
        } else {
            return static_cast<T>(bits);
        }
    }

    /// Draws a new mask each time, so the scrambled bits of one number change as it is rewritten.
    void set(T value)
    {
        mask = avalue::nextMask();
        std::uint64_t bits = 0;
        if constexpr (std::is_floating_point_v<T>) {
            if constexpr (sizeof(T) == 8)
                bits = std::bit_cast<std::uint64_t>(value);
            else
                bits = std::bit_cast<std::uint32_t>(value);
        } else {
            bits = static_cast<std::uint64_t>(value);
        }
        scrambled = bits ^ mask;
    }

    AValue& operator=(T value)
    {
        set(value);
        return *this;
    }

    /// Adds and returns the new value.
    T add(T amount)
    {
        set(static_cast<T>(get() + amount));
        return get();
    }

    std::string getText() const
    {
        if constexpr (std::is_floating_point_v<T>)
            return avalue::toText(static_cast<double>(get()));
        else if constexpr (std::is_signed_v<T>)
            return avalue::toText(static_cast<std::int64_t>(get()));
        else
            return avalue::toText(static_cast<std::uint64_t>(get()));
    }

    /// Reads the text form; a text that is not a number of this kind gives 0 and false. Integers out of range are held
    /// at the nearest end.
    bool setText(std::string_view text)
    {
        if constexpr (std::is_floating_point_v<T>) {
            double value = 0;
            const bool ok = avalue::fromText(text, value);
            set(ok ? static_cast<T>(value) : T{});
            return ok;
        } else {
            using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
            Wide value = 0;
            const bool ok = avalue::fromText(text, value);
            if (!ok)
                value = 0;
            else if (value < static_cast<Wide>(std::numeric_limits<T>::min()))
                value = std::numeric_limits<T>::min();
            else if (value > static_cast<Wide>(std::numeric_limits<T>::max()))
                value = std::numeric_limits<T>::max();
            set(static_cast<T>(value));
            return ok;
        }
    }

private:
    std::uint64_t scrambled = 0;
    std::uint64_t mask = 0;
};

/// The same for a 128-bit amount.
class AValueS {
public:
    AValueS() { set(bingint::uint128_0); }
    AValueS(const bingint::uint128_t& value) { set(value); }

    bingint::uint128_t get() const { return {high ^ mask, low ^ (mask * lowFactor)}; }
    void set(const bingint::uint128_t& value)
    {
        mask = avalue::nextMask();
        high = value.upper() ^ mask;
        low = value.lower() ^ (mask * lowFactor);
    }
    AValueS& operator=(const bingint::uint128_t& value)
    {
        set(value);
        return *this;
    }

    /// Plain decimal digits.
    std::string getText() const { return get().str(10); }
    /// Anything but 1 to 39 decimal digits, or a number past 2^128 - 1, gives 0 and false.
    bool setText(std::string_view text);

private:
    /// Spreads the one mask differently over the low half.
    static constexpr std::uint64_t lowFactor = 0x9E3779B97F4A7C15;

    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint64_t mask = 0;
};
