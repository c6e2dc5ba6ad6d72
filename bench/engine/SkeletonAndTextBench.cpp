/*
 * Times two costs that recur while the game runs: stepping and posing skeletons, and laying out a
 * line of text. Files are read before the timed loops, from the test fixtures and the source
 * folder.
 */
#include "engine/skeleton/Skeleton.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float frame = 1.0f / 60;

/// A street's worth of fighters, each stepped and posed once a frame, as the battle does.
void PoseFighters(benchmark::State& state)
{
    // Loaded once and used for all the fighters, so the loop does not time parsing.
    const auto data = SkeletonData::load(test::fixture("skeleton/fighter.json").string(),
                                         test::fixture("skeleton/fighter.atlas").string(), 0.15f);
    std::vector<Ref<Skeleton>> fighters;
    for (int i = 0; i < state.range(0); ++i) {
        fighters.push_back(make<Skeleton>(data.get()));
        // Odd fighters attack and even ones idle, so both animations share the load.
        fighters.back()->setAnimation(i % 2 ? "Attack" : "Idle", true);
    }
    for (auto _ : state) {
        for (const auto& fighter : fighters) {
            fighter->update(frame);
            benchmark::DoNotOptimize(fighter->getBoundingBox());
        }
    }
    // Reports fighters per second, which makes the runs with 30 and 300 comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PoseFighters)->Arg(30)->Arg(300);

/// Shaping a label anew, as a counter that changes every frame does.
void ShapeLine(benchmark::State& state)
{
    FontLibrary::getInstance().readTable((test::sourceFolder() / "assets/fonts.plist").string());
    // Latin, Korean and Thai text; each entry goes with the font at the same index below.
    const std::string_view texts[] = {"Lv.128 Tony Two-Step", "보스전이 시작되었습니다", "การต่อสู้กับบอสเริ่มแล้ว"};
    const std::string_view fonts[] = {"fonts/EncodeSansNormal-600-SemiBold.ttf", "fonts/GodoM.ttf",
                                      "fonts/LomaBold.ttf"};
    const auto which = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const TextLayout layout(texts[which], {.fontName = fonts[which], .fontSize = 26});
        benchmark::DoNotOptimize(layout.getSize());
    }
}
// The range has to match the three entries of texts and fonts.
BENCHMARK(ShapeLine)->DenseRange(0, 2);

} // namespace
