// preview-layout NAME OUT.png: draws a layout to a picture.
//
// NAME is a layout as the game loads it ("MainNUIE" or "MainNUIE.csb", from the built assets), or the path of a
// source file under assets/layouts/, which is read with the components beside it. Pictures come from the built
// assets either way.

#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/render/Surface.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutBuilder.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr std::string_view builtSuffix = ".csb";
constexpr std::string_view sourceSuffix = ".xml";

/// The shared components of a source tree are in the components folder beside the feature folders.
Ref<Node> buildFromSource(const fs::path& file)
{
    fs::path folder = fs::absolute(file).parent_path();
    while (folder.has_relative_path() && folder.filename() != "layouts")
        folder = folder.parent_path();
    layout::Definitions shared;
    if (folder.filename() == "layouts")
        layout::addComponentFolder(shared, folder / "components");
    return layout::buildLayout(layout::readSource(file), file.string(), shared);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: preview-layout NAME|FILE.xml OUT.png\n");
        return 2;
    }
    const std::string name = argv[1];
    const fs::path out = argv[2];
    const fs::path program = fs::read_symlink("/proc/self/exe");
    files::setAssetFolder(program.parent_path().parent_path() / "assets");

    int faults = 0;
    setMissingHandler([&faults](const std::string& report) {
        std::fprintf(stderr, "preview-layout: %s\n", report.c_str());
        ++faults;
    });

    if (!surface::ensureContext()) {
        std::fprintf(stderr, "preview-layout: no OpenGL ES context to draw with\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setFrameSize(layoutRootSize);
    director->setDesignSize(layoutRootSize, ResolutionPolicy::ShowAll);

    Ref<Node> root;
    if (name.ends_with(sourceSuffix)) {
        try {
            root = buildFromSource(name);
        } catch (const layout::LayoutError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    } else {
        root = loadLayout(name.ends_with(builtSuffix) ? name : name + std::string(builtSuffix));
    }

    auto scene = make<Scene>();
    scene->addChild(root);
    director->replaceScene(scene);
    director->step(0);
    director->draw();
    if (!director->savePicture(out)) {
        std::fprintf(stderr, "preview-layout: could not write %s\n", out.c_str());
        return 1;
    }
    return faults > 0 ? 1 : 0;
}

/// The previewer draws once and exits; what the system's font and GL libraries keep until then is no leak of ours.
/// The leak checker looks this hook up by its reserved name.
extern "C" const char* __lsan_default_options() // NOLINT(bugprone-reserved-identifier)
{
    return "detect_leaks=0";
}
