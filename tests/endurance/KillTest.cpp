#include "Monkey.h"

#include "engine/files/PropertyList.h"
#include "state/AFileUtils.h"
#include "state/DurableFile.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Reads every save file of the game's folder as the next start would, the version before where the last one is
/// not whole, and returns the uids of the gangsters that the gangster file holds.
std::set<std::string> readSaves(const fs::path& folder)
{
    std::set<std::string> gangsters;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".z" && path.filename() != "Setting.plist")
            continue;
        const auto read = [&](const fs::path& file) -> std::optional<engine::ValueMap> {
            if (path.extension() == ".z") {
                auto result = AFileUtils::readRecordFile(file);
                return result.status == AFileUtils::ReadStatus::Read ? std::optional(std::move(result.map))
                                                                     : std::nullopt;
            }
            const auto bytes = durable::read(file);
            return bytes ? engine::parsePropertyList(*bytes) : std::nullopt;
        };
        std::optional<engine::ValueMap> map = read(path);
        if (!map)
            map = read(durable::previousPath(path));
        if (!map) {
            ADD_FAILURE() << "neither the last version of " << path << " nor the one before it can be read";
            continue;
        }
        if (const auto found = map->find("valueGangsterInfo"); found != map->end() && found->second.isMap())
            for (const auto& [uid, gangster] : found->second.asValueMap())
                gangsters.insert(uid);
    }
    return gangsters;
}

/// Starts the real game on the folder and kills it with SIGKILL: while it saves on its way out, or at any moment of
/// its start and play. After each kill the saves must read, and hold the same gang as after the first clean exit.
void killWhileSaving(int kills, std::uint64_t seed)
{
    SCOPED_TRACE(fmt::format("kill seed {} (run again with CK_SEED={})", seed, seed));
    std::printf("kill seed %llu (run again with CK_SEED=%llu)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    std::mt19937_64 random(seed);
    const test::TemporaryFolder data;
    const auto environment =
        test::programEnvironment(data.path(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    const fs::path folder = data.path() / "corner-kings";
    const auto settle = [&](int upTo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500 + random() % static_cast<unsigned>(upTo)));
    };
    {
        test::GameProcess first(environment);
        ASSERT_TRUE(test::lockIsTaken(folder));
        // Long enough for a new player's start to reach the main scene and save the new gang.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait(), 0) << testing::PrintToString(first.errorLines());
    }
    const std::set<std::string> gang = readSaves(folder);
    ASSERT_FALSE(gang.empty()) << "the first game saved no gangsters";

    for (int kill = 1; kill <= kills; ++kill) {
        SCOPED_TRACE(fmt::format("kill {}", kill));
        test::GameProcess game(environment);
        ASSERT_TRUE(test::lockIsTaken(folder));
        if (random() % 2 == 0) {
            // The way out saves everything; the kill falls somewhere inside it.
            settle(2000);
            game.signal(SIGTERM);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300'000));
        } else {
            // Anywhere in the start, its loads and first saves, or the play after them.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 4'000'000));
        }
        game.signal(SIGKILL);
        game.wait();
        EXPECT_EQ(readSaves(folder), gang) << "the saves hold another gang";
        if (testing::Test::HasFailure())
            return;
    }
}

/// Reads the line the child writes before it closes its end; empty when it ends first.
std::string readLine(int from)
{
    std::string line;
    char letter = 0;
    while (read(from, &letter, 1) == 1 && letter != '\n')
        line += letter;
    return line;
}

/// Plays the real game from an online screen beside its local server, with the monkey's random moves, in a process
/// of its own, and kills that process with SIGKILL at a random moment of the play: in the middle of requests, their
/// replies and the saves they bring. After each kill the saves must read, the last version or the one before it, and
/// still hold a gang.
void killOnAnOnlineScreen(const test::Start& start, int kills, std::uint64_t seed)
{
    SCOPED_TRACE(fmt::format("the {} start, kill seed {} (run again with CK_SEED={})", start.name, seed, seed));
    std::mt19937_64 random(seed);
    for (int made = 1; made <= kills; ++made) {
        SCOPED_TRACE(fmt::format("kill {}", made));
        const std::uint64_t playSeed = random();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const std::unique_ptr<test::GameDriver> game = test::startAt(start, playSeed);
            if (!game)
                _exit(3);
            const std::string folder = game->folder().string() + "\n";
            if (write(ready[1], folder.data(), folder.size()) != static_cast<ssize_t>(folder.size()))
                _exit(4);
            test::Monkey monkey(*game, playSeed);
            // Plays until it is killed; a fault the monkey finds ends the play first.
            _exit(monkey.play(1'000'000) ? 0 : 1);
        }
        close(ready[1]);
        const fs::path folder = readLine(ready[0]);
        close(ready[0]);
        if (!folder.empty())
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 6'000'000));
        const bool killed = kill(child, SIGKILL) == 0;
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_FALSE(folder.empty()) << "the game never stood on its start's screen; exit " << status;
        EXPECT_TRUE(killed && WIFSIGNALED(status)) << "the play ended before the kill: exit " << WEXITSTATUS(status);
        EXPECT_FALSE(readSaves(folder).empty()) << "the saves hold no gang";
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        if (testing::Test::HasFailure())
            return;
    }
}

} // namespace

TEST(Kill, TheRealGameKilledWhileItSavesKeepsItsLastSaveOrTheOneBefore)
{
    killWhileSaving(4, test::runSeed(7));
}

TEST(KillSoak, TwoHundredKillsWhileTheRealGameSavesLoseNoSave)
{
    killWhileSaving(200, test::runSeed(0));
}

TEST(Kill, TheRealGameKilledAsItPlaysOnTheOnlineScreensKeepsItsSaves)
{
    for (std::size_t index = 0; index < std::size(test::onlineStarts); ++index)
        killOnAnOnlineScreen(test::onlineStarts[index], 1, test::runSeed(41 + index));
}

class OnlineKillSoak : public test::FromEachStart {};

TEST_P(OnlineKillSoak, FortyKillsAsTheRealGamePlaysOnAnOnlineScreenLoseNoSave)
{
    killOnAnOnlineScreen(GetParam(), 40, test::runSeed(0));
}

INSTANTIATE_TEST_SUITE_P(FromEachOnlineScreen, OnlineKillSoak, testing::ValuesIn(test::onlineStarts), test::startName);
