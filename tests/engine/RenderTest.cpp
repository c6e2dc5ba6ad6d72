/*
 * Checks the engine's drawing on a real OpenGL ES context by building small node trees and looking
 * at what comes out. Most checks draw a tree into an off-screen picture and compare single pixels,
 * while those about batching draw the director's scene and compare the renderer's counts of calls
 * and quads. The director, the renderer, the caches and the missing-picture handler are shared by
 * the whole process, so the fixtures reset the director around each test and a test undoes the
 * other settings it changes. The asset tests build on the same fixture and first write their own
 * sheet, index and maps to a temporary folder.
 */
#include "engine/files/Files.h"
#include "engine/render/Gradient.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Surface.h"
#include "engine/render/TileMap.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "tests/support/TestPaths.h"

#include <GLES2/gl2.h>
#include <fstream>
#include <gmock/gmock.h>
#include <optional>

using namespace engine;
using namespace std::literals;

namespace {

constexpr Color red{255, 0, 0};
constexpr Color blue{0, 0, 255};

/// A texture filled by a function of the pixel, counted from the top left.
Ref<Texture> paint(int width, int height, const std::function<Color(int x, int y)>& colorAt)
{
    // The colours are appended row by row with x running fastest, so the pixel (x, y) lands at y *
    // width + x, top row first. They are premultiplied here, so a half-clear colour from `colorAt`
    // needs no preparation by the caller.
    auto texture = make<Texture>(width, height);
    std::vector<Color> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(colorAt(x, y).premultiplied());
    texture->setPixels(0, 0, width, height, pixels);
    return texture;
}

// The side of 4 is what the scales in the tests build on: a scale of 10 makes a picture 40 points
// wide, a scale of 20 one of 80.
Ref<Texture> solid(Color color)
{
    return paint(4, 4, [color](int, int) { return color; });
}

/// Draws nodes into a small picture and reads it back; (x, y) count from the bottom left, as the scene does.
class Canvas {
public:
    // Clearing at once makes every pixel that no test draws on compare equal to a clear colour.
    Canvas(int width, int height) : width(width), height(height), picture(make<RenderTexture>(width, height))
    {
        picture->clear();
    }

    // Drawing does not clear the picture first, so several calls add up. `pixels` is a snapshot
    // taken here: whoever draws into `picture` by another way must read it back again before
    // calling `at`.
    void draw(Node* node)
    {
        picture->drawNode(node);
        pixels = picture->readPixels();
    }
    // The rows read back start at the top, so y is turned over: in a picture 8 high, y = 1 reads
    // row 6. `vector::at` throws before the first `draw`, when there are no pixels, but an x of
    // `width` or more would quietly read from the next row up in memory, so x must stay below
    // `width`.
    Color at(int x, int y) const { return pixels.at(static_cast<std::size_t>(height - 1 - y) * width + x); }

    int width;
    int height;
    Ref<RenderTexture> picture;
    std::vector<Color> pixels;
};

// Gives each test a fresh scene of 200 x 200 points running in the director, and helpers to fill
// it and count what a frame took.
class RenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The context comes first, since textures and pictures need one. A fatal failure in
        // `SetUp` keeps the test body from running without it.
        ASSERT_TRUE(surface::ensureContext());
        Director::getInstance()->reset();
        // Frame and design size are equal, so one point is one pixel and touch positions, node
        // positions and pixels can be compared directly.
        Director::getInstance()->setFrameSize({200, 200});
        Director::getInstance()->setDesignSize({200, 200}, ResolutionPolicy::ShowAll);
        scene = make<Scene>();
        Director::getInstance()->replaceScene(scene);
        Director::getInstance()->step(0);
    }
    void TearDown() override
    {
        // The renderer outlives the test, so the setting that the counting tests switch off is put
        // back here, even when a test ends early at a failed assertion.
        Director::getInstance()->reset();
        Renderer::getInstance()->setKeepsFrame(true);
    }

    // Places the picture by its centre, which is where a sprite's anchor lies unless set
    // otherwise: a 4 x 4 texture at scale 5 and {100, 100} spans 90 to 110. Tests that count from
    // a corner set the anchor to {0, 0} themselves. The parent holds the node, so the result may
    // be dropped.
    static Ref<Sprite> sprite(Texture* texture, Vec2 at, Node* parent)
    {
        auto node = make<Sprite>(texture);
        node->setPosition(at);
        parent->addChild(node);
        return node;
    }

    // The statistics are read straight after drawing, so they are those of this frame.
    static DrawStatistics drawFrame()
    {
        Director::getInstance()->draw();
        return Renderer::getInstance()->getStatistics();
    }

    Ref<Scene> scene;
};

