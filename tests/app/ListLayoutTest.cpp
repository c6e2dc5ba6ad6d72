#include "app/kit/ListLayout.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

TEST(ListLayout, RowsThatFitStayWhereTheLayoutPutThemAndMoreGrowTheListFromTheInset)
{
    constexpr float rowHeight = 100;
    struct Case {
        ListLayout layout;
        int rows;
        float extra;
        float innerHeight;
        float firstY;
    };
    const Case cases[] = {
        {{5}, 3, 0, 500, 480},                    // 20 + 3 x 105 fits the view: the template's own place
        {{5}, 5, 0, 545, 538.5f},                 // 20 + 5 x 105 outgrows it: 6.5 below the new top
        {{10}, 5, 0, 570, 563.5f},                // the notes' and missions' gap
        {{5}, 4, 100, 540, 533.5f},               // room left under the rows
        {{5, 20, 0}, 5, 0, 545, 545},             // the top edge on the list's top
        {{5, 20, 6.5f, 0.5f}, 5, 0, 545, 488.5f}, // rows anchored at their middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, gap " << c.layout.gap);
        auto list = engine::make<engine::ScrollView>();
        list->setContentSize({700, 500});
        list->setInnerContainerSize({700, 2000});
        EXPECT_EQ(c.layout.fit(*list, c.rows, rowHeight, 480, c.extra), c.firstY);
        EXPECT_EQ(list->getInnerContainerSize().height, c.innerHeight);
        EXPECT_EQ(c.layout.rowY(c.firstY, 2, rowHeight), c.firstY - 2 * c.layout.step(rowHeight));
    }
}

TEST(RowWindow, HoldsTheRowsAroundTheScrollPointWithinTheList)
{
    struct Case {
        int count;
        float percent;
        int first;
        int last;
    };
    const Case cases[] = {
        {400, 0, 0, 20}, {400, 50, 190, 220}, {400, 100, 390, 399}, {12, 100, 2, 11}, {12, 0, 0, 11}, {0, 50, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " rows at " << c.percent);
        const RowWindow window = RowWindow::around(c.count, c.percent, 10, 20);
        EXPECT_EQ(window.first, c.first);
        EXPECT_EQ(window.last, c.last);
    }
}
