#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Text.h"
#include "host/SwapKeeping.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/MainSceneWait.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using test::GameDriver;

namespace {

constexpr int frameWidth = 750;
constexpr int frameHeight = 1334;
constexpr float startLimit = 60;

/// Where the window's frame is kept: in a target of the renderer's own, copied onto the window; in the window, as its
/// system tells (this window, without a display, is a buffer of its own that a swap leaves alone); or in the window,
/// with what it holds told by the test.
enum class Keeping { copied, inWindow, toldByTest };

/// What the window holds as the next frame begins, as the test tells it.
int toldAge = 1;
/// Where the window keeps its pixels, each frame is put on the window as the host does before it is read back: what
/// the window holds then is what the next frame is drawn over.
bool presentsBeforeReading = false;
host::SwapKeeping windowKeeping;

/// Makes a hidden window of the frame's size and its context current, with the host window's channels.
bool openWindow(Keeping keeping)
{
    if (!engine::surface::ensureContext())
        return false;
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("kept", 0, 0, frameWidth, frameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return false;
    SDL_GL_MakeCurrent(window, context);
    switch (keeping) {
    case Keeping::copied: engine::surface::useCurrentContext(); break;
    case Keeping::inWindow: {
        windowKeeping = host::askSwapKeeping(window);
        if (!windowKeeping.age)
            return false;
        engine::surface::useCurrentContext(windowKeeping.age);
        presentsBeforeReading = true;
        break;
    }
    case Keeping::toldByTest: engine::surface::useCurrentContext([] { return toldAge; }); break;
    }
    return true;
}

std::vector<engine::Color> windowPixels()
{
    if (presentsBeforeReading)
        host::present(SDL_GL_GetCurrentWindow(), windowKeeping);
    std::vector<engine::Color> pixels(static_cast<std::size_t>(frameWidth) * frameHeight);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// One frame drawn where it changed, then the same frame drawn whole where the frame is kept: the pixels that differ,
/// and the share that the first drawing redrew.
std::pair<std::size_t, double> drawTwice()
{
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    engine::Director::getInstance()->draw();
    const double redrawn = renderer.getStatistics().redrawnShare;
    const std::vector<engine::Color> inPart = windowPixels();
    renderer.forgetKeptFrame();
    engine::Director::getInstance()->draw();
    const std::vector<engine::Color> whole = windowPixels();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i)
        differing += inPart[i] != whole[i];
    return {differing, redrawn};
}

/// The real game come into its main scene and settled, drawing into a window kept as `keeping` says.
void startKept(GameDriver& game, Keeping keeping)
{
    ASSERT_TRUE(game.advanceUntil(test::inTheGame, startLimit));
    game.advance(2);
    ASSERT_TRUE(openWindow(keeping));
}

class KeptFrame : public testing::TestWithParam<Keeping> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startKept(game, GetParam()));
        // With a target of its own, the first frames go straight to the window, which this rasteriser rounds a
        // little apart from such a target: the frames compared are those drawn into the kept frame.
        engine::Director::getInstance()->draw();
        engine::Director::getInstance()->draw();
        EXPECT_EQ(engine::Renderer::getInstance()->getStatistics().keeping,
                  GetParam() == Keeping::copied ? engine::FrameKeeping::Copied : engine::FrameKeeping::InWindow);
    }
    void TearDown() override
    {
        engine::Renderer::getInstance()->setRedrawLimit(0.7f);
        toldAge = 1;
        presentsBeforeReading = false;
    }

    bool inWindow() const { return GetParam() != Keeping::copied; }

    GameDriver game{engine::Size(frameWidth, frameHeight)};
};

