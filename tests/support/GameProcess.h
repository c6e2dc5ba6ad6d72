#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace test {

/// The game program of this build, run as a player would start it.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& environment);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void signal(int number);
    /// The exit status, or -1 when a signal ended it.
    int wait();
    /// What it wrote to standard error, without the lines of the system's sound library.
    std::vector<std::string> errorLines() const;

private:
    pid_t pid = -1;
    std::string errorText;
    std::thread reader;
};

/// The variables that a desktop session without a display would have, and the player's data folder.
std::vector<std::string> programEnvironment(const std::filesystem::path& data, std::vector<std::string> more = {});

/// Waits until some process holds the folder's instance lock.
bool lockIsTaken(const std::filesystem::path& folder);

} // namespace test
