#pragma once

#include "app/kit/ListLayout.h"
#include "app/kit/ListSlider.h"
#include "engine/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
} // namespace engine

/// What the guild's list popups share: the close of their set-up and the filling of their rows from the template.
namespace guildrows {

/// Lets the close button of `frame` remove `screen`, with the button's sound.
void bindClose(engine::Node* screen, engine::Node* frame);

/// Hides the row template, lets the close button remove `screen`, ties the slider to the list and shows the dim.
void finishSetUp(engine::Node* screen, engine::Node* scrollNode, engine::Node* container, engine::Node* modalBack,
                 ListSlider& listSlider, engine::ScrollView* scrollView, engine::Slider* slider,
                 engine::Node* sliderBack);

/// The rows stand `gap` apart below the template's place.
inline ListLayout layoutFor(const engine::Node* container, float rowHeight, float gap)
{
    return {gap, 20, 6.5f + rowHeight * (1 - container->getAnchorPoint().y)};
}

/// Drops the old rows, then stands `count` copies of the template one under another, lets `fill` set each up (the
/// row, its widget and its index), and brings the list and the slider to the top.
template <class Row, class Fill>
void fillRows(std::vector<std::unique_ptr<Row>>& rows, int count, engine::ScrollView* scrollView,
              engine::Node* container, engine::Vec2 containerPos, float rowHeight, const ListLayout& layout,
              ListSlider& listSlider, Fill fill)
{
    const float firstY = layout.fit(*scrollView, count, rowHeight, containerPos.y);
    for (int i = 0; i < count; ++i) {
        auto row = std::make_unique<Row>();
        engine::Ref<engine::Node> copy = engine::clone(container);
        scrollView->addChild(copy);
        copy->setVisible(true);
        copy->setPosition(containerPos.x, layout.rowY(firstY, i, rowHeight));
        fill(*row, copy, i);
        rows.push_back(std::move(row));
    }
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

} // namespace guildrows
