/*
 * Drives widgets with made-up touches and checks what they report: which handlers hear a phase,
 * how a button and a slider change, and what a clone keeps. A Stage gives each test a fresh
 * running scene. Touches enter through the Director, which finds the widget under the point, and
 * the handlers write into strings, counters or lists that the test compares afterwards. Nothing is
 * drawn here, so positions and sizes alone decide the results. The Director is shared by the whole
 * process, so a Stage resets it when it is made and when it goes.
 */
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A running scene that takes touches in design points.
struct Stage {
    Ref<Scene> scene = make<Scene>();

    Stage()
    {
        Director* director = Director::getInstance();
        // Drops whatever an earlier test left in the shared Director before the new scene goes in.
        director->reset();
        director->replaceScene(scene);
        director->step(0);
    }

    ~Stage() { Director::getInstance()->reset(); }
    static void touch(TouchPhase phase, Vec2 at) { Director::getInstance()->dispatchTouch(phase, at); }

    // A tap is a touch that ends where it began, with no Moved between.
    static void tap(Vec2 at)
    {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }
};

const char* phaseName(TouchPhase phase)
{
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the four phases. With no default case above, a compiler can
    // warn when a phase is added and not named here.
    return "?";
}

/// Writes "name:phase " for every touch phase that a widget hears.
void record(Widget* widget, std::string& log)
{
    // The handler keeps a reference to the log, so the string must outlive every touch sent to the
    // widget. It replaces a touch handler set before.
    widget->setTouchHandler(
        [&log](Widget* sender, TouchPhase phase) { log += sender->getName() + ":" + phaseName(phase) + " "; });
}

} // namespace

TEST(Widget, TouchesReachTheRightWidget)
{
    // The panel covers (100, 100) to (300, 300); its button sits outside it, around (350, 200).
    const Vec2 onPanel{150, 150};
    const Vec2 onButton{350, 200};
    // Outside both boxes, so a touch that began on the button has left it by the time it ends.
    const Vec2 elsewhere{600, 600};
    // Each case gives an optional change to the widgets, the touches to send and the whole log
    // expected. An empty log means that neither widget heard anything, which also shows that a
    // blocked touch did not fall to the panel.
    const struct {
        std::string_view what;
        std::function<void(Panel&, Button&)> change;
        std::vector<std::pair<TouchPhase, Vec2>> touches;
        std::string expected;
    } cases[] = {
        {"a child outside its parent's box wins",
         {},
         {{TouchPhase::Began, onButton}, {TouchPhase::Ended, onButton}},
         "button:began button:ended "},
        {"the parent takes its own box",
         {},
         {{TouchPhase::Began, onPanel}, {TouchPhase::Ended, onPanel}},
         "panel:began panel:ended "},
        {"a touch that ends outside is cancelled",
         {},
         {{TouchPhase::Began, onButton}, {TouchPhase::Moved, elsewhere}, {TouchPhase::Ended, elsewhere}},
         "button:began button:moved button:cancelled "},
        {"hiding blocks",
         [](Panel&, Button& button) { button.setVisible(false); },
         {{TouchPhase::Began, onButton}, {TouchPhase::Ended, onButton}},
         ""},
        {"a disabled parent blocks its children",
         [](Panel& panel, Button&) { panel.setEnabled(false); },
         {{TouchPhase::Began, onButton}, {TouchPhase::Ended, onButton}, {TouchPhase::Began, onPanel}},
         ""},
        {"a clipping parent clips touches",
         [](Panel& panel, Button&) { panel.setClippingEnabled(true); },
         {{TouchPhase::Began, onButton}, {TouchPhase::Ended, onButton}},
         ""},
        {"a disabled button passes the touch on to nothing of its own",
         [](Panel&, Button& button) { button.setEnabled(false); },
         {{TouchPhase::Began, onButton}, {TouchPhase::Ended, onButton}},
         ""},
    };
    // Every case builds its widgets anew, so a change such as disabling the panel does not carry
    // over into the next.
    for (const auto& fault : cases) {
        Stage stage;
        auto panel = make<Panel>();
        panel->setName("panel");
        panel->setContentSize({200, 200});
        panel->setPosition(100, 100);
        auto button = make<Button>();
        button->setName("button");
        button->setContentSize({50, 50});
        // The position is counted from the panel's corner: 100 + 250 and 100 + 100 put the centre
        // at (350, 200). The 50 by 50 box spans x from 325 to 375, clear of the panel's edge at
        // 300.
        button->setPosition(250, 100);
        panel->addChild(button);
        stage.scene->addChild(panel);

        std::string log;
        record(panel, log);
        record(button, log);
        // Cases that change nothing hold an empty function, and calling one throws
        // std::bad_function_call.
        if (fault.change)
            fault.change(*panel, *button);
        for (const auto& [phase, at] : fault.touches)
            Stage::touch(phase, at);
        // The full text is compared, so an extra, missing or misplaced phase fails as much as a
        // wrong receiver.
        EXPECT_EQ(log, fault.expected) << fault.what;
    }
}

