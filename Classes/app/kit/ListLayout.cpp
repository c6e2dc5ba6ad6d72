/*
 * Places the rows of a vertical list in coordinates that grow upwards: `fit` and `resize` set the
 * scroll sizes and give back the first row's y, from which `rowY` counts down.
 */
#include "app/kit/ListLayout.h"

#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace {

constexpr float fullPercent = 100;

} // namespace

float ListLayout::needed(int count, float rowHeight, float extra) const
{
    return padding + extra + static_cast<float>(count) * step(rowHeight);
}

float ListLayout::fit(engine::ScrollView& list, int count, float rowHeight, float restY, float extra) const
{
    const engine::Size view = list.getContentSize();
    const float height = needed(count, rowHeight, extra);
    if (height <= view.height) {
        list.setInnerContainerSize(view);
        return restY;
    }
    list.setInnerContainerSize({view.width, height});
    // With a height of 1000, a row of 100 and the inset of 6.5, a top-anchored row gets 993.5 and
    // a bottom-anchored one 893.5.
    return height - firstRowInset - (1 - rowAnchor) * rowHeight;
}

RowWindow RowWindow::around(int count, float percent, int before, int after)
{
    if (count <= 0)
        return {};
    // Of 200 rows at 100 percent this is 200, one past the last, so the end is held to 199.
    const int at = static_cast<int>(static_cast<float>(count) * percent / fullPercent);
    return {std::max(0, at - before), std::min(at + after, count - 1)};
}

float ListLayout::resize(engine::ScrollView& list, float innerWidth, float height) const
{
    list.setContentSize({list.getContentSize().width, height});
    list.setInnerContainerSize({innerWidth, height});
    return height - firstRowInset;
}
