/*
 * Draws small scenes of texts, skeletons and widgets off screen and judges them by counting pixels
 * that differ from a known background. A test builds a tree of nodes, hands it to Picture, which
 * renders it once in its constructor, and then compares the ink inside and outside the bounds that
 * the nodes report. Without a GL context the picture has no pixels and the test skips, so that
 * check has to come before any pixel is read. Some pictures are also saved as PNG files.
 */
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Surface.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Ink is measured as the distance from this colour. Pure black is 28 + 30 + 40 = 98 away, just
// past the 90 that inked() asks for, so black outlines still count; a lighter or darker background
// shifts that balance.
constexpr Color background{28, 30, 40};

/// A line in each script the game is translated into, in the font its language uses.
constexpr struct {
    std::string_view font;
    std::string_view text;
} lines[] = {
    {"fonts/EncodeSansNormal-600-SemiBold.ttf", "Latin: The boss of Corner Street falls! 1,234,567"},
    {"fonts/wqy-microhei.ttf", "Кириллица: Босс квартала повержен!"},
    {"fonts/wqy-microhei.ttf", "Tiếng Việt: Trùm khu phố đã gục ngã!"},
    {"fonts/LomaBold.ttf", "ภาษาไทย: บอสประจำย่านพ่ายแพ้แล้ว!"},
    {"fonts/wqy-microhei.ttf", "中文：街区老大被打倒了！"},
    {"fonts/GenShinGothic-Bold.ttf", "日本語：街のボスを倒した！"},
    {"fonts/GodoM.ttf", "한국어: 골목 보스를 쓰러뜨렸다!"},
    {"SystemFont", "Player 玩家 プレイヤー 플레이어 ผู้เล่น Игрок"},
};

/// A picture of a node and its children, drawn off screen with one pixel to a point. Rows from the top.
struct Picture {
    int width;
    int height;
    // Row by row, `width` to a row; empty if nothing could be drawn.
    std::vector<Color> pixels;

    /// `scale` pixels to a point.
    Picture(Node& node, int width, int height, float scale = 1) : width(width), height(height)
    {
        // Both early returns leave `pixels` empty, which is the sign callers test before they
        // skip.
        if (!surface::ensureContext())
            return;
        const OffscreenTarget target(width, height);
        if (!target.isComplete())
            return;
        Renderer& renderer = *Renderer::getInstance();
        // The matrix only scales, and width and height count pixels, not points: at scale 2 a
        // picture of 400 by 160 pixels shows 200 by 80 points.
        renderer.pushTarget({target.framebuffer(), width, height, {scale, 0, 0, scale, 0, 0}, true}, background);
        node.visit(renderer, {}, colors::white);
        renderer.popTarget();
        renderer.finishFrame();
        // Read back while the target, a local of this constructor, still exists; all later checks
        // work on this copy.
        pixels = target.readPixels();
        // Blending can leave other alpha values in the target. With 255 throughout, the saved PNG
        // is opaque and cut() compares colours alone.
        for (Color& pixel : pixels)
            pixel.a = 255;
    }

    bool save(std::string_view name) const { return writePng(test::screenFile(name), width, height, pixels); }

    /// How many pixels of a rectangle, given with y up, differ clearly from the background.
    int inked(const Rect& area) const
    {
        int count = 0;
        // Clamped to the picture, so an area that reaches past the edge counts only where the two
        // overlap. Fractions are cut off: an area from 10.6 to 20.9 covers the pixels 10 to 19.
        for (int y = std::max(0, int(area.bottom())); y < std::min(height, int(area.top())); ++y) {
            for (int x = std::max(0, int(area.left())); x < std::min(width, int(area.right())); ++x) {
                // The rows are stored from the top while y points up, so in a picture 150 high y =
                // 0 is row 149.
                const Color pixel = pixels[static_cast<std::size_t>(height - 1 - y) * width + x];
                // The channel differences are added up: 31 in each of the three makes 93 and
                // counts, 30 in each makes 90 and does not.
                if (std::abs(pixel.r - background.r) + std::abs(pixel.g - background.g) +
                        std::abs(pixel.b - background.b) >
                    90)
                    ++count;
            }
        }
        return count;
    }

    /// The smallest rectangle that holds every inked pixel.
    Rect inkBounds() const
    {
        // The limits start inside out, so the first inked pixel sets all four. Without ink `right`
        // stays at -1, and the result is an empty rectangle.
        int left = width, right = -1, bottom = height, top = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (inked({{x, y}, {1, 1}}) == 0)
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        // Both ends are inked pixels themselves, hence the + 1: ink from column 3 to column 7 is 5
        // wide.
        return right < 0 ? Rect{} : Rect{{left, bottom}, {right - left + 1, top - bottom + 1}};
    }

