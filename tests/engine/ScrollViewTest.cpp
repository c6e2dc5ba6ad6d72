/*
 * Drives scroll views and a list through the Director with made-up touches, wheel turns and time
 * steps, then checks where the inner container stands and which events were raised. ScrollStage
 * builds the scene that the ScrollView cases share and records the view's events and the row's
 * touches. Positions are y-up: the container's y is view height minus inner height at the top and
 * 0 at the bottom, so scrolling down raises it. The Director is one instance for the whole
 * program, so each stage resets it before use and again when it goes.
 */
#include "engine/ui/ScrollView.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Seconds per step. The drag spaces its moves by this, so it also sets the finger speed that a
// fling starts from.
constexpr float frame = 1.0f / 60;

/// A vertical scroll view of 100 x 200 points, at (100, 400) in a running scene, whose 100 x 500 container holds one
/// button 120 points above its bottom.
struct ScrollStage {
    Ref<Scene> scene = make<Scene>();
    Ref<ScrollView> view = make<ScrollView>();
    Ref<Button> row = make<Button>();
    std::vector<ScrollView::Event> events;
    std::string rowLog;

    // The scene is made current and stepped once before the handlers are set, so the records hold
    // nothing from the setup. Both handlers capture this, so a stage must stay where it was built
    // and not be copied or moved.
    ScrollStage()
    {
        Director* director = Director::getInstance();
        director->reset();
        view->setContentSize({100, 200});
        view->setPosition(100, 400);
        view->setInnerContainerSize({100, 500});
        row->setName("row");
        row->setContentSize({100, 40});
        row->setPosition(50, 120);
        view->addChild(row);
        scene->addChild(view);
        director->replaceScene(scene);
        director->step(0);
        view->setEventHandler([this](ScrollView*, ScrollView::Event event) { events.push_back(event); });
        row->setTouchHandler([this](Widget*, TouchPhase phase) {
            // Began and Moved add nothing, so a tap reads "ended " and a touch lost to a drag
            // reads "cancelled ", each with its trailing space.
            rowLog += phase == TouchPhase::Ended ? "ended " : phase == TouchPhase::Cancelled ? "cancelled " : "";
        });
    }

    // The body runs before the members are destroyed, so the Director is reset while events and
    // rowLog, which the handlers write to, still exist.
    ~ScrollStage() { Director::getInstance()->reset(); }
    static void touch(TouchPhase phase, Vec2 at) { Director::getInstance()->dispatchTouch(phase, at); }

    /// Drags by `offset` in `steps` moves, one frame apart, then lets go and waits until the view rests.
    void drag(Vec2 from, Vec2 offset, int steps)
    {
        touch(TouchPhase::Began, from);
        for (int step = 1; step <= steps; ++step) {
            Director::getInstance()->step(frame);
            touch(TouchPhase::Moved, from + offset * (static_cast<float>(step) / static_cast<float>(steps)));
        }
        touch(TouchPhase::Ended, from + offset);
        settle();
    }

    // Runs a fixed 600 frames, 10 seconds of game time, rather than asking the view whether it has
    // come to rest.
    static void settle()
    {
        for (int step = 0; step < 600; ++step)
            Director::getInstance()->step(frame);
    }

    std::size_t count(ScrollView::Event event) const { return std::count(events.begin(), events.end(), event); }
};

} // namespace

TEST(ScrollView, ContainerRunsFromTopToBottom)
{
    ScrollStage stage;
    ScrollView& view = *stage.view;
    EXPECT_EQ(view.getInnerContainerPosition(), Vec2(0, -300)) << "the top is view height - inner height";
    EXPECT_FLOAT_EQ(view.getScrolledPercentVertical(), 0);

    // With 500 inside 200 the container travels 300 points, so y = -300 * (1 - percent / 100): 50
    // gives -150. Percentages outside 0 to 100 are held at the ends.
    const struct {
        float percent;
        float y;
    } jumps[] = {{100, 0}, {50, -150}, {0, -300}, {-20, -300}, {140, 0}};
    for (const auto [percent, y] : jumps) {
        view.jumpToPercentVertical(percent);
        EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, y) << percent;
    }
    view.jumpToBottom();
    EXPECT_FLOAT_EQ(view.getScrolledPercentVertical(), 100);
    EXPECT_EQ(stage.count(ScrollView::Event::Scrolling), 0u) << "a jump from code is no scrolling";
    // The jumps to 100, 50, 0 and 140 change the place. The jump to -20 finds the view at the top
    // already, and jumpToBottom finds it at the bottom, so neither adds a move.
    EXPECT_EQ(stage.count(ScrollView::Event::Moved), 4u) << "every change of place is a move";

    // The view stood at the bottom, y = 0, before this. The new place is 200 - 800 = -600.
    view.setInnerContainerSize({100, 800});
    EXPECT_EQ(view.getInnerContainerPosition(), Vec2(0, -600)) << "resizing leaves the view at the top";
    view.setInnerContainerSize({50, 50});
    EXPECT_EQ(view.getInnerContainerSize(), Size(100, 200)) << "never smaller than the view";
    EXPECT_EQ(view.getInnerContainerPosition(), Vec2(0, 0));
}