// Each case fills an empty layer, draws one frame and compares the number of batches and of quads.
// Quads that are left out count in neither, which is how hidden, clear and off-screen pictures
// show up here.
TEST_F(RenderTest, QuadsShareDrawCallsUntilTheMaterialChanges)
{
    // Five textures, one more than a batch takes. The cases pick them by index: 0 red, 1 blue, 2
    // green, 3 white, 4 yellow.
    const std::vector<Ref<Texture>> textures{solid(red), solid(blue), solid(colors::green), solid(colors::white),
                                             solid(colors::yellow)};
    struct Case {
        const char* name;
        std::function<void(Node* layer)> arrange;
        int drawCalls;
        int quads;
    };
    const std::vector<Case> cases{
        {"one sheet, turned and tinted",
         [&](Node* layer) {
             // Position, rotation and opacity differ from quad to quad but leave the material
             // alone, hence one call. The first has an opacity of 0 and is still counted among the
             // 100.
             for (int i = 0; i < 100; ++i) {
                 auto s = sprite(textures[0], {i, i}, layer);
                 s->setRotation(static_cast<float>(i));
                 s->setOpacity(i);
             }
         },
         1, 100},
        {"large pictures of two textures apart from each other take a call a texture, in any order",
         [&](Node* layer) {
             // Each is 40 points wide in a grid 50 apart, so none touches another. That makes it
             // harmless to draw all the red ones before all the blue ones: two calls, although the
             // textures alternate.
             for (int i = 0; i < 8; ++i)
                 sprite(textures[i % 2], {25 + i % 4 * 50, 25 + i / 4 * 50}, layer)->setScale(10);
         },
         2, 8},
        {"overlapping large see-through pictures keep their order",
         [&](Node* layer) {
             // Red, blue, red in the same place. Blending depends on the order, so the two red
             // ones may not be brought together and each takes a call.
             for (int i = 0; i < 3; ++i) {
                 auto s = sprite(textures[i % 2], {100, 100}, layer);
                 s->setScale(10);
                 s->setOpacity(200);
             }
         },
         3, 3},
        {"pictures wholly beneath a later opaque one are left out",
         [&](Node* layer) {
             // The last picture is 80 points wide and spans 60 to 140. The first spans 90 to 110
             // and the second 68 to 72 by 128 to 132, so both lie wholly inside it and only one
             // quad is left.
             sprite(textures[0], {100, 100}, layer)->setScale(5);
             sprite(textures[2], {70, 130}, layer);
             sprite(textures[1], {100, 100}, layer)->setScale(20);
         },
         1, 1},
        {"an opaque one hides what came before it, not what comes after it in the batch or in later ones",
         [&](Node* layer) {
             // Only this first red picture goes: the blue one after it spans 60 to 140 and hides
             // it. The green, the additive red and the white come later and stay, which with the
             // blue makes four.
             sprite(textures[0], {100, 100}, layer)->setScale(5);
             sprite(textures[1], {100, 100}, layer)->setScale(20);
             sprite(textures[2], {100, 100}, layer)->setScale(5);
             sprite(textures[0], {110, 100}, layer)->setBlend(blends::additive);
             sprite(textures[3], {90, 100}, layer)->setScale(5);
         },
         4, 4},
        {"but not beneath a see-through one, nor where they reach beyond it",
         [&](Node* layer) {
             // Two near misses. The blue picture covers the red one but at an opacity of 254, so
             // some of the red still shows. The white one is opaque but spans 20 to 100, while the
             // red one reaches to 110.
             sprite(textures[0], {100, 100}, layer)->setScale(5);
             auto faint = sprite(textures[1], {100, 100}, layer);
             faint->setScale(20);
             faint->setOpacity(254);
             sprite(textures[3], {60, 100}, layer)->setScale(20);
         },
         3, 3},
        {"four textures mix in one batch",
         [&](Node* layer) {
             // Small pictures may mix textures within a batch, so the order stays as it is and the
             // overlaps come out right without any sorting.
             for (int i = 0; i < 40; ++i)
                 sprite(textures[i % 4], {i, i}, layer);
         },
         1, 40},
        {"a fifth texture starts another",
         [&](Node* layer) {
             // The first four textures fill one batch and the fifth opens a second. All five are
             // opaque and stacked in one place, yet all five count: pictures this small do not
             // hide each other.
             for (int i = 0; i < 5; ++i)
                 sprite(textures[i], {50, 50}, layer);
         },
         2, 5},
        {"a blend mode breaks the batch",
         [&](Node* layer) {
             // One texture throughout, so the blend mode alone splits them. The third cannot join
             // the first, as the additive one between them has to be blended in its turn.
             sprite(textures[0], {50, 50}, layer);
             sprite(textures[0], {50, 50}, layer)->setBlend(blends::additive);
             sprite(textures[0], {50, 50}, layer);
         },
         3, 3},
        {"a large picture that samples only clear texels is left out, unless its blending clears what is beneath",
         [&](Node* layer) {
             auto clear = solid(colors::clear);
             // Half clear: the right half of the picture is red.
             auto half = paint(8, 8, [](int x, int) { return x < 4 ? colors::clear : red; });
             sprite(clear, {100, 100}, layer)->setScale(20);
             // With One and Zero the source replaces what is beneath, so even a clear texel
             // changes the result and such a quad has to be drawn.
             for (const Blend blend : {blends::erase, Blend{BlendFactor::One, BlendFactor::Zero}}) {
                 auto s = sprite(clear, {100, 100}, layer);
                 s->setScale(20);
                 s->setBlend(blend);
             }
             // Only half of its texels are clear, so it still has something to show and must not
             // be left out.
             sprite(half, {100, 100}, layer)->setScale(20);
             // Too small to be looked up.
             sprite(clear, {10, 10}, layer);
         },
         3, 3},
        {"what is off screen is not drawn",
         [&](Node* layer) {
             // Only the first touches the screen of 200 x 200. The second lies 48 points beyond
             // the left edge and the third 58 above the top.
             sprite(textures[0], {50, 50}, layer);
             sprite(textures[0], {-50, 50}, layer);
             sprite(textures[0], {50, 260}, layer);
         },
         1, 1},
        {"drawing into a picture between frames is no part of the next",
         [&](Node* layer) {
             // Draws while the layer is being arranged, before the frame. Its quad belongs to the
             // picture's own drawing, so the frame counts only the red sprite.
             Canvas between(8, 8);
             between.draw(make<Sprite>(textures[1]));
             sprite(textures[0], {50, 50}, layer);
         },
         1, 1},
    };
    // Batches as they reach the GPU when the window is drawn whole.
    Renderer::getInstance()->setKeepsFrame(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = make<Node>();
        scene->addChild(layer);
        c.arrange(layer);
        const DrawStatistics drawn = drawFrame();
        EXPECT_EQ(drawn.drawCalls, c.drawCalls);
        EXPECT_EQ(drawn.quads, c.quads);
        // Without this the next case would be drawn on top of this one and its counts would
        // include both.
        layer->removeFromParent();
    }
}

// Leaving out hidden quads relies on knowing that a texture is opaque. That knowledge has to
// change when the pixels do, and must be right again after a new upload.
TEST_F(RenderTest, APictureMadeSeeThroughNoLongerHidesWhatIsBeneathIt)
{
    Renderer::getInstance()->setKeepsFrame(false);
    auto beneath = solid(red);
    auto cover = solid(blue);
    sprite(beneath, {100, 100}, scene)->setScale(5);
    sprite(cover, {100, 100}, scene)->setScale(20);
    // The blue cover spans 60 to 140 and the red picture 90 to 110, so only the cover is drawn.
    EXPECT_EQ(drawFrame().quads, 1);
    // One colour for each of the 4 x 4 texels, premultiplied as `paint` does it. The area given to
    // `setPixels` below must match this count.
    std::vector<Color> faint(16, blue.withAlpha(128).premultiplied());
    cover->setPixels(0, 0, 4, 4, faint);
    EXPECT_EQ(drawFrame().quads, 2);
    // Uploaded again from its new pixels, as a new context does.
    surface::useCurrentContext();
    EXPECT_EQ(drawFrame().quads, 2);
}

