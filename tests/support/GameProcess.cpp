#include "tests/support/GameProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace test {

GameProcess::GameProcess(const std::vector<std::string>& environment)
{
    int errors[2];
    if (pipe(errors) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    posix_spawn_file_actions_addclose(&actions, errors[1]);
    const std::string program = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "corner-kings");
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> variables;
    variables.reserve(environment.size() + 1);
    for (const auto& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    close(errors[1]);
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
    reader = std::thread([this, output = errors[0]] {
        char buffer[4096];
        ssize_t count;
        while ((count = read(output, buffer, sizeof buffer)) > 0)
            errorText.append(buffer, static_cast<std::size_t>(count));
        close(output);
    });
}

GameProcess::~GameProcess()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        wait();
    }
}

void GameProcess::signal(int number)
{
    kill(pid, number);
}

int GameProcess::wait()
{
    int status = 0;
    waitpid(std::exchange(pid, -1), &status, 0);
    reader.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> GameProcess::errorLines() const
{
    std::vector<std::string> lines;
    std::istringstream stream(errorText);
    for (std::string line; std::getline(stream, line);)
        if (!line.starts_with("ALSA lib"))
            lines.push_back(line);
    return lines;
}

std::vector<std::string> programEnvironment(const fs::path& data, std::vector<std::string> more)
{
    more.push_back("XDG_DATA_HOME=" + data.string());
    more.push_back("HOME=" + data.string());
    more.push_back("PATH=/usr/bin:/bin");
    // The system's GL and sound libraries keep caches until the end, which the leak check would report.
    more.push_back("ASAN_OPTIONS=detect_leaks=0");
    return more;
}

namespace {

/// Whether a process that the kernel lists as holding a whole-file lock holds it on `lock`: one of its descriptors
/// opens that file and carries a lock. Asking with a lock of one's own would take it for a moment, and a game starting
/// in that moment would find it held and stop.
bool heldByAnyone(const fs::path& lock)
{
    std::ifstream locks("/proc/locks");
    std::set<std::string> holders;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, pid;
        fields >> number >> kind >> advisory >> access >> pid;
        if (kind == "FLOCK")
            holders.insert(pid);
    }
    std::error_code error;
    for (const std::string& pid : holders) {
        const fs::path process = fs::path("/proc") / pid;
        // A process may end while it is looked at: then its folders are gone, which ends the walk.
        for (fs::directory_iterator entry(process / "fd", error); !error && entry != fs::directory_iterator();
             entry.increment(error)) {
            if (fs::read_symlink(entry->path(), error) != lock || error) {
                error.clear();
                continue;
            }
            std::ifstream info(process / "fdinfo" / entry->path().filename());
            for (std::string line; std::getline(info, line);)
                if (line.starts_with("lock:"))
                    return true;
        }
        error.clear();
    }
    return false;
}

} // namespace

bool lockIsTaken(const fs::path& folder)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        std::error_code error;
        const fs::path lock = fs::canonical(folder / "instance.lock", error);
        if (!error && heldByAnyone(lock))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace test
