#include "engine/render/Program.h"
#include "engine/render/Surface.h"
#include "tests/support/TestPaths.h"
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
    const std::string_view fragments[] = {"shader2D/Flickering.fsh",
                                          "shader2D/Colorize.fsh",
                                          "shader2D/Glow.fsh",
                                          "shader2D/Flattening.fsh",
                                          "shader2D/Scanning.fsh",
                                          "shader2D/Grass.fsh",
                                          "shader2D/Blur.fsh",
                                          "shader2D/Outline.fsh",
                                          "shader2D/Outline2.fsh",
                                          "shader2D/Grey.fsh",
                                          "shader2D/GreyScale.fsh",
                                          "Shaders/TextureBlur.fsh",
                                          "shader2D/lightFragmentShader.frag",
                                          "shader2D/squareFragmentShader.frag"};
    for (std::string_view fragment : fragments) {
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