// Grouping pictures by texture saves calls but may not change which of two overlapping ones lies
// on top.
TEST_F(RenderTest, PicturesDrawnInRunsOfOneTextureShowWhatWasDrawnLastWhereTheyOverlap)
{
    Canvas canvas(100, 50);
    auto root = make<Node>();
    // Pictures 40 points wide along a row, each overlapping the one before it but one, of two textures.
    const Ref<Texture> redPicture = solid(red);
    const Ref<Texture> bluePicture = solid(blue);
    // In drawing order the spans are red 0 to 40, blue 60 to 100, red 40 to 80, blue 10 to 50. The
    // second red one may join the first only if the blue one before it is not pushed over it.
    const std::pair<Texture*, float> row[] = {{redPicture, 20}, {bluePicture, 80}, {redPicture, 60}, {bluePicture, 30}};
    for (const auto& [picture, x] : row)
        sprite(picture, {x, 25}, root)->setScale(10);

    canvas.draw(root);
    // At 70 the third picture lies over the second, so it is red; drawing all the red ones and
    // then all the blue ones would make it blue. At 20 and 45 the last blue picture lies over red
    // ones.
    const std::pair<int, Color> expected[] = {{5, red}, {20, blue}, {45, blue}, {55, red}, {70, red}, {90, blue}};
    for (const auto& [x, colour] : expected)
        EXPECT_EQ(canvas.at(x, 25), colour) << "at " << x;
}

// A large picture with clear texels must not count as a cover. If it did, the red square beneath
// the frame would be left out and the middle would come out empty.
TEST_F(RenderTest, APictureShowsThroughTheSeeThroughPartsOfOneDrawnOverIt)
{
    Canvas canvas(200, 100);
    auto root = make<Node>();
    // A red picture beneath an opaque frame with a clear middle, and a blue one beneath an opaque square.
    sprite(solid(red), {50, 50}, root)->setScale(5);
    const Ref<Texture> frame =
        paint(10, 10, [](int x, int y) { return x >= 3 && x < 7 && y >= 3 && y < 7 ? colors::clear : colors::green; });
    // At scale 10 the frame fills 0 to 100 and its clear texels, 3 to 6, leave a hole from 30 to
    // 70. The red square spans 40 to 60 and so lies within the hole.
    sprite(frame, {50, 50}, root)->setScale(10);
    sprite(solid(blue), {150, 50}, root)->setScale(10);
    sprite(solid(colors::yellow), {150, 50}, root)->setScale(17);

    canvas.draw(root);
    const std::pair<Vec2, Color> expected[] = {
        {{50, 50}, red}, {{5, 50}, colors::green}, {{50, 95}, colors::green}, {{150, 50}, colors::yellow}};
    for (const auto& [at, colour] : expected)
        EXPECT_EQ(canvas.at(static_cast<int>(at.x), static_cast<int>(at.y)), colour) << at.x << "," << at.y;
}

// A quad that is partly covered across its whole width may be shortened to the rows still visible.
// The test checks both the shortened quad and that its texture coordinates were cut to match, by
// comparing pixels.
TEST_F(RenderTest, ALayerHalfHiddenByLaterOpaqueOnesIsCutBackAndShowsTheSamePixels)
{
    // A stretched picture of many colours over the whole canvas, as a street's far layer is drawn.
    const Ref<Texture> far = paint(64, 32, [](int x, int y) {
        // Neighbouring texels differ in colour, so a picture that was shifted or squeezed by the
        // cutting would show as differing pixels.
        return Color{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 8),
                     static_cast<std::uint8_t>(x ^ y)};
    });
    const auto farLayer = [&](Node* parent) {
        auto s = sprite(far, {100, 50}, parent);
        // 64 x 32 texels times 3.125 make 200 x 100, the whole canvas.
        s->setScale(200.0f / 64, 100.0f / 32);
        return s;
    };
    // Points a pixel each. The far layer's pixels with nothing over it, and the pixels its quad covers as drawn.
    Canvas alone(200, 100);
    // With no cover in the tree the quad stays whole, which makes this the reference for the
    // uncovered pixels below.
    auto bare = make<Node>();
    farLayer(bare);
    alone.draw(bare);

    struct Case {
        const char* name;
        std::function<void(Node* root)> cover;
        /// The rows of the far layer still drawn, from the bottom, and whether it keeps its whole width.
        float bottom, top;
    };
    const std::vector<Case> cases{
        {"an opaque band across the top",
         [](Node* root) {
             // 40 points high around 80, so it takes the rows 60 to 100 and leaves 0 to 60.
             auto band = sprite(solid(colors::green), {100, 80}, root);
             band->setScale(200.0f / 4, 40.0f / 4);
         },
         0, 60},
        {"two opaque pieces side by side across the bottom, meeting on a pixel's centre, one mostly off the canvas",
         [](Node* root) {
             // The left piece spans -0.5 to 189.5 and the right one 189.5 to 389.5, both over the
             // rows 0 to 30. Neither is as wide as the canvas alone, so they must be taken
             // together, and the column whose centre they share at 189.5 must count as covered.
             auto left = sprite(solid(red), {94.5f, 15}, root);
             left->setScale(190.0f / 4, 30.0f / 4);
             auto right = sprite(solid(blue), {289.5f, 15}, root);
             right->setScale(200.0f / 4, 30.0f / 4);
         },
         30, 100},
        {"but not a see-through band, nor one that leaves a column open",
         [](Node* root) {
             // The band lets the far layer through, and the narrow piece spans 2 to 200, leaving
             // columns 0 and 1 open. Neither may cut anything, so the layer keeps all its rows.
             auto faint = sprite(solid(colors::green), {100, 80}, root);
             faint->setScale(200.0f / 4, 40.0f / 4);
             faint->setOpacity(200);
             auto narrow = sprite(solid(red), {101, 15}, root);
             narrow->setScale(198.0f / 4, 30.0f / 4);
         },
         0, 100},
    };
    Renderer& renderer = *Renderer::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(200, 100);
        auto root = make<Node>();
        farLayer(root);
        c.cover(root);
        // The covers alone on a clear canvas serve as a mask: alpha 255 where they hide the far
        // layer, 0 where they leave it free. `cover` builds new sprites each time it is called, so
        // both trees get their own.
        Canvas covers(200, 100);
        auto over = make<Node>();
        c.cover(over);
        covers.draw(over);
        // The far layer's quad as the GPU is handed it.
        std::optional<Quad> farQuad;
        // The far layer's quad is recognised by its texture. If no batch holds it, `farQuad` stays
        // empty and the assertion below stops the test before it is read.
        renderer.watchBatches([&](const BatchView& batch) {
            for (std::size_t quad = 0; quad < batch.quads.size(); ++quad)
                if (batch.textures[quad] == far.get())
                    farQuad = batch.quads[quad];
        });
        canvas.draw(root);
        // The watcher refers to `farQuad`, which ends with this round of the loop, so it has to be
        // taken off before anything else is drawn.
        renderer.watchBatches({});
        ASSERT_TRUE(farQuad.has_value());
        // Starting beyond any real position, the two close in on the lowest and highest corner,
        // whatever order the corners come in.
        float low = 1e9f;
        float high = -1e9f;
        for (const Vertex& corner : *farQuad) {
            low = std::min(low, corner.position.y);
            high = std::max(high, corner.position.y);
        }
        EXPECT_FLOAT_EQ(low, c.bottom);
        EXPECT_FLOAT_EQ(high, c.top);
        // Every pixel shows the far layer as drawn alone where nothing covers it, and the cover where it does.
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color cover = covers.at(x, y);
                const Color expected = cover.a == 255 ? cover : alone.at(x, y);
                // Pixels under a see-through cover are a blend of both layers, which neither
                // canvas holds, so they are not compared.
                if (cover.a == 255 || cover.a == 0)
                    differing += canvas.at(x, y) != expected;
            }
        EXPECT_EQ(differing, 0);
    }
}

