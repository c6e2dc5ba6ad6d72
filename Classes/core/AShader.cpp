/*
 * Runs fragment shader effects by writing uniforms into a program state that the node holds.
 * One-shot effects set program and uniforms at once. A timed effect first clears the node's state
 * and counter, then schedules a callback that adds up the elapsed time, finds or builds the state
 * and writes the uniforms; the blur counts its steps instead. Programs are cached by fragment file
 * and shared, while each node gets a state of its own. A node has a single counter and a single
 * state, so a timed effect that starts wipes what an earlier one left there.
 */
#include "core/AShader.h"

#include "engine/render/Program.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float coarseStep = 0.1f;
constexpr float fineStep = 0.02f;
/// Elapsed time is stored in these units per second.
constexpr double ticksPerSecond = 10000;
constexpr int blurSamples = 7;

// Each path is also the key under which the built program is cached.
constexpr std::string_view flickerFile = "shader2D/Flickering.fsh";
constexpr std::string_view colorizeFile = "shader2D/Colorize.fsh";
constexpr std::string_view glowFile = "shader2D/Glow.fsh";
constexpr std::string_view flatteningFile = "shader2D/Flattening.fsh";
constexpr std::string_view scanningFile = "shader2D/Scanning.fsh";
constexpr std::string_view grassFile = "shader2D/Grass.fsh";
constexpr std::string_view blurFile = "shader2D/Blur.fsh";
constexpr std::string_view outlineFile = "shader2D/Outline.fsh";
constexpr std::string_view outline2File = "shader2D/Outline2.fsh";
constexpr std::string_view greyFile = "shader2D/Grey.fsh";

// Maps each channel from 0 to 255 onto 0 to 1, the range in which shaders take colours; 51 becomes
// 0.2.
std::array<float, 4> colour4(engine::Color color)
{
    return {static_cast<float>(color.r) / 255.0F, static_cast<float>(color.g) / 255.0F,
            static_cast<float>(color.b) / 255.0F, static_cast<float>(color.a) / 255.0F};
}

// Leaves alpha out, so the outline effects that use it ignore the alpha of the colour they are
// given.
std::array<float, 3> colour3(engine::Color color)
{
    return {static_cast<float>(color.r) / 255.0F, static_cast<float>(color.g) / 255.0F,
            static_cast<float>(color.b) / 255.0F};
}

/// Runs `count` + 1 times: the scheduler's repeat count, from a quotient truncated as an unsigned number.
unsigned repeatsOf(float duration, float step)
{
    // A duration of 0.25 at a step of 0.1 gives 2.5, cut to 2, and so three runs. The test for a
    // positive quotient comes first because converting a negative float to unsigned is undefined;
    // such a duration gives 0 and a single run.
    const float quotient = duration / step;
    return quotient > 0 ? static_cast<unsigned>(quotient) : 0;
}

/// The node's state of this effect's program, built on the first step of the effect.
engine::ProgramState* stateFor(engine::Node* node, std::string_view file)
{
    // The state is reused only while it belongs to this file's program. If something else has
    // replaced or removed it in the middle of an effect, the next step puts a new one on the node,
    // and the elapsed time goes on from where it was.
    engine::ProgramState* state = node->getProgramState();
    engine::Program* program = engine::ProgramCache::getInstance()->find(file);
    if (state && program && state->getProgram() == program)
        return state;
    return AShader::setGLProgram(node, file);
}

/// Starts a timed effect: a stored state of another effect never carries over.
void begin(engine::Node* node, bool unscheduleAll)
{
    // This stops every timer on the node, not just those of shader effects. Callers that pass
    // false leave the others running.
    if (unscheduleAll)
        node->unscheduleAll();
    node->setProgramState(nullptr);
    node->setUserData(0);
}

/// Adds a step to the node's elapsed time; the new elapsed seconds.
float advance(engine::Node* node, float dt)
{
    // The fraction of a tick is dropped: a frame of 1/60 s adds 166 ticks, which is 0.0166 s.
    const std::int64_t ticks = node->getUserData() + static_cast<std::int64_t>(dt * ticksPerSecond);
    node->setUserData(ticks);
    return static_cast<float>(static_cast<double>(ticks) / ticksPerSecond);
}

