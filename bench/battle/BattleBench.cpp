#include "BattleWorld.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/base/Device.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

/// Enough hit points that nobody falls while the frames are timed.
constexpr std::int64_t endlessLife = 1'000'000'000'000;

/// Processor time of the whole process, the software GPU's threads among them.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The frames timed: twenty seconds of the battle, the same ones on any machine. The two sides walk in, meet in the
/// middle of the street, fight through each other and walk on, so a shorter stretch would see only the first of these.
constexpr int timedFrames = 1200;
/// The stretch of frames whose mean is reported as the slowest, a second and two thirds.
constexpr int slowestStretch = 100;

/// Half the fighters on each side, fighting on the ordinary streets without end: a frame is the battle's logic,
/// the posing and the filling of the draw buffers, timed in the game thread's processor time without the GPU's share of
/// handing the batches over (a software GPU rasterises there). `slowestMs` is the mean of the slowest hundred frames
/// in a row, and the figures of draw calls and quads are the means of a frame. Before them, `processMs` is a few whole
/// frames with their drawing finished, in the processor time of every thread of the process, and `idleGpuMs` the game
/// thread's share of those frames, each begun with the GPU idle.
void FightFrame(benchmark::State& state)
{
    BattleWorld world;
    ActionLayer& battle = *world.battle;
    const stStage* stage = DataLoader::getInstance()->getStageData(1);
    auto& table = DataLoader::getInstance()->gangsterTable;
    const auto count = static_cast<int>(state.range(0));
    auto row = table.begin();
    for (int i = 0; i < count; ++i, ++row) {
        if (row == table.end())
            row = table.begin();
        stGangsterData* record = AObject::allocOtherData(1, stage, &row->second);
        record->hpPlain = endlessLife;
        AObject* fighter = battle.spawnObject(i, record, i % 2);
        // Spread over the street as a long fight leaves them.
        fighter->setPositionX(fighter->getPositionX() + static_cast<float>((i / 2) % 40) * (i % 2 ? -15.0f : 15.0f));
    }
    world.run(2);
    const bool drawing = engine::surface::ensureContext();
    const engine::OffscreenTarget target(750, 1334);
    engine::Renderer& renderer = *engine::Renderer::getInstance();
    const bool drawn = drawing && target.isComplete();
    const auto drawFrame = [&] {
        renderer.pushTarget({target.framebuffer(), 750, 1334, {}, true}, engine::colors::black);
        world.scene->visit(renderer, {}, engine::colors::white);
        renderer.popTarget();
        renderer.finishFrame();
    };
    // The first drawing uploads the atlas pages, once in a game.
    if (drawn)
        drawFrame();
    // A few whole frames, each finished on the GPU. Each of them starts with the GPU idle, so its game thread's share
    // is also timed alone: a software GPU still drawing the frames before shares the caches and the memory.
    constexpr int finishedFrames = 20;
    if (drawn)
        glFinish();
    const double processStart = processCpuSeconds();
    double alone = 0;
    for (int frame = 0; frame < finishedFrames && drawn; ++frame) {
        const double start = engine::threadSeconds();
        world.step();
        drawFrame();
        alone += engine::threadSeconds() - start - renderer.getStatistics().submitSeconds;
        glFinish();
    }
    state.counters["processMs"] = (processCpuSeconds() - processStart) * 1000 / finishedFrames;
    state.counters["idleGpuMs"] = alone * 1000 / finishedFrames;
    std::vector<double> frames;
    frames.reserve(timedFrames);
    double drawCalls = 0;
    double quads = 0;
    double submitted = 0;
    double stepped = 0;
    for (auto _ : state) {
        const double start = engine::threadSeconds();
        world.step();
        stepped += engine::threadSeconds() - start;
        double submitSeconds = 0;
        if (drawn) {
            drawFrame();
            drawCalls += renderer.getStatistics().drawCalls;
            quads += renderer.getStatistics().quads;
            submitSeconds = renderer.getStatistics().submitSeconds;
        }
        frames.push_back(std::max(engine::threadSeconds() - start - submitSeconds, 0.0));
        state.SetIterationTime(frames.back());
        submitted += submitSeconds;
    }
    double slowest = 0;
    double stretch = 0;
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        stretch += frames[frame] - (frame >= slowestStretch ? frames[frame - slowestStretch] : 0);
        if (frame + 1 >= slowestStretch)
            slowest = std::max(slowest, stretch);
    }
    const auto perFrame = [&](double total) { return benchmark::Counter(total / static_cast<double>(frames.size())); };
    state.counters["slowestMs"] = slowest * 1000 / slowestStretch;
    state.counters["submitMs"] = perFrame(submitted * 1000);
    state.counters["stepMs"] = perFrame(stepped * 1000);
    state.counters["fighters"] = static_cast<double>(AObject::objects[0].size() + AObject::objects[1].size());
    state.counters["drawCalls"] = perFrame(drawCalls);
    state.counters["quads"] = perFrame(quads);
}
BENCHMARK(FightFrame)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Arg(1290)
    ->Iterations(timedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

constexpr double kibPerMib = 1024;

/// Two hundred stretches of ordinary rounds, each fought for forty seconds and ended if undecided: the memory the game
/// holds after the first twenty rounds and after the last, which should be the same once the pools have grown.
void RoundsMemory(benchmark::State& state)
{
    constexpr int rounds = 200;
    constexpr int warmUp = 20;
    constexpr float fightSeconds = 40;
    for (auto _ : state) {
        BattleWorld world;
        ActionLayer& battle = *world.battle;
        double afterWarmUp = 0;
        for (int round = 1; round <= rounds; ++round) {
            world.run(fightSeconds);
            if (battle.getBattleResult() == 2)
                battle.startRoundComplete();
            world.run(ActionLayer::roundEndFade + 0.1f);
            if (round == warmUp)
                afterWarmUp = engine::device::residentMiB() * kibPerMib;
        }
        state.counters["kbAfter20"] = afterWarmUp;
        state.counters["kbGrowth20to200"] = engine::device::residentMiB() * kibPerMib - afterWarmUp;
        state.counters["roundsPlayed"] = world.host.roundsStarted;
        state.counters["gold"] = static_cast<double>(world.gold());
    }
}
BENCHMARK(RoundsMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
