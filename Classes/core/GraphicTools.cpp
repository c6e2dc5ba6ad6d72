/*
 * Puts custom shaders on sprites and nodes, writes blurred copies of textures to files and sets up
 * endless background scrolling. The shader users share one reader, and a file that cannot be read
 * makes them give up instead of drawing with half a program. The blur runs in two passes, where
 * the picture drawn by the first is the source of the second. The scrolling methods only queue
 * actions on the sprite, which carry on after the call returns.
 */
#include "core/GraphicTools.h"

#include "engine/action/Actions.h"
#include "engine/files/Files.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view greyScaleFile = "shader2D/GreyScale.fsh";
constexpr std::string_view blurFile = "Shaders/TextureBlur.fsh";
/// The exponent of the curve at the radius: (3 standard deviations)² / 2.
constexpr float curveAtRadius = 4.4999995f;
/// √(2π) / 3, which makes the weights of a curve of a third of the radius sum to about one.
constexpr float curveScale = 0.8355428f;

std::optional<std::string> readShader(std::string_view file)
{
    const std::string path = engine::files::fullPath(file);
    // A file that is not found and one that cannot be read both come back empty, so callers need a
    // single test.
    return path.empty() ? std::nullopt : engine::files::read(path);
}

/// Draws `source` flipped and centred through `state` into a new picture of its size.
engine::Ref<engine::RenderTexture> blurPass(engine::Texture* source, const engine::Ref<engine::ProgramState>& state)
{
    const engine::Size size = source->getSize();
    auto canvas = engine::make<engine::RenderTexture>(static_cast<int>(size.width), static_cast<int>(size.height));
    auto sprite = engine::make<engine::Sprite>(source);
    sprite->setPosition(size.center());
    // Each pass flips the picture once, so the two passes of a blur cancel each other's flip.
    sprite->setFlippedY(true);
    sprite->setProgramState(state);
    canvas->clear();
    canvas->drawNode(sprite);
    return canvas;
}

} // namespace

void GreyShader::setGreyShader(engine::Sprite* sprite)
{
    if (!sprite)
        return;
    // If the shader cannot be read, the sprite keeps the program it had.
    const std::optional<std::string> source = readShader(greyScaleFile);
    if (!source)
        return;
    sprite->setProgramState(engine::make<engine::ProgramState>(engine::make<engine::Program>("", *source)));
}

std::vector<float> TextureBlur::calculateGaussianWeights(int count)
{
    // At least one weight is needed because weights[0] is written unconditionally. A count of 1
    // gives the single weight 1, and the loop, which would divide by count - 1, does not run.
    count = std::clamp(count, 1, maxSamples);
    std::vector<float> weights(static_cast<std::size_t>(count), 0.0f);
    weights[0] = 1;
    for (int i = 1; i < count; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(count - 1);
        // The sample position runs up to 1 at the last weight. For a count of 3, the positions 0.5
        // and 1 give weights of about 0.1295 and 0.0044.
        weights[i] = std::exp(-curveAtRadius * x * x) / (static_cast<float>(count) * curveScale);
        // Each outer weight is taken off twice, once for either side of the centre, so the centre
        // plus twice the others makes 1 and brightness is kept. For a count of 3 the centre ends
        // at about 0.732.
        weights[0] -= 2 * weights[i];
    }
    return weights;
}

engine::Ref<engine::ProgramState> TextureBlur::getBlurShader(engine::Vec2 pixelSize, engine::Vec2 direction, int count,
                                                             const std::vector<float>& weights)
{
    const std::optional<std::string> source = readShader(blurFile);
    if (!source)
        return nullptr;
    auto state = engine::make<engine::ProgramState>(engine::make<engine::Program>("", *source));
    state->setUniform("pixelSize", pixelSize);
    state->setUniform("direction", direction);
    // The uniform called "radius" receives the number of samples, which must match the length of
    // the weights, not the radius given to create().
    state->setUniform("radius", count);
    state->setUniform("weights", weights);
    return state;
}

bool TextureBlur::create(engine::Texture* texture, int radius, const std::filesystem::path& file,
                         const std::function<void()>& done, int step)
{
    if (!texture)
        return false;
    // More samples than the weight table holds, or a step of nothing, would read past it or divide by zero.
    step = std::max(step, 1);
    // A larger step spreads fewer samples over the same radius: radius 10 with step 3 takes 3
    // samples. Radius 2 with step 5 divides to 0 and is raised to 1.
    const int count = std::clamp(radius / step, 1, maxSamples);
    const std::vector<float> weights = calculateGaussianWeights(count);
    const engine::Size size = texture->getSize();
    // The distance between samples as a fraction of the texture: a step of 2 on a width of 256 is
    // 2 / 256 = 0.0078125.
    const engine::Vec2 pixel(static_cast<float>(step) / size.width, static_cast<float>(step) / size.height);
    engine::Ref<engine::ProgramState> across = getBlurShader(pixel, {1, 0}, count, weights);
    engine::Ref<engine::ProgramState> down = getBlurShader(pixel, {0, 1}, count, weights);
    // Both programs are checked before anything is drawn, so a missing shader costs no pass.
    if (!across || !down)
        return false;
    engine::Ref<engine::RenderTexture> first = blurPass(texture, across);
    // The frame is a plain pointer obtained from the first canvas, so `first` has to stay in scope
    // until the second pass has drawn from it.
    engine::SpriteFrame* firstPicture = first->getFrame();
    if (!firstPicture || !firstPicture->texture)
        return false;
    engine::Ref<engine::RenderTexture> second = blurPass(firstPicture->texture, down);
    if (!second->saveToFile(file))
        return false;
    // The callback runs inside this call, before it returns, and not at all on failure.
    if (done)
        done();
    return true;
}

