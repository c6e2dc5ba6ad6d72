#include "tests/support/GameProcess.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(Host, WithoutADisplayTheGameSaysSoInOneLineAndFails)
{
    const test::TemporaryFolder data;
    test::GameProcess game(test::programEnvironment(data.path()));
    EXPECT_NE(game.wait(), 0);
    const auto lines = game.errorLines();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
}

TEST(Host, ASecondGameOnTheSameFolderSaysSoAndASignalEndsTheFirstCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const test::TemporaryFolder data;
        const auto offscreen =
            test::programEnvironment(data.path(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        test::GameProcess first(offscreen);
        ASSERT_TRUE(test::lockIsTaken(data.path() / "corner-kings"));

        test::GameProcess second(offscreen);
        EXPECT_NE(second.wait(), 0);
        const auto lines = second.errorLines();
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("already running"), std::string::npos) << lines[0];

        first.signal(signal);
        EXPECT_EQ(first.wait(), 0) << testing::PrintToString(first.errorLines());
    }
}
