#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Text.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Color background{28, 30, 40};

/// A picture of a node and its children, drawn off screen with one pixel to a point. Rows from the top.
struct Picture {
    int width;
    int height;
    std::vector<Color> pixels;

    Picture(Node& node, int width, int height) : width(width), height(height)
    {
        if (!surface::ensureContext())
            return;
        const OffscreenTarget target(width, height);
        if (!target.isComplete())
            return;
        Renderer& renderer = *Renderer::getInstance();
        renderer.pushTarget({target.framebuffer(), width, height, {}, true}, background);
        node.visit(renderer, {}, colors::white);
        renderer.popTarget();
        renderer.finishFrame();
        pixels = target.readPixels();
        for (Color& pixel : pixels)
            pixel.a = 255;
    }

    bool save(std::string_view name) const { return writePng(test::screenFile(name), width, height, pixels); }

    /// How many pixels of a rectangle, given with y up, differ clearly from the background.
    int inked(const Rect& area) const
    {
        int count = 0;
        for (int y = std::max(0, int(area.bottom())); y < std::min(height, int(area.top())); ++y) {
            for (int x = std::max(0, int(area.left())); x < std::min(width, int(area.right())); ++x) {
                const Color pixel = pixels[static_cast<std::size_t>(height - 1 - y) * width + x];
                if (std::abs(pixel.r - background.r) + std::abs(pixel.g - background.g) +
                        std::abs(pixel.b - background.b) >
                    90)
                    ++count;
            }
        }
        return count;
    }

    /// The picture of a rectangle, to compare two parts.
    std::vector<Color> cut(const Rect& area) const
    {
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
    const struct {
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
    constexpr float lineHeight = 52;
    constexpr int width = 750;
    constexpr int height = 720;
    const auto board = make<Node>();
    std::vector<Ref<Text>> shown;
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

    const auto boxed = make<Text>("Wrapped and centred in a box of its own, 보스 and ボス too", "SystemFont", 24);
    boxed->setWrapping(true);
    boxed->setContentSize({300, 100});
    boxed->setAlignment(HorizontalAlignment::Center, VerticalAlignment::Center);
    boxed->setAnchorPoint({0, 0});
    boxed->setPosition(20, 20);
    board->addChild(boxed);

    const auto squeezed = make<Text>("This line is far too long for its little box", "SystemFont", 24);
    squeezed->setContentSize({300, 40});
    squeezed->setAlignment(HorizontalAlignment::Right);
    squeezed->setAnchorPoint({0, 0});
    squeezed->setPosition(400, 70);
    board->addChild(squeezed);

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
        EXPECT_GT(picture.inked(box), box.size.width * box.size.height / 20) << text->getString();
        EXPECT_EQ(picture.inked({{box.right() + 2, box.bottom()}, {width - box.right() - 2, box.size.height}}), 0)
            << "nothing drawn beyond the text's needed size: " << text->getString();
    }
    const Rect squeezedBox = squeezed->getBoundingBox();
    EXPECT_GT(picture.inked(squeezedBox), 200);
    EXPECT_EQ(picture.inked({{squeezedBox.right() + 1, squeezedBox.bottom()}, {width - squeezedBox.right() - 1, 40}}),
              0)
        << "a line too long for its box is drawn smaller, not past it";
    const Rect boxedBox = boxed->getBoundingBox();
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
        figure->setPosition(cell * frame + cell / 2, 15);
        figure->setAnimation("Attack", false);
        figure->addAnimation("Idle", true);
        figure->update(0.12f * frame);
        if (frame == frames - 1)
            figure->setRootScaleX(-1);
        board->addChild(figure);
        figures.push_back(figure);
    }
    const Picture picture(*board, static_cast<int>(cell * frames), 150);
    if (picture.pixels.empty())
        GTEST_SKIP() << "no GL here";
    ASSERT_TRUE(picture.save("skeleton-strip"));

    const auto cellArea = [&](int frame) { return Rect{{cell * frame, 0}, {cell, 150}}; };
    for (int frame = 0; frame < frames; ++frame) {
        const Rect box = figures[frame]->getBoundingBox();
        EXPECT_GT(picture.inked(box), box.size.width * box.size.height / 3) << "frame " << frame;
        const Rect edged{box.origin - Vec2(1, 1), {box.size.width + 2, box.size.height + 2}};
        EXPECT_EQ(picture.inked(cellArea(frame)), picture.inked(edged))
            << "nothing outside the bounds, frame " << frame;
    }
    EXPECT_NE(picture.cut(cellArea(0)), picture.cut(cellArea(2))) << "the arm swings";
    EXPECT_GT(picture.inked({{cell * 5 + cell / 2 + 25, 70}, {20, 10}}), 100) << "the last one faces right";
}
