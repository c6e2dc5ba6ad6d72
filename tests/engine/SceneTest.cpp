/*
 * Exercises the scene graph through its singletons: nodes that log their callbacks are put on a
 * stage, the Director is stepped or fed input, and the journal or the nodes' state is compared.
 * The fixture resets the Director around each test and starts with an empty running scene, so
 * adding a node to that scene fires its entry hooks at once. Those hooks are logged too, which is
 * why tests that look at later events clear the journal first. Time passes only when a test steps
 * the Director.
 */
#include "engine/action/Actions.h"
#include "engine/base/Tasks.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

constexpr float frame = 1.0f / 60;

/// Writes what happens to it into a shared journal, and can be told to act inside its own callbacks.
class Probe : public Node {
public:
    // The parameter hides the member and has been moved from by the time the body runs, hence
    // this->label there. The journal is held by reference and has to outlive the node.
    Probe(std::vector<std::string>& journal, std::string label) : journal(journal), label(std::move(label))
    {
        setName(this->label);
        setContentSize({100, 100});
    }

    void onEnter() override
    {
        // Logged ahead of the base call, so anything the base goes on to trigger comes later in
        // the journal.
        journal.push_back("enter " + label);
        Node::onEnter();
    }
    void onEnterFinished() override
    {
        journal.push_back("entered " + label);
        Node::onEnterFinished();
    }
    void onExitStarted() override
    {
        journal.push_back("leaving " + label);
        Node::onExitStarted();
    }
    void onExit() override
    {
        journal.push_back("exit " + label);
        Node::onExit();
    }
    // Returning true claims the touch for this node; false lets the search go on to the nodes
    // below. The onTouch hook runs after the logging, since it may take this node out of the tree.
    bool onTouchBegan(const Touch& touch) override
    {
        if (!getBoundingBoxInWorld().contains(touch.location))
            return false;
        journal.push_back("touch " + label);
        if (onTouch)
            onTouch();
        return true;
    }
    bool onWheel(Vec2 location, float steps) override
    {
        if (!getBoundingBoxInWorld().contains(location))
            return false;
        journal.push_back("wheel " + label + " " + std::to_string(static_cast<int>(steps)));
        return true;
    }
    void onTouchEnded(const Touch&) override { journal.push_back("ended " + label); }
    void onTouchCancelled(const Touch&) override { journal.push_back("cancelled " + label); }
    void onKeyReleased(Key) override
    {
        journal.push_back("back " + label);
        if (onBack)
            onBack();
    }

    Rect getBoundingBoxInWorld() const { return getTransformToWorld() * Rect{{}, getContentSize()}; }

    std::vector<std::string>& journal;
    std::string label;
    std::function<void()> onTouch;
    std::function<void()> onBack;
};

class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The Director is shared by the whole program, so a frame size or a pause set by an
        // earlier test would otherwise carry over.
        Director::getInstance()->reset();
        scene = make<Scene>();
        Director::getInstance()->replaceScene(scene);
        // Scene changes wait for the end of a frame; a step of zero length carries this one out
        // without time passing.
        Director::getInstance()->step(0);
    }
    // Runs before the fixture's members are destroyed, so exit hooks set off by the reset still
    // find the journal.
    void TearDown() override { Director::getInstance()->reset(); }

    Ref<Probe> probe(const std::string& label, Node* parent = nullptr, Vec2 at = {})
    {
        auto node = make<Probe>(journal, label);
        node->setPosition(at);
        node->setTouchEnabled(true);
        node->setKeypadEnabled(true);
        if (parent)
            parent->addChild(node);
        return node;
    }

    void tap(Vec2 at)
    {
        Director::getInstance()->dispatchTouch(TouchPhase::Began, at);
        Director::getInstance()->dispatchTouch(TouchPhase::Ended, at);
    }

    static void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Director::getInstance()->step(frame);
    }

    Ref<Scene> scene;
    std::vector<std::string> journal;
};

