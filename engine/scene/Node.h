#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scheduler.h"

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class ProgramState;
class Renderer;

/// One element of the scene. Its parent owns it; children sit in its space, whose origin is its box's bottom left.
/// Starts on a cache line, so that what a visit reads of it lies on as few lines as it can.
class alignas(64) Node : public Counted {
public:
    static constexpr int noTag = -1;

    Node();
    ~Node() override;

    /// Run by `make` after construction; false discards the node.
    virtual bool init() { return true; }

    /// A deep copy, off stage, without actions, schedules or handlers.
    Ref<Node> cloneNode() const;

    // The tree

    /// Keeps the child's own z-order. The forms with a z do not go through this one.
    virtual void addChild(Node* child);
    void addChild(Node* child, std::int32_t z);
    void addChild(Node* child, std::int32_t z, int tag);
    void addChild(Node* child, std::int32_t z, std::string_view name);
    /// Without clean-up, actions and schedules are paused, and go on when the node is added again.
    void removeFromParent(bool cleanUp = true);
    void removeChild(Node* child, bool cleanUp = true);
    /// Removes one such child, or none.
    void removeChildByTag(int tag, bool cleanUp = true);
    void removeAllChildren(bool cleanUp = true);

    Node* getParent() const;
    /// In draw order once drawn or touched; copy the list before changing the tree while walking it.
    virtual const std::vector<Ref<Node>>& getChildren() const;
    Node* getChildByTag(int tag) const;
    /// A direct child, or null.
    Node* getChildByName(std::string_view name) const;

    /// A direct child that may be absent.
    template <class T = Node>
    T* findChild(std::string_view name) const
    {
        return dynamic_cast<T*>(getChildByName(name));
    }

    /// A descendant that must be there, by a path of names such as "scrollNode/scrollView". A missing one is reported,
    /// and a stand-in that is on no stage is given, so the caller can carry on.
    template <class T = Node>
    T* child(std::string_view path) const
    {
        if (T* found = dynamic_cast<T*>(getChildByPath(path)))
            return found;
        reportMissing("widget", path);
        static T* const standIn = new T;
        return standIn;
    }
    Node* getChildByPath(std::string_view path) const;

    // Identity

    const std::string& getName() const;
    void setName(std::string_view name);
    int getTag() const;
    void setTag(int tag);
    /// A number for the owner's use, such as a row index.
    std::int64_t getUserData() const;
    void setUserData(std::int64_t data);
    /// Anything else that should live and die with the node.
    std::any& userObject();

    // Place

