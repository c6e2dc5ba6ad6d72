/*
 * Compares the 128-bit integer with the compiler's own unsigned __int128, then checks the edges
 * where the native type has no defined answer. Random values pass through both types, and the
 * results are converted back and compared. The later tests use fixed numbers for wrapping, wide
 * shifts, division, printing, parsing and mixed comparisons.
 */
#include "core/plain/BigInt.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using bingint::uint128_t;

namespace {

using Native = unsigned __int128;

// The upper half comes first in the constructor, so uint128_t(1, 0) is 2 to the power of 64.
uint128_t fromNative(Native value)
{
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}

Native toNative(const uint128_t& value)
{
    // The cast has to come before the shift, as moving a 64-bit value by 64 is undefined.
    return static_cast<Native>(value.upper()) << 64 | value.lower();
}

// Standard streams cannot print the native type, so its digits are taken from the lowest up and
// put in front. The loop runs at least once, which makes 0 come out as "0".
std::string nativeText(Native value)
{
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value);
    return text;
}

/// Values of every size, so that both halves and the carries between them are exercised.
class RandomValues {
public:
    // Draws 128 bits and keeps a random number of the low ones, from 0 to 128; a keep of 3 masks
    // with 7. Plain draws would nearly always fill both halves and rarely test small numbers. The
    // 128 case stands apart because shifting the native type by its full width is undefined.
    Native next()
    {
        const Native full = static_cast<Native>(random()) << 64 | random();
        const int keep = static_cast<int>(random() % 129);
        return keep == 0 ? 0 : keep == 128 ? full : full & ((static_cast<Native>(1) << keep) - 1);
    }

private:
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random{2024};
};

TEST(BigInt, AgreesWithTheCompilersOwnOnRandomValues)
{
    RandomValues values;
    for (int i = 0; i < 20000; ++i) {
        const Native a = values.next();
        const Native b = values.next();
        const uint128_t x = fromNative(a);
        const uint128_t y = fromNative(b);
        // Sums, differences and products may overflow here. Both sides then wrap at 2 to the power
        // of 128, as unsigned arithmetic does.
        ASSERT_EQ(toNative(x + y), a + b);
        ASSERT_EQ(toNative(x - y), a - b);
        ASSERT_EQ(toNative(x * y), a * b);
        ASSERT_EQ(toNative(x & y), (a & b));
        ASSERT_EQ(toNative(x | y), (a | b));
        ASSERT_EQ(toNative(x ^ y), (a ^ b));
        ASSERT_EQ(toNative(~x), static_cast<Native>(~a));
        ASSERT_EQ(x < y, a < b);
        ASSERT_EQ(x == y, a == b);
        ASSERT_EQ(x >= y, a >= b);
        // Native division by zero is undefined; the exception thrown by divmod is tested further
        // down.
        if (b != 0) {
            const auto [quotient, remainder] = divmod(x, y);
            ASSERT_EQ(toNative(quotient), a / b) << nativeText(a) << " / " << nativeText(b);
            ASSERT_EQ(toNative(remainder), a % b);
        }
        // The count stays below 128 for the sake of the native side. Larger counts are checked in
        // the next test.
        const int shift = static_cast<int>(b % 128);
        ASSERT_EQ(toNative(x << shift), a << shift);
        ASSERT_EQ(toNative(x >> shift), a >> shift);
        ASSERT_EQ(x.str(10), nativeText(a));
        uint128_t parsed;
        // set continues from the value already there, so parsing needs a number that is still
        // zero.
        parsed.set(nativeText(a));
        ASSERT_EQ(parsed, x);
    }
}