// Four things meet here: a tint on a sprite, an opacity on the root, a colour layer that takes
// this opacity but does not hand it down, and a clip on that layer.
TEST_F(RenderTest, TintOpacityAndClippingReachThePixels)
{
    Canvas canvas(8, 8);
    auto root = make<Node>();
    auto box = make<ColorLayer>(colors::white, Size(4, 8));
    box->setClippingEnabled(true);
    root->addChild(box);
    auto wide = make<Sprite>(solid(colors::white));
    wide->setAnchorPoint({0, 0});
    // Makes the white 4 x 4 picture 8 wide and 4 high, so it reaches 4 points beyond the box to
    // the right and leaves the upper half of the box bare.
    wide->setScale(2, 1);
    wide->setColor(red);
    box->addChild(wide);
    root->setOpacity(128);

    canvas.draw(root);
    // The box takes its parent's opacity, premultiplied, but a colour layer passes none on to its children.
    const Color boxPixel = canvas.at(1, 6);
    EXPECT_NEAR(boxPixel.r, 128, 1);
    EXPECT_NEAR(boxPixel.a, 128, 1);
    EXPECT_EQ(canvas.at(1, 1), red);
    // The child is cut at the box's edge.
    EXPECT_EQ(canvas.at(6, 1), colors::clear);
}

TEST_F(RenderTest, AGradientRunsThroughItsStopsAndHoldsTheEndsOutToItsEdges)
{
    // Rows counted from the top of a box 100 high: a stop at 0.2 lies across row 20.
    const auto alphaAt = [](Canvas& canvas, int rowFromTop) { return canvas.at(1, 99 - rowFromTop).a; };
    // A stop is a place from 0 to 1 and an alpha from 0 to 1. In the second case the rows before
    // 20 hold 0.6 * 255 = 153, row 50 lies midway between the stops at 0.4 * 255 = 102, and the
    // rows from 80 on hold 0.2 * 255 = 51.
    const struct {
        std::vector<Gradient::Stop> stops;
        std::vector<std::pair<int, int>> rowsAndAlphas;
    } cases[] = {
        {{{0, 1}, {0.5f, 0.5f}, {1, 0}}, {{0, 254}, {25, 191}, {50, 128}, {75, 64}, {99, 1}}},
        {{{0.2f, 0.6f}, {0.8f, 0.2f}}, {{0, 153}, {19, 153}, {50, 102}, {81, 51}, {99, 51}}},
        {{{0, 0}, {1, 0}}, {{0, 0}, {50, 0}, {99, 0}}},
    };
    for (const auto& [stops, rowsAndAlphas] : cases) {
        Canvas canvas(4, 100);
        auto gradient = make<Gradient>();
        gradient->setContentSize({4, 100});
        gradient->setColor(red);
        gradient->setStops(stops);
        canvas.draw(gradient);
        for (const auto& [row, alpha] : rowsAndAlphas) {
            SCOPED_TRACE(row);
            EXPECT_NEAR(alphaAt(canvas, row), alpha, 1);
            // One colour throughout, premultiplied; every column alike.
            EXPECT_EQ(canvas.at(1, 99 - row).r, canvas.at(1, 99 - row).a);
            EXPECT_EQ(canvas.at(1, 99 - row).g, 0);
            EXPECT_EQ(canvas.at(3, 99 - row), canvas.at(0, 99 - row));
        }
    }
}

// A clip that is turned cannot be told by its bounding box. The box here is 10 x 10 around (10,
// 10), and after 45 degrees its corners lie about 7.07 away along the axes, so a point is inside
// when its distances in x and y add up to less than that.
TEST_F(RenderTest, ATurnedClipCutsAlongItsEdgesForPixelsAndTouches)
{
    auto root = make<Node>();
    auto diamond = make<Node>();
    diamond->setContentSize({10, 10});
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setPosition(10, 10);
    diamond->setRotation(45);
    diamond->setClippingEnabled(true);
    auto inside = make<ColorLayer>(red, Size(40, 40));
    // Reaches from -15 to 25 in the box's own space, far beyond its 10 x 10, so the edges seen are
    // those of the clip.
    inside->setPosition(-15, -15);
    diamond->addChild(inside);
    root->addChild(diamond);
    auto after = make<ColorLayer>(blue, Size(2, 2));
    root->addChild(after);

    Canvas canvas(20, 20);
    canvas.draw(root);
    // Measured at the pixel centres, (10, 15) is 0.5 + 5.5 = 6 away and inside, while (4, 4) and
    // (15, 15) are 5.5 + 5.5 = 11 away and outside.
    EXPECT_EQ(canvas.at(10, 10), red);
    EXPECT_EQ(canvas.at(10, 15), red);
    // Inside the turned box's bounds, but outside the box.
    EXPECT_EQ(canvas.at(4, 4), colors::clear);
    EXPECT_EQ(canvas.at(15, 15), colors::clear);
    // What comes after the clip is drawn whole.
    EXPECT_EQ(canvas.at(0, 0), blue);

    struct Target : ColorLayer {
        using ColorLayer::ColorLayer;
        int touches = 0;
        // Counts the touch and returns true, since the count is above zero once raised.
        bool onTouchBegan(const Touch&) override { return ++touches > 0; }
    };
    auto target = make<Target>(red, Size(40, 40));
    target->setTouchEnabled(true);
    target->setPosition(-15, -15);
    diamond->addChild(target);
    scene->addChild(root);
    // The first touch is 6 + 6 = 12 away from the middle and outside the clip, although the target
    // itself reaches there. The second is 2 away and inside, so just one arrives.
    Director::getInstance()->dispatchTouch(TouchPhase::Began, {4, 4});
    Director::getInstance()->dispatchTouch(TouchPhase::Began, {10, 12});
    EXPECT_EQ(target->touches, 1);
}

