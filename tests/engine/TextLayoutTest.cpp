/*
 * Checks the way from raw bytes to drawn glyphs: UTF-8 repair, the table that turns font names
 * into faces, line layout and rasterising. TextLayout takes a font name from that table and yields
 * glyphs, each with the font that draws it, which FontLibrary can then be asked about for family,
 * weight or bitmap. The library is a shared instance, so the tests that depend on the table read
 * it first. Real fonts do the measuring, so expectations are mostly relations between two layouts
 * rather than fixed sizes.
 */
#include "engine/text/TextLayout.h"
#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <span>

using namespace engine;

namespace {

/// The table that the game ships, so that the tests see the faces the players see.
void useGameFaces()
{
    FontLibrary::getInstance().readTable((test::sourceFolder() / "assets/fonts.plist").string());
}

// Wrapping and alignment stay at their defaults; tests that need them change the returned
// settings.
TextLayout::Settings font(std::string_view name, float size = 24)
{
    return {.fontName = name, .fontSize = size};
}

} // namespace

TEST(Utf8, MalformedBytesBecomeReplacementsAndWellFormedOnesStay)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // Each byte that cannot belong to a well-formed sequence gets a replacement of its own, so a
    // three-byte surrogate gives three. The literal with the lone continuation is split because b
    // is a hex digit and would be read into the escape. The last input needs its explicit length
    // of 3 to carry the zero byte, which is dropped from the result.
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"plain", "plain"},
        {"\xED\x95\x9C\xEA\xB8\x80", "\xED\x95\x9C\xEA\xB8\x80"}, // Korean
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                 // four bytes
        {"a\x80"
         "b",
         "a" + replacement + "b"}, // lone continuation
        {"\xC3", replacement},     // cut short at the end
        {"\xE0\xA4"
         "x",
         replacement + replacement + "x"},                                           // cut short before another
        {"\xC0\xAF", replacement + replacement},                                     // overlong slash
        {"\xED\xA0\x80", replacement + replacement + replacement},                   // surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // above U+10FFFF
        {std::string("a\0b", 3), "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toValidUtf8(c.input), c.expected) << c.input;
}

TEST(FontLibrary, NamesAFontByItsFileWithOrWithoutFolder)
{
    useGameFaces();
    FontLibrary& library = FontLibrary::getInstance();
    // A description lists families separated by bare commas, then a comma with a space before the
    // style. The first family is tried for a character before the next.
    EXPECT_EQ(library.faceFor("fonts/GodoM.ttf"), "Roboto Condensed,Noto Sans CJK KR, Bold");
    EXPECT_EQ(library.faceFor("LomaBold.ttf"), "Roboto Condensed,Noto Sans Thai, Bold");
    EXPECT_EQ(library.faceFor("SystemFont"), "Noto Sans");

    std::vector<std::string> reports;
    // The handler writes to a local vector by reference, so it has to be taken out again before
    // the test returns. An unknown name falls back to the system face and is reported once.
    setMissingHandler([&](const std::string& report) { reports.push_back(report); });
    EXPECT_EQ(library.faceFor("fonts/Unknown.ttf"), "Noto Sans");
    setMissingHandler({});
    EXPECT_EQ(reports.size(), 1u);
}

