#pragma once

#include "app/MainBottomLayer.h"

#include <string_view>

namespace engine {
class Button;
} // namespace engine

/// A guild screen whose list keeps the place and size of its layout, its panel standing between the tab bar and the
/// top of the screen.
class GuildPanelLayer : public MainBottomLayer {
public:
    explicit GuildPanelLayer(std::string_view layout);

protected:
    /// The bottom layer's set-up and the panel's fit; false when the layout lacks its list, or with `rows` its
    /// template row.
    bool initPanel(bool rows);
};