TEST(ScrollView, ChildrenGoIntoTheContainer)
{
    ScrollStage stage;
    EXPECT_EQ(stage.row->getParent(), stage.view->getInnerContainer());
    EXPECT_EQ(stage.view->getChildByName("row"), stage.row.get());
    ASSERT_EQ(stage.view->getChildren().size(), 1u);

    // The clone needs a row of its own under its own container. If it pointed at the original's
    // row, two views would claim one child.
    const Ref<ScrollView> copy = clone(stage.view.get());
    ASSERT_NE(copy->getChildByName("row"), nullptr);
    EXPECT_NE(copy->getChildByName("row"), stage.row.get());
    EXPECT_EQ(copy->getChildByName("row")->getParent(), copy->getInnerContainer());
    EXPECT_EQ(copy->getInnerContainerSize(), Size(100, 500));
    EXPECT_EQ(copy->getInnerContainerPosition(), Vec2(0, -300));
}

TEST(ScrollView, DraggingCancelsTheRowsTapAndReportsTheBottomLast)
{
    ScrollStage stage;
    // The row is hidden below the window; clipping keeps it from a touch there.
    ScrollStage::touch(TouchPhase::Began, {150, 220});
    ScrollStage::touch(TouchPhase::Ended, {150, 220});
    EXPECT_EQ(stage.rowLog, "");

    // At the top the row's centre lies at 400 - 300 + 120 = 220, below the window, which begins at
    // 400. At the bottom the container's y is 0 and the centre lies at 520, inside it.
    stage.view->jumpToBottom();
    stage.events.clear();
    ScrollStage::touch(TouchPhase::Began, {150, 520});
    ScrollStage::touch(TouchPhase::Ended, {150, 520});
    EXPECT_EQ(stage.rowLog, "ended ") << "a tap without a drag reaches the row";

    stage.rowLog.clear();
    // 90 percent puts the container at -30 and the row's centre at 490, where the drag begins. The
    // drag asks for 200 points but only 30 are left, so it runs into the bottom on the way.
    stage.view->jumpToPercentVertical(90);
    stage.events.clear();
    stage.drag({150, 490}, {0, 200}, 10);
    EXPECT_EQ(stage.rowLog, "cancelled ") << "the drag takes the touch from the row";
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, 0);
    ASSERT_GE(stage.events.size(), 3u);
    EXPECT_GT(stage.count(ScrollView::Event::Scrolling), 0u);
    // Both searches run from the back, so a smaller distance from rbegin means a later event. With
    // Scrolling, ReachedBottom, ScrollEnded at the end, the distances are 2 and 1.
    const auto lastScrolling = std::find(stage.events.rbegin(), stage.events.rend(), ScrollView::Event::Scrolling);
    const auto reached = std::find(stage.events.rbegin(), stage.events.rend(), ScrollView::Event::ReachedBottom);
    ASSERT_NE(reached, stage.events.rend());
    EXPECT_LT(reached - stage.events.rbegin(), lastScrolling - stage.events.rbegin())
        << "reached bottom comes after the last scrolling";
    EXPECT_EQ(stage.events.back(), ScrollView::Event::ScrollEnded);
    EXPECT_EQ(stage.count(ScrollView::Event::ReachedTop), 0u);
}

TEST(ScrollView, FlingCarriesOnAndBounceReturns)
{
    ScrollStage stage;
    // The finger moves 20 points per frame and lifts without a pause. The drag alone would leave
    // the container at -240; what lies beyond that is inertia, which must still stop at 0.
    stage.drag({150, 450}, {0, 60}, 3);
    const float flung = stage.view->getInnerContainerPosition().y;
    EXPECT_GT(flung, -300 + 60) << "inertia carries the view past the finger";
    EXPECT_LE(flung, 0);

    stage.view->jumpToTop();
    stage.view->setBounceEnabled(true);
    // Without inertia the way back can only come from the bounce.
    stage.view->setInertiaEnabled(false);
    stage.drag({150, 550}, {0, -80}, 4);
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, -300) << "a view pulled past its top returns";
    EXPECT_EQ(stage.events.back(), ScrollView::Event::ScrollEnded);
}