    Vec2 getPosition() const;
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    void setPositionX(float x) { setPosition({x, getPositionY()}); }
    void setPositionY(float y) { setPosition({getPositionX(), y}); }
    /// Equal orders draw in the order in which the nodes came to them; children below 0 draw behind their parent.
    std::int32_t getZOrder() const;
    void setZOrder(std::int32_t z);
    /// The point of the box that stands at the position, as fractions. (0, 0) unless a subclass says otherwise.
    Vec2 getAnchorPoint() const;
    void setAnchorPoint(Vec2 anchor);
    virtual Size getContentSize() const;
    virtual void setContentSize(Size size);
    float getScale() const { return getScaleX(); }
    float getScaleX() const;
    float getScaleY() const;
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float x, float y);
    void setScaleX(float x) { setScale(x, getScaleY()); }
    void setScaleY(float y) { setScale(getScaleX(), y); }
    /// Degrees, clockwise.
    float getRotation() const;
    void setRotation(float degrees);

    /// The box in the parent's space.
    virtual Rect getBoundingBox() const;
    const Transform& getTransformToParent() const;
    Transform getTransformToWorld() const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpace(Vec2 world) const;

    // Look

    /// Hiding blocks the subtree's touches, but not its schedules.
    bool isVisible() const;
    void setVisible(bool visible);
    /// Visible, and so is every ancestor.
    bool isShown() const;
    /// The tint; its alpha is ignored.
    Color getColor() const;
    void setColor(Color tint);
    std::uint8_t getOpacity() const;
    void setOpacity(int opacity);
    /// Whether tint and opacity pass on to the children; they do unless turned off.
    void setCascadeColorEnabled(bool enabled);
    void setCascadeOpacityEnabled(bool enabled);
    /// Cuts the children, and their touches, to the box.
    bool isClippingEnabled() const;
    void setClippingEnabled(bool enabled);
    /// Null draws with the standard sprite program.
    ProgramState* getProgramState() const;
    void setProgramState(ProgramState* state);

    // Time. What is started off stage waits for the stage.

    void runAction(Ref<Action> action);
    void runAction(Ref<Action> action, int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getRunningActionCount() const;
    void stopActionByTag(int tag);
    void stopAllActions();

    void schedule(std::string_view key, ScheduleCallback callback, float interval = 0, unsigned repeat = repeatForever,
                  float delay = 0);
    void scheduleOnce(std::string_view key, ScheduleCallback callback, float delay);
    bool isScheduled(std::string_view key) const;
    void unschedule(std::string_view key);
    void unscheduleAll();
    /// Has `update` called every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    /// Halts this node's own actions, schedules and input; its children go on.
    void pause();
    void resume();
    bool isPaused() const;

    // The stage. Overrides call the base, which passes the hook on to the children.

    bool isRunning() const;
    virtual void onEnter();
    virtual void onEnterFinished();
    virtual void onExitStarted();
    virtual void onExit();

    // Input

    bool isTouchEnabled() const;
    void setTouchEnabled(bool enabled);
    /// Offered topmost first to shown, touch-enabled nodes. True takes the touch and its later phases.
    virtual bool onTouchBegan(const Touch& /*touch*/) { return false; }
    virtual void onTouchMoved(const Touch& /*touch*/) {}
    virtual void onTouchEnded(const Touch& /*touch*/) {}
    virtual void onTouchCancelled(const Touch& /*touch*/) {}
    /// Offered like a touch; `steps` is positive away from the user. True takes it.
    virtual bool onWheel(Vec2 /*location*/, float /*steps*/) { return false; }

    /// The back key is a broadcast: topmost first, children before parents, hidden nodes too.
    void setKeypadEnabled(bool enabled);
    virtual void onKeyReleased(Key /*key*/) {}

    // Drawing

    /// Draws the node and its children; `inherited` is the ancestors' tint and opacity.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld, Color inherited);

protected:
    /// Copies everything but the children, actions, schedules and place in the tree.
    Node(const Node& other);
    /// A copy without children. Every class that layouts or lists clone overrides this.
    virtual Ref<Node> copy() const;
    /// Where added children really go; a scroll view answers with its inner container.
    virtual Node* childHolder() { return this; }
    /// Called on a deep copy once its children are copied, which go straight into it, not into its holder.
    virtual void onCloned() {}
    /// Draws the node itself. `color` is its final tint and opacity, not premultiplied.
    virtual void draw(Renderer& /*renderer*/, const Transform& /*toWorld*/, Color /*color*/) {}
    /// Asks for what `draw` will read beyond the node's own first fields, a little before the node is visited.
    virtual void prefetchDrawing() const {}
    /// How much of the node, from its start, its scheduled callbacks read each time they run.
    virtual std::size_t scheduledBytes() const { return defaultReadAhead; }
    /// False keeps touches and the wheel from the descendants, as a disabled widget does.
    virtual bool passesTouchesOn() const { return true; }

private:
    friend class Director;
    friend class ActionRunner;

    /// Adds to the holder without going through the virtual form.
    void insertChild(Node* child, std::int32_t z);
    /// Adds to this node itself.
    void attachChild(Node* child, std::int32_t z);
    void sortChildren() const;
    /// Stops the subtree's actions and schedules for good.
    void cleanUpSubtree();
    void stepActions(float dt);
    void markTransformDirty();

    // What a visit reads comes first, so that drawing a scene of thousands of nodes touches few cache lines of each.
    std::int32_t z = 0;
    bool visible = true;
    mutable bool childrenSorted = true;
    mutable bool transformDirty = true;
    bool cascadeColor = true;
    bool cascadeOpacity = true;
    bool clipping = false;
    std::uint8_t opacity = 255;
    Color color;
    mutable std::vector<Ref<Node>> children;
    mutable Transform toParent;
    Ref<ProgramState> programState;
    Vec2 position;
    Size contentSize;
    Vec2 anchor;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;

    Node* parent = nullptr;
    std::uint64_t arrival = 0;

    std::string name;
    int tag = noTag;
    std::int64_t userData = 0;
    std::any object;

    std::vector<Ref<Action>> actions;
    bool running = false;
    bool paused = false;
    bool touchEnabled = false;
    bool swallowTouches = true;
    bool keypadEnabled = false;
    bool actionsRegistered = false;
};

/// A deep copy of the same class.
template <class T>
Ref<T> clone(const T* node)
{
    return static_cast<T*>(node->cloneNode().get());
}

} // namespace engine