/// The half-clear box that the tests move over the screen.
auto movingBox()
{
    return engine::make<engine::ColorLayer>(engine::Color{20, 60, 200, 128}, engine::Size(90, 90));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(, KeptFrame, testing::Values(Keeping::copied, Keeping::inWindow),
                         [](const testing::TestParamInfo<Keeping>& info) {
                             return info.param == Keeping::copied ? "InATargetOfItsOwn" : "InTheWindow";
                         });

/// The main screen with its battle running, then a tiled fight: each frame drawn only where its cells changed, over
/// the frame before, reads back the same to the byte as the same frame drawn whole.
TEST_P(KeptFrame, EachFrameDrawnWhereItChangedIsTheFrameDrawnWhole)
{
    const auto play = [&](int frames) {
        int inPart = 0;
        for (int frame = 0; frame < frames; ++frame) {
            game.advance(GameDriver::frameSeconds);
            const auto [differing, redrawn] = drawTwice();
            EXPECT_EQ(differing, 0U) << "frame " << frame;
            inPart += redrawn < 1;
        }
        return inPart;
    };
    // Only the first frame drawn into a target of the renderer's own is drawn whole: the battle is a small part of
    // the main screen. The window itself holds the frames before.
    EXPECT_EQ(play(30), inWindow() ? 30 : 29);

    // The tiled fight changes most of the window in every frame: those frames go straight to the window.
    FightTeams::vMatchPlayer.clear();
    for (const auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        if (FightTeams::vMatchPlayer.size() == 12)
            break;
        stMatchPlayer entry;
        entry.id = id;
        entry.r = 1;
        FightTeams::vMatchPlayer.push_back(entry);
    }
    ActionLayer::layer->startGroup();
    ASSERT_TRUE(game.advanceUntil([] { return ActionLayer::gameMode == battleMode::group; }, 6));
    engine::Renderer::getInstance()->setRedrawLimit(1);
    EXPECT_GT(play(20), 15);
}

/// Over the main screen, a turned clip whose picture moves inside it, and a see-through box that moves across it: the
/// stencil's outlines are drawn again inside the changed rectangles only, and each frame still matches it drawn whole.
TEST_P(KeptFrame, ATurnedClipAndWhatMovesInsideItDrawInPartAsWhole)
{
    auto diamond = engine::make<engine::Node>();
    diamond->setContentSize({200, 200});
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setPosition(375, 500);
    diamond->setRotation(30);
    diamond->setClippingEnabled(true);
    auto inside = engine::make<engine::ColorLayer>(engine::Color{200, 40, 40, 255}, engine::Size(120, 300));
    diamond->addChild(inside);
    auto veil = movingBox();
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    scene->addChild(diamond, 1000);
    scene->addChild(veil, 1001);
    int inPart = 0;
    for (int frame = 0; frame < 12; ++frame) {
        inside->setPosition(-60 + 17.5f * frame, -50);
        veil->setPosition(100 + 23.25f * frame, 300 + 9.5f * frame);
        game.advance(GameDriver::frameSeconds);
        const auto [differing, redrawn] = drawTwice();
        EXPECT_EQ(differing, 0U) << "frame " << frame;
        inPart += redrawn < 1;
    }
    EXPECT_GT(inPart, 9);
    diamond->removeFromParent();
    veil->removeFromParent();
}

/// A frame that changed over the limit's share is drawn whole straight into the window. A target of the renderer's
/// own goes stale: once two frames in a row have changed less, it is drawn whole, then in part. The window itself
/// holds that frame, and the next is drawn in part.
TEST_P(KeptFrame, OverTheLimitTheWindowIsDrawnWhole)
{
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    const auto redrawn = [&](float limit) {
        renderer.setRedrawLimit(limit);
        game.advance(GameDriver::frameSeconds);
        engine::Director::getInstance()->draw();
        return renderer.getStatistics().redrawnShare < 1 ? "in part" : "whole";
    };
    const std::vector<float> limits{0.7f, 0.7f, 0, 0.7f, 0.7f, 0.7f};
    const std::vector<std::string> copied{"whole", "in part", "whole", "whole", "whole", "in part"};
    const std::vector<std::string> inTheWindow{"in part", "in part", "whole", "in part", "in part", "in part"};
    std::vector<std::string> seen;
    for (const float limit : limits)
        seen.emplace_back(redrawn(limit));
    EXPECT_EQ(seen, inWindow() ? inTheWindow : copied);
}

/// Where the window's system says what the window holds as a frame begins, a frame that it holds nothing known of is
/// drawn whole, and the frames after it in part, each the same as drawn whole.
TEST(KeptFrameTold, AWindowThatHoldsNothingKnownIsDrawnWhole)
{
    GameDriver game{engine::Size(frameWidth, frameHeight)};
    ASSERT_NO_FATAL_FAILURE(startKept(game, Keeping::toldByTest));
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    std::vector<std::string> seen;
    for (const int age : {0, 1, 1, 0, 1, 5, 1}) {
        toldAge = age;
        game.advance(GameDriver::frameSeconds);
        if (age != 1) {
            // As a new buffer may hold anything.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        const auto [differing, redrawn] = drawTwice();
        EXPECT_EQ(differing, 0U) << "told " << age;
        seen.emplace_back(redrawn < 1 ? "in part" : "whole");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"whole", "in part", "in part", "whole", "in part", "whole", "in part"}));
    EXPECT_EQ(renderer.getStatistics().keeping, engine::FrameKeeping::InWindow);
    toldAge = 1;
}

