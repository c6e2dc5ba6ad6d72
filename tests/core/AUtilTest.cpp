/*
 * Pins down the small helpers of AUtil: random draws, character classes, text trimming and
 * cutting, banned words, formatting and arrival geometry. The random tests seed their generator
 * first, so they repeat exactly. The banned word test goes through two shared instances: it puts
 * the word list into the data loader's text table, and loadBanText has to run before a text is
 * checked.
 */
#include "core/AUtil.h"
#include "core/DataLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(AUtil, GameRandomStaysWithinItsRange)
{
    // This state once drew 57 and then -59 out of 100.
    AUtil::seedRandom(1700000000);
    // Both values follow from the seed above and depend on the order of the draws, so another draw
    // placed before them would change them. The loop below carries on from the same state.
    EXPECT_EQ(AUtil::random(100), 57);
    EXPECT_EQ(AUtil::random(100), 41);
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t value = AUtil::random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
    }
    EXPECT_EQ(AUtil::random(0), 0);
}

TEST(AUtil, RandomSpreadKeepsItsBounds)
{
    srand48(3);
    struct Case {
        std::int64_t value;
        double ratio;
        std::int64_t low;
        std::int64_t high;
    };
    // The upper end of the spread is left out and nothing falls below 1. So 100 with a ratio of
    // 0.1 runs from 90 to 109, and 1 with a ratio of 2 keeps just 1 and 2 of its span. A spread
    // under one whole point, as 5 times 0.1, gives 1 and not the value itself.
    const Case cases[] = {{100, 0.1, 90, 109}, {5, 0.1, 1, 1}, {1, 2.0, 1, 2}, {0, 0.5, 1, 1}};
    for (const Case& c : cases) {
        // The extremes start at the opposite ends, so the equalities below hold only if the draws
        // reach both bounds and never pass them.
        std::int64_t seenLow = c.high;
        std::int64_t seenHigh = c.low;
        for (int i = 0; i < 2000; ++i) {
            const std::int64_t value = AUtil::randVariable(c.value, c.ratio);
            seenLow = std::min(seenLow, value);
            seenHigh = std::max(seenHigh, value);
        }
        EXPECT_EQ(seenLow, c.low) << c.value;
        EXPECT_EQ(seenHigh, c.high) << c.value;
    }
}

TEST(AUtil, CharacterClassesOfNames)
{
    EXPECT_FALSE(AUtil::IsSpecial('-'));
    EXPECT_TRUE(AUtil::IsSpecial('!'));
    EXPECT_FALSE(AUtil::IsSpecial('a'));
    EXPECT_TRUE(AUtil::IsSpecial('~'));
    EXPECT_TRUE(AUtil::IsAllowedCharacter('<'));
    EXPECT_FALSE(AUtil::IsAllowedCharacter('\0'));
    EXPECT_TRUE(AUtil::IsEnglish('Z'));
    EXPECT_TRUE(AUtil::IsNumeric('7'));
    EXPECT_FALSE(AUtil::IsNumeric('a'));
}

TEST(AUtil, TextsAreTrimmedReplacedAndCut)
{
    std::string path;
    AUtil::checkUrl(path);
    EXPECT_EQ(path, "");
    path = "save";
    // A slash is added where one is missing, so a second call changes nothing, and an empty path
    // stays empty.
    AUtil::checkUrl(path);
    EXPECT_EQ(path, "save/");
    AUtil::checkUrl(path);
    EXPECT_EQ(path, "save/");

    std::string subject = "aaa";
    // Replaced text is not searched again, or "a" becoming "aa" would never end. An empty search
    // text leaves the subject alone.
    AUtil::replaceStringInPlace(subject, "a", "aa");
    EXPECT_EQ(subject, "aaaaaa");
    AUtil::replaceStringInPlace(subject, "", "x");
    EXPECT_EQ(subject, "aaaaaa");

    std::string padded = " \t name \n";
    AUtil::trim(padded);
    EXPECT_EQ(padded, "name");

    // The limit counts characters and not bytes: four Hangul syllables fit into 4 although they
    // take twelve bytes. Spaces left at the cut are dropped before the dots. The emoji further
    // down counts as two, so with a limit of 3 it is left out whole.
    EXPECT_EQ(AUtil::trimUtf8Text("abcdefghij", 4), "abcd..");
    EXPECT_EQ(AUtil::trimUtf8Text("ab  cdefgh", 4), "ab..");
    EXPECT_EQ(AUtil::trimUtf8Text("가나다라", 4), "가나다라");
    EXPECT_EQ(AUtil::trimUtf8Text("가나다라마", 4), "가나다라..");
    // A character outside the basic plane is never cut in half.
    EXPECT_EQ(AUtil::trimUtf8Text("ab\xF0\x9F\x98\x80"
                                  "cd",
                                  3),
              "ab..");
}

