#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Program;
class ProgramState;
class Sprite;
class Texture;
} // namespace engine

/// Greys a sprite.
class GreyShader {
public:
    static void setGreyShader(engine::Sprite* sprite);
};

/// Renders a Gaussian-blurred copy of a texture into a picture file, one pass across and one down.
class TextureBlur {
public:
    /// The most samples a blur takes each way.
    static constexpr int maxSamples = 64;

    /// `count` weights of a normal curve with a standard deviation of a third of the radius; the first takes the rest.
    static std::vector<float> calculateGaussianWeights(int count);
    /// The blur program with its uniforms; null when its file is missing.
    static engine::Ref<engine::ProgramState> getBlurShader(engine::Vec2 pixelSize, engine::Vec2 direction, int count,
                                                           const std::vector<float>& weights);
    /// Blurs with radius / step samples each way, held to 1 to 64, a step being at least one texel. False when the
    /// picture cannot be drawn or saved; `done` runs after a save.
    static bool create(engine::Texture* texture, int radius, const std::filesystem::path& file,
                       const std::function<void()>& done, int step = 1);
};

/// Scrolls background sprites endlessly.
class ParallaxManager {
public:
    ParallaxManager();
    virtual ~ParallaxManager() = default;

    /// Leaves at the left edge and comes back from the right, over and over.
    void applyParallaxOnScreenSprite(engine::Sprite* sprite, float duration) const;
    /// Slides across its own width less the screen's, then jumps back.
    void applyParallaxOnLayer(engine::Sprite* sprite, float duration, bool leftward) const;

private:
    engine::Size visibleSize;
};

/// A square drawn with a custom shader pair, fed its centre, its resolution and the time.
class ShaderNode : public engine::Node {
public:
    static constexpr float side = 256;

    static engine::Ref<ShaderNode> shaderNodeWithVertex(std::string_view vertexFile, std::string_view fragmentFile);

    bool initWithVertex(std::string_view vertexFile, std::string_view fragmentFile);
    bool loadShaderVertex(std::string_view vertexFile, std::string_view fragmentFile);
    /// Also sets "center" in frame-buffer pixels.
    void setPosition(engine::Vec2 position);
    float getTime() const { return time; }

protected:
    void draw(engine::Renderer& renderer, const engine::Transform& toWorld, engine::Color color) override;

private:
    engine::Vec2 center;
    engine::Vec2 resolution{side, side};
    float time = 0;
    std::string vertexFile;
    std::string fragmentFile;
    engine::Ref<engine::Texture> canvas;
};
