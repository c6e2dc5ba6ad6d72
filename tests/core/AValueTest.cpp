/*
 * Tests the number holders: what goes in comes out again, the plain number does not lie in their
 * memory, and texts are parsed strictly. The narrow and wide holders run through the same table of
 * texts, which shows where their ranges part. AValueS gets a test of its own for amounts beyond 64
 * bits.
 */
#include "core/plain/AValue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AValue, HoldsEveryKindOfCounterWithoutShowingIt)
{
    AValue<std::int64_t> gold(123456789);
    EXPECT_EQ(gold.get(), 123456789);
    std::int64_t raw[2];
    // The copy reads two 64-bit words, so the holder must be at least 16 bytes large. Neither word
    // may equal the stored number.
    std::memcpy(raw, &gold, sizeof raw);
    EXPECT_NE(raw[0], 123456789);
    EXPECT_NE(raw[1], 123456789);

    AValue<int> level(-7);
    EXPECT_EQ(level.get(), -7);
    // add changes the holder and returns the new value, so the copy taken further down holds 3 and
    // not -7.
    EXPECT_EQ(level.add(10), 3);
    AValue<double> rate(1.25);
    EXPECT_EQ(rate.get(), 1.25);
    AValue<float> scale(0.5f);
    EXPECT_EQ(scale.get(), 0.5f);
    const AValue<int> copy = level;
    EXPECT_EQ(copy.get(), 3);
}

TEST(AValue, TextIsPlainDecimal)
{
    struct Case {
        std::string_view text;
        bool ok;
        std::int64_t asLong;
        int asInt;
    };
    // A number that is too large for its type is accepted and held at the nearest limit:
    // -9000000000 fits the wide holder but becomes the smallest int in the narrow one. Text that
    // is not a plain whole number is refused.
    const Case cases[] = {
        {"0", true, 0, 0},
        {"42", true, 42, 42},
        {"+42", true, 42, 42},
        {"-9000000000", true, -9000000000, std::numeric_limits<int>::min()},
        {"99999999999999999999", true, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},
        {"", false, 0, 0},
        {"12a", false, 0, 0},
        {" 12", false, 0, 0},
        {"1.5", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 77 shows that refused text sets the holder to 0 instead of leaving the old
        // value.
        AValue<std::int64_t> wide(77);
        AValue<int> narrow(77);
        EXPECT_EQ(wide.setText(c.text), c.ok) << c.text;
        EXPECT_EQ(narrow.setText(c.text), c.ok) << c.text;
        EXPECT_EQ(wide.get(), c.asLong) << c.text;
        EXPECT_EQ(narrow.get(), c.asInt) << c.text;
    }

    AValue<std::int64_t> gold(-1234567890123);
    EXPECT_EQ(gold.getText(), "-1234567890123");
    AValue<double> rate(0.1);
    AValue<double> back;
    // The text must carry enough digits to give back the same double, hence the exact comparison.
    EXPECT_TRUE(back.setText(rate.getText()));
    EXPECT_EQ(back.get(), 0.1);
    EXPECT_FALSE(back.setText("nan"));
    EXPECT_FALSE(back.setText("1e999"));
    AValue<unsigned> count;
    EXPECT_FALSE(count.setText("-1"));
}

TEST(AValue, WideHolderKeepsTheWholeAmount)
{
    const bingint::uint128_t huge = bingint::uint128_max - 5;
    AValueS gold(huge);
    EXPECT_EQ(gold.get(), huge);
    EXPECT_EQ(gold.getText(), "340282366920938463463374607431768211450");

    AValueS back;
    EXPECT_TRUE(back.setText(gold.getText()));
    EXPECT_EQ(back.get(), huge);
    // The long number is 2 to the power of 128, one more than the type can hold. Unlike AValue,
    // this holder refuses such text instead of stopping at its limit, and falls back to 0.
    for (std::string_view bad : {"", "-1", "12 ", "340282366920938463463374607431768211456", "1e5"}) {
        AValueS value(9);
        EXPECT_FALSE(value.setText(bad)) << bad;
        EXPECT_EQ(value.get(), bingint::uint128_0) << bad;
    }
}

} // namespace
