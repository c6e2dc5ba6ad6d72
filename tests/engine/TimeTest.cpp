/*
 * Moves time by hand to check schedules, actions, easings and sprite animations. Most tests hang
 * their work on a node in a running scene and step the director, whose scheduler and actions
 * advance together. Others start an action on a node and step it directly, to see the time it
 * hands back or to use frames longer than the director allows. Steps are mostly binary fractions
 * of a second, so moments can be compared exactly. Callbacks write to local variables by
 * reference, so they must be stopped before those variables go.
 */
#include "engine/action/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

using namespace engine;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

/// Steps of a sixteenth of a second add up without rounding, and are shorter than the longest frame.
constexpr float sixteenth = 0.0625f;

class TimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance()->reset();
        scene = make<Scene>();
        Director::getInstance()->replaceScene(scene);
        Director::getInstance()->step(0);
        node = make<Node>();
        scene->addChild(node);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    /// Steps the director and gives the moments, in sixteenths, at which `calls` grew.
    std::vector<int> run(int sixteenths, const std::vector<float>& calls)
    {
        std::vector<int> moments;
        // Starts from the present size, so earlier calls do not count. Several calls within one
        // step each record that step: two in the third give 3, 3. The vector has to be the one the
        // callback fills.
        std::size_t seen = calls.size();
        for (int i = 1; i <= sixteenths; ++i) {
            Director::getInstance()->step(sixteenth);
            for (; seen < calls.size(); ++seen)
                moments.push_back(i);
        }
        return moments;
    }

    Ref<Scene> scene;
    Ref<Node> node;
};

TEST_F(TimeTest, SchedulesRunRepeatPlusOneTimesFirstAfterTheirDelayOrOneInterval)
{
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> moments;
    };
    // A repeat of 2 means three calls, at 4, 8 and 12 sixteenths for a quarter-second interval. A
    // delay replaces the first interval instead of adding to it: 0.5 s with that interval gives 8
    // and 12, not 12 and 16.
    const std::vector<Case> cases{
        {"every frame", 0, repeatForever, 0, {1, 2, 3, 4, 5, 6}},
        {"three times, each after an interval", 0.25f, 2, 0, {4, 8, 12}},
        {"after a delay, then at intervals", 0.25f, 1, 0.5f, {8, 12}},
        {"once, on the next frame", 0, 0, 0, {1}},
        {"once, later", 0, 0, 0.375f, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> calls;
        node->schedule(
            "tick", [&](float dt) { calls.push_back(dt); }, c.interval, c.repeat, c.delay);
        // Only the every-frame case runs for 6 steps, one for each moment it lists. The others run
        // for 12, which also shows that the single calls at 1 and 6 are not repeated.
        EXPECT_THAT(run(c.interval == 0 && c.delay == 0 && c.repeat != 0 ? 6 : 12, calls), ElementsAreArray(c.moments));
        // The callback refers to this pass's vector, so it may not outlive the pass.
        node->unschedule("tick");
    }
}