    /// The picture of a rectangle, to compare two parts.
    std::vector<Color> cut(const Rect& area) const
    {
        // Unlike inked(), this does not clamp: the area has to lie within the picture. Two areas
        // of equal size give lists in the same order, which can be compared directly.
        std::vector<Color> part;
        for (int y = int(area.bottom()); y < int(area.top()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x)
                part.push_back(pixels[static_cast<std::size_t>(height - 1 - y) * width + x]);
        return part;
    }
};

} // namespace

TEST(EnginePicture, ALineInEachScriptAndEachTextStyle)
{
    FontLibrary::getInstance().readTable((test::sourceFolder() / "assets/fonts.plist").string());
    constexpr float lineHeight = 52;
    constexpr int width = 750;
    constexpr int height = 720;
    const auto board = make<Node>();
    std::vector<Ref<Text>> shown;
    // The eight lines go down from 720 - 52 = 668 in steps of 52 and leave y at 252, so the
    // outlined text stands at 242, clear of the boxes at the bottom.
    float y = height - lineHeight;
    for (const auto& line : lines) {
        const auto text = make<Text>(line.text, line.font, 30);
        text->setAnchorPoint({0, 0});
        text->setPosition(20, y);
        board->addChild(text);
        shown.push_back(text);
        y -= lineHeight;
    }

    const auto outlined = make<Text>("Outline and shadow", "fonts/EncodeSansNormal-600-SemiBold.ttf", 40);
    outlined->setTextColor(colors::yellow);
    outlined->setOutline(Color{90, 40, 0}, 3);
    outlined->setShadow(colors::black.withAlpha(180), {3, -3});
    outlined->setAnchorPoint({0, 0});
    outlined->setPosition(20, y - 10);
    board->addChild(outlined);

    // Wrapping, centring and a mixture of scripts in one text; the box reaches from (20, 20) to
    // (320, 120).
    const auto boxed = make<Text>("Wrapped and centred in a box of its own, 보스 and ボス too", "SystemFont", 24);
    boxed->setWrapping(true);
    boxed->setContentSize({300, 100});
    boxed->setAlignment(HorizontalAlignment::Center, VerticalAlignment::Center);
    boxed->setAnchorPoint({0, 0});
    boxed->setPosition(20, 20);
    board->addChild(boxed);

    // Wrapping is not turned on here, so the line has to shrink to fit the 300 points. The box
    // ends at x = 700, which leaves 50 columns on its right to check for ink that ran over.
    const auto squeezed = make<Text>("This line is far too long for its little box", "SystemFont", 24);
    squeezed->setContentSize({300, 40});
    squeezed->setAlignment(HorizontalAlignment::Right);
    squeezed->setAnchorPoint({0, 0});
    squeezed->setPosition(400, 70);
    board->addChild(squeezed);

    // The bytes are a four-byte sequence cut short and an overlong form, both invalid in UTF-8.
    // The text has to survive being laid out and drawn; no pixel check follows for it.
    const auto broken = make<Text>("Broken \xF0\x9F \xC0\xAF harmless", "SystemFont", 24);
    broken->setAnchorPoint({0, 0});
    broken->setPosition(400, 20);
    board->addChild(broken);

    const Picture picture(*board, width, height);
    if (picture.pixels.empty())
        GTEST_SKIP() << "no GL here";
    ASSERT_TRUE(picture.save("text-scripts"));

    for (const auto& text : shown) {
        const Rect box = text->getBoundingBox();
        // At least a twentieth of the box has to be inked, which a missing or blank line would not
        // reach.
        EXPECT_GT(picture.inked(box), box.size.width * box.size.height / 20) << text->getString();
        // The strip from 2 pixels past the box to the right edge has to be empty. This works
        // because nothing else on the board stands to the right of these lines.
        EXPECT_EQ(picture.inked({{box.right() + 2, box.bottom()}, {width - box.right() - 2, box.size.height}}), 0)
            << "nothing drawn beyond the text's needed size: " << text->getString();
    }
    const Rect squeezedBox = squeezed->getBoundingBox();
    EXPECT_GT(picture.inked(squeezedBox), 200);
    EXPECT_EQ(picture.inked({{squeezedBox.right() + 1, squeezedBox.bottom()}, {width - squeezedBox.right() - 1, 40}}),
              0)
        << "a line too long for its box is drawn smaller, not past it";
    const Rect boxedBox = boxed->getBoundingBox();
    // The area is the lower left corner of the box, 80 wide and about 33 high, where a last line
    // set to the left would leave ink.
    EXPECT_EQ(picture.inked({boxedBox.origin, {80, boxedBox.size.height / 3}}), 0) << "the short last line is centred";
    EXPECT_GT(picture.inked(boxedBox), 500);
}

