#pragma once

#include "engine/ui/Widget.h"

namespace engine {

class ProgramState;

/// A touchable picture with a pressed and a disabled look. Its caption and icon are children.
class Button : public Widget {
public:
    Button();
    /// Without a pressed picture the normal one darkens; without a disabled one it turns grey.
    explicit Button(std::string_view normal, std::string_view pressed = {}, std::string_view disabled = {});

    void loadTextures(std::string_view normal, std::string_view pressed = {}, std::string_view disabled = {});
    void loadTextureNormal(std::string_view picture);
    void loadTexturePressed(std::string_view picture);
    void loadTextureDisabled(std::string_view picture);
    const std::string& getTextureName() const;

    /// While pressed, the button and its children are drawn at 1 + `zoom` about its centre; its scale is untouched.
    void setZoomScale(float zoom);
    float getZoomScale() const;

    /// Follows the normal picture until it is given a size; a picture then stretches to it.
    void setContentSize(Size size) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, Color inherited) override;

protected:
    Button(const Button& other) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    Ref<SpriteFrame> normal;
    Ref<SpriteFrame> pressed;
    Ref<SpriteFrame> disabled;
    std::string normalName;
    float zoom = 0;
    bool sized = false;
};

namespace ui {

/// How the normal picture looks pressed when there is no pressed picture.
inline constexpr Color pressedShade{190, 190, 190};
/// How a picture is tinted for the disabled look when the grey program is missing.
inline constexpr Color disabledShade{140, 140, 140};

/// The program that draws pictures in grey, or null.
ProgramState* greyProgram();

} // namespace ui

} // namespace engine