TEST_F(RenderTest, TheSurfaceIsClippedTheSameWay)
{
    // The surface keeps its bottom row first, unlike pictures; its clips must still land in the right place.
    auto box = make<ColorLayer>(colors::white, Size(8, 4));
    box->setPosition(0, 4);
    box->setClippingEnabled(true);
    auto inside = make<ColorLayer>(red, Size(16, 16));
    inside->setPosition(0, -4);
    box->addChild(inside);
    scene->addChild(box);
    Director::getInstance()->draw();
    std::array<Color, std::size_t{16} * 16> pixels{};
    glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // `glReadPixels` gives the bottom row first, so y is not turned over here as it is in
    // `Canvas::at`.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 16 + x]; };
    EXPECT_EQ(at(2, 2), colors::black);
    EXPECT_EQ(at(2, 5), red);
    EXPECT_EQ(at(10, 5), colors::black);
    EXPECT_EQ(at(2, 10), colors::black);
}

// The borders stay 2 points wide while the middle stretches from 2 texels to 16 points.
TEST_F(RenderTest, NineSliceBordersKeepTheirSize)
{
    // A 6 x 6 picture: a red border of 2 around a blue middle.
    auto texture = paint(6, 6, [](int x, int y) { return x < 2 || x > 3 || y < 2 || y > 3 ? red : blue; });
    auto frame = make<SpriteFrame>();
    frame->texture = texture;
    frame->rect = {{}, {6, 6}};
    frame->slice = {2, 2, 2, 2};
    auto stretched = make<Sprite>(frame.get());
    stretched->setAnchorPoint({0, 0});
    stretched->setContentSize({20, 20});

    Canvas canvas(20, 20);
    canvas.draw(stretched);
    // The points (6, 6) and (13, 13) tell slicing from plain stretching: stretched as a whole, the
    // borders would be 20 / 6 * 2 = 6.67 points wide and both points would be red.
    for (const auto& [x, y, expected] : std::vector<std::tuple<int, int, Color>>{
             {1, 10, red}, {18, 10, red}, {10, 1, red}, {10, 18, red}, {10, 10, blue}, {6, 6, blue}, {13, 13, blue}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(canvas.at(x, y), expected);
    }
}

TEST_F(RenderTest, ProgressShowsAStripOrASweepFromTwelveOClock)
{
    // Draws a new bar on a new canvas for each call, since a canvas keeps what was drawn on it
    // before. The four points lie within the quarters, away from the edges that the kinds cut
    // along.
    const auto drawn = [](ProgressSprite::Kind kind, float percent) {
        auto bar = make<ProgressSprite>(solid(colors::white).get());
        bar->setAnchorPoint({0, 0});
        bar->setContentSize({10, 10});
        bar->setKind(kind);
        bar->setPercent(percent);
        Canvas canvas(10, 10);
        canvas.draw(bar);
        std::string marks;
        // One mark per quarter: bottom left, bottom right, top left, top right.
        for (const auto& [x, y] : {std::pair{2, 2}, {7, 2}, {2, 7}, {7, 7}})
            marks += canvas.at(x, y).a > 0 ? '#' : '.';
        return marks;
    };
    using Kind = ProgressSprite::Kind;
    EXPECT_EQ(drawn(Kind::LeftToRight, 50), "#.#.");
    EXPECT_EQ(drawn(Kind::RightToLeft, 50), ".#.#");
    EXPECT_EQ(drawn(Kind::BottomToTop, 50), "##..");
    EXPECT_EQ(drawn(Kind::TopToBottom, 50), "..##");
    // A quarter turn clockwise from the top fills the top right only, and three quarters leave
    // just the top left open. The other direction starts with the top left.
    EXPECT_EQ(drawn(Kind::Clockwise, 25), "...#");
    EXPECT_EQ(drawn(Kind::Clockwise, 75), "##.#");
    EXPECT_EQ(drawn(Kind::Anticlockwise, 25), "..#.");
    EXPECT_EQ(drawn(Kind::LeftToRight, 0), "....");
}

// A picture must keep what it holds between drawings, accept a drawing outside a frame, such as
// from a touch, and lose alpha where something is erased.
TEST_F(RenderTest, RenderTextureKeepsItsPictureDrawsAtOnceAndErasesAlpha)
{
    struct Painter : Node {
        // Plain pointers, which keep nothing alive: the canvas and the brush in the test have to
        // last until the touch has been dispatched.
        RenderTexture* target = nullptr;
        Node* brush = nullptr;
        bool onTouchBegan(const Touch&) override
        {
            target->drawNode(brush);
            return true;
        }
    };
    Canvas canvas(8, 8);
    auto left = make<ColorLayer>(red, Size(4, 8));
    auto brush = make<ColorLayer>(blue, Size(4, 8));
    brush->setPosition(4, 0);
    canvas.draw(left);

    auto painter = make<Painter>();
    painter->setTouchEnabled(true);
    painter->target = canvas.picture;
    painter->brush = brush;
    scene->addChild(painter);
    Director::getInstance()->dispatchTouch(TouchPhase::Began, {1, 1});
    // The painter drew into the picture itself and not through `Canvas::draw`, so the snapshot is
    // out of date until it is read again.
    canvas.pixels = canvas.picture->readPixels();
    EXPECT_EQ(canvas.at(1, 1), red);
    EXPECT_EQ(canvas.at(6, 1), blue);

    auto eraser = make<Sprite>(solid(colors::white));
    eraser->setAnchorPoint({0, 0});
    // The eraser is 8 wide and 4 high, so it clears the lower half. The blue at (6, 6) lies above
    // it and has to remain.
    eraser->setScale(2, 1);
    eraser->setBlend(blends::erase);
    canvas.draw(eraser);
    EXPECT_EQ(canvas.at(1, 1), colors::clear);
    EXPECT_EQ(canvas.at(6, 6), blue);
}

// The marks differ in both directions, red along the bottom and blue down the right side, so a
// picture shown upside down or mirrored cannot pass.
TEST_F(RenderTest, ARenderTextureShowsItsPictureTheRightWayUp)
{
    Canvas drawnInto(8, 8);
    drawnInto.draw(make<ColorLayer>(red, Size(8, 2)));
    auto right = make<ColorLayer>(blue, Size(2, 8));
    right->setPosition(6, 0);
    drawnInto.draw(right);

    Canvas shown(8, 8);
    // The picture is itself a node and is drawn here into another picture. Its anchor goes to the
    // corner so that both cover the same pixels and can be compared one to one.
    drawnInto.picture->setAnchorPoint({0, 0});
    shown.draw(drawnInto.picture);
    EXPECT_EQ(shown.at(1, 0), red);
    EXPECT_EQ(shown.at(1, 6), colors::clear);
    EXPECT_EQ(shown.at(7, 6), blue);
    EXPECT_EQ(shown.pixels, drawnInto.pixels);

    // Shown large: a picture that was clear as it was made is not taken to be clear once drawn into.
    Canvas large(64, 64);
    // At scale 8 the red strip covers the rows 0 to 16 and the blue one the columns 48 to 64.
    drawnInto.picture->setScale(8);
    large.draw(drawnInto.picture);
    EXPECT_EQ(large.at(4, 4), red);
    EXPECT_EQ(large.at(60, 60), blue);
}

TEST_F(RenderTest, EachNodeDrawsWithItsOwnUniforms)
{
    // The white texture has an alpha of 1 throughout, so the output is the tint itself and any
    // mix-up of uniforms shows as a wrong colour.
    auto program = make<Program>("", R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_tint;
varying vec2 v_texCoord;
void main() { gl_FragColor = u_tint * texture2D(u_texture, v_texCoord).a; }
)");
    Canvas canvas(8, 4);
    auto root = make<Node>();
    for (const auto& [x, tint] : {std::pair{0, std::array<float, 4>{1, 0, 0, 1}}, {4, {0, 0, 1, 1}}}) {
        auto s = make<Sprite>(solid(colors::white));
        s->setAnchorPoint({0, 0});
        s->setPosition(static_cast<float>(x), 0);
        // Both states share one program but hold different values. If the two sprites were batched
        // together, one of them would come out in the other's tint.
        auto state = make<ProgramState>(program);
        state->setUniform("u_tint", tint);
        s->setProgramState(state);
        root->addChild(s);
    }
    canvas.draw(root);
    EXPECT_EQ(canvas.at(1, 1), red);
    EXPECT_EQ(canvas.at(6, 1), blue);

    // The cache's grey program weighs the channels as the eye does.
    auto grey = make<Sprite>(solid(red));
    grey->setAnchorPoint({0, 0});
    grey->setProgramState(make<ProgramState>(ProgramCache::getInstance()->find(ProgramCache::greySprite)));
    canvas.draw(grey);
    // Red counts for about 0.299 in the usual luma weights: 0.299 * 255 is about 76.
    EXPECT_NEAR(canvas.at(1, 1).r, 76, 1);
    EXPECT_EQ(canvas.at(1, 1).r, canvas.at(1, 1).b);
}

// What was queued before a custom command has to be on the target when it runs, and the renderer
// has to set its own GL state again afterwards.
TEST_F(RenderTest, ACustomCommandSeesWhatCameBeforeAndCannotSpoilWhatComesAfter)
{
    /// Reads a pixel of the target, then leaves the GL state in a mess, as a careless command would.
    struct Careless : Node {
        std::array<GLubyte, 4> seen{};
        void draw(Renderer& renderer, const Transform&, Color) override
        {
            // The command refers to the node through `this`, so the node must live until the
            // command has run; the test holds it in `careless` throughout.
            renderer.drawCustom([this] {
                // Reads the target that is bound at this moment, before the binding is changed
                // below. Red here shows that the layer queued earlier has been drawn already.
                glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, seen.data());
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(0, 0, 1, 1);
                glUseProgram(0);
                glDisable(GL_BLEND);
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 0, 1, 1);
            });
        }
    };
    // Within this test the name hides the function `paint` above. It draws the same scene with or
    // without a node between the background and the glass, so the two results should be equal.
    const auto paint = [](Node* between) {
        Canvas canvas(8, 8);
        auto root = make<Node>();
        root->addChild(make<ColorLayer>(red, Size(8, 8)));
        if (between)
            root->addChild(between);
        auto glass = make<ColorLayer>(Color{0, 0, 255, 128}, Size(4, 8));
        glass->setPosition(4, 0);
        root->addChild(glass);
        canvas.draw(root);
        return canvas;
    };
    auto careless = make<Careless>();
    const Canvas with = paint(careless);
    const Canvas without = paint(nullptr);
    EXPECT_EQ(Color(careless->seen[0], careless->seen[1], careless->seen[2], careless->seen[3]), red);
    EXPECT_EQ(with.pixels, without.pixels) << "the glass is drawn into the picture, blended, and whole";
    // Guards the comparison above: if the glass were missing from both pictures they would still
    // be equal.
    EXPECT_NE(without.at(6, 6), red);
}

