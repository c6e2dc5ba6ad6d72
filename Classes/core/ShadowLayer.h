#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <string>
#include <string_view>

namespace engine {
class Program;
class ProgramState;
class Sprite;
} // namespace engine

/// Dims the whole screen but for a round lit spot, to point the player at one place.
class ShadowLayer : public engine::ColorLayer {
public:
    /// Black at this opacity.
    static constexpr std::uint8_t shadowOpacity = 180;

    ShadowLayer();
    bool init() override;

    void setLightPosition(engine::Vec2 position);
    void setLightSize(float size);
    float getLightSize() const { return lightSize; }

protected:
    /// The shadow's rectangle through the lit-spot program.
    void draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color color) override;
    /// Loads the lit-spot program from its fragment file; false when it is missing.
    bool initWithFragment(std::string_view fragmentFile);

private:
    void applyLight();

    engine::Ref<engine::ProgramState> program;
    float lightSize = 0;
    engine::Vec2 lightPosition;
};

/// The same with a square lit spot that can grow.
class ShadowSquareLayer : public ShadowLayer {
public:
    bool init();
    void addLightSize(float amount) { setLightSize(getLightSize() + amount); }
};

/// Holds the fragment program of a sprite effect. The engine compiles programs again for a new graphics context, so
/// the state stays valid when the context is recreated.
class Effect : public engine::Counted {
public:
    virtual ~Effect() = default;

    /// Reads the fragment file and builds its program state; false when the file is missing.
    bool initGLProgramState(std::string_view fragmentFile);
    virtual void setTarget(engine::Sprite*) {}

    engine::ProgramState* getGLProgramState() const { return state.get(); }
    const std::string& getFragmentSource() const { return fragmentSource; }

private:
    engine::Ref<engine::ProgramState> state;
    std::string fragmentSource;
};
