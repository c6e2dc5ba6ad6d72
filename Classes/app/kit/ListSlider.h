#pragma once

#include <functional>

namespace engine {
class Node;
class ScrollView;
class Slider;
} // namespace engine

/// Ties a list to the upright slider beside it: the slider shows how far the list is scrolled (0 the top, 100 the
/// bottom, counted from where the inner container stood after the last layout), and dragging it scrolls the list.
class ListSlider {
public:
    /// `onScrolled` hears every new percent, from either side.
    void attach(engine::ScrollView* list, engine::Slider* slider, engine::Node* sliderBack,
                std::function<void(float percent)> onScrolled);
    /// Ties a list to a slider that keeps its place in the layout, starting at the top. The list's lowest place is
    /// measured at each move rather than recorded, so that rows may come and go and the list may be swapped for
    /// another by calling this again.
    void follow(engine::ScrollView* list, engine::Slider* slider, std::function<void(float percent)> onScrolled = {});
    /// Stands the slider and its back beside the list, from its top to its bottom.
    void placeBeside() const;
    /// Records the inner container's place after a layout.
    void saveInnerPosition();

    /// Moves the list and the slider to `percent`.
    void jumpTo(float percent);
    float percent() const { return current; }

private:
    void connect(engine::ScrollView* list, engine::Slider* slider, std::function<void(float)> onScrolled);
    void listMoved();

    engine::ScrollView* list = nullptr;
    engine::Slider* slider = nullptr;
    engine::Node* sliderBack = nullptr;
    std::function<void(float)> onScrolled;
    float savedInnerY = 0;
    float current = 0;
    bool measured = false;
};