TEST(EnginePicture, AStripOfSkeletonPoses)
{
    const auto data = SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                                         test::fixture("skeleton/fighter.atlas").string());
    ASSERT_TRUE(data);
    data->setMix("Attack", "Idle", 0.2f);
    constexpr float cell = 140;
    constexpr int frames = 6;
    const auto board = make<Node>();
    std::vector<Ref<Skeleton>> figures;
    for (int frame = 0; frame < frames; ++frame) {
        const auto figure = make<Skeleton>(data.get());
        // Each figure stands in the middle of its own cell: frame 2 is at 140 * 2 + 70 = 350.
        figure->setPosition(cell * static_cast<float>(frame) + cell / 2, 15);
        figure->setAnimation("Attack", false);
        figure->addAnimation("Idle", true);
        // One update takes each figure straight to its own moment, from 0 for the first through
        // 0.12 and 0.24 to 0.6 for the last, so the strip shows the attack and what follows it.
        figure->update(0.12f * static_cast<float>(frame));
        // The last two figures are special: number 5 is mirrored and number 4 tinted. The pixel
        // checks below rely on these positions.
        if (frame == frames - 1)
            figure->setRootScaleX(-1);
        if (frame == frames - 2)
            figure->setColor(colors::red);
        board->addChild(figure);
        figures.push_back(figure);
    }
    const Picture picture(*board, static_cast<int>(cell * frames), 150);
    if (picture.pixels.empty())
        GTEST_SKIP() << "no GL here";
    ASSERT_TRUE(picture.save("skeleton-strip"));

    const auto cellArea = [&](int frame) { return Rect{{cell * static_cast<float>(frame), 0}, {cell, 150}}; };
    for (int frame = 0; frame < frames; ++frame) {
        const Rect box = figures[frame]->getBoundingBox();
        EXPECT_GT(picture.inked(box), box.size.width * box.size.height / 3) << "frame " << frame;
        // The bounds grow by one pixel on each side to allow for edges that fall between pixels.
        // If the whole cell holds more ink than this area, something was drawn outside the bounds.
        const Rect edged{box.origin - Vec2(1, 1), {box.size.width + 2, box.size.height + 2}};
        EXPECT_EQ(picture.inked(cellArea(frame)), picture.inked(edged))
            << "nothing outside the bounds, frame " << frame;
    }
    EXPECT_NE(picture.cut(cellArea(0)), picture.cut(cellArea(2))) << "the arm swings";
    // The last figure stands at x = 700 + 70 = 770, and the patch runs from 795 to 815 at heights
    // 70 to 80. That is 200 pixels, of which more than half have to be inked.
    EXPECT_GT(picture.inked({{cell * 5 + cell / 2 + 25, 70}, {20, 10}}), 100) << "the last one faces right";
    // Flips y as inked() does, but does not check the range, so the point has to lie in the
    // picture.
    const auto pixelAt = [&](float x, float y) {
        return picture.pixels[static_cast<std::size_t>(picture.height - 1 - static_cast<int>(y)) * picture.width +
                              static_cast<int>(x)];
    };
    // The same spot on two figures, 8 to the right of their middle and 115 up: x = 498 on the
    // plain one and 638 on the red one. A red tint takes the green away, so a green above 150 has
    // to drop below 10.
    const Color plainHead = pixelAt(cell * 3 + cell / 2 + 8, 115);
    const Color tintedHead = pixelAt(cell * 4 + cell / 2 + 8, 115);
    EXPECT_GT(plainHead.g, 150);
    EXPECT_GT(tintedHead.r, 200);
    EXPECT_LT(tintedHead.g, 10) << "the tint reaches every slot";
}

