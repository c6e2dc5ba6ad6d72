/*
 * Checks the arithmetic of tune lengths, a small build of sounds from sources written on the spot,
 * and the samples of the shipped music. The build test writes a tune and two effects into a
 * temporary folder, runs the builder and measures the finished loop with soxi. The last test has
 * sox decode the music to raw samples and judges the loop's seam against the steps found inside
 * the same tune.
 */
#include "tests/support/TestPaths.h"
#include "tools/assets/Builder.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

namespace fs = std::filesystem;
using namespace assets;

TEST(Sounds, ATuneLastsItsBarsAtItsTempo)
{
    struct Case {
        std::string_view abc;
        int bars;
        double seconds;
    };
    // A length is bars times beats times 60 over the tempo, with the beat that Q names. So 16 bars
    // of four quarters at 120 make 32 seconds, and 4 bars of six eighths at 180 make 8. A tune
    // without a tempo, or with no bars, gives 0.
    const Case cases[] = {
        {"X:1\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\n", 16, 32.0},
        {"X:1\nM:3/4\nQ:1/4=90\nK:C\n", 8, 16.0},
        {"X:1\nM:6/8\nQ:1/8=180\nK:C\n", 4, 8.0},
        {"X:1\nM:4/4\nK:C\n", 16, 0.0},
        {"X:1\nM:4/4\nQ:1/4=120\n", 0, 0.0},
    };
    for (const Case& tune : cases)
        EXPECT_DOUBLE_EQ(tuneSeconds(tune.abc, tune.bars), tune.seconds) << tune.abc;
}

TEST(Sounds, TunesLoopAtTheirExactLengthAndBrokenEffectsAreReported)
{
    test::TemporaryFolder folder;
    writeIfChanged(folder.path() / "music" / "bgm_test.abc",
                   "X:1\nT:Test\nM:4/4\nL:1/8\nQ:1/4=120\n%%loop 2\nK:C\nV:1\nc2 e2 g2 e2 | c8 |\n");
    writeIfChanged(folder.path() / "effects" / "sfx_beep.sox", "synth 0.1 sine 880 fade 0 0.1 0.05\n");
    writeIfChanged(folder.path() / "effects" / "sfx_broken.sox", "synth 0.1 nosuchwave 880\n");
    Problems problems;
    auto built = buildSounds(folder.path(), folder.path() / "out", problems);
    // Names carry their folder but no extension. The broken effect is left out of the set and does
    // not keep the others from being built.
    EXPECT_EQ(built, (std::set<std::string, std::less<>>{"sound/bgm_test", "sound/sfx_beep"}));
    ASSERT_EQ(problems.size(), 1u) << problems.describe();
    EXPECT_NE(problems.all()[0].describe().find("sfx_broken.sox:1: sox cannot make this sound"), std::string::npos);

    // The loop is cut to two bars at 120 beats a minute: four seconds, the reverb tail laid over its start.
    fs::path length = folder.path() / "length.txt";
    // The shell is there for the redirection, as soxi prints the length to its standard output.
    // The paths arrive as $0 and $1 instead of being pasted into the script, so special characters
    // in them do no harm.
    ASSERT_TRUE(runProgram({"sh", "-c", "soxi -D \"$0\" > \"$1\"",
                            (folder.path() / "out" / "sound" / "bgm_test.ogg").string(), length.string()}));
    EXPECT_NEAR(std::stod(*readFile(length)), 4.0, 0.01);
}

/// The shipped music loops without a click and peaks below full scale: across the loop's seam the wave steps no
/// further than it does within the tune almost everywhere, and no sample reaches within 1 dB of clipping.
TEST(Sounds, TheShippedMusicLoopsWithoutAClickAndDoesNotClip)
{
    test::TemporaryFolder folder;
    int tunes = 0;
    for (const auto& entry : fs::directory_iterator(test::assetFolder() / "sound")) {
        const std::string name = entry.path().stem().string();
        if (!name.starts_with("bgm_"))
            continue;
        SCOPED_TRACE(name);
        ++tunes;
        const fs::path raw = folder.path() / (name + ".raw");
        // Raw output has no header, so the file's bytes are the samples themselves: signed 16-bit
        // numbers in two channels.
        ASSERT_TRUE(runProgram(
            {"sox", entry.path().string(), "-t", "raw", "-e", "signed", "-b", "16", "-c", "2", raw.string()}));
        const std::string bytes = *readFile(raw);
        std::vector<std::int16_t> wave(bytes.size() / 2);
        std::memcpy(wave.data(), bytes.data(), wave.size() * 2);
        // Left and right samples take turns.
        constexpr std::size_t channels = 2;
        // At 44100 samples a second in two channels this asks for more than 30 seconds. It also
        // ensures that the steps and the seam below have samples to work on.
        ASSERT_GT(wave.size(), 44100u * channels * 30) << "a piece lasts long enough to bear listening";
        std::vector<int> steps;
        steps.reserve(wave.size());
        int peak = 0;
        for (std::size_t at = channels; at < wave.size(); ++at) {
            // A step joins neighbours of the same channel, which lie two places apart; adjacent
            // entries would compare left with right.
            steps.push_back(std::abs(wave[at] - wave[at - channels]));
            peak = std::max(peak, std::abs(static_cast<int>(wave[at])));
        }
        // Puts the 99th percentile in its place without a full sort. The order of the steps is
        // lost, which no longer matters here.
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                         steps.end());
        const int usualStep = steps[steps.size() * 99 / 100];
        // When the tune loops, its last frame is followed by its first, so that step is measured
        // for left and right.
        for (std::size_t channel = 0; channel < channels; ++channel)
            EXPECT_LE(std::abs(wave[channel] - wave[wave.size() - channels + channel]), usualStep) << "the seam clicks";
        // 32767 times 10 to the power of -1/20 is about 29204.
        constexpr int nearClipping = 29204; // 1 dB below full scale
        EXPECT_LT(peak, nearClipping);
    }
    EXPECT_EQ(tunes, 9) << "eight pieces for the fights and the title's";
}

} // namespace
