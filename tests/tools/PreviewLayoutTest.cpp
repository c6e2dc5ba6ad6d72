/*
 * Runs the preview-layout program on small layouts written to a temporary folder and checks its
 * exit status, its messages and the picture it draws. Each test writes its layout, calls preview()
 * and then looks at the PNG through pixelsOf() or at the text in `said`. SetUp() puts the shared
 * components in place first, since the layouts use their strip.
 */
#include "engine/render/RenderTexture.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

/// A small source tree of layouts, as assets/layouts is laid out: shared components beside a feature folder.
class PreviewLayout : public testing::Test {
protected:
    void SetUp() override
    {
        write("layouts/components/parts.xml", R"(<components>
  <color name="banner" value="#ff0000"/>
  <component name="strip" colour="banner">
    <panel color="{colour}" size="100% 200"/>
  </component>
</components>
)");
    }

    void write(const fs::path& name, std::string_view text) const
    {
        fs::create_directories((tree.path() / name).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the previewer starts.
        std::ofstream(tree.path() / name) << text;
    }

    /// Runs the previewer on a source file; its exit status, with what it said kept in `said`.
    int preview(const fs::path& source, const fs::path& out)
    {
        // Two levels above the test program's own path is build/<preset>, where the previewer is
        // expected.
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "preview-layout";
        const std::string command =
            program.string() + " '" + (tree.path() / source).string() + "' '" + out.string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 512> buffer{};
        said.clear();
        // Reads to the end of the output before pclose, so the previewer cannot stall on a full
        // pipe.
        while (pipe && fgets(buffer.data(), buffer.size(), pipe))
            said += buffer.data();
        const int status = pipe ? pclose(pipe) : -1;
        // A status of -1, from a failed popen or pclose, does not count as a normal exit, so the
        // result is -1 and not an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// The picture's pixels, rows from the top, read back through the engine; empty when it cannot be loaded.
    static std::vector<engine::Color> pixelsOf(const fs::path& file, engine::Size size)
    {
        if (!engine::surface::ensureContext())
            return {};
        engine::Texture* picture = engine::TextureCache::getInstance()->get(file.string());
        // The canvas below takes the expected size, so a picture of another size is turned down
        // here and gives an empty list.
        if (!picture || picture->getSize() != size)
            return {};
        auto canvas = engine::make<engine::RenderTexture>(static_cast<int>(size.width), static_cast<int>(size.height));
        canvas->clear();
        auto shown = engine::make<engine::Sprite>(picture);
        // Puts the picture's corner, not its middle, on the canvas origin, so that it covers the
        // canvas exactly.
        shown->setAnchorPoint({0, 0});
        canvas->drawNode(shown);
        return canvas->readPixels();
    }

    test::TemporaryFolder tree;
    std::string said;
};

} // namespace

TEST_F(PreviewLayout, DrawsASourceWithTheComponentsBesideIt)
{
    write("layouts/demo/Demo.xml", R"(<layout>
  <strip name="top" at="0 1134"/>
</layout>
)");
    const fs::path out = tree.path() / "demo.png";
    ASSERT_EQ(preview("layouts/demo/Demo.xml", out), 0) << said;
    constexpr engine::Size root{750, 1334};
    const auto pixels = pixelsOf(out, root);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(root.width * root.height)) << "a picture of the root's size";
    // Rows follow one another without gaps: at(375, 100) reads index 100 * 750 + 375 = 75375.
    const auto at = [&](int x, int fromTop) { return pixels[static_cast<std::size_t>(fromTop) * 750 + x]; };
    // The strip starts at 1134 and is 200 high, so it ends at 1334, the root's upper edge, and
    // covers the top 200 rows. Row 100 lies inside it and row 1300 far below.
    EXPECT_EQ(at(375, 100), engine::Color(255, 0, 0)) << "the component's strip, in the colour it names";
    EXPECT_NE(at(375, 1300), engine::Color(255, 0, 0));
}

TEST_F(PreviewLayout, AFaultFailsAndNamesItsFileAndLine)
{
    write("layouts/demo/Broken.xml", R"(<layout>
  <strip name="top"/>
  <nonsense name="what"/>
</layout>
)");
    const fs::path out = tree.path() / "broken.png";
    EXPECT_NE(preview("layouts/demo/Broken.xml", out), 0);
    EXPECT_NE(said.find("Broken.xml:3"), std::string::npos) << said;
}
