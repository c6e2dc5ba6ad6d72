/*
 * Keeps a list and its slider showing one percent, each reporting to the other through the
 * handlers that `connect` sets. A move of the list goes through `listMoved`, which works the
 * percent out from the inner container's y; a drag of the slider goes through `jumpTo`. After
 * `attach`, `saveInnerPosition` must follow each layout, since that recorded y stands for the top;
 * after `follow`, the top is measured instead. Both handlers hold `this`, so the object must stay
 * in place while they can fire.
 */
#include "app/kit/ListSlider.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace {

constexpr float fullPercent = 100;

} // namespace

void ListSlider::attach(engine::ScrollView* newList, engine::Slider* newSlider, engine::Node* newBack,
                        std::function<void(float)> scrolled)
{
    measured = false;
    sliderBack = newBack;
    connect(newList, newSlider, std::move(scrolled));
    if (!list)
        return;
    list->setScrollBarAutoHideEnabled(false);
    placeBeside();
}

void ListSlider::follow(engine::ScrollView* newList, engine::Slider* newSlider, std::function<void(float)> scrolled)
{
    if (!newList || !newSlider)
        return;
    measured = true;
    sliderBack = nullptr;
    connect(newList, newSlider, std::move(scrolled));
    slider->setPercent(0);
}

void ListSlider::connect(engine::ScrollView* newList, engine::Slider* newSlider, std::function<void(float)> scrolled)
{
    list = newList;
    slider = newSlider;
    onScrolled = std::move(scrolled);
    // A null list unties the pair: the slider gets no new handler, and `placeBeside`,
    // `saveInnerPosition` and `jumpTo` then do nothing.
    if (!list)
        return;
    // The slider is the list's one indicator of where it stands: the list's own bar would be a second.
    if (slider)
        list->setScrollBarEnabled(false);
    list->setEventHandler([this](engine::ScrollView*, engine::ScrollView::Event event) {
        if (event == engine::ScrollView::Event::Moved)
            listMoved();
    });
    if (slider)
        slider->setEventHandler([this](engine::Slider*, engine::Slider::Event event) {
            if (event == engine::Slider::Event::PercentChanged)
                jumpTo(static_cast<float>(slider->getPercent()));
        });
}

void ListSlider::placeBeside() const
{
    if (!list || !slider)
        return;
    const float top = list->getPositionY();
    const float height = list->getContentSize().height;
    if (sliderBack)
        sliderBack->setPositionY(top);
    // The list's y is taken as its top edge and the slider's as its middle: a list at 800 that is
    // 400 tall puts the slider at 600.
    slider->setPositionY(top - height / 2);
}

void ListSlider::saveInnerPosition()
{
    if (list)
        savedInnerY = list->getInnerContainerPosition().y;
}

void ListSlider::listMoved()
{
    // The lowest y is where the inner container stands when the list shows its top.
    float lowest = savedInnerY;
    if (measured) {
        // A view of 400 over an inner height of 1000 gives -600. Zero or more means that all the
        // rows fit, so there is no distance to take a percent of.
        lowest = list->getContentSize().height - list->getInnerContainerSize().height;
        if (lowest >= 0)
            return;
    }
    if (lowest == 0)
        return;
    const float y = list->getInnerContainerPosition().y;
    // With a lowest y of -600, a y of -600 gives 0, -150 gives 75 and 0 gives 100. A pull beyond
    // the top would come out negative and is held at 0.
    current = std::max(0.0f, fullPercent - y / lowest * fullPercent);
    if (slider)
        slider->setPercent(static_cast<int>(current));
    if (onScrolled)
        onScrolled(current);
}

void ListSlider::jumpTo(float percent)
{
    if (!list)
        return;
    current = std::clamp(percent, 0.0f, fullPercent);
    // The list's own event would report the same place again.
    auto keep = std::exchange(onScrolled, {});
    list->jumpToPercentVertical(current);
    onScrolled = std::move(keep);
    if (slider)
        slider->setPercent(static_cast<int>(current));
    if (onScrolled)
        onScrolled(current);
}
