/*
 * Compares formatText's output with the exact text expected for printf-like formats. Values carry
 * their own type, so a placeholder is filled only if its kind fits. When format and values
 * disagree, the whole format comes back unchanged.
 */
#include "core/plain/Format.h"

#include <gtest/gtest.h>

namespace {

TEST(Format, FillsMatchingPlaceholdersAndKeepsFaultyFormatsLiterally)
{
    struct Case {
        std::string_view format;
        std::string expected;
    };
    const auto check = [](std::string_view format, std::initializer_list<FormatArg> values,
                          const std::string& expected) { EXPECT_EQ(formatText(format, values), expected) << format; };
    check("%d gold", {1234567890123LL}, "1234567890123 gold");
    check("%02d:%02d", {5, 7}, "05:07");
    // 1.25 is exact in binary, so this is a true tie and rounds to the even digit, 1.2.
    check("%.1faa", {1.25}, "1.2aa");
    check("%.1fK", {3}, "3.0K");
    check("%s%d", {"Lv.", 3}, "Lv.3");
    check("100%%", {}, "100%");
    check("%d%%", {50}, "50%");
    check("%ld and %lld", {1, 2}, "1 and 2");
    // -1 read as an unsigned 64-bit number is 2^64 - 1.
    check("+%u", {-1}, "+18446744073709551615");
    // Faults in a translated format: too few, too many, the wrong kind, a stray width from the values.
    check("%d of %d", {1}, "%d of %d");
    check("%d", {1, 2}, "%d");
    check("%s left", {5}, "%s left");
    check("%d left", {"five"}, "%d left");
    check("%*d", {3}, "%*d");
    check("%n", {3}, "%n");
    check("50%", {}, "50%");
}

} // namespace
