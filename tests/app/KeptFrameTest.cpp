#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "tests/driver/GameDriver.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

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

/// Makes a hidden window of the frame's size and its context current, as the host's window would be.
bool openWindow()
{
    if (!engine::surface::ensureContext())
        return false;
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("kept", 0, 0, frameWidth, frameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return false;
    SDL_GL_MakeCurrent(window, context);
    engine::surface::useCurrentContext();
    return true;
}

/// Draws a frame into the window and reads it back.
std::vector<engine::Color> drawWindow(bool keepingFrame)
{
    engine::Renderer::getInstance()->setKeepsFrame(keepingFrame);
    engine::Director::getInstance()->draw();
    std::vector<engine::Color> pixels(static_cast<std::size_t>(frameWidth) * frameHeight);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::size_t differingPixels(const std::vector<engine::Color>& one, const std::vector<engine::Color>& other)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < one.size(); ++i)
        differing += one[i] != other[i];
    return differing;
}

} // namespace

/// The main screen with its battle running, then a tiled fight: each frame drawn only where its cells changed, into
/// the kept frame, reads back the same to the byte as the same frame drawn whole.
TEST(KeptFrame, EachFrameDrawnWhereItChangedIsTheFrameDrawnWhole)
{
    GameDriver game({frameWidth, frameHeight});
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    game.advance(2);
    ASSERT_TRUE(openWindow());
    engine::Renderer& renderer = *engine::Renderer::getInstance();

    const auto play = [&](int frames) {
        int partial = 0;
        for (int frame = 0; frame < frames; ++frame) {
            game.advance(GameDriver::frameSeconds);
            const std::vector<engine::Color> kept = drawWindow(true);
            partial += renderer.getStatistics().redrawnShare < 1;
            const std::vector<engine::Color> whole = drawWindow(false);
            EXPECT_EQ(differingPixels(kept, whole), 0U) << "frame " << frame;
        }
        return partial;
    };
    // The first frame and the one after a window of another size are drawn whole; most after them in part.
    EXPECT_GT(play(40), 30);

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
    play(20);
    renderer.setKeepsFrame(true);
}

/// A frame that changed over the limit's share is drawn straight into the window, and the kept frame, stale, is
/// drawn whole again before it is drawn in part.
TEST(KeptFrame, OverTheLimitTheWindowIsDrawnStraightAndTheKeptFrameWhole)
{
    GameDriver game({frameWidth, frameHeight});
    ASSERT_TRUE(game.advanceUntil(onMainScene, startLimit));
    game.advance(2);
    ASSERT_TRUE(openWindow());
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    renderer.setKeepsFrame(true);
    const auto share = [&](float limit) {
        renderer.setRedrawLimit(limit);
        game.advance(GameDriver::frameSeconds);
        const std::vector<engine::Color> kept = drawWindow(true);
        const double redrawn = renderer.getStatistics().redrawnShare;
        const std::vector<engine::Color> whole = drawWindow(false);
        EXPECT_EQ(differingPixels(kept, whole), 0U) << "limit " << limit;
        return redrawn;
    };
    share(0.7f);
    EXPECT_LT(share(0.7f), 1);
    // Nothing is under a limit of none: straight into the window, twice.
    EXPECT_EQ(share(0), 1);
    EXPECT_EQ(share(0), 1);
    // Under the limit again: the stale kept frame is drawn whole first.
    EXPECT_EQ(share(0.7f), 1);
    EXPECT_LT(share(0.7f), 1);
    renderer.setRedrawLimit(0.7f);
}
