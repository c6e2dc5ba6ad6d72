#include "tests/support/TestPaths.h"
#include "tools/assets/Builder.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sounds.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(built, (std::set<std::string, std::less<>>{"sound/bgm_test", "sound/sfx_beep"}));
    ASSERT_EQ(problems.size(), 1u) << problems.describe();
    EXPECT_NE(problems.all()[0].describe().find("sfx_broken.sox:1: sox cannot make this sound"), std::string::npos);

    // The loop is cut to two bars at 120 beats a minute: four seconds, the reverb tail laid over its start.
    fs::path length = folder.path() / "length.txt";
    ASSERT_TRUE(runProgram({"sh", "-c", "soxi -D \"$0\" > \"$1\"",
                            (folder.path() / "out" / "sound" / "bgm_test.ogg").string(), length.string()}));
    EXPECT_NEAR(std::stod(*readFile(length)), 4.0, 0.01);
}

} // namespace
