#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A node as large as the visible area: the base of scenes and screens.
class Layer : public Node {
public:
    Layer();

protected:
    Layer(const Layer&) = default;
    Ref<Node> copy() const override;
};

/// The root of what is on stage.
class Scene : public Layer {};

/// A rectangle of one colour. Its colour and opacity are the node's, and do not pass on to children.
class ColorLayer : public Layer {
public:
    explicit ColorLayer(Color color = colors::black);
    ColorLayer(Color color, Size size);

protected:
    ColorLayer(const ColorLayer&) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;
};

} // namespace engine