TEST_F(TimeTest, AKeyIsReplacedAndACallbackMayStopItself)
{
    std::vector<std::string> calls;
    node->schedule("tick", [&](float) { calls.push_back("old"); });
    // The same key on the same target replaces the first callback before it ever ran. The new one
    // removes itself while it is being called, so the second step must add nothing.
    node->schedule("tick", [&](float) {
        calls.push_back("new");
        node->unschedule("tick");
    });
    Director::getInstance()->step(sixteenth);
    Director::getInstance()->step(sixteenth);
    EXPECT_THAT(calls, ElementsAre("new"));
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(TimeTest, WhatIsScheduledDuringAnUpdateFirstRunsInTheNext)
{
    // Ticks schedule more on their own target, on one that comes first after them, and on a new one: none of those
    // runs before the next update, and the ticks already due still run in their order.
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    // These two serve as targets only through their addresses; their values are not used.
    int later = 0;
    int fresh = 0;
    std::vector<std::string> calls;
    scheduler.schedule(&later, "early", [&](float) { calls.push_back("early"); });
    node->schedule("first", [&](float) {
        calls.push_back("first");
        // Adding eight timers to the very target being updated would upset a walk that holds on to
        // places in a growing container.
        for (int i = 0; i < 8; ++i)
            node->scheduleOnce(
                "more" + std::to_string(i), [&](float) { calls.push_back("more"); }, 0);
        scheduler.schedule(&later, "added", [&](float) { calls.push_back("added"); });
        scheduler.scheduleOnce(
            &fresh, "fresh", [&](float) { calls.push_back("fresh"); }, 0);
        node->unschedule("first");
    });
    node->schedule("second", [&](float) {
        calls.push_back("second");
        // Replaces the callback under its own key while it is still running; the replacement waits
        // for the next update.
        node->schedule("second", [&](float) { calls.push_back("second again"); });
    });
    Director::getInstance()->step(sixteenth);
    EXPECT_THAT(calls, ElementsAre("early", "first", "second"));
    calls.clear();
    Director::getInstance()->step(sixteenth);
    // A target's timers run in the order they were scheduled, the replacement of "second" after the eight.
    EXPECT_THAT(calls, ElementsAre("early", "added", "more", "more", "more", "more", "more", "more", "more", "more",
                                   "second again", "fresh"));
    // The recurring timers on this local must be removed by hand. The one on the other local was
    // scheduled once and has already run.
    scheduler.unscheduleAll(&later);
}

TEST_F(TimeTest, TargetsThatAreNotNodesOutliveScenes)
{
    int keeper = 0;
    int ticks = 0;
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    scheduler.schedule(&keeper, "tick", [&](float) { ++ticks; });
    node->schedule("tick", [&](float) { ++ticks; });
    Director::getInstance()->replaceScene(make<Scene>());
    Director::getInstance()->step(sixteenth);
    // Counting starts after the first step with the new scene, so the change itself does not
    // matter. One tick in the next step is the keeper's; a surviving node timer would make it two.
    const int afterSwap = ticks;
    Director::getInstance()->step(sixteenth);
    EXPECT_EQ(ticks - afterSwap, 1);
    EXPECT_TRUE(scheduler.isScheduled(&keeper, "tick"));
    scheduler.unscheduleAll(&keeper);
}

TEST_F(TimeTest, TheTimeScaleSpeedsSchedulesAndActionsAlike)
{
    Director::getInstance()->getScheduler().setTimeScale(2);
    std::vector<float> calls;
    node->schedule(
        "tick", [&](float dt) { calls.push_back(dt); }, 0.5f);
    node->runAction(act::moveBy(1, {100, 0}));
    // At double speed an interval of 0.5 s passes in 4 sixteenths, and the move of one second is
    // complete after 8.
    EXPECT_THAT(run(8, calls), ElementsAre(4, 8));
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

/// Writes down every progress that it is given.
class Recorder : public IntervalAction {
public:
    Recorder(float seconds, std::vector<float>& progress) : IntervalAction(seconds), progress(progress) {}
    void update(float t) override { progress.push_back(t); }
    // Held by reference, so the vector has to outlive the action and every step it takes.
    std::vector<float>& progress;
};

TEST_F(TimeTest, TheLastUpdateIsExactlyOneAndShortActionsEndAtOnce)
{
    // One length that binary fractions cannot hold exactly, and two that leave nothing to play.
    // All must end on exactly 1, reached once, without stepping back.
    for (const float seconds : {0.3f, 0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        std::vector<float> progress;
        auto action = make<Recorder>(seconds, progress);
        node->runAction(action);
        // Forty frames make two thirds of a second, over twice the longest length, so a second
        // final update would have time to show.
        for (int i = 0; i < 40; ++i)
            Director::getInstance()->step(1.0f / 60);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0f);
        EXPECT_EQ(std::ranges::count(progress, 1.0f), 1);
        EXPECT_TRUE(std::ranges::is_sorted(progress));
        EXPECT_TRUE(action->isDone());
        EXPECT_EQ(node->getRunningActionCount(), 0u);
    }
}

TEST_F(TimeTest, ASequenceHandsOnTheTimeLeftAndFiresInstantStepsOnTheWay)
{
    std::vector<float> first;
    std::vector<float> second;
    int called = 0;
    auto sequence =
        act::sequence({make<Recorder>(0.25f, first), act::call([&] { ++called; }), make<Recorder>(0.5f, second)});
    sequence->start(node);
    // The first part uses 0.25 of the 0.375 s and sees only its final update. The call takes no
    // time, and the remaining 0.125 s is a quarter of the second part's 0.5 s.
    sequence->step(0.375f);
    EXPECT_THAT(first, ElementsAre(1.0f));
    EXPECT_EQ(called, 1);
    EXPECT_THAT(second, ElementsAre(0.25f));
    // The second part still needs 0.375 s, so of this half second 0.125 s is left over and
    // returned for whatever follows.
    EXPECT_EQ(sequence->step(0.5f), 0.125f);
    EXPECT_EQ(second.back(), 1.0f);
}

TEST_F(TimeTest, CompositesRunTheirPartsAsOften)
{
    struct Case {
        const char* name;
        // Builds the action from a given callback, so each pass of the loop can count in a
        // variable of its own.
        std::function<Ref<Action>(std::function<void()> tick)> build;
        float seconds;
        int ticks;
    };
    // The finite cases get more time than they need, so a part run once too often would show. The
    // endless one fits eight quarter seconds into 2 s.
    const std::vector<Case> cases{
        {"repeat", [](auto tick) { return act::repeat(act::after(0.25f, tick), 3); }, 2, 3},
        {"forever", [](auto tick) { return act::forever(act::after(0.25f, tick)); }, 2, 8},
        {"parallel",
         [](auto tick) {
             return act::parallel({act::after(0.25f, tick), act::after(0.5f, tick)});
         },
         1, 2},
        {"eased sequence",
         [](auto tick) {
             return act::ease(act::sequence({act::delay(0.5f), act::call(tick)}), easing::cubicIn);
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        node->runAction(c.build([&] { ++ticks; }));
        // Sixteenths add up exactly, so 2 s is precisely 32 steps and the eighth tick falls on the
        // last of them.
        for (float t = 0; t < c.seconds; t += sixteenth)
            Director::getInstance()->step(sixteenth);
        EXPECT_EQ(ticks, c.ticks);
        // The endless action would otherwise go on into the next pass and call a counter that no
        // longer exists.
        node->stopAllActions();
    }
}

TEST_F(TimeTest, StockActionsReachTheirEnds)
{
    struct Case {
        const char* name;
        act::Timed action;
        std::function<bool(Node*)> reached;
    };
    // Blinking is expected to leave the node visible, so it has to be visible beforehand. The
    // cases share this node without a reset, which is why hiding comes last.
    node->setVisible(true);
    const std::vector<Case> cases{
        {"moves add up", act::parallel({act::moveBy(0.5f, {10, 0}), act::moveBy(0.25f, {0, 20})}),
         [](Node* n) { return n->getPosition() == Vec2(10, 20); }},
        {"jump lands", act::jumpTo(0.5f, {30, 40}, 50, 2), [](Node* n) { return n->getPosition() == Vec2(30, 40); }},
        {"turns the short way", act::rotateTo(0.5f, -90), [](Node* n) { return n->getRotation() == -90; }},
        {"fades", act::fadeTo(0.5f, 100), [](Node* n) { return n->getOpacity() == 100; }},
        {"tints", act::tintTo(0.5f, Color{10, 20, 30}),
         [](Node* n) {
             return n->getColor() == Color{10, 20, 30};
         }},
        {"scales", act::scaleTo(0.5f, 2, 3), [](Node* n) { return n->getScaleX() == 2 && n->getScaleY() == 3; }},
        {"blinking restores visibility", act::blink(0.5f, 3), [](Node* n) { return n->isVisible(); }},
        {"hides", act::hide(), [](Node* n) { return !n->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->runAction(c.action);
        // Ten steps are 0.625 s, past the longest action of 0.5 s.
        for (int i = 0; i < 10; ++i)
            Director::getInstance()->step(sixteenth);
        EXPECT_TRUE(c.reached(node));
    }
}

TEST_F(TimeTest, RemovingAfterADelayTakesTheFrameOfADelayAndARemovalInASequence)
{
    // Over many lengths and frame lengths, a hair short of the delay among them.
    for (const float frame : {1.0f / 60, 1.0f / 30, sixteenth, 0.1f, 0.35f, std::nextafter(0.5f, 0.0f)}) {
        // From -0.05 s to 1.5 s, so negative and zero delays are among them.
        for (int hundredths = -5; hundredths <= 150; ++hundredths) {
            const float seconds = static_cast<float>(hundredths) / 100;
            // Both nodes are held here, so they can still be asked for their parent after they
            // have been removed.
            auto viaSequence = make<Node>();
            auto inOne = make<Node>();
            scene->addChild(viaSequence);
            scene->addChild(inOne);
            // Stepped by hand: the director holds a frame to a longest length.
            const auto sequence = act::sequence({act::delay(seconds), act::removeSelf()});
            const auto removal = act::removeAfter(seconds);
            sequence->start(viaSequence);
            removal->start(inOne);
            int frames = 0;
            // The cap only guards against a loop without end: the longest delay at the shortest
            // frame takes about 90 frames.
            while (viaSequence->getParent() && frames < 1000) {
                sequence->step(frame);
                removal->step(frame);
                ++frames;
                // Compared after every frame, so the two must leave in the same one and not merely
                // both leave in time.
                ASSERT_EQ(inOne->getParent() != nullptr, viaSequence->getParent() != nullptr)
                    << seconds << " s in frames of " << frame << " s, frame " << frames;
            }
            EXPECT_EQ(removal->isDone(), sequence->isDone());
        }
    }
}

TEST_F(TimeTest, RotatingToAnAngleTakesTheShortWay)
{
    node->setRotation(350);
    std::vector<float> angles;
    node->runAction(act::rotateTo(0.25f, 10));
    for (int i = 0; i < 4; ++i) {
        Director::getInstance()->step(sixteenth);
        angles.push_back(node->getRotation());
    }
    // From 350 to 10 the short way is 20 degrees forward, 5 in each of the four steps. The angle
    // is not folded back at 360, so the node ends at 370.
    EXPECT_THAT(angles, ElementsAre(355, 360, 365, 370));
}

TEST_F(TimeTest, ActionTagsStopOneAtATime)
{
    node->runAction(act::delay(1), 5);
    node->runAction(act::delay(1), 5);
    // Both actions carry the same tag; one call ends just one of them and the other can still be
    // found by it.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    EXPECT_NE(node->getActionByTag(5), nullptr);
}

TEST_F(TimeTest, EasingsKeepTheirEndsAndTheirShapes)
{
    struct Case {
        const char* name;
        Easing curve;
        float middle;
    };
    // The middles follow from the curves: cubic in gives 0.5 cubed, 0.125, and cubic out its
    // mirror, 0.875; a rate of 2 gives 0.25 in and the square root, 0.7071, out. Back and elastic
    // curves leave the range from 0 to 1 on the way, so code that uses them may not clamp or
    // assume it.
    const std::vector<Case> cases{
        {"back in", easing::backIn, -0.0877f},
        {"back out", easing::backOut, 1.0877f},
        {"back in out", easing::backInOut, 0.5f},
        {"exponential in", easing::exponentialIn, 0.03125f},
        {"exponential out", easing::exponentialOut, 0.96875f},
        {"exponential in out", easing::exponentialInOut, 0.5f},
        {"cubic in", easing::cubicIn, 0.125f},
        {"cubic out", easing::cubicOut, 0.875f},
        {"cubic in out", easing::cubicInOut, 0.5f},
        {"sine in out", easing::sineInOut, 0.5f},
        {"elastic out", easing::elasticOut(), 1.0156f},
        {"elastic in", easing::elasticIn(), -0.0156f},
        {"elastic in out", easing::elasticInOut(), 0.5f},
        {"rate in", easing::rateIn(2), 0.25f},
        {"rate out", easing::rateOut(2), 0.7071f},
        {"rate in out", easing::rateInOut(2), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, because an action's final update of 1 has to land on its
        // target. The usual exponential, 2 to the power 10(t - 1), gives about 0.001 at 0, so such
        // a curve needs its ends set apart.
        EXPECT_EQ(c.curve(0), 0.0f);
        EXPECT_EQ(c.curve(1), 1.0f);
        EXPECT_NEAR(c.curve(0.5f), c.middle, 1e-3);
    }
}

TEST_F(TimeTest, ASharedAnimationPlaysAtTheDelayOfTheMoment)
{
    std::vector<Ref<SpriteFrame>> frames;
    for (const char* name : {"a", "b", "c"}) {
        frames.push_back(make<SpriteFrame>());
        frames.back()->name = name;
    }
    auto animation = make<Animation>(frames, 0.125f);
    auto sprite = make<Sprite>();
    scene->addChild(sprite);
    sprite->runAction(act::play(animation, false));
    // Steps first and reads afterwards, so each call moves time on by a sixteenth.
    const auto shown = [&] {
        Director::getInstance()->step(sixteenth);
        return sprite->getFrame()->name;
    };
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(shown(), "b");
    // Changes the animation while it is playing. At the old delay "b" would stay for a second
    // step; at the new one a sixteenth is enough, so the next step already shows "c".
    animation->setDelayPerFrame(sixteenth);
    EXPECT_EQ(shown(), "c");
    // The last frame stays on the sprite after playing, and the action is gone from it.
    EXPECT_EQ(shown(), "c");
    EXPECT_EQ(sprite->getRunningActionCount(), 0u);
}

} // namespace
