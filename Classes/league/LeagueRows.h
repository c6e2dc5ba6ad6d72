#pragma once

#include "app/kit/ListLayout.h"
#include "app/kit/ListSlider.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

/// The rows of a league list: one `Row` a shown entry, each holding a widget cloned from the layout's template row.

/// Stretches a lobby's list down to the tab bar, `height`, yet never below one row of `row` and its gaps, and
/// returns where the first row's anchor stands: `rowAt`'s x, a little below the top.
inline engine::Vec2 stretchLobbyList(engine::ScrollView& list, engine::Size inner, engine::Vec2 rowAt, engine::Size row,
                                     float height)
{
    const ListLayout layout;
    const float tall = std::max(height, row.height + 2 * layout.gap);
    list.setContentSize({list.getContentSize().width, tall});
    list.setInnerContainerSize({inner.width, tall});
    return {rowAt.x, tall - layout.firstRowInset};
}

/// Starts the list over with the template row alone, hidden, when the layout has one.
template <class Row>
void seedRows(std::vector<std::unique_ptr<Row>>& rows, engine::Node* container)
{
    rows.clear();
    if (!container)
        return;
    auto row = std::make_unique<Row>();
    row->setWidget(dynamic_cast<engine::Widget*>(container));
    rows.push_back(std::move(row));
    container->setVisible(false);
}

/// Stands `count` rows one under another from the first row's anchor `at`, cloning the template row for those not
/// made yet, shows them, and hands each with its index to `fill`.
template <class Row, class Fill>
void layOutRows(std::vector<std::unique_ptr<Row>>& rows, engine::ScrollView& list, engine::Vec2 at, int count,
                Fill fill)
{
    const float rowHeight = rows.front()->widget->getContentSize().height;
    const ListLayout layout;
    const float top = layout.fit(list, count, rowHeight, at.y);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index >= rows.size()) {
            auto copy = engine::clone(rows.front()->widget);
            list.addChild(copy);
            auto row = std::make_unique<Row>();
            row->setWidget(dynamic_cast<engine::Widget*>(copy.get()));
            rows.push_back(std::move(row));
        }
        Row& row = *rows[index];
        row.widget->setPosition(at.x, layout.rowY(top, i, rowHeight));
        row.widget->setVisible(true);
        fill(row, index);
    }
}

/// Shows the opponents of a fight lobby in its rows from the list's top, each row filled with its record; hides the
/// list when there are none. False when nothing is shown.
template <class Row, class Record>
bool showOpponentRows(std::vector<std::unique_ptr<Row>>& rows, engine::ScrollView* list, engine::Vec2 at,
                      const std::vector<Record>& records, ListSlider& slider)
{
    if (!list || rows.empty())
        return false;
    for (const auto& row : rows)
        row->widget->setVisible(false);
    if (records.empty()) {
        list->setVisible(false);
        return false;
    }
    list->setVisible(true);
    layOutRows(rows, *list, at, static_cast<int>(records.size()),
               [&](Row& row, std::size_t index) { row.dataSet(records[index]); });
    list->jumpToTop();
    slider.saveInnerPosition();
    slider.jumpTo(0);
    return true;
}

/// The shown row whose opponent has `uid`, or null.
template <class Row>
Row* shownRowOf(const std::vector<std::unique_ptr<Row>>& rows, int uid)
{
    for (const auto& row : rows)
        if (row->widget->isVisible() && row->player.uid == uid)
            return row.get();
    return nullptr;
}