/// A window that holds a frame older than the last, as one of a chain of buffers does: each frame is drawn where it
/// changed since the frame that the window holds, and reads back the same as drawn whole.
TEST(KeptFrameTold, AWindowThatHoldsAnOlderFrameIsDrawnWhereItChangedSinceThatOne)
{
    GameDriver game{engine::Size(frameWidth, frameHeight)};
    ASSERT_NO_FATAL_FAILURE(startKept(game, Keeping::toldByTest));
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    // The pictures of the last draws, the last first, as the buffers of a chain hold them.
    std::deque<std::unique_ptr<engine::OffscreenTarget>> buffers;
    constexpr std::size_t chain = 4;
    const auto draw = [&](int age) {
        toldAge = age;
        if (age > 0 && static_cast<std::size_t>(age) <= buffers.size())
            engine::copyFramebuffer(buffers[static_cast<std::size_t>(age) - 1]->framebuffer(), 0, frameWidth,
                                    frameHeight);
        engine::Director::getInstance()->draw();
        std::vector<engine::Color> pixels = windowPixels();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        buffers.push_front(engine::OffscreenTarget::likeBound(frameWidth, frameHeight));
        engine::copyFramebuffer(0, buffers.front()->framebuffer(), frameWidth, frameHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (buffers.size() > chain)
            buffers.pop_back();
        return pixels;
    };
    // A box that leaves the cells that it covered two frames before.
    auto veil = movingBox();
    engine::Director::getInstance()->getRunningScene()->addChild(veil, 1001);
    int inPart = 0;
    for (int frame = 0; frame < 12; ++frame) {
        veil->setPosition(40 + 45.5f * frame, 400);
        game.advance(GameDriver::frameSeconds);
        // Each frame is drawn twice, so the window holds the first drawing of the frame two before.
        const std::vector<engine::Color> inChain = draw(static_cast<int>(chain));
        inPart += renderer.getStatistics().redrawnShare < 1;
        const std::vector<engine::Color> whole = draw(0);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            differing += inChain[i] != whole[i];
        EXPECT_EQ(differing, 0U) << "frame " << frame;
    }
    EXPECT_GE(inPart, 10);
    veil->removeFromParent();
    toldAge = 1;
}

/// Glyphs new to a page of text, in a label of their own: the cells of the text already on that page are not drawn
/// again, and each frame matches it drawn whole.
TEST_P(KeptFrame, GlyphsAddedToAPageLeaveTheTextAlreadyOnItAlone)
{
    const std::string& font = DataLoader::getInstance()->languageFontName;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    // Both on the page that takes new glyphs; the one that stands is drawn after the new glyphs are added.
    auto growing = engine::make<engine::Text>("0123456789", font, 20.5f);
    growing->setPosition(375, 500);
    scene->addChild(growing, 1000);
    auto standing = engine::make<engine::Text>("0123456789", font, 97.5f);
    standing->setPosition(375, 900);
    scene->addChild(standing, 1001);
    drawTwice();
    double most = 0;
    for (int frame = 0; frame < 6; ++frame) {
        // A size not drawn before, so that every glyph is new. The game stands still, so only this label changes.
        growing->setFontSize(21.5f + static_cast<float>(frame));
        const auto [differing, redrawn] = drawTwice();
        EXPECT_EQ(differing, 0U) << "frame " << frame;
        most = std::max(most, redrawn);
    }
    EXPECT_LT(most, 0.02);
    standing->removeFromParent();
    growing->removeFromParent();
}

/// The real game on the main screen, its frame kept in a window that is never swapped.
class KeptFrameShown : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startKept(game, Keeping::inWindow)); }

    GameDriver game{engine::Size(frameWidth, frameHeight)};
    engine::Renderer& renderer = *engine::Renderer::getInstance();
};

