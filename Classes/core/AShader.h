#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <string_view>

namespace engine {
class Node;
class ProgramState;
class Sprite;
} // namespace engine

/// Shader effects for any node: timed ones that drive a fragment shader's uniforms from the time since they began
/// (flicker, colourise, glow, flatten, scan, grass in the wind, a growing blur) and one-shot ones (outlines, grey).
/// A timed effect keeps its elapsed time in the node's user data, in ten-thousandths of a second, and its program
/// state on the node, so that any node can carry one without bookkeeping.
class AShader {
public:
    virtual ~AShader() = default;

    /// The cached program of a fragment file, built on first use, set on the node; its state, or null when the file
    /// is missing.
    static engine::ProgramState* setGLProgram(engine::Node* node, std::string_view fragmentFile);
    /// Back to the standard sprite program.
    static void shaderRelease(engine::Node* node);

    static void Flickering(engine::Node* node, float duration, engine::Color color);
    /// Every frame until the duration has passed.
    static void FlickeringFull(engine::Node* node, float duration, engine::Color color);
    /// Every frame, unless a flicker runs already; `done` runs at the end.
    static void Flickering(engine::Node* node, float duration, engine::Color color, std::function<void()> done);
    /// Colours at 0.02 s steps when `fine`, else at 0.1 s.
    static void Colorize(engine::Node* node, float duration, engine::Color color, bool fine = false);
    static void Glow(engine::Node* node, float duration, engine::Color color, float radius);
    static void Flattening(engine::Node* node, float duration, int y);
    static void Scanning(engine::Node* node, float duration, float radius);
    static void Grass(engine::Node* node, float duration, float wind);
    /// A blur that grows linearly to `radius` over the duration.
    static void Blur(engine::Sprite* sprite, float duration, float radius);
    static void Outline(engine::Node* node, float size, engine::Color color, engine::Vec2 textureSize);
    static void Outline2(engine::Node* node, engine::Color color, float threshold, float radius);
    static void Grey(engine::Node* node);

    /// The elapsed seconds a timed effect has stored on the node.
    static float elapsedOf(const engine::Node* node);
};