// The texture is drawn once before the change, so it has been used in the old context and must be
// built up again to show in the new one.
TEST_F(RenderTest, ANewContextRestoresTexturesAndIsAnnounced)
{
    int announced = 0;
    // The observer refers to the local counter and is registered under `this`, so it is removed by
    // the same key before the test ends.
    NotificationCenter::getInstance()->addObserver(this, rendererRecreated, [&](const std::any&) { ++announced; });
    auto picture = solid(red);
    Canvas before(4, 4);
    before.draw(make<Sprite>(picture.get()).get());
    surface::useCurrentContext();
    // Already raised when the call returns, so the notice is sent at once and not with a later
    // frame.
    EXPECT_EQ(announced, 1);

    Canvas after(4, 4);
    auto s = make<Sprite>(picture.get());
    s->setAnchorPoint({0, 0});
    after.draw(s);
    EXPECT_EQ(after.at(1, 1), red);
    NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(RenderTest, SavesTheFrameAsAPictureOfTheFrameSize)
{
    test::TemporaryFolder folder;
    sprite(solid(red), {100, 100}, scene);
    const auto file = folder.path() / "frame.png";
    ASSERT_TRUE(Director::getInstance()->savePicture(file));

    // The size stands in the PNG header.
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with 8 bytes of signature and 8 of chunk length and type, then the width at 16
    // to 19 and the height at 20 to 23, highest byte first. The last two bytes of each are enough
    // for 200. If the file could not be read, the zeros here fail the check for 'P'.
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[18] << 8 | header[19], 200);
    EXPECT_EQ(header[22] << 8 | header[23], 200);
}