/// The rectangles that the renderer says it drew again are what a window that is never swapped gets of each frame:
/// every pixel that differs from the frame before lies inside them, and on the main screen they are a small part.
TEST_F(KeptFrameShown, EveryPixelThatChangedLiesInTheRectanglesDrawnAgain)
{
    // A box that moves, over the battle that runs.
    auto veil = movingBox();
    engine::Director::getInstance()->getRunningScene()->addChild(veil, 1001);
    engine::Director::getInstance()->draw();
    std::vector<engine::Color> before = windowPixels();
    int small = 0;
    for (int frame = 0; frame < 20; ++frame) {
        veil->setPosition(40 + 31.5f * frame, 300 + 12.25f * frame);
        game.advance(GameDriver::frameSeconds);
        engine::Director::getInstance()->draw();
        const std::vector<engine::PixelBox> rectangles(renderer.getRedrawnRectangles().begin(),
                                                       renderer.getRedrawnRectangles().end());
        const std::vector<engine::Color> after = windowPixels();
        std::size_t outside = 0;
        std::size_t changed = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * frameWidth + static_cast<std::size_t>(x);
                if (before[at] == after[at])
                    continue;
                ++changed;
                outside += std::none_of(rectangles.begin(), rectangles.end(),
                                        [&](const engine::PixelBox& r) { return r.contains(x, y); });
            }
        EXPECT_GT(changed, 0U) << "frame " << frame;
        EXPECT_EQ(outside, 0U) << "frame " << frame;
        double area = 0;
        for (const engine::PixelBox& r : rectangles)
            area += static_cast<double>(r.width()) * r.height();
        small += area < 0.5 * frameWidth * frameHeight;
        before = after;
    }
    EXPECT_GT(small, 15);
    veil->removeFromParent();
}

/// A box that moves wholly beneath an opaque picture changes no pixel: none of the picture's cells is drawn again,
/// and each frame matches it drawn whole.
TEST_F(KeptFrameShown, WhatMovesBeneathAnOpaquePictureIsNotDrawnAgain)
{
    auto beneath = movingBox();
    auto cover = engine::make<engine::ColorLayer>(engine::Color{200, 40, 40, 255}, engine::Size(320, 320));
    cover->setPosition(100, 200);
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    scene->addChild(beneath, 1000);
    scene->addChild(cover, 1001);
    drawTwice();
    // The cells that lie wholly inside the cover.
    const engine::PixelBox inside{128, 224, 416, 512};
    for (int frame = 0; frame < 8; ++frame) {
        beneath->setPosition(120 + 20.5f * frame, 220 + 17.25f * frame);
        game.advance(GameDriver::frameSeconds);
        engine::Director::getInstance()->draw();
        for (const engine::PixelBox& r : renderer.getRedrawnRectangles())
            EXPECT_TRUE(r.intersect(inside).isEmpty())
                << "frame " << frame << ": " << r.left << "," << r.bottom << " " << r.width() << "x" << r.height();
        const std::vector<engine::Color> inPart = windowPixels();
        renderer.forgetKeptFrame();
        engine::Director::getInstance()->draw();
        EXPECT_TRUE(windowPixels() == inPart) << "frame " << frame;
    }
    cover->removeFromParent();
    beneath->removeFromParent();
}