TEST(ScrollView, WheelScrollsTheViewUnderThePointer)
{
    ScrollStage stage;
    Director* director = Director::getInstance();
    director->dispatchWheel({150, 450}, -1);
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, -300 + ScrollView::wheelStep);
    // Three notches back from one step below the top would overshoot by two steps, so the place is
    // held at -300.
    director->dispatchWheel({150, 450}, 3);
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, -300) << "held within the container";
    // The window spans x from 100 to 200, so this pointer is beside it. The same turn over the
    // view would have moved it by one step.
    director->dispatchWheel({500, 500}, -1);
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, -300);
}

TEST(ListView, StacksItemsFromTheTop)
{
    ListView list;
    list.setContentSize({100, 100});
    list.setItemsMargin(10);
    std::vector<Ref<Widget>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(make<Widget>());
        items.back()->setContentSize({80, 50});
        list.pushBackItem(items.back());
    }
    // Three items of 50 and two gaps of 10 make 170; the top is then at 100 - 170 = -70. Each item
    // lies 60 below the one before, so the tops are 170, 110 and 50.
    EXPECT_EQ(list.getInnerContainerSize(), Size(100, 170));
    EXPECT_EQ(list.getInnerContainerPosition(), Vec2(0, -70));
    const auto tops = [&list] {
        std::vector<float> result;
        for (std::size_t i = 0; i < list.getItemCount(); ++i)
            result.push_back(list.getItem(i)->getBoundingBox().top());
        return result;
    };
    EXPECT_EQ(tops(), (std::vector<float>{170, 110, 50}));
    EXPECT_FLOAT_EQ(items[0]->getBoundingBox().left(), 0);

    auto first = make<Widget>();
    first->setContentSize({80, 20});
    list.insertItem(first, 0);
    EXPECT_EQ(list.getItem(0), first.get());
    // The new item adds 20 and one gap, so the content grows to 200. The older items keep their
    // tops because the stack is measured from the bottom of the container.
    EXPECT_EQ(tops(), (std::vector<float>{200, 170, 110, 50}));

    list.removeItem(1);
    EXPECT_EQ(list.getItemCount(), 3u);
    EXPECT_EQ(list.getItem(1), items[1].get());
    EXPECT_EQ(items[0]->getParent(), nullptr);
    // The heights left are 20, 50 and 50 with two gaps, 140 in all. The items vector still holds
    // the removed widget, so its parent can be read.
    EXPECT_EQ(tops(), (std::vector<float>{140, 110, 50}));

    // The content grows to 20 + 100 + 50 + 20 = 190, and refresh() lays the items out again for
    // the new height.
    items[1]->setContentSize({80, 100});
    list.refresh();
    EXPECT_EQ(tops(), (std::vector<float>{190, 160, 50}));
    list.removeAllItems();
    EXPECT_EQ(list.getItemCount(), 0u);
    // An empty list falls back to the size of the view, the least that a container may have.
    EXPECT_EQ(list.getInnerContainerSize(), Size(100, 100));
}

TEST(ScrollView, NestedViewsEachTakeTheirOwnDirection)
{
    ScrollStage stage;
    stage.view->jumpToBottom();
    // A horizontal strip at the bottom of the vertical view, holding the row.
    auto strip = make<ScrollView>();
    strip->setDirection(ScrollView::Direction::Horizontal);
    strip->setContentSize({100, 100});
    strip->setInnerContainerSize({400, 100});
    // The row leaves its old parent before it gets a new one; the stage's Ref keeps it alive in
    // between.
    stage.row->removeFromParent();
    stage.row->setPosition(50, 50);
    strip->addChild(stage.row);
    stage.view->addChild(strip);

    stage.drag({150, 450}, {-60, 0}, 3);
    // The row is 100 wide and its right edge lies at 200 + x. Below -50 that edge is left of 150,
    // where the next drag begins, so the row hears nothing of it and rowLog keeps a single entry.
    EXPECT_LT(strip->getInnerContainerPosition().x, -50) << "a sideways drag moves the strip";
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, 0);

    // The row has moved away with the strip, so this drag starts on the strip itself.
    stage.view->setInertiaEnabled(false);
    stage.drag({150, 450}, {0, -60}, 3);
    EXPECT_FLOAT_EQ(stage.view->getInnerContainerPosition().y, -60) << "an upright drag moves the outer view";
    EXPECT_EQ(stage.rowLog, "cancelled ");
}
