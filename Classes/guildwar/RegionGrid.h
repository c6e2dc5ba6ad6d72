#pragma once

#include "app/kit/ListLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <vector>

/// The war's region screens stand their cells in a grid of a few columns, 10 points apart, from the template cell's
/// place (anchored at its top left); the list grows when the lines outgrow it.
namespace regionGrid {

/// Stands `count` cells, cloning the template (row 0) for those not made yet and adding the clones to `list`, and
/// hands each with its index to `fill`. Cells beyond `count` are hidden and kept for later; a cell filled once keeps
/// what it was last given until it is filled again.
template <class Row, class Fill>
void lay(std::vector<std::unique_ptr<Row>>& rows, engine::ScrollView& list, engine::Vec2 at, int count, int columns,
         Fill fill, const ListLayout& layout = {})
{
    if (rows.empty())
        return;
    const engine::Size cell = rows.front()->widget->getContentSize();
    const int lines = (count + columns - 1) / columns;
    const float top = layout.fit(list, lines, cell.height, at.y);
    for (const auto& row : rows)
        row->widget->setVisible(false);
    // The clones are taken before any cell is filled, so that none inherits what another cell's region set.
    while (static_cast<int>(rows.size()) < count) {
        engine::Ref<engine::Node> copy = engine::clone(rows.front()->widget);
        list.addChild(copy);
        auto row = std::make_unique<Row>();
        row->setWidget(dynamic_cast<engine::Widget*>(copy.get()));
        rows.push_back(std::move(row));
    }
    for (int i = 0; i < count; ++i) {
        Row& row = *rows[static_cast<std::size_t>(i)];
        row.widget->setPosition(at.x + static_cast<float>(i % columns) * (cell.width + layout.gap),
                                layout.rowY(top, i / columns, cell.height));
        row.widget->setVisible(true);
        fill(row, i);
    }
}

/// Keeps where the player left a region list, as a percent of its scroll: the home choice, the region list and the
/// conquest list open where the player last left any of them.
void keepScroll(float percent);
/// Where the player last left a region list.
float keptScroll();

} // namespace regionGrid
