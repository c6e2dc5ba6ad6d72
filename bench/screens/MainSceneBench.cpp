#include "app/MainScene.h"
#include "engine/base/Device.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "tests/driver/GameDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr float startLimit = 40;

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning() && MainScene::gameEntered;
}

/// From a fresh start with the local server up to the entered main scene: the time the work takes, the game time
/// that the title and loading scenes wait in all, then the draw calls of one frame of the main screen and the memory
/// held once it stands.
void StartToMainScene(benchmark::State& state)
{
    double gameSeconds = 0;
    int drawCalls = 0;
    double resident = 0;
    for (auto _ : state) {
        test::GameDriver game({750, 1334}, test::GameDriver::Speaks::English, test::GameDriver::Network::LocalServer);
        int frames = 0;
        const bool entered = game.advanceUntil(
            [&frames] {
                ++frames;
                return onMainScene();
            },
            startLimit);
        if (!entered) {
            state.SkipWithError("the main scene was not reached");
            return;
        }
        gameSeconds = static_cast<float>(frames) * test::GameDriver::frameSeconds;
        state.PauseTiming();
        game.advance(1);
        if (engine::surface::ensureContext()) {
            const engine::OffscreenTarget target(750, 1334);
            if (target.isComplete()) {
                engine::Renderer& renderer = *engine::Renderer::getInstance();
                renderer.pushTarget({target.framebuffer(), 750, 1334, {}, true}, engine::colors::black);
                engine::Director::getInstance()->getRunningScene()->visit(renderer, {}, engine::colors::white);
                renderer.popTarget();
                drawCalls = renderer.getStatistics().drawCalls;
                renderer.finishFrame();
            }
        }
        resident = engine::device::residentMiB();
        state.ResumeTiming();
    }
    state.counters["gameSeconds"] = gameSeconds;
    state.counters["drawCalls"] = drawCalls;
    state.counters["residentMiB"] = resident;
}
BENCHMARK(StartToMainScene)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
