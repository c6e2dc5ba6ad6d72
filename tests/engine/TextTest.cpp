/*
 * Follows a Text node through changes of string, font size, outline, wrapping and box, and checks
 * its sizes straight after each one without stepping the director. Two sizes are told apart: the
 * needed size follows the text and its style, while the content size equals it only until a box is
 * set. The fixture reads the font table before each test, because measurements depend on the faces
 * it names.
 */
#include "engine/ui/Text.h"
#include "engine/text/FontLibrary.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr std::string_view latin = "fonts/EncodeSansNormal-600-SemiBold.ttf";

class TextTest : public testing::Test {
protected:
    void SetUp() override
    {
        FontLibrary::getInstance().readTable((test::sourceFolder() / "assets/fonts.plist").string());
    }
};

} // namespace

TEST_F(TextTest, NeededSizeIsRightStraightAfterEachChangeWhateverTheBox)
{
    const auto text = make<Text>("Gold", latin, 24);
    const Size start = text->getNeededSize();
    // A first width of nearly nothing would make the ratios below meaningless, so the test stops
    // here.
    ASSERT_GT(start.width, 10);
    EXPECT_EQ(text->getContentSize(), start) << "the box follows the text";

    text->setString("Gold and gems");
    const Size longer = text->getNeededSize();
    EXPECT_GT(longer.width, start.width * 2);
    EXPECT_EQ(longer.height, start.height);
    EXPECT_EQ(text->getContentSize(), longer);

    // Setting a content size by hand is what gives the text a box; from here on changes of style
    // leave the content size alone.
    text->setContentSize({50, 20});
    EXPECT_TRUE(text->hasBox());
    EXPECT_EQ(text->getNeededSize(), longer) << "a box does not change what the text needs";
    EXPECT_EQ(text->getContentSize(), Size(50, 20));

    text->setFontSize(48);
    EXPECT_NEAR(text->getNeededSize().width, longer.width * 2, 2);
    EXPECT_EQ(text->getContentSize(), Size(50, 20)) << "the box stays";

    // Goes back to 24 points so that the earlier size is the measure again. An outline of 2 then
    // adds 2 on each side, 4 to both width and height.
    text->setFontSize(24);
    text->setOutline(colors::black, 2);
    EXPECT_NEAR(text->getNeededSize().width, longer.width + 4, 0.01);
    EXPECT_NEAR(text->getNeededSize().height, longer.height + 4, 0.01);

    text->setOutline(colors::black, 0);
    text->setWrapping(true);
    // With wrapping on, the box's width does shape the needed size, but its height does not limit
    // it: the lines need more than the 20 given.
    text->setContentSize({60, 20});
    EXPECT_LE(text->getNeededSize().width, 60);
    EXPECT_GT(text->getNeededSize().height, longer.height * 2) << "wrapped into lines at the box's width";

    text->setWrapping(false);
    text->clearBox();
    EXPECT_FALSE(text->hasBox());
    // After outline, wrapping and box are undone the sizes must be exactly those of the plain
    // text, so nothing of the earlier settings may linger.
    EXPECT_EQ(text->getContentSize(), longer);
    EXPECT_EQ(text->getNeededSize(), longer);
}

TEST_F(TextTest, MalformedTextIsKeptAndMeasuredSafely)
{
    const auto text = make<Text>("", "SystemFont", 20);
    EXPECT_EQ(text->getNeededSize().width, 0);
    // Ends in the first three bytes of a four-byte character. The node must return these bytes
    // unchanged and still measure the text.
    const std::string broken = "gold\xF0\x9F\x98";
    text->setString(broken);
    EXPECT_EQ(text->getString(), broken);
    EXPECT_GT(text->getNeededSize().width, 0);
}

TEST_F(TextTest, CloneKeepsTextStyleAndBox)
{
    const auto text = make<Text>("보스전이 시작되었습니다", "fonts/GodoM.ttf", 30);
    text->setOutline(colors::red, 3);
    text->setAlignment(HorizontalAlignment::Right, VerticalAlignment::Top);
    text->setWrapping(true);
    text->setContentSize({120, 90});
    text->setName("title");

    const Ref<Text> copy = clone(text.get());
    EXPECT_EQ(copy->getName(), "title");
    EXPECT_EQ(copy->getString(), text->getString());
    EXPECT_EQ(copy->getFontName(), "fonts/GodoM.ttf");
    EXPECT_EQ(copy->getStyle().outlineColor, colors::red);
    EXPECT_EQ(copy->getStyle().horizontal, HorizontalAlignment::Right);
    EXPECT_TRUE(copy->hasBox());
    EXPECT_TRUE(copy->isWrapping());
    EXPECT_EQ(copy->getContentSize(), Size(120, 90));
    // Equal needed sizes depend on text, font, font size, outline and wrap width together, so this
    // also covers settings not compared one by one above.
    EXPECT_EQ(copy->getNeededSize(), text->getNeededSize());
}