TEST(BigInt, WrapsAndShiftsAtTheEdges)
{
    const uint128_t max = bingint::uint128_max;
    EXPECT_EQ(max + 1, bingint::uint128_0);
    EXPECT_EQ(bingint::uint128_0 - 1, max);
    uint128_t counter = max;
    EXPECT_EQ(counter++, max);
    EXPECT_EQ(counter, bingint::uint128_0);
    EXPECT_EQ(--counter, max);

    const uint128_t one = 1;
    EXPECT_EQ(one << 64, uint128_t(1, 0));
    EXPECT_EQ(one << 127, uint128_t(std::uint64_t{1} << 63, 0));
    EXPECT_EQ(one << 128, bingint::uint128_0);
    EXPECT_EQ(max >> 128, bingint::uint128_0);
    // The count is 2 to the power of 64, whose lower half is zero. A shift that looked at the
    // lower half alone would return 1 unchanged.
    EXPECT_EQ(one << uint128_t(1, 0), bingint::uint128_0);
    EXPECT_EQ(uint128_t(5, 7) >> 64, uint128_t(5));

    // bits gives the place of the highest set bit counted from 1, and 0 for zero. The lowest bit
    // of the upper half is therefore number 65.
    EXPECT_EQ(uint128_t(0).bits(), 0);
    EXPECT_EQ(uint128_t(1).bits(), 1);
    EXPECT_EQ(uint128_t(1, 0).bits(), 65);
}

TEST(BigInt, DividesPrintsAndParsesAsTheGameNeeds)
{
    // These are the edges of division: equal operands, a dividend smaller than the divisor, and a
    // divisor of 1.
    EXPECT_EQ(divmod(uint128_t(7), uint128_t(7)), std::pair(uint128_t(1), uint128_t(0)));
    EXPECT_EQ(divmod(uint128_t(3), uint128_t(7)), std::pair(uint128_t(0), uint128_t(3)));
    const uint128_t twoTo100 = uint128_t(1) << 100;
    EXPECT_EQ(divmod(twoTo100, uint128_t(1)), std::pair(twoTo100, uint128_t(0)));
    const Native exact = static_cast<Native>(1) << 100;
    const std::uint64_t trillion = 1000000000000ULL;
    EXPECT_EQ(toNative(twoTo100 / trillion), exact / trillion);
    EXPECT_EQ(toNative(twoTo100 % trillion), exact % trillion);
    EXPECT_THROW(divmod(twoTo100, uint128_t(0)), std::domain_error);

    EXPECT_EQ(uint128_t(255).str(16), "ff");
    // The second argument is a least length, filled with zeros from the left.
    EXPECT_EQ(uint128_t(5).str(10, 4), "0005");
    EXPECT_EQ(uint128_t(0).str(), "0");
    EXPECT_EQ(bingint::uint128_max.str(), "340282366920938463463374607431768211455");
    EXPECT_EQ(uint128_t(10).str(2), "1010");
    EXPECT_THROW(uint128_t(5).str(17), std::invalid_argument);
    EXPECT_THROW(uint128_t(5).str(1), std::invalid_argument);

    uint128_t value;
    value.set("123");
    EXPECT_EQ(value, uint128_t(123));
    value = 1;
    // The digits are appended to the 1 already held: 1 times 1000 plus 123 makes 1123. An empty
    // text appends nothing.
    value.set("123");
    EXPECT_EQ(value, uint128_t(1123));
    value.set("");
    EXPECT_EQ(value, uint128_t(1123));
}

TEST(BigInt, SignedLeftOperandsReadAsUnsigned)
{
    const std::int64_t minusOne = -1;
    // The signed -1 is read as the 64-bit number 2 to the power of 64 minus 1. It is not widened
    // to 128 ones, so it still lies below uint128_t(1, 0).
    EXPECT_TRUE(minusOne <= uint128_t(~std::uint64_t{0}));
    EXPECT_FALSE(minusOne <= uint128_t(5));
    EXPECT_TRUE(minusOne > uint128_t(5));
    EXPECT_TRUE(minusOne <= uint128_t(1, 0));
    EXPECT_FALSE(minusOne > uint128_t(1, 0));
    EXPECT_TRUE(uint128_t(1, 0) >= ~std::uint64_t{0});
}

} // namespace
