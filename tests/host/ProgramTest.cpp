/*
 * Starts the built game as a separate process and judges it by its exit status and by the lines it
 * writes to standard error. A thread collects those lines while the child runs, and they may be
 * read once the process has been waited for. Each run gets an environment of its own whose data
 * folder is temporary. Polling the lock file tells a test when the first game is far enough along
 * to start a second.
 */
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// The game program of this build, run as a player would start it.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& environment)
    {
        // The first entry is the end to read from, the second the end to write to.
        int errors[2];
        if (pipe(errors) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they were added, so the write end must
        // become standard error before both pipe ends are closed.
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, errors[0]);
        posix_spawn_file_actions_addclose(&actions, errors[1]);
        // The game lies one folder above the test's own: a test at /build/tests/run looks for
        // /build/corner-kings.
        const std::string program = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "corner-kings");
        std::vector<char*> arguments{const_cast<char*>(program.c_str()), nullptr};
        // Holds pointers into the caller's strings, which stay alive through the spawn. The child
        // gets exactly these variables and inherits none of the test's own.
        std::vector<char*> variables;
        variables.reserve(environment.size() + 1);
        for (const auto& variable : environment)
            variables.push_back(const_cast<char*>(variable.c_str()));
        variables.push_back(nullptr);
        const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), variables.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its write end, or the reader would never see the end of the
        // output and joining it would hang.
        close(errors[1]);
        if (failed != 0)
            throw std::runtime_error("cannot start " + program);
        // Reading goes on while the child runs, because a child that fills the pipe would
        // otherwise block and not exit.
        reader = std::thread([this, output = errors[0]] {
            char buffer[4096];
            ssize_t count;
            while ((count = read(output, buffer, sizeof buffer)) > 0)
                errorText.append(buffer, static_cast<std::size_t>(count));
            close(output);
        });
    }

    ~GameProcess()
    {
        // A process already waited for has the pid -1 and its reader joined, so nothing is left to
        // do. Otherwise the child is killed and waited for here, since destroying a thread that
        // was not joined ends the whole test program.
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait();
        }
    }

    // Call it only before wait(), which sets the pid to -1; kill takes -1 to mean all the
    // processes it may signal.
    void signal(int number) { kill(pid, number); }

    /// The exit status, or -1 when a signal ended it.
    int wait()
    {
        int status = 0;
        // Clearing the pid along with the wait keeps the destructor from waiting a second time.
        waitpid(std::exchange(pid, -1), &status, 0);
        // Once this returns, errorText is complete and no other thread touches it.
        reader.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// What it wrote to standard error, without the lines of the system's sound library.
    std::vector<std::string> errorLines() const
    {
        // Valid only after wait(), because the reader appends to the text without a lock.
        std::vector<std::string> lines;
        std::istringstream stream(errorText);
        for (std::string line; std::getline(stream, line);)
            if (!line.starts_with("ALSA lib"))
                lines.push_back(line);
        return lines;
    }

private:
    pid_t pid = -1;
    std::string errorText;
    std::thread reader;
};

/// The variables that a desktop session without a display would have, and the player's data folder.
std::vector<std::string> environment(const fs::path& data, std::vector<std::string> more = {})
{
    // Both variables point into the test's folder, so a run leaves the real home folder alone.
    more.push_back("XDG_DATA_HOME=" + data.string());
    more.push_back("HOME=" + data.string());
    more.push_back("PATH=/usr/bin:/bin");
    // The system's GL and sound libraries keep caches until the end, which the leak check would report.
    more.push_back("ASAN_OPTIONS=detect_leaks=0");
    return more;
}

/// Waits until some process holds the folder's instance lock.
bool lockIsTaken(const fs::path& folder)
{
    // Gives up after 2000 tries of 10 ms, about twenty seconds.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        // The file is not created here, so until the game has made it the open fails and counts as
        // not taken.
        const int file = open((folder / "instance.lock").c_str(), O_RDONLY | O_CLOEXEC);
        // The lock is only tried, without waiting: a refusal means another holder. If the try
        // succeeds, the close below gives the lock back.
        const bool taken = file >= 0 && flock(file, LOCK_EX | LOCK_NB) != 0;
        if (file >= 0)
            close(file);
        if (taken)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(Host, WithoutADisplayTheGameSaysSoInOneLineAndFails)
{
    const test::TemporaryFolder data;
    // The environment names no video driver, which is what leaves the game without a display.
    GameProcess game(environment(data.path()));
    EXPECT_NE(game.wait(), 0);
    const auto lines = game.errorLines();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
}

TEST(Host, ASecondGameOnTheSameFolderSaysSoAndASignalEndsTheFirstCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A fresh folder for each signal, so the second round does not meet the files of the
        // first.
        const test::TemporaryFolder data;
        const auto offscreen = environment(data.path(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        GameProcess first(offscreen);
        // Without this wait the second game could win the lock and the first would be the one to
        // give up.
        ASSERT_TRUE(lockIsTaken(data.path() / "corner-kings"));

        GameProcess second(offscreen);
        EXPECT_NE(second.wait(), 0);
        const auto lines = second.errorLines();
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("already running"), std::string::npos) << lines[0];

        first.signal(signal);
        // A zero shows that the game caught the signal and left by itself; a process killed by the
        // signal would give -1.
        EXPECT_EQ(first.wait(), 0) << testing::PrintToString(first.errorLines());
    }
}