TEST(EnginePicture, WidgetsTextsAndAMovingSkeletonTogether)
{
    FontLibrary::getInstance().readTable((test::sourceFolder() / "assets/fonts.plist").string());
    constexpr int width = 750;
    constexpr int height = 900;
    constexpr std::string_view condensed = "fonts/EncodeSansNormal-600-SemiBold.ttf";
    const auto screen = make<ColorLayer>(Color::hex(0x1b1726), Size(width, height));

    const auto panel = make<Panel>();
    panel->setBackgroundColor(Color::hex(0x2a2438));
    panel->setContentSize({width - 20, height - 20});
    panel->setPosition(10, 10);
    screen->addChild(panel);

    const auto title = make<Text>("Corner Kings", condensed, 44);
    title->setTextColor(Color::hex(0xffc53d));
    title->setOutline(Color::hex(0x14101c), 3);
    title->setPosition(static_cast<float>(width) / 2 - 10, height - 60);
    panel->addChild(title);

    const auto street = make<ColorLayer>(Color::hex(0x372f4a), Size(width - 40, 150));
    street->setPosition(10, height - 260);
    panel->addChild(street);
    const auto data = SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                                         test::fixture("skeleton/fighter.atlas").string());
    ASSERT_TRUE(data);
    data->setMix("Attack", "Idle", 0.2f);
    // Kept so that the figures can be updated below and measured after the drawing.
    std::vector<Ref<Skeleton>> gang;
    for (int i = 0; i < 4; ++i) {
        const auto fighter = make<Skeleton>(data.get());
        fighter->setPosition(static_cast<float>(90 + 170 * i), 10);
        fighter->setAnimation(i == 3 ? "Move" : "Attack", i == 3);
        fighter->addAnimation("Idle", true);
        fighter->setRootScaleX(i == 3 ? -1 : 1);
        street->addChild(fighter);
        gang.push_back(fighter);
    }
    // Twenty small steps in place of one jump. The step grows with the index, so the four reach
    // 0.24, 0.48, 0.72 and 0.96 and stand in different poses.
    for (int frame = 0; frame < 20; ++frame)
        for (std::size_t i = 0; i < gang.size(); ++i)
            gang[i]->update(0.012f * static_cast<float>(i + 1));

    // In the panel's coordinates the eight lines run from 590 down to 590 - 7 * 48 = 254, between
    // the street, which starts at 640, and the buttons at 60.
    float y = height - 310;
    // Collects the title, the lines and the button captions, so that one loop can check them
    // although their parents differ.
    std::vector<Ref<Text>> texts{title};
    for (const auto& line : lines) {
        const auto text = make<Text>(line.text, line.font, 26);
        text->setTextColor(Color::hex(0xf6efe2));
        text->setAnchorPoint({0, 0.5f});
        text->setPosition(20, y);
        panel->addChild(text);
        texts.push_back(text);
        y -= 48;
    }

    const std::string picture = test::fixture("button.png").string();
    const struct {
        std::string_view caption;
        std::uint32_t colour;
    } buttons[] = {{"Sets", 0x4c7dff}, {"Rebirth", 0xa96bff}, {"Hire", 0x46c46e}};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const auto button = make<Button>(picture);
        button->setColor(Color::hex(buttons[i].colour));
        // Without this the button's colour would tint its caption as well.
        button->setCascadeColorEnabled(false);
        button->setPosition(130 + 235 * static_cast<float>(i), 60);
        const auto caption = make<Text>(buttons[i].caption, condensed, 30);
        caption->setOutline(Color::hex(0x14101c), 3);
        caption->setPosition(100, 36);
        button->addChild(caption);
        panel->addChild(button);
        texts.push_back(caption);
    }

    const Picture shot(*screen, width, height);
    if (shot.pixels.empty())
        GTEST_SKIP() << "no GL here";
    ASSERT_TRUE(shot.save("engine-showcase"));
    for (const auto& text : texts) {
        // The captions are children of buttons and the panel itself is moved by 10, so a box has
        // to be taken to world coordinates before it matches pixels.
        const Rect box = text->getTransformToWorld() * Rect{{}, text->getContentSize()};
        EXPECT_GT(shot.inked(box), box.size.width * box.size.height / 20) << text->getString();
    }
    // The bounding box is in the coordinates of the parent, so it is the parent's transform that
    // takes it to the picture.
    for (const auto& fighter : gang)
        EXPECT_GT(shot.inked(fighter->getParent()->getTransformToWorld() * fighter->getBoundingBox()), 1000);
}