// The visible size is read once here; a later change of the screen is not picked up by this
// object.
ParallaxManager::ParallaxManager() : visibleSize(engine::Director::getInstance()->getVisibleSize()) {}

void ParallaxManager::applyParallaxOnScreenSprite(engine::Sprite* sprite, float duration) const
{
    // A duration of zero would divide by zero in the speed below.
    if (!sprite || duration <= 0)
        return;
    const float width = sprite->getContentSize().width;
    const float screen = visibleSize.width;
    const engine::Vec2 start = sprite->getPosition();
    // The speed sets the time of the later rounds. With a width of 200, a screen of 800 and a
    // duration of 11 it is 1100 / 11 = 100, so a round takes (800 + 400) / 100 = 12 seconds.
    const float speed = (width + screen + width / 2) / duration;
    // The first move runs once, from wherever the sprite stands to x = -width / 2. The callback
    // then starts the endless round from the right-hand side. It captures by value because it runs
    // long after this method's locals are gone.
    sprite->runAction(engine::act::sequence({
        engine::act::moveBy(duration, engine::Vec2(-(width / 2 + start.x), 0)),
        engine::act::call([sprite, width, screen, start, speed] {
            sprite->runAction(engine::act::forever(engine::act::sequence({
                engine::act::place(engine::Vec2(screen + width / 2, start.y)),
                engine::act::moveBy((screen + 2 * width) / speed, engine::Vec2(-(screen + width), 0)),
            })));
        }),
    }));
}

void ParallaxManager::applyParallaxOnLayer(engine::Sprite* sprite, float duration, bool leftward) const
{
    if (!sprite)
        return;
    // The position at the time of the call is where each round restarts, so place the sprite
    // before calling this.
    const engine::Vec2 home = sprite->getPosition();
    // A sprite of 1000 on a screen of 800 slides 200. One narrower than the screen gives a
    // negative distance, which turns the direction round.
    const float distance = sprite->getContentSize().width - visibleSize.width;
    sprite->runAction(engine::act::forever(engine::act::sequence({
        engine::act::moveBy(duration, engine::Vec2(leftward ? -distance : distance, 0)),
        engine::act::place(home),
    })));
}

engine::Ref<ShaderNode> ShaderNode::shaderNodeWithVertex(std::string_view vertexFile, std::string_view fragmentFile)
{
    auto node = engine::make<ShaderNode>();
    // A node whose shaders cannot be loaded is dropped here, so callers must check for null.
    if (!node->initWithVertex(vertexFile, fragmentFile))
        return nullptr;
    return node;
}

bool ShaderNode::initWithVertex(std::string_view vertex, std::string_view fragment)
{
    vertexFile = vertex;
    fragmentFile = fragment;
    // Loading comes first, so on failure no canvas is made and no update is scheduled.
    if (!loadShaderVertex(vertex, fragment))
        return false;
    time = 0;
    resolution = {side, side};
    // A single white pixel stands in as the texture the quad is drawn with; the visible picture is
    // left to the shader.
    canvas = engine::make<engine::Texture>(1, 1);
    const engine::Color white = engine::colors::white;
    canvas->setPixels(0, 0, 1, 1, {&white, 1});
    schedule("update", [this](float dt) { time += dt; });
    setContentSize({side, side});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ShaderNode::loadShaderVertex(std::string_view vertex, std::string_view fragment)
{
    const std::optional<std::string> fragmentSource = readShader(fragment);
    if (!fragmentSource)
        return false;
    std::string vertexSource;
    // An empty vertex name is allowed and passes an empty source on to the program, but a named
    // file that cannot be read is a failure.
    if (!vertex.empty()) {
        const std::optional<std::string> read = readShader(vertex);
        if (!read)
            return false;
        vertexSource = *read;
    }
    // Set only once every source has been read, so a failed load leaves the earlier program in
    // place.
    setProgramState(engine::make<engine::ProgramState>(engine::make<engine::Program>(vertexSource, *fragmentSource)));
    return true;
}

void ShaderNode::setPosition(engine::Vec2 position)
{
    Node::setPosition(position);
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    const engine::Size visible = director->getVisibleSize();
    // Scales from visible units to frame pixels: with a visible width of 960 and a frame of 1920,
    // x = 100 becomes 200. An empty visible size would divide by zero, so the last centre is kept.
    if (visible.width > 0 && visible.height > 0)
        center = {position.x * frame.width / visible.width, position.y * frame.height / visible.height};
}

void ShaderNode::draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color color)
{
    engine::ProgramState* state = getProgramState();
    if (!state)
        return;
    // The uniforms are sent on each draw, so a centre moved by setPosition shows in the next one.
    state->setUniform("resolution", resolution);
    state->setUniform("center", center);
    const engine::Color tint = color.premultiplied();
    // The corners are moved into world space here. The second texture coordinate runs against the
    // local y axis: 1 at y = 0 and 0 at y = side.
    const engine::Quad quad = {{
        {toWorld * engine::Vec2(0, 0), {0, 1}, tint},
        {toWorld * engine::Vec2(side, 0), {1, 1}, tint},
        {toWorld * engine::Vec2(side, side), {1, 0}, tint},
        {toWorld * engine::Vec2(0, side), {0, 0}, tint},
    }};
    renderer.drawQuads({canvas.get(), {}, state}, {&quad, 1});
}
