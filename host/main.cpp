/*
 * Starts the desktop game, runs it and takes it down again. The command line is read first, then
 * the writable folder is made and locked. After that the singletons get their folders, platform
 * and request port, and the window and audio open before the application launches. The host loop
 * then runs until it returns, and the teardown unhooks what the singletons were given.
 */
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "host/DesktopPlatform.h"
#include "host/GameApplication.h"
#include "host/Host.h"
#include "host/InstanceLock.h"
#include "host/StartReport.h"
#include "host/Window.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Corner Kings";
/// Blocks from this size on come from the system and go back to it when freed. The allocator would otherwise raise
/// the size after the first large block is freed, and keep every decoded picture and table afterwards.
constexpr int largeBlockBytes = 1 << 20;
constexpr const char* folderName = "corner-kings";

/// $XDG_DATA_HOME/corner-kings, by default under ~/.local/share.
fs::path writableFolder()
{
    // A relative XDG_DATA_HOME is passed over, as the XDG convention demands, and so is an empty
    // one, since its first character is not a slash.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / folderName;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the current directory, giving
    // ./.local/share/corner-kings.
    return fs::path(home && *home ? home : ".") / ".local/share" / folderName;
}

/// The built assets lie beside the build's own folders: build/assets next to build/release.
fs::path assetFolder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // For /x/build/release/game this tries /x/build/assets first and /x/build/release/assets
    // second.
    for (const fs::path& candidate : {program.parent_path().parent_path() / "assets", program.parent_path() / "assets"})
        if (fs::is_directory(candidate, error))
            return candidate;
    // Reached when neither candidate is a folder; the path is returned all the same, without an
    // error here.
    return program.parent_path() / "assets";
}

/// The first signal lets the game save and stop; a second one ends it at once.
void stopOnSignal(int number)
{
    // Restoring the default action first is what makes a second signal end the process.
    std::signal(number, SIG_DFL);
    host::Host::requestStop();
}

int fail(const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", folderName, reason.c_str());
    return EXIT_FAILURE;
}

constexpr std::string_view reportFlag = "--report-start";

void printUsage()
{
    std::fprintf(stderr,
                 "usage: %s [--report-start[=PICTURE]]\n"
                 "  --report-start  say when the main scene has entered and what its frames cost;\n"
                 "                  with PICTURE, keep the dearest frame there as a PNG\n",
                 folderName);
}

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
    std::optional<host::StartReport> startReport;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == reportFlag) {
            // A repeated flag replaces the earlier report, so the last one given counts.
            startReport.emplace(std::nullopt);
        } else if (argument.starts_with(reportFlag) && argument.size() > reportFlag.size() + 1 &&
                   argument[reportFlag.size()] == '=') {
            // An equals sign with nothing after it fails the size test above and gets the usage
            // text instead.
            startReport.emplace(fs::path(argument.substr(reportFlag.size() + 1)));
        } else {
            printUsage();
            return EXIT_FAILURE;
        }
    }
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);

    const fs::path folder = writableFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return fail("cannot make the folder " + folder.string() + " (" + error.message() + ")");
    // Held until main returns, and taken before the folder is handed to the engine, so two games
    // never work in it together.
    const host::InstanceLock lock(folder);
    if (!lock.isHeld())
        return fail("another game is already running on " + folder.string());
    engine::files::setWritableFolder(folder);
    engine::files::setAssetFolder(assetFolder());
    host::DesktopPlatform platform(folder);
    ANative::getInstance()->setPlatform(&platform);
    UserDataManager::getInstance()->setRequestPort(ANetManager::getInstance());

    std::string reason;
    auto window = host::Window::open(title, reason);
    if (!window)
        return fail(reason);
    engine::audio::open();

    auto application = host::createGameApplication();
    if (!application->applicationDidFinishLaunching())
        return fail("the game could not start");
    host::Host host(*window, *application);
    // The watcher holds `startReport` by reference; that is declared at the top of main and so
    // outlives `host`.
    if (startReport)
        host.setFrameWatcher([&startReport](host::Host::FramePoint point) {
            if (point == host::Host::FramePoint::Stepped)
                startReport->afterStep();
            else
                startReport->afterFrame();
        });
    host.run();

    engine::audio::close();
    application.reset();
    UserDataManager::getInstance()->setRequestPort(nullptr);
    // `platform` is a local of main, so the singleton must drop its pointer before main returns.
    ANative::getInstance()->setPlatform(nullptr);
    window.reset();
    return EXIT_SUCCESS;
}