TEST(AUtil, BannedWordsComeFromTheTexts)
{
    // Words are split at commas and trimmed, and the empty entry between two commas bans nothing.
    // The piece after the last comma is not taken, so "never" stays allowed.
    DataLoader::getInstance()->textTable["#BanText"] = "boss , rat,,never";
    AUtil* util = AUtil::getInstance();
    util->loadBanText();
    EXPECT_TRUE(util->IsNotAllowedCharacter("big rat"));
    EXPECT_EQ(util->getLastBannedWord(), "rat");
    EXPECT_FALSE(util->IsNotAllowedCharacter("never"));
    std::string chat = "the boss is a rat";
    // A banned word becomes two asterisks whatever its length, so the text can change its size.
    util->setNotAllowedCharacter(chat);
    EXPECT_EQ(chat, "the ** is a **");
}

TEST(AUtil, FormatsIntoTheSharedBufferAndCutsLongTexts)
{
    EXPECT_STREQ(AUtil::toStringCount(3), "x3");
    EXPECT_STREQ(AUtil::toStringRate(12.345), "12.35%");
    EXPECT_STREQ(AUtil::toStringRate(7), "7%");
    EXPECT_STREQ(AUtil::toStringBonus(0), "");
    EXPECT_STREQ(AUtil::toStringBonus(4), "+4");
    EXPECT_STREQ(AUtil::toStringPage(2, 9), "2 / 9");
    // The text is twice as long as the buffer. What comes back is one character short of the
    // buffer's size, which leaves room for the closing null; the four byte buffer below keeps
    // three digits for the same reason.
    const std::string huge(AUtil::bufferSize * 2, 'x');
    EXPECT_EQ(std::string(AUtil::format("%s", {huge})).size(), AUtil::bufferSize - 1);
    char small[4];
    EXPECT_STREQ(AUtil::formatBuff(small, sizeof small, "%d", {123456}), "123");
}

TEST(AUtil, ArrivalMeansCloseAndPassed)
{
    const AVec3 target{10, 0, 0};
    const AVec3 heading{1, 0, 0};
    // Being near is not enough: 9.8 is close to 10 but still before it along the heading, while
    // 10.2 is as close and past it. The variant without height ignores the 5 in y.
    EXPECT_FALSE(AUtil::isArrival({9, 0, 0}, heading, target));
    EXPECT_FALSE(AUtil::isArrival({9.8f, 0, 0}, heading, target));
    EXPECT_TRUE(AUtil::isArrival({10.2f, 0, 0}, heading, target));
    EXPECT_TRUE(AUtil::isArrivalNoHeight({11, 5, 0}, heading, target));
    // The height is left out, so the sides are 3 and 4 and the distance is 5.
    EXPECT_FLOAT_EQ(AUtil::distance2d({0, 9, 0}, {3, -2, 4}), 5);
    EXPECT_DOUBLE_EQ(AUtil::map(5, 10, 0, 100, 0), 50);
    const engine::Vec2 cut = AUtil::truncate(engine::Vec2(3, 4), 1);
    EXPECT_NEAR(cut.length(), 1, 1e-6);
}

} // namespace