/// A timed effect whose uniforms are its colour, its elapsed time and its duration, plus what `extra` sets.
void timed(engine::Node* node, std::string_view key, std::string_view file, float duration, float step,
           unsigned repeats, std::function<void(engine::ProgramState&, float)> extra)
{
    // The callback outlives this call, so it keeps its own copy of the name instead of the view.
    const std::string fileName(file);
    node->schedule(
        key,
        [node, fileName, duration, extra = std::move(extra)](float dt) {
            // Time advances even when the program cannot be had, so a missing file does not hold
            // the effect up. `extra` is called without a check and must not be empty.
            const float elapsed = advance(node, dt);
            if (engine::ProgramState* state = stateFor(node, fileName)) {
                state->setUniform("u_ctime", elapsed);
                state->setUniform("u_gtime", duration);
                extra(*state, elapsed);
            }
        },
        step, repeats);
}

/// A flicker stepped every frame that ends itself once its duration has passed.
void flickerEachFrame(engine::Node* node, float duration, engine::Color color, std::function<void()> done)
{
    const std::string fileName(flickerFile);
    node->schedule("Flickering", [node, fileName, duration, color, done = std::move(done)](float dt) {
        const float elapsed = advance(node, dt);
        if (engine::ProgramState* state = stateFor(node, fileName)) {
            state->setUniform("u_color", colour4(color));
            state->setUniform("u_ctime", elapsed);
            state->setUniform("u_gtime", duration);
        }
        // A duration of 0 or less ends on the first step. The key and the counter are cleared
        // before `done` is called, because the overload with a callback refuses to start while the
        // key is scheduled and `done` may want to start the next flicker. The program state stays
        // on the node.
        if (elapsed >= duration) {
            node->unschedule("Flickering");
            node->setUserData(0);
            if (done)
                done();
        }
    });
}

} // namespace

engine::ProgramState* AShader::setGLProgram(engine::Node* node, std::string_view fragmentFile)
{
    // This null check also serves the one-shot effects, which pass their node on unchecked.
    if (!node)
        return nullptr;
    engine::ProgramCache* cache = engine::ProgramCache::getInstance();
    engine::Program* program = cache->find(fragmentFile);
    if (!program) {
        // A failed build is not cached, so the next call tries the file again.
        engine::Ref<engine::Program> built = engine::Program::fromFiles("", fragmentFile);
        if (!built)
            return nullptr;
        // The cache has to hold the program from here on, since `built` gives up its reference at
        // the end of this block while `program` is used below.
        cache->add(fragmentFile, built);
        program = built.get();
    }
    // A new state for each call keeps one node's uniforms apart from another's, though both share
    // the program. The node's reference keeps the state alive after the return, so the caller gets
    // a pointer it does not own.
    auto state = engine::make<engine::ProgramState>(program);
    node->setProgramState(state);
    return state.get();
}

// Timers are left alone: a timed effect that is still running sets its program again on its next
// step.
void AShader::shaderRelease(engine::Node* node)
{
    if (node)
        node->setProgramState(nullptr);
}

// After an effect with a fixed number of steps this keeps the last total, while the flickers
// stepped each frame reset it to 0 as they end. It also stays 0 through a blur, which does not add
// to the counter.
float AShader::elapsedOf(const engine::Node* node)
{
    return node ? static_cast<float>(static_cast<double>(node->getUserData()) / ticksPerSecond) : 0;
}

void AShader::Flickering(engine::Node* node, float duration, engine::Color color)
{
    if (!node)
        return;
    // A call during a running flicker starts it over from 0.
    begin(node, true);
    timed(node, "Flickering", flickerFile, duration, coarseStep, repeatsOf(duration, coarseStep),
          [color](engine::ProgramState& state, float) { state.setUniform("u_color", colour4(color)); });
}

void AShader::FlickeringFull(engine::Node* node, float duration, engine::Color color)
{
    if (!node)
        return;
    // Unlike the stepped flicker, this one leaves the node's other timers running.
    begin(node, false);
    flickerEachFrame(node, duration, color, nullptr);
}

void AShader::Flickering(engine::Node* node, float duration, engine::Color color, std::function<void()> done)
{
    // When the call is turned down here, its `done` is dropped and never runs; the flicker already
    // under way keeps its own.
    if (!node || node->isScheduled("Flickering"))
        return;
    begin(node, false);
    flickerEachFrame(node, duration, color, std::move(done));
}

