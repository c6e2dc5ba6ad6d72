#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/driver/GameDriver.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using test::GameDriver;

namespace {

constexpr int frameWidth = 750;
constexpr int frameHeight = 1334;
constexpr float startLimit = 60;

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning() && MainScene::gameEntered;
}

/// Makes a hidden window of the frame's size and its context current, with the host window's channels.
bool openWindow()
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
    engine::surface::useCurrentContext();
    return true;
}

std::vector<engine::Color> windowPixels()
{
    std::vector<engine::Color> pixels(static_cast<std::size_t>(frameWidth) * frameHeight);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// One frame drawn where it changed, then the same frame drawn whole into the kept frame: the pixels that differ,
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

class KeptFrame : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
        game.advance(2);
        ASSERT_TRUE(openWindow());
        // The first frames go straight to the window, which this rasteriser rounds a little apart from a target of
        // the game's own: the frames compared are those drawn into the kept frame.
        engine::Director::getInstance()->draw();
        engine::Director::getInstance()->draw();
    }
    void TearDown() override { engine::Renderer::getInstance()->setRedrawLimit(0.7f); }

    GameDriver game{engine::Size(frameWidth, frameHeight)};
};

} // namespace

/// The main screen with its battle running, then a tiled fight: each frame drawn only where its cells changed, over
/// the frame before, reads back the same to the byte as the same frame drawn whole.
TEST_F(KeptFrame, EachFrameDrawnWhereItChangedIsTheFrameDrawnWhole)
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
    // Only the first frame is drawn whole: the battle is a small part of the main screen.
    EXPECT_EQ(play(30), 29);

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
TEST_F(KeptFrame, ATurnedClipAndWhatMovesInsideItDrawInPartAsWhole)
{
    auto diamond = engine::make<engine::Node>();
    diamond->setContentSize({200, 200});
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setPosition(375, 500);
    diamond->setRotation(30);
    diamond->setClippingEnabled(true);
    auto inside = engine::make<engine::ColorLayer>(engine::Color{200, 40, 40, 255}, engine::Size(120, 300));
    diamond->addChild(inside);
    auto veil = engine::make<engine::ColorLayer>(engine::Color{20, 60, 200, 128}, engine::Size(90, 90));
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

/// A frame that changed over the limit's share is drawn straight into the window, the kept frame going stale; once
/// two frames in a row have changed less, the kept frame is drawn whole, then in part.
TEST_F(KeptFrame, OverTheLimitTheWindowIsDrawnStraightAndTheKeptFrameWhole)
{
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    const auto redrawn = [&](float limit) {
        renderer.setRedrawLimit(limit);
        game.advance(GameDriver::frameSeconds);
        engine::Director::getInstance()->draw();
        return renderer.getStatistics().redrawnShare;
    };
    EXPECT_EQ(redrawn(0.7f), 1);
    EXPECT_LT(redrawn(0.7f), 0.7);
    EXPECT_EQ(redrawn(0), 1);
    EXPECT_EQ(redrawn(0.7f), 1);
    EXPECT_EQ(redrawn(0.7f), 1);
    EXPECT_LT(redrawn(0.7f), 0.7);
}
