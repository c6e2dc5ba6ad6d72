#include "host/StartReport.h"

#include "app/MainScene.h"
#include "engine/base/Device.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace host {

namespace {

/// The main screen is watched from this long after it entered, once the first fighters are on the street...
constexpr double watchFrom = 1;
/// ...until this long after.
constexpr double watchUntil = 6;
/// The field of /proc/self/stat that holds the process's start, in clock ticks since boot.
constexpr int startTimeField = 22;

/// Seconds since this process started, from the kernel's own record of its start.
double secondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The command's name, in brackets, may hold spaces: the fields are counted after it.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int number = 3; number <= startTimeField && fields >> field; ++number) {
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - started;
}

} // namespace

StartReport::StartReport(std::optional<std::filesystem::path> picture) : picture(std::move(picture)) {}

void StartReport::afterStep()
{
    if (stage == Stage::Starting && MainScene::gameEntered) {
        enteredAt = secondsSinceProcessStart();
        stage = Stage::Entered;
    }
}

void StartReport::afterFrame()
{
    switch (stage) {
    case Stage::Starting: break;
    case Stage::Entered:
        std::printf("main scene entered %.0f ms after the start, first shown after %.0f ms\n", enteredAt * 1000,
                    secondsSinceProcessStart() * 1000);
        std::fflush(stdout);
        stage = Stage::Watching;
        break;
    case Stage::Watching: {
        const double since = secondsSinceProcessStart() - enteredAt;
        if (since < watchFrom)
            break;
        const engine::DrawStatistics drawn = engine::Renderer::getInstance()->getStatistics();
        if (drawn.drawCalls > mostDrawCalls) {
            mostDrawCalls = drawn.drawCalls;
            quadsThen = drawn.quads;
            if (picture)
                engine::Director::getInstance()->savePicture(*picture);
        }
        if (since < watchUntil)
            break;
        std::printf("main screen: at most %d draw calls a frame (%d quads), %.1f MiB resident\n", mostDrawCalls,
                    quadsThen, engine::device::residentMiB());
        std::fflush(stdout);
        stage = Stage::Done;
        break;
    }
    case Stage::Done: break;
    }
}

} // namespace host
