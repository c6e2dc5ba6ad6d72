/*
 * Draws a touchable widget from up to three pictures, for its normal, pressed and disabled states.
 * visit enlarges the button with its children while it is highlighted, and draw then picks the
 * picture, falling back to a tinted or grey normal one. The normal picture also sets the button's
 * size until setContentSize is called.
 */
#include "engine/ui/Button.h"

#include "engine/render/Program.h"
#include "engine/render/Renderer.h"

namespace engine {

Button::Button()
{
    setTouchEnabled(true);
}

Button::Button(std::string_view normalPicture, std::string_view pressedPicture, std::string_view disabledPicture)
{
    setTouchEnabled(true);
    loadTextures(normalPicture, pressedPicture, disabledPicture);
}

Ref<Node> Button::copy() const
{
    return Ref<Button>::adopt(new Button(*this));
}

void Button::loadTextures(std::string_view normalPicture, std::string_view pressedPicture,
                          std::string_view disabledPicture)
{
    loadTextureNormal(normalPicture);
    loadTexturePressed(pressedPicture);
    loadTextureDisabled(disabledPicture);
}

void Button::loadTextureNormal(std::string_view picture)
{
    normalName = picture;
    normal = ui::findPicture(picture);
    // Calls the Node version so that sized stays false and a later normal picture can still change
    // the size.
    if (normal && !sized)
        Node::setContentSize(normal->getSize());
}

void Button::loadTexturePressed(std::string_view picture)
{
    pressed = ui::findPicture(picture);
}

void Button::loadTextureDisabled(std::string_view picture)
{
    disabled = ui::findPicture(picture);
}

const std::string& Button::getTextureName() const
{
    return normalName;
}

void Button::setZoomScale(float newZoom)
{
    zoom = newZoom;
}

float Button::getZoomScale() const
{
    return zoom;
}

void Button::setContentSize(Size size)
{
    sized = true;
    Node::setContentSize(size);
}

void Button::visit(Renderer& renderer, const Transform& parentToWorld, Color inherited)
{
    if (!isHighlighted() || zoom == 0) {
        Widget::visit(renderer, parentToWorld, inherited);
        return;
    }
    // Scales the parent's space about the button's centre, so that the children grow with it.
    const Vec2 center = getTransformToParent() * getContentSize().center();
    const float factor = 1 + zoom;
    // The offset keeps the centre in place: with a zoom of 0.1 and a centre at x = 100, it is 100
    // * (1 - 1.1) = -10, and 100 * 1.1 - 10 is 100 again.
    const Transform aboutCenter{factor, 0, 0, factor, center.x * (1 - factor), center.y * (1 - factor)};
    Widget::visit(renderer, parentToWorld * aboutCenter, inherited);
}

void Button::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    const Rect box{{}, getContentSize()};
    // Tested first, so a disabled button never shows its pressed look.
    if (showsDisabled()) {
        if (disabled) {
            renderer.drawFrame(disabled, box, toWorld, color, {}, getProgramState());
        } else if (normal) {
            ProgramState* grey = ui::greyProgram();
            // The grey program does the greying by itself; without it, the colour is multiplied by
            // a shade instead.
            renderer.drawFrame(normal, box, toWorld, grey ? color : color * ui::disabledShade, {}, grey);
        }
        return;
    }
    // A highlighted button without a pressed picture shows the normal one shaded; with neither
    // picture, nothing is drawn.
    if (isHighlighted() && pressed)
        renderer.drawFrame(pressed, box, toWorld, color, {}, getProgramState());
    else if (normal)
        renderer.drawFrame(normal, box, toWorld, isHighlighted() ? color * ui::pressedShade : color, {},
                           getProgramState());
}

namespace ui {

ProgramState* greyProgram()
{
    // Kept for the whole process, like the program cache it comes from.
    static auto* const state = new Ref<ProgramState>;
    // A failed lookup is not remembered, so each call tries again until the program is found, and
    // returns null until then.
    if (!*state) {
        if (Program* program = ProgramCache::getInstance()->find(ProgramCache::greySprite))
            *state = make<ProgramState>(program);
    }
    return *state;
}

} // namespace ui

} // namespace engine
