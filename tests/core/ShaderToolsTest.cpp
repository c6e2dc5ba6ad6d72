/*
 * Runs the shader effects on sprites and reads back the program state they leave on the node, its
 * uniforms and its program. Time moves only when advance steps the director, so each effect is
 * seen after a known number of steps. Sprites from runningSprite have entered the stage by hand
 * and are taken off with onExit at the end of the test. The remaining tests check the blur weights
 * and that light layers and shader nodes load their programs, without any time passing.
 */
#include "core/AShader.h"
#include "core/GraphicTools.h"
#include "core/ShadowLayer.h"
#include "engine/files/Files.h"
#include "engine/render/Program.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace {

/// Nodes on stage with the game's shader files.
class ShaderTools : public testing::Test {
protected:
    // The asset folder is a global setting, so each test sets it before a program is loaded.
    void SetUp() override { engine::files::setAssetFolder(test::sourceFolder() / "assets" / "shaders"); }

    static engine::Ref<engine::Sprite> runningSprite()
    {
        auto sprite = engine::make<engine::Sprite>();
        sprite->setContentSize({64, 32});
        sprite->onEnter();
        return sprite;
    }

    // The loop ends half a step early so that rounding in the float sum neither adds nor loses a
    // step: 1 s at 0.05 stops below 0.975 and makes 20 steps.
    static void advance(float seconds, float step = 0.05f)
    {
        for (float done = 0; done < seconds - step / 2; done += step)
            engine::Director::getInstance()->step(step);
    }

    // Gives -1 when the node has no state or no such uniform, and -2 when the uniform is not a
    // single float. The tests expect positive values, so neither can pass for a result.
    static float uniform(const engine::Node* node, std::string_view name)
    {
        const engine::ProgramState* state = node->getProgramState();
        const auto* value = state ? state->findUniform(name) : nullptr;
        if (!value)
            return -1;
        if (const auto* real = std::get_if<float>(value))
            return *real;
        return -2;
    }
};

TEST_F(ShaderTools, TimedEffectsStepAtTheirIntervals)
{
    auto sprite = runningSprite();
    AShader::Flickering(sprite, 0.35f, engine::colors::red);
    advance(1);
    // Four steps of 0.1 s: the repeat count is 3.
    EXPECT_NEAR(AShader::elapsedOf(sprite), 0.4f, 0.011f);
    // The uniform holds the duration passed in, not the time that has run.
    EXPECT_NEAR(uniform(sprite, "u_gtime"), 0.35f, 1e-6);
    sprite->onExit();
}

TEST_F(ShaderTools, ANewEffectNeverReusesAnotherOnesState)
{
    auto sprite = runningSprite();
    AShader::Flickering(sprite, 1, engine::colors::red);
    advance(0.2f);
    // Kept only to compare addresses after the second effect has taken over.
    engine::Program* flicker = sprite->getProgramState()->getProgram();
    // Colorize starts while the flicker still has most of its second left, the moment when an old
    // state could be taken over by mistake.
    AShader::Colorize(sprite, 1, engine::colors::blue);
    advance(0.2f);
    ASSERT_NE(sprite->getProgramState(), nullptr);
    EXPECT_NE(sprite->getProgramState()->getProgram(), flicker);
    // The program must be the one the cache holds under this path.
    EXPECT_EQ(sprite->getProgramState()->getProgram(),
              engine::ProgramCache::getInstance()->find("shader2D/Colorize.fsh"));
    AShader::shaderRelease(sprite);
    EXPECT_EQ(sprite->getProgramState(), nullptr);
    sprite->onExit();
}

TEST_F(ShaderTools, ARunningFlickerIsNotStartedAgain)
{
    auto sprite = runningSprite();
    int ends = 0;
    // The first callback adds 1 and the second 10, so the total tells who ran: 1 means the first
    // alone and once, 11 would mean both.
    AShader::Flickering(sprite, 0.3f, engine::colors::white, [&ends] { ++ends; });
    advance(0.1f);
    AShader::Flickering(sprite, 0.3f, engine::colors::white, [&ends] { ends += 10; });
    advance(1);
    EXPECT_EQ(ends, 1);
    // The effect is scheduled under its own name, and the entry has to be gone once it ends.
    EXPECT_FALSE(sprite->isScheduled("Flickering"));
    sprite->onExit();
}