TEST(Widget, BindingAHandlerReplacesTheOldOne)
{
    Stage stage;
    auto button = make<Button>();
    button->setContentSize({100, 100});
    button->setPosition(200, 200);
    stage.scene->addChild(button);
    int first = 0;
    int second = 0;
    button->onTap([&first] { ++first; });
    // Takes the place of the handler above. If handlers were added up, the one tap below would
    // raise both counters.
    button->onTap([&second] { ++second; });
    Stage::tap({200, 200});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(Widget, ButtonZoomsWhilePressedWithoutChangingItsScale)
{
    Stage stage;
    auto button = make<Button>();
    button->setContentSize({100, 100});
    button->setPosition(200, 200);
    button->setScale(2);
    // Negative, so the button shrinks while held. The zoom must stay apart from the scale:
    // getScale has to answer 2 during the press, not 1.8 or 1.9.
    button->setZoomScale(-0.1f);
    stage.scene->addChild(button);

    Stage::touch(TouchPhase::Began, {200, 200});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->getScale(), 2);
    Stage::touch(TouchPhase::Ended, {200, 200});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->getScale(), 2);
}

TEST(Widget, CloneIsDeepAndKeepsWhatTheLayoutSet)
{
    // The properties set here differ from those of a new button, so a clone that skipped one would
    // be caught. The label sits inside the icon, two levels down, to show that the copy reaches
    // past direct children.
    auto button = make<Button>();
    button->setName("buyButton");
    button->setZoomScale(-0.025f);
    button->setEnabled(false);
    button->setVisible(false);
    button->setContentSize({120, 60});
    auto icon = make<ImageView>();
    icon->setName("icon");
    icon->setFlippedX(true);
    button->addChild(icon);
    auto label = make<Text>("Buy", "Bold.ttf", 30);
    label->setName("label");
    icon->addChild(label);
    int taps = 0;
    // Set on the original before cloning, so a copied handler would count the tap at the end.
    button->onTap([&taps] { ++taps; });

    const Ref<Button> copy = clone(button.get());
    EXPECT_EQ(copy->getName(), "buyButton");
    EXPECT_FLOAT_EQ(copy->getZoomScale(), -0.025f);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getContentSize(), Size(120, 60));
    auto* copiedIcon = copy->findChild<ImageView>("icon");
    // The pointer is used just below, so a missing child has to end the test here.
    ASSERT_NE(copiedIcon, nullptr);
    // A different address shows that the clone has an icon of its own and does not share the
    // original's.
    EXPECT_NE(copiedIcon, icon.get());
    EXPECT_TRUE(copiedIcon->isFlippedX());
    auto* copiedLabel = copiedIcon->findChild<Text>("label");
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->getString(), "Buy");
    EXPECT_EQ(copiedLabel->getFontName(), "Bold.ttf");
    EXPECT_FLOAT_EQ(copiedLabel->getFontSize(), 30);

    Stage stage;
    // The clone took over the disabled and hidden state. Unless both are undone, no tap could
    // reach it, and a count of 0 would prove nothing.
    copy->setEnabled(true);
    copy->setVisible(true);
    copy->setPosition(300, 300);
    stage.scene->addChild(copy);
    Stage::tap({300, 300});
    EXPECT_EQ(taps, 0) << "a clone has no handlers";
}

TEST(Widget, SliderMovesOnlyForThePlayer)
{
    Stage stage;
    auto slider = make<Slider>();
    slider->setContentSize({200, 20});
    // Anchored at its lower left corner, the track runs from x = 100 to x = 300, and y = 110 is
    // the middle of its height.
    slider->setAnchorPoint({0, 0});
    slider->setPosition(100, 100);
    slider->setMaxPercent(9000);
    stage.scene->addChild(slider);
    std::vector<std::pair<Slider::Event, int>> events;
    // The percent is read at the moment of the event, so the list also shows whether the value had
    // already changed when the event was raised.
    slider->setEventHandler(
        [&events](Slider* sender, Slider::Event event) { events.emplace_back(event, sender->getPercent()); });

    slider->setPercent(4500);
    // Held at the maximum of 9000, which is also the value the drag below starts from.
    slider->setPercent(99999);
    EXPECT_TRUE(events.empty()) << "setting from code raises nothing";
    EXPECT_EQ(slider->getPercent(), 9000);

    Stage::touch(TouchPhase::Began, {150, 110});
    Stage::touch(TouchPhase::Moved, {250, 110});
    Stage::touch(TouchPhase::Moved, {900, 110});
    Stage::touch(TouchPhase::Ended, {900, 110});
    // A touch at 150 is 50 of 200 along the track, so 9000 * 50 / 200 = 2250, and 250 gives 6750.
    // A touch at 900 lies past the end and gives 9000. BallDown still carries the old 9000 because
    // it is raised before the value moves. Ending at the same point adds no further
    // PercentChanged.
    const std::vector<std::pair<Slider::Event, int>> expected{
        {Slider::Event::BallDown, 9000},       {Slider::Event::PercentChanged, 2250},
        {Slider::Event::PercentChanged, 6750}, {Slider::Event::PercentChanged, 9000},
        {Slider::Event::BallUp, 9000},
    };
    EXPECT_EQ(events, expected) << "a drag that leaves the track still ends with the ball up";
}

TEST(Widget, UprightSliderStartsAtTheTop)
{
    Stage stage;
    auto slider = make<Slider>();
    slider->setContentSize({400, 20});
    slider->setPosition(100, 500);
    // Turns the 400 long track upright about its centre at (100, 500), with its start at y = 700
    // and its end at y = 300.
    slider->setRotation(90);
    stage.scene->addChild(slider);
    // y = 600 is 100 of 400 below the start, hence 25. The move to 320 is 380 of 400, hence 95. No
    // maximum was set, so the value runs to 100.
    Stage::touch(TouchPhase::Began, {100, 600});
    EXPECT_EQ(slider->getPercent(), 25);
    Stage::touch(TouchPhase::Moved, {100, 320});
    EXPECT_EQ(slider->getPercent(), 95);
    Stage::touch(TouchPhase::Ended, {100, 320});
}