void AShader::Colorize(engine::Node* node, float duration, engine::Color color, bool fine)
{
    if (!node)
        return;
    begin(node, true);
    // For a duration of 1 s the fine step gives 51 runs and the coarse one 11.
    const float step = fine ? fineStep : coarseStep;
    timed(node, "Colorize", colorizeFile, duration, step, repeatsOf(duration, step),
          [color](engine::ProgramState& state, float) { state.setUniform("u_color", colour4(color)); });
}

void AShader::Glow(engine::Node* node, float duration, engine::Color color, float radius)
{
    // A glow under way is left to finish, and the new colour and radius are ignored.
    if (!node || node->isScheduled("Glow"))
        return;
    begin(node, false);
    timed(node, "Glow", glowFile, duration, coarseStep, repeatsOf(duration, coarseStep),
          [color, radius](engine::ProgramState& state, float) {
              state.setUniform("u_color", colour4(color));
              state.setUniform("u_radius", radius);
          });
}

void AShader::Flattening(engine::Node* node, float duration, int y)
{
    if (!node)
        return;
    begin(node, true);
    timed(node, "Flattening", flatteningFile, duration, coarseStep, repeatsOf(duration, coarseStep),
          [y](engine::ProgramState& state, float) { state.setUniform("u_yCoordinate", y); });
}

void AShader::Scanning(engine::Node* node, float duration, float radius)
{
    if (!node)
        return;
    begin(node, true);
    timed(node, "Scanning", scanningFile, duration, coarseStep, repeatsOf(duration, coarseStep),
          [radius](engine::ProgramState& state, float) { state.setUniform("u_radius", radius); });
}

void AShader::Grass(engine::Node* node, float duration, float wind)
{
    if (!node)
        return;
    begin(node, true);
    timed(node, "Grass", grassFile, duration, coarseStep, repeatsOf(duration, coarseStep),
          [wind, duration](engine::ProgramState& state, float elapsed) {
              // The wind rises with time: for a wind of 3 over 2 s, the value at 0.5 s is 0.75. A
              // duration of 0 gives the full wind at once and avoids the division.
              state.setUniform("u_wind", duration > 0 ? wind * elapsed / duration : wind);
          });
}

void AShader::Blur(engine::Sprite* sprite, float duration, float radius)
{
    if (!sprite)
        return;
    begin(sprite, true);
    // At least one step, so that a short blur still reaches its radius.
    const unsigned steps = std::max(1u, repeatsOf(duration, coarseStep));
    const std::string fileName(blurFile);
    // The count lives behind a shared pointer because the callback's captures are constant inside
    // it and because copies of the callback must share one count.
    auto count = std::make_shared<unsigned>(0);
    sprite->schedule(
        "Blur",
        [sprite, fileName, radius, steps, count](float) {
            engine::ProgramState* state = stateFor(sprite, fileName);
            ++*count;
            if (!state)
                return;
            // Size and sample number are written on the first step only, so a sprite resized
            // during the blur keeps the resolution it began with.
            if (*count == 1) {
                const engine::Size size = sprite->getContentSize();
                state->setUniform("resolution", engine::Vec2(size.width, size.height));
                state->setUniform("sampleNum", static_cast<float>(blurSamples));
            }
            // The radius follows the step count, not the clock: with five steps and a radius of
            // 10, the third step sets 6.
            state->setUniform("blurRadius", static_cast<float>(*count) * radius / static_cast<float>(steps));
        },
        coarseStep, steps);
}

void AShader::Outline(engine::Node* node, float size, engine::Color color, engine::Vec2 textureSize)
{
    // No timer is touched, so a timed effect still running on the node would replace the outline
    // on its next step.
    if (engine::ProgramState* state = setGLProgram(node, outlineFile)) {
        state->setUniform("outlineSize", size);
        state->setUniform("outlineColor", colour3(color));
        state->setUniform("textureSize", textureSize);
    }
}

void AShader::Outline2(engine::Node* node, engine::Color color, float threshold, float radius)
{
    if (engine::ProgramState* state = setGLProgram(node, outline2File)) {
        state->setUniform("u_outlineColor", colour3(color));
        state->setUniform("u_threshold", threshold);
        state->setUniform("u_radius", radius);
    }
}

void AShader::Grey(engine::Node* node)
{
    // The grey program gets no uniforms from here, so the returned state is not needed.
    setGLProgram(node, greyFile);
}