// Checks only that the picture is saved; what it shows is meant for the eye.
TEST_F(RenderTest, LeavesAPictureOfEverythingThatItDraws)
{
    scene->addChild(make<ColorLayer>(Color{40, 44, 52}));
    auto framed = paint(12, 12, [](int x, int y) {
        const bool border = x < 4 || x > 7 || y < 4 || y > 7;
        return border ? Color{230, 180, 60} : Color{70, 130, 200};
    });
    auto frame = make<SpriteFrame>();
    frame->texture = framed;
    frame->rect = {{}, {12, 12}};
    frame->slice = {4, 4, 4, 4};
    auto panel = make<Sprite>(frame.get());
    panel->setContentSize({120, 60});
    panel->setPosition(100, 160);
    scene->addChild(panel);

    auto ring = make<ProgressSprite>(solid(colors::green).get());
    ring->setContentSize({50, 50});
    ring->setKind(ProgressSprite::Kind::Clockwise);
    ring->setPercent(70);
    ring->setPosition(45, 80);
    scene->addChild(ring);

    auto window = make<ColorLayer>(Color{20, 20, 20}, Size(80, 60));
    window->setPosition(100, 50);
    window->setClippingEnabled(true);
    scene->addChild(window);
    for (int i = 0; i < 6; ++i) {
        auto turned = make<Sprite>(paint(16, 16, [i](int x, int) { return Color::hex(0xff4060u + i * 0x2010u * x); }));
        // The centres run from 10 to 10 + 5 * 14 = 80. The last one stands on the right edge of
        // the window, 80 wide, so the clip cuts through a turned picture.
        turned->setPosition(static_cast<float>(10 + i * 14), 30);
        turned->setRotation(static_cast<float>(i * 15));
        window->addChild(turned);
    }
    EXPECT_TRUE(Director::getInstance()->savePicture(test::screenFile("engine-drawing")));
}

/// Writes a small sheet, its index and a tile map into a folder of assets.
class AssetTest : public RenderTest {
protected:
    void SetUp() override
    {
        // Comes first, because the sheet below is drawn by the engine itself and needs the
        // context.
        RenderTest::SetUp();
        // A 4 x 2 picture: red on the left half, blue on the right.
        Canvas art(4, 2);
        art.draw(make<ColorLayer>(red, Size(2, 2)));
        auto right = make<ColorLayer>(blue, Size(2, 2));
        right->setPosition(2, 0);
        art.draw(right);
        const auto images = folder.path() / "images";
        std::filesystem::create_directories(images);
        ASSERT_TRUE(art.picture->saveToFile(images / "parts.png"));
        // Both frames are cut from the one picture by their x, y, width and height; only the blue
        // one carries a slice.
        write(images / "parts.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>texture</key><string>parts.png</string>
<key>frames</key><dict>
  <key>red_part</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
    <key>width</key><integer>2</integer><key>height</key><integer>2</integer></dict>
  <key>blue_part</key><dict><key>x</key><integer>2</integer><key>y</key><integer>0</integer>
    <key>width</key><integer>2</integer><key>height</key><integer>2</integer>
    <key>slice</key><array><integer>1</integer><integer>0</integer><integer>1</integer><integer>0</integer></array></dict>
</dict></dict></plist>)");
        // The index leads from the name of a frame to the sheet that holds it, so a frame can be
        // asked for without naming its sheet.
        write(images / "sheets.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>red_part</key><string>parts.plist</string>
<key>blue_part</key><string>parts.plist</string></dict></plist>)");
        // A street with two empty tiles and a road with none, of three tiles by two.
        for (const auto& [name, tiles] : {std::pair{"street.tmx", "1,0,2,\n2,2,0"}, {"road.tmx", "1,2,1,\n2,1,2"}})
            write(folder.path() / name, std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="3" height="2" tilewidth="2" tileheight="2">
 <tileset firstgid="1" name="parts" tilewidth="2" tileheight="2" tilecount="2" columns="2">
  <image source="images/parts.png" width="4" height="2"/>
 </tileset>
 <layer id="1" name="ground" width="3" height="2">
  <data encoding="csv">
)") + tiles + R"(
</data>
 </layer>
</map>)");
        files::setAssetFolder(folder.path());
        // The cache outlasts a test, so frames known from an earlier test's folder are dropped
        // before this one's are looked up.
        SpriteFrameCache::getInstance()->clear();
    }

    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the function returns. The view carries its length, so zero bytes in the text are
    // written too.
    static void write(const std::filesystem::path& file, std::string_view text) { std::ofstream(file) << text; }

    // googletest makes a new fixture object for each test, so each gets a folder of its own.
    test::TemporaryFolder folder;
};