TEST_F(SceneTest, LookupFindsDirectChildrenAndEqualOrdersKeepTheirArrival)
{
    auto parent = probe("parent", scene);
    auto grandchild = probe("deep", probe("a", parent));
    probe("b", parent);
    parent->addChild(probe("front"), 5);
    parent->addChild(probe("back"), -1);
    probe("c", parent);

    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->getChildByPath("a/deep"), grandchild.get());
    std::vector<std::string> order;
    for (const auto& child : parent->getChildren())
        order.push_back(child->getName());
    EXPECT_THAT(order, ElementsAre("back", "a", "b", "c", "front"));
    // Moved to another order, a node arrives there last.
    parent->getChildByName("a")->setZOrder(5);
    order.clear();
    for (const auto& child : parent->getChildren())
        order.push_back(child->getName());
    EXPECT_THAT(order, ElementsAre("back", "b", "c", "front", "a"));

    // Touches go the other way round: the front child first.
    journal.clear();
    // All these probes cover (50, 50). The node "a" is now foremost and its child lies over it, so
    // "deep" claims the touch and nothing below hears of it.
    tap({50, 50});
    EXPECT_THAT(journal, ElementsAre("touch deep", "ended deep"));
}

TEST_F(SceneTest, TheWheelGoesToTheTopmostNodeUnderItThatTakesIt)
{
    auto list = probe("list", scene);
    auto row = probe("row", list, {0, 60});
    journal.clear();
    // The row covers y from 60 to 160 and the list 0 to 100: y = 80 lies in both and goes to the
    // row, y = 30 only in the list.
    Director::getInstance()->dispatchWheel({50, 80}, 2);
    Director::getInstance()->dispatchWheel({50, 30}, -1);
    EXPECT_THAT(journal, ElementsAre("wheel row 2", "wheel list -1"));
}

TEST_F(SceneTest, ANodeBelowCanTakeOverTheTouch)
{
    auto list = probe("list", scene);
    auto row = probe("row", list);
    journal.clear();
    Director& director = *Director::getInstance();
    director.dispatchTouch(TouchPhase::Began, {50, 50});
    EXPECT_EQ(director.getTouchOwner(), row.get());
    // The former owner is told that it lost the touch, and the list gets the rest without an
    // onTouchBegan of its own.
    director.takeTouch(list);
    director.dispatchTouch(TouchPhase::Ended, {50, 80});
    EXPECT_THAT(journal, ElementsAre("touch row", "cancelled row", "ended list"));
}