TEST_F(ShaderTools, BlurGrowsToItsRadiusEvenWhenShort)
{
    auto sprite = runningSprite();
    // Each step adds radius * step / duration, here 5 * 0.1 / 1 = 0.5. Ten steps reach 5 and one
    // more still follows, giving 5.5.
    AShader::Blur(sprite, 1, 5);
    advance(1.0f, 0.1f);
    EXPECT_NEAR(uniform(sprite, "blurRadius"), 5, 1e-5);
    advance(0.1f, 0.1f);
    EXPECT_NEAR(uniform(sprite, "blurRadius"), 5.5f, 1e-5);

    auto quick = runningSprite();
    // The duration is shorter than a step, so the first step already adds 4 * 0.1 / 0.05 = 8. The
    // value is still 8 after five steps, so growth ended there.
    AShader::Blur(quick, 0.05f, 4);
    advance(0.5f, 0.1f);
    EXPECT_NEAR(uniform(quick, "blurRadius"), 8, 1e-5);
    sprite->onExit();
    quick->onExit();
}

TEST_F(ShaderTools, GaussianWeightsAndTheirLimits)
{
    EXPECT_EQ(TextureBlur::calculateGaussianWeights(1), std::vector<float>{1});
    const std::vector<float> two = TextureBlur::calculateGaussianWeights(2);
    ASSERT_EQ(two.size(), 2u);
    // The outer weight is a Gaussian value divided by the sum of all weights. The centre gets what
    // is left after counting the outer one for both sides.
    EXPECT_NEAR(two[1], std::exp(-4.4999995f) / 1.6710856f, 1e-7);
    EXPECT_NEAR(two[0], 1 - 2 * two[1], 1e-7);
    // The number of weights is held between 1 and 64, whatever radius is asked for.
    EXPECT_EQ(TextureBlur::calculateGaussianWeights(500).size(), 64u);
    EXPECT_EQ(TextureBlur::calculateGaussianWeights(0).size(), 1u);
    const std::vector<float> many = TextureBlur::calculateGaussianWeights(16);
    // The list covers the centre and one side only, so every weight but the first counts twice
    // towards the total of 1.
    float total = many[0];
    for (std::size_t i = 1; i < many.size(); ++i)
        total += 2 * many[i];
    EXPECT_NEAR(total, 1, 1e-5);
}

TEST_F(ShaderTools, LightLayersAndShaderNodesLoadTheirPrograms)
{
    auto shadow = engine::make<ShadowLayer>();
    ASSERT_NE(shadow, nullptr);
    // The size goes straight into the uniform, without waiting for a frame.
    shadow->setLightSize(40);
    EXPECT_EQ(uniform(shadow, "lightSize"), 40);
    auto square = engine::make<ShadowSquareLayer>();
    ASSERT_NE(square, nullptr);
    // Sizes add up, so two calls with 5 give 10.
    square->addLightSize(5);
    square->addLightSize(5);
    EXPECT_EQ(square->getLightSize(), 10);

    auto effect = engine::make<Effect>();
    EXPECT_TRUE(effect->initGLProgramState("shader2D/Grey.fsh"));
    // A missing shader file is reported by the return value.
    EXPECT_FALSE(effect->initGLProgramState("shader2D/Nothing.fsh"));

    // An empty vertex path is accepted, and a new node is 256 by 256. Without its fragment file no
    // node is made and the result is null.
    auto node = ShaderNode::shaderNodeWithVertex("", "shader2D/Grey.fsh");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), engine::Size(256, 256));
    EXPECT_EQ(ShaderNode::shaderNodeWithVertex("", "shader2D/Nothing.fsh"), nullptr);

    auto sprite = engine::make<engine::Sprite>();
    GreyShader::setGreyShader(sprite);
    EXPECT_NE(sprite->getProgramState(), nullptr);
}

} // namespace
