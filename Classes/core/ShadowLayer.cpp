#include "core/ShadowLayer.h"

#include "engine/files/Files.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"

namespace {

constexpr std::string_view lightVertexFile = "shader2D/lightVertexShader.vert";
constexpr std::string_view roundLightFile = "shader2D/lightFragmentShader.frag";
constexpr std::string_view squareLightFile = "shader2D/squareFragmentShader.frag";

} // namespace

ShadowLayer::ShadowLayer() : ColorLayer(engine::colors::black.withAlpha(shadowOpacity)) {}

bool ShadowLayer::init()
{
    return initWithFragment(roundLightFile);
}

bool ShadowLayer::initWithFragment(std::string_view fragmentFile)
{
    engine::Ref<engine::Program> built = engine::Program::fromFiles(lightVertexFile, fragmentFile);
    if (!built)
        return false;
    program = engine::make<engine::ProgramState>(built);
    setProgramState(program);
    lightSize = 0;
    lightPosition = {};
    applyLight();
    return true;
}

void ShadowLayer::setLightPosition(engine::Vec2 position)
{
    lightPosition = position;
    applyLight();
}

void ShadowLayer::setLightSize(float size)
{
    lightSize = size;
    applyLight();
}

void ShadowLayer::applyLight()
{
    if (!program)
        return;
    program->setUniform("position", lightPosition);
    program->setUniform("lightSize", lightSize);
}

void ShadowLayer::draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color color)
{
    renderer.drawFrame(nullptr, {{}, getContentSize()}, toWorld, color, {}, program.get());
}

bool ShadowSquareLayer::init()
{
    return initWithFragment(squareLightFile);
}

bool Effect::initGLProgramState(std::string_view fragmentFile)
{
    const std::string path = engine::files::fullPath(fragmentFile);
    std::optional<std::string> source = path.empty() ? std::nullopt : engine::files::read(path);
    if (!source)
        return false;
    fragmentSource = *source;
    state = engine::make<engine::ProgramState>(engine::make<engine::Program>("", fragmentSource));
    return true;
}
