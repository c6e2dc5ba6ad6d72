/*
 * Sizes a layer from the director's visible size once, at construction, and draws a colour layer
 * as a plain rectangle tinted by the node's colour.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer()
{
    setContentSize(Director::getInstance()->getVisibleSize());
}

Ref<Node> Layer::copy() const
{
    return Ref<Node>::adopt(new Layer(*this));
}

ColorLayer::ColorLayer(Color color) : ColorLayer(color, Director::getInstance()->getVisibleSize()) {}

ColorLayer::ColorLayer(Color color, Size size)
{
    setContentSize(size);
    setColor(color);
    // `setColor` forces the alpha to 255, so the colour's own alpha is carried over as opacity.
    setOpacity(color.a);
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(false);
}

Ref<Node> ColorLayer::copy() const
{
    return Ref<Node>::adopt(new ColorLayer(*this));
}

void ColorLayer::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    renderer.drawFrame(nullptr, {{}, getContentSize()}, toWorld, color, blends::normal, getProgramState());
}

} // namespace engine