TEST(EnginePicture, ARegionPackedTurnedDrawsAsTheUprightOne)
{
    // Draws the same pose with a given atlas, so that the atlas is all that differs between two
    // pictures.
    const auto draw = [](std::string_view atlas) {
        const auto data =
            SkeletonData::load(test::fixture("skeleton/fighter.json").string(), test::fixture(atlas).string());
        // ASSERT_TRUE cannot be used here, as it returns without a value and this lambda returns a
        // Picture.
        EXPECT_TRUE(data);
        const auto board = make<Node>();
        const auto figure = make<Skeleton>(data.get());
        figure->setPosition(80, 10);
        figure->setAnimation("Attack", false);
        figure->update(0.1f);
        board->addChild(figure);
        return Picture(*board, 160, 140);
    };
    const Picture upright = draw("skeleton/fighter.atlas");
    const Picture turned = draw("skeleton/fighter-turned.atlas");
    if (upright.pixels.empty())
        GTEST_SKIP() << "no GL here";
    const Rect arm{{20, 60}, {70, 40}};
    // Two blank pictures would match perfectly, so first make sure that the arm is there at all.
    ASSERT_GT(upright.inked(arm), 300);
    int different = 0;
    for (std::size_t i = 0; i < upright.pixels.size(); ++i) {
        const Color a = upright.pixels[i];
        const Color b = turned.pixels[i];
        // The comparison adds 1 for a pixel whose channels differ by more than 24 in total. Both
        // pictures have the same size, so one index serves for both.
        different += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    }
    // Allows for slight differences in sampling: fewer than 20 of the 160 * 140 = 22400 pixels.
    EXPECT_LT(different, 20);
}

TEST(EnginePicture, OnASharperScreenTextIsDrawnInTheSamePlace)
{
    FontLibrary::getInstance().readTable((test::sourceFolder() / "assets/fonts.plist").string());
    const auto board = make<Node>();
    const auto text = make<Text>("Gold 골드 ทอง", "fonts/GodoM.ttf", 20);
    text->setOutline(colors::black, 2);
    text->setContentSize({180, 60});
    text->setAlignment(HorizontalAlignment::Center, VerticalAlignment::Bottom);
    text->setAnchorPoint({0, 0});
    text->setPosition(10, 10);
    board->addChild(text);

    const Picture plain(*board, 200, 80);
    // The same 200 by 80 points, now with two pixels to a point in each direction.
    const Picture sharp(*board, 400, 160, 2);
    if (plain.pixels.empty())
        GTEST_SKIP() << "no GL here";
    const Rect ink = plain.inkBounds();
    const Rect sharpInk = sharp.inkBounds();
    ASSERT_GT(ink.size.width, 80);
    // Each edge of the ink has to lie at twice its plain position, give or take 3 pixels: ink that
    // starts at 20 may start between 37 and 43.
    EXPECT_NEAR(sharpInk.left(), ink.left() * 2, 3);
    EXPECT_NEAR(sharpInk.right(), ink.right() * 2, 3);
    EXPECT_NEAR(sharpInk.bottom(), ink.bottom() * 2, 3);
    EXPECT_NEAR(sharpInk.top(), ink.top() * 2, 3);
    EXPECT_GT(sharp.inked(sharpInk), plain.inked(ink) * 3) << "drawn with four times the pixels, not stretched thin";
}

TEST(EnginePicture, NothingOutsideTheViewIsDrawn)
{
    const auto data = SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                                         test::fixture("skeleton/fighter.atlas").string());
    ASSERT_TRUE(data);
    // Draws a figure and a text at a place and returns the number of quads in that frame, or -1
    // without GL. The statistics are read after Picture has finished its frame and before another
    // one is drawn.
    const auto quadsFor = [&](Vec2 at) {
        const auto board = make<Node>();
        const auto figure = make<Skeleton>(data.get());
        figure->setPosition(at);
        figure->setAnimation("Attack", false);
        figure->update(0.3f);
        board->addChild(figure);
        const auto text = make<Text>("Gold", "SystemFont", 20);
        // The text moves along with the figure, 130 above it, so both are in the 200 by 200 view
        // or both are out of it.
        text->setPosition(at + Vec2(0, 130));
        board->addChild(text);
        const Picture picture(*board, 200, 200);
        return picture.pixels.empty() ? -1 : Renderer::getInstance()->getStatistics().quads;
    };
    const int inside = quadsFor({100, 20});
    if (inside < 0)
        GTEST_SKIP() << "no GL here";
    EXPECT_EQ(inside, 4 + 4) << "four slots, the flash among them, and four letters";
    // Left of the view, then above it. The count itself has to be 0, so it is not enough that the
    // target clips what lies outside.
    EXPECT_EQ(quadsFor({-300, 20}), 0);
    EXPECT_EQ(quadsFor({100, 400}), 0);
}
