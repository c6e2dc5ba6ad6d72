#include "app/MainScene.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "tests/driver/GameDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr float startLimit = 40;
constexpr double kibPerMib = 1024;

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning() && MainScene::gameEntered;
}

/// The resident memory of this process in MiB, from the kernel's own account.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(line.find_first_of("0123456789"))) / kibPerMib;
    return 0;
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
        resident = residentMiB();
        state.ResumeTiming();
    }
    state.counters["gameSeconds"] = gameSeconds;
    state.counters["drawCalls"] = drawCalls;
    state.counters["residentMiB"] = resident;
}
BENCHMARK(StartToMainScene)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
