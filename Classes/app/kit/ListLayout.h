#pragma once

namespace engine {
class ScrollView;
} // namespace engine

/// How a list stands its rows one under another: the gap between rows beyond their height, the room the list keeps
/// beyond its rows, how far below the list's top the first row's top edge stands once the rows outgrow the view, and
/// where a row is anchored. The guild lists use a gap of 10 or 5, the notes 10; every list keeps 20 points and an
/// inset of 6.5.
struct ListLayout {
    float gap = 10;
    float padding = 20;
    float firstRowInset = 6.5f;
    /// Where a row's anchor stands in it, from its bottom (0) to its top (1).
    float rowAnchor = 1;

    /// From one row's anchor to the next.
    float step(float rowHeight) const { return rowHeight + gap; }
    /// The height that `count` rows and `extra` points below them need.
    float needed(int count, float rowHeight, float extra = 0) const;
    /// Sizes the list's inner container for `count` rows (its view's size when they fit) and returns the y of the
    /// first row's anchor: `restY`, where the layout put the row, when they fit, else the row's top edge the inset
    /// below the top.
    float fit(engine::ScrollView& list, int count, float rowHeight, float restY, float extra = 0) const;
    /// Makes the list `height` tall, its inner container `innerWidth` wide, and returns the y at which its first row's
    /// top edge stands: the inset below the top.
    float resize(engine::ScrollView& list, float innerWidth, float height) const;
    /// The y of row `index`'s anchor below the first row's.
    float rowY(float firstY, int index, float rowHeight) const
    {
        return firstY - static_cast<float>(index) * step(rowHeight);
    }
};

/// The rows of a recycled list that hold widgets: those around the row at the scroll percent, so that a list of
/// hundreds keeps a few dozen widgets. Rows that leave the window give their widgets to rows that enter it.
struct RowWindow {
    int first = 0;
    int last = -1;

    /// With the list at `percent` (0 its top, 100 its bottom) of `count` rows, the row at that share of the count
    /// and `before` rows above it to `after` rows below it, within the list. 10 and 20 hold every row that the
    /// tallest screen shows of a list of full-width rows, at either end and between.
    static RowWindow around(int count, float percent, int before, int after);
};
