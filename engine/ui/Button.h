#pragma once

#include "engine/ui/Widget.h"

namespace engine {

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
};

} // namespace engine