TEST_F(SceneTest, RemovingByARepeatedTagRemovesOneChildOrNone)
{
    auto parent = probe("parent", scene);
    parent->addChild(probe("x"), 0, 7);
    parent->addChild(probe("y"), 0, 7);
    parent->removeChildByTag(7);
    ASSERT_EQ(parent->getChildren().size(), 1u);
    EXPECT_EQ(parent->getChildren()[0]->getName(), "y");
    parent->removeChildByTag(8);
    EXPECT_EQ(parent->getChildren().size(), 1u);

    // A node has one parent, and never lies inside itself.
    Node* y = parent->getChildren()[0];
    scene->addChild(y);
    EXPECT_EQ(y->getParent(), parent.get());
    parent->removeFromParent();
    // The parent was detached first, so the only ground left for refusing it is that y already
    // lies inside it.
    y->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(SceneTest, OnlyTheOneArgumentAddGoesThroughTheOverride)
{
    struct Counting : Node {
        int added = 0;
        // Overriding one overload hides the others, so the using line brings back those that take
        // an order and a name. They do not route through this one, which is why three children
        // give a count of 1.
        void addChild(Node* child) override
        {
            ++added;
            Node::addChild(child);
        }
        using Node::addChild;
    };
    auto parent = make<Counting>();
    parent->addChild(make<Node>());
    parent->addChild(make<Node>(), 3);
    parent->addChild(make<Node>(), 3, "named");
    EXPECT_EQ(parent->added, 1);
    EXPECT_EQ(parent->getChildren().size(), 3u);
}

TEST_F(SceneTest, AHolderTakesTheChildrenOfItsOwnerAndAClonePutsThemBack)
{
    /// Keeps its children in an inner node, as a scroll view does.
    struct Holding : Node {
        Holding()
        {
            auto made = make<Node>();
            made->setName("inner");
            // inner is still null here, so childHolder answers this and the new node becomes a
            // direct child. Setting inner before the add would send the node into itself.
            addChild(made);
            inner = made;
        }
        // Leaves inner null instead of copying it: the pointer leads into the other node's tree,
        // and the copied children would be sent there. Once they are in place, onCloned finds the
        // twin's own inner node by name.
        Holding(const Holding& other) : Node(other) {}
        Node* childHolder() override { return inner ? inner : this; }
        Ref<Node> copy() const override { return Ref<Node>::adopt(new Holding(*this)); }
        void onCloned() override { inner = getChildByName("inner"); }
        Node* inner = nullptr;
    };
    auto owner = make<Holding>();
    auto item = make<Node>();
    owner->addChild(item, 2);
    EXPECT_EQ(item->getParent(), owner->inner);
    Ref<Node> twin = owner->cloneNode();
    auto* holdingTwin = static_cast<Holding*>(twin.get());
    ASSERT_NE(holdingTwin->inner, nullptr);
    EXPECT_EQ(twin->getChildren().size(), 1u);
    EXPECT_EQ(holdingTwin->inner->getChildren().size(), 1u);
    // Removal goes through the holder as well: the item is not a direct child of the owner, yet it
    // is found.
    owner->removeChild(item);
    EXPECT_EQ(item->getParent(), nullptr);
}

TEST_F(SceneTest, StageHooksFireInsideTheCallsAndExitStartedReachesAllFirst)
{
    // Built off the stage, so no hook has fired and the journal is still empty when the scene
    // takes the tree.
    auto parent = probe("parent");
    probe("child", probe("middle", parent));
    scene->addChild(parent);
    EXPECT_THAT(journal, ElementsAre("enter parent", "enter middle", "enter child", "entered parent", "entered middle",
                                     "entered child"));
    journal.clear();
    parent->removeFromParent();
    EXPECT_THAT(journal, ElementsAre("leaving parent", "leaving middle", "leaving child", "exit parent", "exit middle",
                                     "exit child"));
}

TEST_F(SceneTest, TimeWaitsForTheStageAndADetachedNodePausesUntilItReturns)
{
    auto node = make<Node>();
    int ticks = 0;
    node->schedule("tick", [&](float) { ++ticks; });
    node->runAction(act::moveBy(1, {60, 0}));
    run(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->getPositionX(), 0);

    scene->addChild(node);
    run(30);
    EXPECT_EQ(ticks, 30);
    // Sixty units in one second make one unit a frame, so 30 frames bring the node to 30.
    EXPECT_NEAR(node->getPositionX(), 30, 0.01);

    // Passing false keeps the schedule and the action, merely stopped; the default drops them.
    node->removeFromParent(false);
    run(10);
    EXPECT_EQ(ticks, 30);
    scene->addChild(node);
    // Sixty frames of 1/60 s may add up to slightly less than a second, so one extra frame makes
    // sure the move finishes at 60. The schedule has no end and counts on to 61.
    run(31);
    EXPECT_EQ(ticks, 61);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);

    // With clean-up, nothing comes back.
    node->removeFromParent();
    scene->addChild(node);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

TEST_F(SceneTest, NodesRemoveTheirParentsInsideTheirOwnCallbacksAndCarryOn)
{
    struct Case {
        const char* name;
        std::function<void(Probe* child, std::function<void()> act)> arrange;
        std::function<void()> trigger;
    };
    // In act::call(act) the name before the colons is looked up among namespaces and types only,
    // so the parameter of the same name does not hide the namespace.
    const std::vector<Case> cases{
        {"touch", [](Probe* child, auto act) { child->onTouch = act; },
         [this] {
             tap({50, 50});
         }},
        {"back key", [](Probe* child, auto act) { child->onBack = act; },
         [] { Director::getInstance()->dispatchKey(Key::Back); }},
        {"action", [](Probe* child, auto act) { child->runAction(act::call(act)); }, [] { run(1); }},
        {"schedule",
         [](Probe* child, auto act) {
             child->scheduleOnce(
                 "once", [act](float) { act(); }, 0);
         },
         [] { run(1); }},
        {"notification",
         [](Probe* child, auto act) {
             NotificationCenter::getInstance()->addObserver(child, "ping", [act](const std::any&) { act(); });
         },
         [] { NotificationCenter::getInstance()->post("ping"); }},
        // Replies from the network come as tasks posted to the game thread.
        {"reply", [](Probe*, auto act) { gameThread::post(act); }, [] { gameThread::runPosted(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Weak<Node> parent;
        Weak<Node> child;
        bool carriedOn = false;
        const void* observer = nullptr;
        {
            // p and ch end with this block. After that the tree alone keeps the nodes alive, so
            // removing the parent in the callback drops the last lasting reference.
            auto p = probe("parent", scene);
            auto ch = probe("child", p);
            parent = p.get();
            child = ch.get();
            observer = ch.get();
            // node is captured as a plain pointer: a counted one, stored in the node's own
            // callback, would keep the node alive and fail the checks below.
            c.arrange(ch, [&, node = ch.get()] {
                node->getParent()->removeFromParent();
                // Still whole here: the parent and this node live until the outermost callback returns.
                carriedOn = node->getParent() != nullptr && node->getName() == "child";
            });
        }
        c.trigger();
        EXPECT_TRUE(carriedOn);
        EXPECT_EQ(parent.get(), nullptr);
        EXPECT_EQ(child.get(), nullptr);
        // Matters for the notification case, whose closure refers to locals of this loop pass
        // while the centre lives on.
        NotificationCenter::getInstance()->removeAllObservers(observer);
    }
}

TEST_F(SceneTest, TheBackKeyIsABroadcastThatReachesHiddenNodesChildrenFirst)
{
    auto lower = probe("lower", scene);
    probe("lowerChild", lower);
    auto upper = probe("upper", scene);
    auto hidden = probe("hidden", upper);
    hidden->setVisible(false);
    // Hiding does not keep the key from a node but pausing does, so this one is absent from the
    // expected list.
    probe("paused", upper)->pause();
    // The node added during the broadcast waits for the next key, then comes first because it is
    // foremost. The second broadcast adds yet another one, so only the first journal line is
    // checked there.
    upper->onBack = [&] { probe("latecomer", scene); };
    journal.clear();

    Director::getInstance()->dispatchKey(Key::Back);
    std::erase_if(journal, [](const std::string& line) { return !line.starts_with("back"); });
    EXPECT_THAT(journal, ElementsAre("back hidden", "back upper", "back lowerChild", "back lower"));
    journal.clear();
    Director::getInstance()->dispatchKey(Key::Back);
    EXPECT_EQ(journal.front(), "back latecomer");
}

TEST_F(SceneTest, TouchesFollowVisibilityPauseClippingAndChildrenOutsideTheBox)
{
    auto panel = probe("panel", scene, {100, 100});
    auto button = probe("button", panel, {150, 0}); // beside the panel's box, from 250 to 350 in the world
    auto covered = probe("covered", panel, {0, 0});

    journal.clear();
    // (300, 150) is outside the panel's box, which ends at x = 200, but inside the button's. At
    // (150, 150) the child "covered" lies over its parent.
    tap({300, 150});
    tap({150, 150});
    std::erase_if(journal, [](const std::string& line) { return line.starts_with("ended"); });
    EXPECT_THAT(journal, ElementsAre("touch button", "touch covered"));

    // Pausing is not recursive: a paused parent's children still take touches.
    journal.clear();
    panel->pause();
    tap({150, 150});
    tap({300, 150});
    std::erase_if(journal, [](const std::string& line) { return line.starts_with("ended"); });
    EXPECT_THAT(journal, ElementsAre("touch covered", "touch button"));
    panel->resume();

    // Nothing off screen can be touched.
    auto offScreen = probe("offScreen", scene, {-150, 100});
    journal.clear();
    // The node spans x from -150 to -50, so this tap does fall in its box and only the edge of the
    // screen stops it.
    tap({-100, 150});
    EXPECT_TRUE(journal.empty());
    offScreen->removeFromParent();

    // Clipping clips touches too.
    journal.clear();
    panel->setClippingEnabled(true);
    tap({300, 150});
    EXPECT_TRUE(journal.empty());
    panel->setClippingEnabled(false);

    // Hiding blocks the subtree's touches but not its schedules.
    journal.clear();
    int ticks = 0;
    button->schedule("tick", [&](float) { ++ticks; });
    panel->setVisible(false);
    tap({300, 150});
    run(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ticks, 3);
}

TEST_F(SceneTest, CloneIsDeepAndKeepsWhatItShouldButNotTime)
{
    auto original = make<Node>();
    original->setName("root");
    original->setVisible(false);
    original->setUserData(42);
    original->setRotation(30);
    auto child = make<Node>();
    child->setName("child");
    child->setTag(9);
    original->addChild(child, 4);
    original->schedule("tick", [](float) {});

    Ref<Node> twin = clone(original.get());
    EXPECT_EQ(twin->getName(), "root");
    EXPECT_FALSE(twin->isVisible());
    EXPECT_EQ(twin->getUserData(), 42);
    EXPECT_EQ(twin->getRotation(), 30);
    EXPECT_FALSE(twin->isScheduled("tick"));
    Node* twinChild = twin->getChildByName("child");
    ASSERT_NE(twinChild, nullptr);
    EXPECT_NE(twinChild, child.get());
    EXPECT_EQ(twinChild->getTag(), 9);
    EXPECT_EQ(twinChild->getZOrder(), 4);
}

TEST_F(SceneTest, TransformsTurnClockwiseWithYUpAndConvertBothWays)
{
    auto node = make<Node>();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 300);
    node->setRotation(90);
    node->setScale(2);
    scene->addChild(node);
    // The box's top middle turns clockwise to the right of the position.
    const Vec2 topMiddle = node->convertToWorldSpace({50, 50});
    // The anchor, at (50, 25) in the box, sits on (200, 300). The point is 25 above it, 50 after
    // scaling, and a quarter turn clockwise makes that 50 to the right.
    EXPECT_NEAR(topMiddle.x, 250, 1e-3);
    EXPECT_NEAR(topMiddle.y, 300, 1e-3);
    const Vec2 back = node->convertToNodeSpace(topMiddle);
    EXPECT_NEAR(back.x, 50, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
}

TEST_F(SceneTest, SceneReplacementHappensAtTheEndOfTheFrame)
{
    auto next = make<Scene>();
    auto leaving = probe("old", scene);
    auto arriving = probe("new", next);
    bool sawOldScene = false;
    scene->scheduleOnce(
        "swap",
        [&](float) {
            Director::getInstance()->replaceScene(next);
            sawOldScene = Director::getInstance()->getRunningScene() == scene.get();
        },
        0);
    journal.clear();
    run(1);
    EXPECT_TRUE(sawOldScene);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
    // The old scene's nodes have left completely before the new ones enter.
    EXPECT_THAT(journal, ElementsAre("leaving old", "exit old", "enter new", "entered new"));
}

TEST_F(SceneTest, LongFramesAreCutAndPausingHaltsTimeButNotPostedTasks)
{
    float seen = 0;
    scene->schedule("tick", [&](float dt) { seen = dt; });
    Director::getInstance()->step(5);
    // Five seconds arrive as the cap, so a stall cannot throw schedules far ahead.
    EXPECT_FLOAT_EQ(seen, Director::maxFrameTime);

    Director::getInstance()->pause();
    int ran = 0;
    gameThread::post([&] { ++ran; });
    seen = 0;
    Director::getInstance()->step(frame);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(seen, 0);
    Director::getInstance()->resume();
}

TEST_F(SceneTest, DesignSizeShowsAllOrFixesTheWidth)
{
    Director& director = *Director::getInstance();
    director.setFrameSize({375, 1000});
    director.setDesignSize({750, 1334}, ResolutionPolicy::ShowAll);
    EXPECT_EQ(director.getVisibleSize(), Size(750, 1334));
    director.setDesignSize({750, 1334}, ResolutionPolicy::FixedWidth);
    // The width fixes the scale at 375 / 750 = 0.5, so 1000 pixels of height show 1000 / 0.5 =
    // 2000 units.
    EXPECT_EQ(director.getVisibleSize(), Size(750, 2000));
    // The window's top left pixel is the visible area's top left point.
    const Vec2 topLeft = director.convertFromFrame({0, 0});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 2000, 1e-3);
    // A new shape keeps the visible size and letterboxes it.
    director.setFrameSize({750, 1000});
    EXPECT_EQ(director.getVisibleSize(), Size(750, 2000));
    // The scale is the smaller of 750 / 750 and 1000 / 2000, which is 0.5. The picture is then 375
    // pixels wide with 187.5 free on each side, and (375 - 187.5) / 0.5 = 375.
    EXPECT_NEAR(director.convertFromFrame({375, 1000}).x, 375, 1e-3);
}

TEST_F(SceneTest, NotificationsSkipObserversRemovedMeanwhile)
{
    auto& centre = *NotificationCenter::getInstance();
    std::vector<int> heard;
    int first = 0, second = 0;
    centre.addObserver(&first, "ping", [&](const std::any& payload) {
        heard.push_back(std::any_cast<int>(payload));
        // The second observer was added later and is still waiting for this same post when it is
        // removed.
        centre.removeObserver(&second, "ping");
    });
    centre.addObserver(&second, "ping", [&](const std::any&) { heard.push_back(-1); });
    centre.post("ping", 7);
    EXPECT_THAT(heard, ElementsAre(7));
    // The centre outlives this test and the closure refers to its locals, so it must not stay
    // registered.
    centre.removeAllObservers(&first);
    centre.post("ping", 8);
    EXPECT_THAT(heard, ElementsAre(7));
}

TEST_F(SceneTest, AFadeSwapsScenesHalfwayAndTakesNoInputMeanwhile)
{
    probe("old", scene);
    auto next = make<Scene>();
    probe("new", next);
    Director::getInstance()->replaceSceneWithFade(next, 0.5f);
    journal.clear();
    const auto stepTo = [](float seconds) {
        // Sixteenths add up exactly.
        for (float t = 0; t < seconds; t += 0.0625f)
            Director::getInstance()->step(0.0625f);
    };
    // Three steps of 1/16 s reach 0.1875 s, short of the halfway point at 0.25 s; the fourth swaps
    // the scenes. The taps just before and after the swap are lost, and only the one after the
    // full 0.5 s gets through.
    stepTo(0.1875f);
    tap({50, 50});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene.get());
    stepTo(0.0625f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
    tap({50, 50});
    stepTo(0.25f);
    tap({50, 50});
    EXPECT_THAT(journal, ElementsAre("leaving old", "exit old", "enter new", "entered new", "touch new", "ended new"));
}

TEST_F(SceneTest, TheKeyboardHasOneHolderWhichIsToldWhenItLosesIt)
{
    struct Field : TextInputTarget {
        std::vector<std::string> heard;
        void insertText(std::string_view text) override { heard.push_back("text " + std::string(text)); }
        void setComposition(std::string_view text) override { heard.push_back("composing " + std::string(text)); }
        void pressKey(Key key) override { heard.push_back("key " + std::to_string(static_cast<int>(key))); }
        void loseKeyboard() override { heard.push_back("lost"); }
    } first, second;
    Director& director = *Director::getInstance();
    director.setTextInputTarget(&first);
    director.dispatchComposition("ㅎ");
    director.dispatchText("한");
    director.setTextInputTarget(&second);
    // Backspace goes to the holder as an editing key, while Back is not passed to it.
    director.dispatchKey(Key::Backspace);
    director.dispatchKey(Key::Back);
    // The targets are locals, so the Director has to let go of the last one before the test
    // returns.
    director.setTextInputTarget(nullptr);
    EXPECT_THAT(first.heard, ElementsAre("composing ㅎ", "text 한", "lost"));
    EXPECT_THAT(second.heard, ElementsAre("key 7", "lost"));
}

} // namespace
