/*
 * Keeps a list and its slider in step through an event handler on each: either one moves the other
 * and then reports the new percentage.
 */
#include "economy/ListSlider.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace {

constexpr float fullPercent = 100;

} // namespace

void linkListSlider(engine::ScrollView* list, engine::Slider* slider, std::function<void(int percent)> scrolled)
{
    if (!list || !slider)
        return;
    slider->setPercent(0);
    list->setEventHandler([slider, scrolled](engine::ScrollView* sender, engine::ScrollView::Event event) {
        if (event != engine::ScrollView::Event::Scrolling && event != engine::ScrollView::Event::Moved)
            return;
        // The lowest y is where the inner area stands when the list shows its top.
        const float lowest = sender->getContentSize().height - sender->getInnerContainerSize().height;
        // A list that fits its view has nothing to scroll, and the division below needs a value
        // other than 0.
        if (lowest >= 0)
            return;
        const float y = sender->getInnerContainer()->getPositionY();
        // With a lowest y of -600, y = -150 gives 100 - 25 = 75; the top gives 0 and y = 0 gives
        // 100.
        slider->setPercent(static_cast<int>(fullPercent - y / lowest * fullPercent));
        if (scrolled)
            scrolled(slider->getPercent());
    });
    slider->setEventHandler([list, scrolled](engine::Slider* sender, engine::Slider::Event event) {
        if (event != engine::Slider::Event::PercentChanged)
            return;
        list->jumpToPercentVertical(static_cast<float>(sender->getPercent()));
        if (scrolled)
            scrolled(sender->getPercent());
    });
}
