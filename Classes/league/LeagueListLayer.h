#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <string_view>

/// A league's list over the tab area (the ranking, the fight history, the legends): the close button, the list
/// stretched to the tab bar with its slider beside it, and the text that stands in for an empty list.
class LeagueListLayer : public MainBottomLayer {
public:
    static constexpr float closePressedZoom = -0.1f;

    explicit LeagueListLayer(std::string_view layout);

    void resizeScrollView() override;
    void resizeSlider() override;
    void touchCloseButton();

protected:
    /// Ties the close button, the empty text (hidden) and the slider to the list.
    void bindList();
    /// Shows the dim and stands the panel in the tab area.
    void standInTabArea();

    ListSlider listSlider;
    engine::Node* noData = nullptr;
};
