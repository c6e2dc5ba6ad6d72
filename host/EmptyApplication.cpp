#include "host/GameApplication.h"

namespace host {

namespace {

constexpr engine::Size designSize{750, 1334};

/// Shows an empty black scene. It stands in for the game's application until the game defines its own, which
/// then replaces this file.
class EmptyApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        auto* director = engine::Director::getInstance();
        director->setDesignSize(designSize, engine::ResolutionPolicy::ShowAll);
        director->replaceScene(engine::make<engine::Scene>());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace

std::unique_ptr<engine::Application> createGameApplication()
{
    return std::make_unique<EmptyApplication>();
}

} // namespace host