TEST(TextLayout, EveryScriptOfTheGameFindsAFaceForEachCharacter)
{
    useGameFaces();
    // The expected family depends on the text as well as the name: fonts/GodoM.ttf gives Roboto
    // Condensed for "Lv.12 1K500" but Noto Sans CJK KR for Korean.
    const struct {
        std::string_view font;
        std::string_view text;
        std::string_view family;
    } cases[] = {
        {"fonts/EncodeSansNormal-600-SemiBold.ttf", "Boss fight! 1,234,567 gold", "Roboto Condensed"},
        {"fonts/wqy-microhei.ttf", "Босс повержен: ёжик", "Roboto Condensed"},
        {"fonts/wqy-microhei.ttf", "Trận đấu ông trùm – Tiếng Việt", "Roboto Condensed"},
        {"fonts/LomaBold.ttf", "การต่อสู้กับบอสเริ่มแล้ว", "Noto Sans Thai"},
        {"fonts/wqy-microhei.ttf", "首领战斗开始了", "Noto Sans CJK SC"},
        {"fonts/GenShinGothic-Bold.ttf", "ボス戦が始まった", "Noto Sans CJK JP"},
        {"fonts/GodoM.ttf", "보스전이 시작되었습니다", "Noto Sans CJK KR"},
        {"fonts/GodoM.ttf", "Lv.12 1K500", "Roboto Condensed"},
        {"SystemFont", "Ünïcödé Плеер 玩家 プレイヤー 플레이어 ผู้เล่น", "Noto Sans"},
    };
    for (const auto& c : cases) {
        const TextLayout layout(c.text, font(c.font));
        EXPECT_EQ(layout.getMissingGlyphCount(), 0) << c.text;
        // Must stop the test, because front() on an empty list is undefined.
        ASSERT_FALSE(layout.getGlyphs().empty()) << c.text;
        // Only the first glyph's family is compared, since one text may draw on several families,
        // as the mixed system text does.
        EXPECT_EQ(FontLibrary::getInstance().familyOf(layout.getGlyphs().front().font), c.family) << c.text;
        EXPECT_EQ(layout.getLineCount(), 1) << c.text;
        // The game's own faces draw every script bold; the system face is for what players type.
        if (c.font == "SystemFont")
            continue;
        // Looks at every glyph and not just the first, so a fallback face in a lighter weight is
        // caught too.
        for (const auto& glyph : layout.getGlyphs()) {
            EXPECT_TRUE(FontLibrary::getInstance().isBold(glyph.font)) << c.text;
        }
    }
}

TEST(TextLayout, WrapsAtTheWidthEvenWithoutSpaces)
{
    useGameFaces();
    // The Thai and Chinese texts hold no space at all, so their lines can only break inside a run
    // of letters.
    const struct {
        std::string_view font;
        std::string_view text;
    } cases[] = {
        {"fonts/EncodeSansNormal-600-SemiBold.ttf", "Collect the gold of every business on your turf before dawn"},
        {"fonts/LomaBold.ttf", "การต่อสู้กับบอสเริ่มแล้วเก็บทองจากธุรกิจทั้งหมดของคุณ"},
        {"fonts/GodoM.ttf", "보스전이 시작되었습니다 모든 사업장의 골드를 모으세요"},
        {"fonts/wqy-microhei.ttf", "首领战斗开始了收集你地盘上每个企业的金币"},
    };
    constexpr float width = 120;
    for (const auto& c : cases) {
        const TextLayout whole(c.text, font(c.font));
        TextLayout::Settings wrapped = font(c.font);
        wrapped.wrapWidth = width;
        const TextLayout broken(c.text, wrapped);
        // Shows that the text does need wrapping; without this the checks on the broken layout
        // could pass for a text that fits anyway.
        EXPECT_GT(whole.getSize().width, width) << c.text;
        EXPECT_GT(broken.getLineCount(), 2) << c.text;
        EXPECT_LE(broken.getSize().width, width) << c.text;
        EXPECT_GT(broken.getSize().height, whole.getSize().height * 2) << c.text;
        for (const auto& glyph : broken.getGlyphs())
            EXPECT_LT(glyph.pen.x, width) << c.text;
    }
}

TEST(TextLayout, KoreanBreaksBetweenWordsWhereTheyFit)
{
    useGameFaces();
    const TextLayout::Settings face = font("fonts/GodoM.ttf");
    const std::string second = "시작되었습니다";
    const std::string text = "보스전이 " + second;
    TextLayout::Settings wrapped = face;
    // One letter short of the whole: a break inside the word would leave all but its last letter on the first line.
    wrapped.wrapWidth = TextLayout(text, face).getSize().width - 4;
    const TextLayout broken(text, wrapped);
    EXPECT_EQ(broken.getLineCount(), 2);
    // The second word is the longer, seven syllables to four, so after a break at the space it
    // alone sets the width.
    EXPECT_NEAR(broken.getSize().width, TextLayout(second, face).getSize().width, 1);
}

