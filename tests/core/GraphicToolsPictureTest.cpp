/*
 * Draws the sprite effects, a blurred texture copy and two shadow layers into one scene and saves
 * it as a picture. Sprites made from one shared badge are laid out in a grid and each effect is
 * applied to its own cell. The director is then stepped so that timed effects advance, drawn and
 * saved. The assertions cover creation, linked programs and saving; how the effects look has to be
 * judged from the saved picture.
 */
#include "core/AShader.h"
#include "core/GraphicTools.h"
#include "core/ShadowLayer.h"
#include "engine/files/Files.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int tile = 96;
constexpr int width = 750;
constexpr int height = 400;

/// A round badge in warm colours on a transparent ground, so that outlines, glows and blurs show.
engine::Ref<engine::Texture> badge()
{
    auto texture = engine::make<engine::Texture>(tile, tile);
    std::vector<engine::Color> pixels;
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            const float dx = static_cast<float>(x) - static_cast<float>(tile) / 2.0F;
            const float dy = static_cast<float>(y) - static_cast<float>(tile) / 2.0F;
            // A radius of 36 in a 96-pixel tile leaves 12 transparent pixels on each side, which
            // gives outlines and glows room to spread.
            const bool inside = dx * dx + dy * dy < 36.0f * 36.0f;
            // y is at most 95, so the shade runs from 120 to 215 and fits in a byte.
            const auto shade = static_cast<std::uint8_t>(120 + y);
            pixels.push_back(inside ? engine::Color{255, shade, 40, 255}.premultiplied() : engine::colors::clear);
        }
    texture->setPixels(0, 0, tile, tile, pixels);
    return texture;
}

TEST(GraphicTools, EveryEffectDrawsInOnePicture)
{
    // Textures and shader programs need a graphics context, so this comes before anything else in
    // the test.
    ASSERT_TRUE(engine::surface::ensureContext());
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize({width, height});
    director->setDesignSize({width, height}, engine::ResolutionPolicy::ShowAll);
    // The effects load their shaders from files, so the asset folder and search order are set
    // before the first effect is applied.
    engine::files::setAssetFolder(test::sourceFolder() / "assets");
    engine::files::setResolutionOrder({"shaders"});
    auto scene = engine::make<engine::Scene>();
    director->replaceScene(scene);
    director->step(0);

    auto ground = engine::make<engine::ColorLayer>(engine::Color{52, 40, 66, 255}, engine::Size(width, height));
    scene->addChild(ground);
    const engine::Ref<engine::Texture> picture = badge();
    std::vector<engine::Ref<engine::Sprite>> sprites;
    // Cells are 122 apart across and 150 apart down, with rows counted from the top: column 5, row
    // 1 lands at x = 70 + 610 = 680 and y = 400 - 80 - 150 = 170. The returned raw pointer stays
    // valid because the sprites list keeps a reference.
    const auto place = [&](int column, int row) {
        auto sprite = engine::make<engine::Sprite>(picture.get());
        sprite->setPosition({70 + column * 122, height - 80 - row * 150});
        scene->addChild(sprite);
        sprites.push_back(sprite);
        return sprite.get();
    };
    // Left without an effect, as the plain badge to compare the others with.
    place(0, 0);
    GreyShader::setGreyShader(place(1, 0));
    AShader::Outline(place(2, 0), 3, engine::colors::white, {tile, tile});
    AShader::Outline2(place(3, 0), engine::Color{80, 220, 255}, 0.3f, 4);
    AShader::Glow(place(4, 0), 10, engine::Color{255, 240, 120}, 8);
    AShader::Flickering(place(5, 0), 10, engine::colors::red);
    AShader::Colorize(place(0, 1), 10, engine::Color{90, 160, 255});
    AShader::Grass(place(1, 1), 10, 4);
    AShader::Scanning(place(2, 1), 1, 0.2f);
    AShader::Flattening(place(3, 1), 1, 0);
    AShader::Blur(place(4, 1), 1, 6);

    // A blurred copy drawn into a file, shown beside the effects.
    const std::filesystem::path blurred = test::screenFile("graphic-tools-blur");
    // The blur writes its result to this path, so the folder has to exist first.
    std::filesystem::create_directories(blurred.parent_path());
    ASSERT_TRUE(TextureBlur::create(picture.get(), 8, blurred, nullptr, 2));
    auto copy = engine::make<engine::Sprite>(engine::TextureCache::getInstance()->get(blurred.string()));
    // Column 5, row 1 is the one cell the effects above leave free.
    copy->setPosition({70 + 5 * 122, height - 80 - 150});
    scene->addChild(copy);

    // Only its creation is checked; this node is not added to the scene.
    auto node = ShaderNode::shaderNodeWithVertex("", "shader2D/Scanning.fsh");
    ASSERT_NE(node, nullptr);
    auto shadow = engine::make<ShadowLayer>();
    ASSERT_NE(shadow, nullptr);
    shadow->setContentSize({width, 90});
    shadow->setLightPosition({375, 45});
    shadow->setLightSize(40);
    scene->addChild(shadow);
    auto square = engine::make<ShadowSquareLayer>();
    ASSERT_NE(square, nullptr);
    square->setContentSize({200, 90});
    square->setPosition({550, 0});
    square->setLightPosition({650, 45});
    square->setLightSize(25);
    scene->addChild(square);

    // Six steps of 0.1 advance the scene by 0.6 in total, so effects that depend on time are
    // caught partway through.
    for (int frame = 0; frame < 6; ++frame)
        director->step(0.1f);
    director->draw();
    for (const auto& sprite : sprites) {
        // Sprites without a program state are passed over; for the others a nonzero name means
        // that a program object exists.
        if (engine::ProgramState* state = sprite->getProgramState()) {
            EXPECT_NE(state->getProgram()->getName(), 0u);
        }
    }
    EXPECT_TRUE(director->savePicture(test::screenFile("graphic-tools")));
    // Leaves the shared director empty for whichever test runs next.
    director->reset();
}

} // namespace
