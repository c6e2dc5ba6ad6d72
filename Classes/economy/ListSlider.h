#pragma once

#include <functional>

namespace engine {
class ScrollView;
class Slider;
} // namespace engine

/// Ties a list to the upright slider beside it: scrolling moves the slider to 100 - y / lowest y x 100, and moving
/// the slider scrolls the list to that share. Call it again after the list's inner area changed size.
/// `scrolled` hears the new share after either moved.
void linkListSlider(engine::ScrollView* list, engine::Slider* slider, std::function<void(int percent)> scrolled = {});
