#include "engine/render/Program.h"
#include "engine/render/Surface.h"
#include "tests/support/TestPaths.h"
#include "tools/assets/Inventory.h"
#include "tools/assets/Sheet.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

/// Every shader the game names compiles and links with the engine's programs.
TEST(Shaders, EveryShaderCompilesAndLinks)
{
    ASSERT_TRUE(engine::surface::ensureContext());
    fs::path folder = test::sourceFolder() / "assets" / "shaders";
    const std::string lightVertex = *assets::readFile(folder / "shader2D" / "lightVertexShader.vert");
    for (std::string_view fragment : assets::shaderFiles()) {
        if (fragment.ends_with(".vert"))
            continue;
        auto source = assets::readFile(folder / fragment);
        ASSERT_TRUE(source) << fragment;
        bool light = fragment.ends_with(".frag");
        auto program = engine::make<engine::Program>(light ? lightVertex : "", *source);
        EXPECT_NE(program->getName(), 0u) << fragment;
    }
    // The engine does refuse a shader that does not compile, so the checks above mean something.
    EXPECT_EQ(engine::make<engine::Program>("", "void main() { nonsense; }")->getName(), 0u);
}

} // namespace