TEST(TextLayout, SizeFollowsTextFontSizeAndLines)
{
    useGameFaces();
    const auto measure = [](std::string_view text, float size) { return TextLayout(text, font("SystemFont", size)); };
    EXPECT_EQ(measure("", 24).getSize().width, 0);
    EXPECT_GT(measure("", 24).getSize().height, 0) << "an empty text keeps one line's height";
    EXPECT_GT(measure("Gold", 24).getSize().width, measure("Gol", 24).getSize().width);
    // Doubling is held only to within one unit, so a layout that rounds its advances at each size
    // still passes.
    EXPECT_NEAR(measure("Gold", 48).getSize().width, 2 * measure("Gold", 24).getSize().width, 1);
    EXPECT_EQ(measure("one\ntwo\nthree", 24).getLineCount(), 3);
    EXPECT_NEAR(measure("one\ntwo", 24).getSize().height, 2 * measure("one", 24).getSize().height, 1);
}

TEST(TextLayout, AlignsEachLineWithinTheWidth)
{
    useGameFaces();
    // Gives the pen of the "e" in "end", the third glyph from the last. This counts on one glyph
    // for each letter and on lines being stored in order.
    const auto firstPenOfLastLine = [](HorizontalAlignment alignment) {
        TextLayout::Settings settings = font("SystemFont");
        settings.alignment = alignment;
        settings.wrapWidth = 300;
        const TextLayout layout("a long first line here\nend", settings);
        return layout.getGlyphs()[layout.getGlyphs().size() - 3].pen.x;
    };
    const float left = firstPenOfLastLine(HorizontalAlignment::Left);
    const float centre = firstPenOfLastLine(HorizontalAlignment::Center);
    const float right = firstPenOfLastLine(HorizontalAlignment::Right);
    EXPECT_NEAR(left, 0, 1);
    EXPECT_GT(centre, 100);
    // A line of width w starts at 0, at (300 - w) / 2 or at 300 - w, so the step from left to
    // centre equals the step from centre to right.
    EXPECT_NEAR(right - centre, centre - left, 1);
}

TEST(TextLayout, ASharedLayoutIsReusedOnlyForTheSameTextAndSettings)
{
    useGameFaces();
    const TextLayout::Settings number = font("fonts/GodoM.ttf", 26);
    const auto shared = TextLayout::shared("12.5K", number);
    // Equality here means the same layout object. The fresh layout below is built apart, so only
    // its size and glyph count are compared.
    EXPECT_EQ(TextLayout::shared("12.5K", number), shared);
    const TextLayout fresh("12.5K", number);
    EXPECT_EQ(shared->getSize(), fresh.getSize());
    EXPECT_EQ(shared->getGlyphs().size(), fresh.getGlyphs().size());

    TextLayout::Settings centred = number;
    centred.alignment = HorizontalAlignment::Center;
    TextLayout::Settings wrapped = number;
    wrapped.wrapWidth = 40;
    // Each entry differs from the first request in one thing: text, size, font, alignment or wrap
    // width. A lookup that ignored one of them would hand back the first layout for that entry.
    const struct {
        std::string_view text;
        TextLayout::Settings settings;
    } others[] = {
        {"12.6K", number},
        {"12.5K", font("fonts/GodoM.ttf", 30)},
        {"12.5K", font("SystemFont", 26)},
        {"12.5K", centred},
        {"12.5K", wrapped},
    };
    for (const auto& other : others)
        EXPECT_NE(TextLayout::shared(other.text, other.settings), shared) << other.text;
}

