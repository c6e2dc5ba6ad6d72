#pragma once

#include <filesystem>
#include <optional>

namespace host {

/// Measures a start of the real game: says on standard output when the main scene has entered and when its first
/// frame was shown, counted from the process's start, then what the dearest frame of the main screen cost while the
/// battle ran, and how much memory the process holds. With a file, it also keeps a picture of that frame.
class StartReport {
public:
    explicit StartReport(std::optional<std::filesystem::path> picture);

    /// The host calls these after each step of the game and after each frame it has shown.
    void afterStep();
    void afterFrame();

private:
    enum class Stage { Starting, Entered, Watching, Done };

    std::optional<std::filesystem::path> picture;
    Stage stage = Stage::Starting;
    /// Seconds since the process started, when the main scene entered.
    double enteredAt = 0;
    int mostDrawCalls = 0;
    int quadsThen = 0;
};

} // namespace host