TEST_F(AssetTest, FramesComeFromTheSheetThatTheIndexNames)
{
    std::vector<std::string> missing;
    setMissingHandler([&](const std::string& report) { missing.push_back(report); });
    SpriteFrame* part = SpriteFrameCache::getInstance()->get("blue_part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->rect, Rect({2, 0}, {2, 2}));
    EXPECT_EQ(part->slice, Insets(1, 0, 1, 0));
    // Frames of one sheet share one texture, so sprites made from them can share a batch.
    EXPECT_EQ(SpriteFrameCache::getInstance()->findFrame("red_part")->texture, part->texture);
    // A picture of its own is found as a file, but never by `findFrame`.
    EXPECT_EQ(SpriteFrameCache::getInstance()->findFrame("images/parts.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->get("images/parts.png")->getSize(), Size(4, 2));
    EXPECT_TRUE(missing.empty());
    // Unlike the `findFrame` above, which came back empty without a report, `get` reports the name
    // it could not find and returns null.
    EXPECT_EQ(SpriteFrameCache::getInstance()->get("no_such_part"), nullptr);
    EXPECT_THAT(missing, testing::ElementsAre("missing frame: no_such_part"));
    setMissingHandler(nullptr);

    Canvas canvas(2, 2);
    auto s = make<Sprite>("blue_part");
    s->setAnchorPoint({0, 0});
    canvas.draw(s);
    EXPECT_EQ(canvas.at(0, 0), blue);
}

TEST_F(AssetTest, MissingAndDamagedPicturesAreReportedAndDrawNothing)
{
    // A valid PNG signature and the start of a header that gives 4 x 4, followed by rubbish. The
    // `sv` suffix matters: as a plain string it would end at the first zero byte.
    write(folder.path() / "images" / "torn.png",
          "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x04 and then nothing"sv);
    write(folder.path() / "images" / "text.png", "not a picture at all");
    std::vector<std::string> missing;
    setMissingHandler([&](const std::string& report) { missing.push_back(report); });
    EXPECT_EQ(TextureCache::getInstance()->get("images/absent.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->get("images/text.png"), nullptr);
    Texture* torn = TextureCache::getInstance()->get("images/torn.png");
    ASSERT_NE(torn, nullptr);
    // The size can be had from the header alone, so a damaged picture still yields a texture,
    // while a file that is no PNG yields null.
    EXPECT_EQ(torn->getSize(), Size(4, 4));
    Canvas canvas(4, 4);
    auto s = make<Sprite>(torn);
    s->setAnchorPoint({0, 0});
    canvas.draw(s);
    EXPECT_EQ(canvas.at(1, 1), colors::clear);
    // The handler refers to the local list, so it is taken off before the list goes.
    setMissingHandler(nullptr);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing[0], "missing picture: images/absent.png");
    EXPECT_EQ(missing[1], "missing picture: images/text.png");
    EXPECT_THAT(missing[2], testing::EndsWith("images/torn.png"));
}

TEST_F(AssetTest, APictureDecodedAheadDrawsAsOneDecodedAtItsFirstDrawing)
{
    const auto images = folder.path() / "images";
    // Copies under their own names, so that each has its own entry in the cache and none was
    // loaded before.
    std::filesystem::copy_file(images / "parts.png", images / "ahead.png");
    std::filesystem::copy_file(images / "parts.png", images / "dropped.png");
    write(images / "torn_ahead.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x04 and then nothing"sv);
    std::vector<std::string> missing;
    setMissingHandler([&](const std::string& report) { missing.push_back(report); });
    TextureCache& cache = *TextureCache::getInstance();
    for (const char* file : {"images/ahead.png", "images/torn_ahead.png", "images/dropped.png"})
        cache.prefetch(file);
    // Let go before its drawing: the decoding that may be under way has nowhere to deliver.
    cache.remove("images/dropped.png");

    Canvas canvas(4, 2);
    auto ahead = make<Sprite>(cache.get("images/ahead.png"));
    ahead->setAnchorPoint({0, 0});
    canvas.draw(ahead);
    EXPECT_EQ(canvas.at(1, 1), red);
    EXPECT_EQ(canvas.at(3, 0), blue);
    auto torn = make<Sprite>(cache.get("images/torn_ahead.png"));
    torn->setAnchorPoint({0, 0});
    // The canvas keeps its red and blue from before, and a picture that draws nothing would leave
    // them standing.
    canvas.picture->clear();
    canvas.draw(torn);
    EXPECT_EQ(canvas.at(1, 1), colors::clear);
    setMissingHandler(nullptr);
    // One report only: the damaged picture. The sound one and the one removed after its prefetch
    // cause none.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_THAT(missing[0], testing::EndsWith("images/torn_ahead.png"));
}

TEST_F(AssetTest, TileMapsLayTheirRowsFromTheTop)
{
    auto map = make<TileMap>("street.tmx");
    // Counted in tiles, while the content size is in points: 3 x 2 tiles of 2 x 2 points make 6 x
    // 4.
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getContentSize(), Size(6, 4));
    // Column 2 of row 0, the top one. Tile numbers start at the sheet's `firstgid` of 1, so 1 is
    // the red half, 2 the blue half and 0 an empty place.
    EXPECT_EQ(map->getTile("ground", 2, 0), 2u);
    Canvas canvas(6, 4);
    canvas.draw(map);
    // The top row is 1, 0, 2; the bottom row 2, 2, 0.
    EXPECT_EQ(canvas.at(1, 3), red);
    EXPECT_EQ(canvas.at(3, 3), colors::clear);
    EXPECT_EQ(canvas.at(5, 3), blue);
    EXPECT_EQ(canvas.at(1, 0), blue);
    EXPECT_EQ(canvas.at(5, 0), colors::clear);
}

TEST_F(AssetTest, AnUprightMapIsOnePictureOnWholePixelsThatMeetsTheNextWithoutAGap)
{
    // Two maps of 8.4 x 5.6 pixels side by side, 0.3 of a pixel along: the first covers the pixels from 0 to 8, the
    // second those from 9 to 16, as their tiles would.
    Canvas pair(20, 6);
    auto street = make<Node>();
    for (int i = 0; i < 2; ++i) {
        auto map = make<TileMap>("road.tmx");
        map->setAnchorPoint({0, 0});
        map->setScale(1.4f);
        // A pixel belongs to the map that covers its centre. The first spans 0.3 to 8.7 and takes
        // the centres 0.5 to 8.5; the second spans 8.7 to 17.1 and takes 9.5 to 16.5. So columns 0
        // to 16 are filled with neither a gap nor a seam.
        map->setPosition(0.3f + 8.4f * static_cast<float>(i), 0);
        street->addChild(map);
    }
    pair.draw(street);
    for (int x = 0; x < pair.width; ++x)
        for (int y = 0; y < pair.height; ++y)
            EXPECT_EQ(pair.at(x, y).a, x < 17 ? 255 : 0) << x << ", " << y;

    // On whole pixels the picture shows what the tiles do; a tinted map is drawn by its tiles.
    const auto drawn = [](Color tint) {
        auto map = make<TileMap>("road.tmx");
        map->setAnchorPoint({0, 0});
        // 6 x 4 points become 9 x 6 whole pixels, so the map covers the columns 2 to 10 and the
        // rows 1 to 6.
        map->setScale(1.5f);
        map->setPosition(2, 1);
        map->setColor(tint);
        Canvas canvas(12, 8);
        canvas.draw(map);
        return canvas;
    };
    const Canvas picture = drawn(colors::white);
    // The smallest possible tint: it sends the map down the other way of drawing while changing
    // blue by 1 at most, which is why only blue has a tolerance below.
    const Canvas tiles = drawn({255, 255, 254});
    for (int x = 0; x < picture.width; ++x)
        for (int y = 0; y < picture.height; ++y) {
            const Color a = picture.at(x, y);
            const Color b = tiles.at(x, y);
            EXPECT_TRUE(a.r == b.r && a.g == b.g && a.a == b.a && std::abs(a.b - b.b) <= 1) << x << ", " << y;
        }
    // The bottom row of the road is 2, 1, 2, so its first tile is blue. The column to its left
    // lies outside the map and stays clear.
    EXPECT_EQ(picture.at(2, 1), blue);
    EXPECT_EQ(picture.at(1, 1).a, 0);
}

} // namespace