TEST(TextLayout, MalformedTextAndFiguresAreShownAndMeasuredSafely)
{
    useGameFaces();
    // The zero bytes need an explicit length, as a view made from a plain literal would end at the
    // first of them.
    for (const std::string_view text :
         {std::string_view("\xFF\xFE"), std::string_view("\xE2\x82"), std::string_view("\0\0", 2)}) {
        const TextLayout layout(text, font("SystemFont"));
        EXPECT_GE(layout.getSize().height, 0);
    }
    EXPECT_EQ(TextLayout("gold\xC3", font("SystemFont")).getGlyphs().size(), 5u) << "four letters and a replacement";

    // Each odd figure serves as font size and as wrap width at once. A height that came out as NaN
    // fails too, because every ordered comparison with NaN is false.
    for (const float size : {0.0f, -5.0f, std::nanf(""), 1e30f}) {
        TextLayout::Settings settings = font("SystemFont", size);
        settings.wrapWidth = size;
        EXPECT_GT(TextLayout("gold", settings).getSize().height, 0) << size;
    }
}

TEST(FontLibrary, RasterisesGlyphsAndWidensThemForAnOutline)
{
    useGameFaces();
    const TextLayout layout("W", font("SystemFont", 32));
    ASSERT_EQ(layout.getGlyphs().size(), 1u);
    const auto& glyph = layout.getGlyphs()[0];
    // The last argument is the outline's width. An outline of 3 reaches out on both sides, so the
    // bitmap grows by 6 and its left edge moves by 3.
    const GlyphBitmap plain = FontLibrary::getInstance().rasterize(glyph.font, glyph.index, 0);
    const GlyphBitmap outlined = FontLibrary::getInstance().rasterize(glyph.font, glyph.index, 3);
    ASSERT_GT(plain.width, 20);
    EXPECT_GT(plain.height, 20);
    // Measured downwards from the baseline, so what stands above it is negative.
    EXPECT_LT(plain.top, -20) << "a capital stands above the baseline";
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.left, plain.left - 3);
    // Counts the pixels that are more than about half covered, leaving out the faint edges.
    const auto inked = [](const GlyphBitmap& bitmap) {
        return std::count_if(bitmap.alpha.begin(), bitmap.alpha.end(), [](auto alpha) { return alpha > 128; });
    };
    EXPECT_GT(inked(plain), plain.width * plain.height / 8);
    // A larger bitmap is not enough: the ink itself has to grow by half, so an outline that only
    // added empty margins would fail.
    EXPECT_GT(inked(outlined), inked(plain) * 3 / 2);

    const TextLayout space(" ", font("SystemFont", 32));
    // Holds whether a space yields a blank glyph or none at all; a blank one must rasterise to no
    // width.
    for (const auto& blank : space.getGlyphs())
        EXPECT_EQ(FontLibrary::getInstance().rasterize(blank.font, blank.index, 0).width, 0);
}

TEST(FontLibrary, EveryFaceOfTheShippedTableIsInstalled)
{
    const auto table = readPropertyList((test::sourceFolder() / "assets/fonts.plist").string());
    // Keeps the loop below from passing on an empty or unread table.
    ASSERT_GE(table.size(), 7u);
    useGameFaces();
    for (const auto& [file, face] : table) {
        // The first family draws the Latin letters; the last of a list, the script that those before it lack.
        const std::string& description = face.asString();
        // "Roboto Condensed,Noto Sans Thai, Bold" is cut at the comma with a space, leaving two
        // families to split at the bare comma. A plain "Noto Sans" has neither: find gives npos
        // and the whole string stays, and rfind's npos plus one wraps to 0, so first and last are
        // equal.
        const std::string families = description.substr(0, description.find(", "));
        const std::string first = families.substr(0, families.find(','));
        const std::string last = families.substr(families.rfind(',') + 1);
        const bool thai = last.find("Thai") != std::string::npos;
        const std::pair<std::string, std::string_view> samples[] = {{first, "Gold 123"}, {last, thai ? "ทอง" : "金"}};
        // With a single family only the Latin sample is tried; otherwise each sample must be drawn
        // by its own family.
        for (const auto& [family, sample] : std::span(samples).first(first == last ? 1 : 2)) {
            const TextLayout layout(sample, font(file));
            ASSERT_FALSE(layout.getGlyphs().empty()) << file;
            // A sample drawn by a substitute for the family shows up here as a different name.
            EXPECT_EQ(FontLibrary::getInstance().familyOf(layout.getGlyphs().front().font), family) << file;
        }
    }
}
