/*
 * Keeps the scene tree and passes stage state, transforms and colour down it. A parent holds
 * references to its children and each child points back, so attaching and removing change both
 * sides together. A child added to a running node enters at once; actions step only on a node that
 * runs and is not paused, and its schedules are paused and resumed to match. Child order and the
 * local transform are cached behind flags that setters mark and the next reader settles. Hooks may
 * change the tree, so the walks that call them go over copies and check each child again.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <numbers>
#include <typeinfo>

namespace engine {

namespace {

/// Tells equal z-orders apart by the order in which the children arrived.
std::uint64_t nextArrival = 1;

Scheduler& scheduler()
{
    return Director::getInstance()->getScheduler();
}

constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180;

/// How many children ahead of the one being drawn are asked for. The nodes of a scene lie apart in memory, and a visit
/// would otherwise wait on the first reading of each.
constexpr std::size_t visitAhead = 4;
/// How many of the next child's own children are asked for before it is visited.
constexpr std::size_t partsAhead = 6;

/// The fields that a visit reads sit at the front of a node, up to its program's state, which ends this far in. A node
/// starts on a cache line, so they lie on the first two.
constexpr std::size_t visitedBytes = 112;
/// The bytes the processor fetches at a time.
constexpr std::size_t cacheLine = 64;

void prefetch(const Node* node)
{
    const auto* bytes = reinterpret_cast<const char*>(node);
    // With 112 bytes to read and 64 to a line, this asks for offsets 0 and 64.
    for (std::size_t line = 0; line < visitedBytes; line += cacheLine)
        __builtin_prefetch(bytes + line);
    // A kind's own fields begin on a node's last line, as a sprite's frame and a skeleton's pose do.
    __builtin_prefetch(bytes + sizeof(Node) - cacheLine);
}

} // namespace

Node::Node() = default;

// Copies the look, place, identity and input settings. Parent, children, actions, schedules and
// running state are left at their defaults, so `cloneNode` has to rebuild the children itself.
Node::Node(const Node& other)
    : Counted(other), z(other.z), visible(other.visible), cascadeColor(other.cascadeColor),
      cascadeOpacity(other.cascadeOpacity), clipping(other.clipping), opacity(other.opacity), color(other.color),
      programState(other.programState), position(other.position), contentSize(other.contentSize), anchor(other.anchor),
      scaleX(other.scaleX), scaleY(other.scaleY), rotation(other.rotation), name(other.name), tag(other.tag),
      userData(other.userData), object(other.object), paused(other.paused), touchEnabled(other.touchEnabled),
      swallowTouches(other.swallowTouches), keypadEnabled(other.keypadEnabled)
{}

// A child may outlive its parent when something else still holds it, so its back pointer is
// cleared. Schedules are filed under this node's address, and the one from `scheduleUpdate`
// captures it, so they must go before the memory does.
Node::~Node()
{
    for (const auto& child : children)
        child->parent = nullptr;
    scheduler().unscheduleAll(this);
}

Ref<Node> Node::copy() const
{
    return Ref<Node>::adopt(new Node(*this));
}

Ref<Node> Node::cloneNode() const
{
    // `copy` is overridden by each kind, so the twin has the same type. Children go straight
    // through `attachChild`, past the holder, because this list already is the real one; a holder
    // among them is cloned with its own contents. `onCloned` runs last, when the twin's whole
    // subtree is in place.
    Ref<Node> twin = copy();
    for (const auto& child : children)
        twin->attachChild(child->cloneNode(), child->z);
    twin->onCloned();
    return twin;
}

// The tree

void Node::addChild(Node* child)
{
    if (child)
        insertChild(child, child->z);
}

void Node::addChild(Node* child, std::int32_t zOrder)
{
    insertChild(child, zOrder);
}

void Node::addChild(Node* child, std::int32_t zOrder, int childTag)
{
    // The tag is set before the insertion, so that `onEnter` already sees it.
    if (child)
        child->tag = childTag;
    insertChild(child, zOrder);
}

void Node::addChild(Node* child, std::int32_t zOrder, std::string_view childName)
{
    if (child)
        child->name = std::string(childName);
    insertChild(child, zOrder);
}

void Node::insertChild(Node* child, std::int32_t zOrder)
{
    if (!child)
        return;
    // A node may direct its children into an inner holder. When the holder itself is being added,
    // or there is none, the child goes directly into this node.
    Node* holder = childHolder();
    if (holder == child || !holder)
        holder = this;
    holder->attachChild(child, zOrder);
}

void Node::attachChild(Node* child, std::int32_t zOrder)
{
    Node* holder = this;
    if (child->parent) {
        log("a node that has a parent cannot be added again: {}", child->name);
        return;
    }
    // The walk starts at the receiving node itself, so adding a node to itself is refused as well
    // as adding it below one of its descendants. Either would make a loop that the walks up and
    // down the tree never leave.
    for (const Node* up = holder; up; up = up->parent)
        if (up == child) {
            log("a node cannot be added inside itself: {}", child->name);
            return;
        }
    child->parent = holder;
    child->z = zOrder;
    // A fresh number places the child after its siblings of equal z, whatever number it had
    // before.
    child->arrival = nextArrival++;
    holder->children.emplace_back(child);
    holder->childrenSorted = false;
    if (holder->running) {
        // The hook may remove the child again and drop the reference in the list, so the child is
        // handed to the scope first. `onEnterFinished` follows only if the child is still here and
        // still running.
        const CallbackScope scope;
        CallbackScope::keep(child);
        child->onEnter();
        if (child->parent == holder && child->running)
            child->onEnterFinished();
    }
}

void Node::removeFromParent(bool cleanUp)
{
    if (parent)
        parent->removeChild(this, cleanUp);
}

void Node::removeChild(Node* child, bool cleanUp)
{
    if (!child)
        return;
    if (child->parent != this) {
        // Children added through the holder are removed through it.
        if (Node* holder = childHolder(); holder && holder != this && child->parent == holder)
            holder->removeChild(child, cleanUp);
        // A child that belongs neither here nor to the holder is left alone.
        return;
    }
    const CallbackScope scope;
    CallbackScope::keep(child);
    // The child leaves in two passes, and its parent pointer stays set through both, so the hooks
    // can still reach the parent. Running is read again in between because the first hook may
    // itself have taken the child off stage.
    if (child->running) {
        child->onExitStarted();
        if (child->running)
            child->onExit();
    }
    if (cleanUp)
        child->cleanUpSubtree();
    // A hook may already have moved the child elsewhere.
    if (child->parent != this)
        return;
    // Detaching comes after the hooks and the clean-up. The list is searched afresh because a hook
    // may have reordered it or removed siblings.
    child->parent = nullptr;
    std::erase_if(children, [child](const Ref<Node>& held) { return held.get() == child; });
}

void Node::removeChildByTag(int childTag, bool cleanUp)
{
    if (Node* found = getChildByTag(childTag))
        found->removeFromParent(cleanUp);
}

void Node::removeAllChildren(bool cleanUp)
{
    Node* holder = childHolder();
    // `removeChild` erases from the list, and hooks may change it further, so the loop needs its
    // own copy. A child that a hook has already removed no longer has this parent and is passed
    // over.
    const auto leaving = holder->children;
    for (const auto& child : leaving)
        holder->removeChild(child, cleanUp);
}

Node* Node::getParent() const
{
    return parent;
}

const std::vector<Ref<Node>>& Node::getChildren() const
{
    // Sorting first means that callers, the lookups by tag and name included, see children in
    // drawing order.
    sortChildren();
    return children;
}

void Node::sortChildren() const
{
    if (childrenSorted)
        return;
    // Arrival numbers are handed out once each, so no two children compare equal and the unstable
    // full sort gives the same order as the insertion sort.
    const auto before = [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->z != b->z ? a->z < b->z : a->arrival < b->arrival;
    };
    // Children that move a little each frame, as walkers do with their z, leave the list almost in order: an
    // insertion sort puts it right in about one pass. When it has moved too far, a full sort takes over.
    const std::size_t moveLimit = children.size() * 8;
    // For 18 children the limit is 144 moves, and a fully reversed list needs 153, so it ends in
    // the full sort. With 17 or fewer, even a reversed list stays within the limit (136 of 136).
    std::size_t moves = 0;
    bool sorted = true;
    for (std::size_t i = 1; i < children.size() && sorted; ++i) {
        if (!before(children[i], children[i - 1]))
            continue;
        Ref<Node> moving = std::move(children[i]);
        std::size_t j = i;
        for (; j > 0 && before(moving, children[j - 1]); --j) {
            children[j] = std::move(children[j - 1]);
            ++moves;
        }
        children[j] = std::move(moving);
        // The limit is checked only after the moving child is back in its slot, so the full sort
        // never meets an emptied reference.
        sorted = moves <= moveLimit;
    }
    if (!sorted)
        std::ranges::sort(children, before);
    childrenSorted = true;
}

// Looks at direct children only. Of several with the same tag, the first in drawing order wins;
// null means none.
Node* Node::getChildByTag(int childTag) const
{
    for (const auto& child : getChildren())
        if (child->tag == childTag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view childName) const
{
    for (const auto& child : getChildren())
        if (child->name == childName)
            return child;
    return nullptr;
}

Node* Node::getChildByPath(std::string_view path) const
{
    // Each round takes one name: "body/arm" finds "body" here, then "arm" inside it. An empty path
    // gives this node, a trailing slash changes nothing, and a missing step ends the walk with
    // null.
    const Node* node = this;
    while (node && !path.empty()) {
        const auto slash = path.find('/');
        node = node->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(node);
}

// Identity

const std::string& Node::getName() const
{
    return name;
}

void Node::setName(std::string_view value)
{
    name = std::string(value);
}

int Node::getTag() const
{
    return tag;
}

void Node::setTag(int value)
{
    tag = value;
}

std::int64_t Node::getUserData() const
{
    return userData;
}

void Node::setUserData(std::int64_t data)
{
    userData = data;
}

std::any& Node::userObject()
{
    return object;
}

// Place

void Node::markTransformDirty()
{
    transformDirty = true;
}

Vec2 Node::getPosition() const
{
    return position;
}

void Node::setPosition(Vec2 value)
{
    position = value;
    markTransformDirty();
}

std::int32_t Node::getZOrder() const
{
    return z;
}

void Node::setZOrder(std::int32_t value)
{
    // Setting the same order again keeps the node's place among its equals.
    if (z == value)
        return;
    z = value;
    // A node moved to another order arrives there last.
    arrival = nextArrival++;
    if (parent)
        parent->childrenSorted = false;
}

Vec2 Node::getAnchorPoint() const
{
    return anchor;
}

void Node::setAnchorPoint(Vec2 value)
{
    anchor = value;
    markTransformDirty();
}

Size Node::getContentSize() const
{
    return contentSize;
}

void Node::setContentSize(Size size)
{
    contentSize = size;
    // The pivot is a share of the size, so a new size shifts the origin although the position is
    // unchanged.
    markTransformDirty();
}

float Node::getScaleX() const
{
    return scaleX;
}

float Node::getScaleY() const
{
    return scaleY;
}

void Node::setScale(float x, float y)
{
    scaleX = x;
    scaleY = y;
    markTransformDirty();
}

float Node::getRotation() const
{
    return rotation;
}

void Node::setRotation(float degrees)
{
    rotation = degrees;
    markTransformDirty();
}

Rect Node::getBoundingBox() const
{
    // The result is in the parent's space: the upright box around the content after scale and
    // rotation.
    return getTransformToParent() * Rect{{}, contentSize};
}

const Transform& Node::getTransformToParent() const
{
    if (transformDirty) {
        // Clockwise in a space whose y points up.
        const float radians = rotation * radiansPerDegree;
        const float cosine = rotation == 0 ? 1 : std::cos(radians);
        const float sine = rotation == 0 ? 0 : std::sin(radians);
        // The x axis maps to (a, b) and the y axis to (c, d). At 90 degrees and scale 1, (1, 0)
        // becomes (0, -1), which is a clockwise turn.
        Transform t{cosine * scaleX, -sine * scaleX, sine * scaleY, cosine * scaleY, 0, 0};
        const Vec2 pivot(anchor.x * contentSize.width, anchor.y * contentSize.height);
        // The translation puts the pivot exactly on the position. With size 100 by 50, anchor
        // (0.5, 0.5), scale 2 and position (200, 100), the pivot is (50, 25) and the translation
        // (100, 50), so the centre lands at 2 * 50 + 100 = 200 across and 2 * 25 + 50 = 100 up.
        t.tx = position.x - (t.a * pivot.x + t.c * pivot.y);
        t.ty = position.y - (t.b * pivot.x + t.d * pivot.y);
        toParent = t;
        transformDirty = false;
    }
    return toParent;
}

Transform Node::getTransformToWorld() const
{
    Transform world = getTransformToParent();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* up = parent; up; up = up->parent)
        world = up->getTransformToParent() * world;
    return world;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const
{
    return getTransformToWorld() * local;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const
{
    return getTransformToWorld().inverse() * world;
}

// Look

bool Node::isVisible() const
{
    return visible;
}

void Node::setVisible(bool value)
{
    visible = value;
}

bool Node::isShown() const
{
    // One hidden ancestor hides the node, as `visit` stops there. Being on stage is not
    // considered.
    for (const Node* node = this; node; node = node->parent)
        if (!node->visible)
            return false;
    return true;
}

Color Node::getColor() const
{
    return color.withAlpha(255);
}

void Node::setColor(Color tint)
{
    // Alpha is held apart as opacity, so a tint cannot change it.
    color = tint.withAlpha(255);
}

std::uint8_t Node::getOpacity() const
{
    return opacity;
}

void Node::setOpacity(int value)
{
    // Clamping comes before the narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
    opacity = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void Node::setCascadeColorEnabled(bool enabled)
{
    cascadeColor = enabled;
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    cascadeOpacity = enabled;
}

bool Node::isClippingEnabled() const
{
    return clipping;
}

void Node::setClippingEnabled(bool enabled)
{
    clipping = enabled;
}

ProgramState* Node::getProgramState() const
{
    return programState;
}

void Node::setProgramState(ProgramState* state)
{
    programState = state;
}

// Time

void Node::runAction(Ref<Action> action)
{
    if (!action)
        return;
    Action* started = action.get();
    // The action joins the list before it starts, so code run by its start can already find it by
    // tag. The raw pointer is taken first because the move empties the reference.
    actions.push_back(std::move(action));
    started->start(this);
    if (!actionsRegistered) {
        actionsRegistered = true;
        ActionRunner::get().add(this);
    }
}

void Node::runAction(Ref<Action> action, int actionTag)
{
    if (action)
        action->setTag(actionTag);
    runAction(std::move(action));
}

Action* Node::getActionByTag(int actionTag) const
{
    for (const auto& action : actions)
        if (action->getTag() == actionTag)
            return action;
    return nullptr;
}

std::size_t Node::getRunningActionCount() const
{
    return actions.size();
}

void Node::stopActionByTag(int actionTag)
{
    // Stops only the first action with this tag; later ones with the same tag go on.
    const auto found = std::ranges::find_if(actions, [&](const auto& action) { return action->getTag() == actionTag; });
    if (found != actions.end()) {
        // An action may stop itself in the middle of its own step, so it is handed to the scope
        // before the list lets go of it.
        CallbackScope::keep(*found);
        actions.erase(found);
    }
}

void Node::stopAllActions()
{
    for (auto& action : actions)
        CallbackScope::keep(action);
    actions.clear();
}

void Node::stepActions(float dt)
{
    if (!running || paused || actions.empty())
        return;
    // Actions may stop, start or remove anything, this node included, while they run.
    const Ref<Node> self(this);
    const auto present = [this](Action* action) {
        return std::ranges::find(actions, action, &Ref<Action>::get) != actions.end();
    };
    const auto stepOne = [&](const Ref<Action>& action) {
        // The step may change the list, so a finished action is looked up again by identity and
        // not by an index taken earlier.
        action->step(dt);
        if (action->isDone())
            std::erase_if(actions, [&](const Ref<Action>& held) { return held == action; });
    };
    if (actions.size() == 1) {
        // Most nodes run one action at a time; they need no copy of the list.
        const Ref<Action> only = actions.front();
        stepOne(only);
        return;
    }
    // Actions started during this pass are not in the copy and wait for a later call. Those
    // stopped by an earlier action are still in it, which is why `present` is asked before each
    // step.
    const auto snapshot = actions;
    for (const auto& action : snapshot) {
        if (!running || paused)
            break;
        if (present(action))
            stepOne(action);
    }
}

void Node::schedule(std::string_view key, ScheduleCallback callback, float interval, unsigned repeat, float delay)
{
    scheduler().schedule(this, key, std::move(callback), interval, repeat, delay);
    scheduler().setReadAhead(this, scheduledBytes());
    // A schedule made off stage or while paused must not fire yet. `onEnter` or `resume` sets it
    // going later.
    if (!running || paused)
        scheduler().pauseTarget(this);
}

void Node::scheduleOnce(std::string_view key, ScheduleCallback callback, float delay)
{
    schedule(key, std::move(callback), 0, 0, delay);
}

bool Node::isScheduled(std::string_view key) const
{
    return scheduler().isScheduled(this, key);
}

void Node::unschedule(std::string_view key)
{
    scheduler().unschedule(this, key);
}

void Node::unscheduleAll()
{
    scheduler().unscheduleAll(this);
}

namespace {
// The control character in front keeps this key apart from a plain "update" chosen by a caller.
constexpr std::string_view updateKey = "\x01update";
}

void Node::scheduleUpdate()
{
    schedule(updateKey, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate()
{
    unschedule(updateKey);
}

// Affects this node alone; its children keep stepping. The flag outlasts leaving and entering the
// stage.
void Node::pause()
{
    paused = true;
    scheduler().pauseTarget(this);
}

void Node::resume()
{
    paused = false;
    // Off stage only the flag is cleared, and `onEnter` resumes the schedules when the node next
    // enters.
    if (running)
        scheduler().resumeTarget(this);
}

bool Node::isPaused() const
{
    return paused;
}

// Drops actions and schedules throughout the subtree but leaves the tree itself as it is.
void Node::cleanUpSubtree()
{
    stopAllActions();
    unscheduleAll();
    for (const auto& child : children)
        child->cleanUpSubtree();
}

// The stage

bool Node::isRunning() const
{
    return running;
}

void Node::onEnter()
{
    // Running is set before the children enter, so a child added by a hook meanwhile is entered by
    // `attachChild`. The check for `running` below then keeps the loop from entering any child
    // twice.
    running = true;
    if (!paused)
        scheduler().resumeTarget(this);
    const auto entering = children;
    for (const auto& child : entering)
        if (child->parent == this && !child->running)
            child->onEnter();
}

// Comes after the whole subtree has entered, so a node can rely here on its descendants being on
// stage.
void Node::onEnterFinished()
{
    const auto entering = children;
    for (const auto& child : entering)
        if (child->parent == this && child->running)
            child->onEnterFinished();
}

void Node::onExitStarted()
{
    const auto leaving = children;
    for (const auto& child : leaving)
        if (child->parent == this && child->running)
            child->onExitStarted();
}

void Node::onExit()
{
    running = false;
    // Schedules are only paused, so a node that leaves without clean-up picks them up again on its
    // next entry. Actions stay in the list too, since `stepActions` returns early while the node
    // is not running.
    scheduler().pauseTarget(this);
    const auto leaving = children;
    for (const auto& child : leaving)
        if (child->parent == this && child->running)
            child->onExit();
}

// Input

bool Node::isTouchEnabled() const
{
    return touchEnabled;
}

void Node::setTouchEnabled(bool enabled)
{
    touchEnabled = enabled;
}

void Node::setKeypadEnabled(bool enabled)
{
    keypadEnabled = enabled;
}

// Drawing

void Node::visit(Renderer& renderer, const Transform& parentToWorld, Color inherited)
{
    if (!visible)
        return;
    const Transform toWorld = parentToWorld * getTransformToParent();
    const Color shown = inherited * color.withAlpha(opacity);
    // What children inherit is separate from what this node shows. With a cascade off they get
    // 255, which cuts off the ancestors' share as well as this node's own.
    const Color passed{cascadeColor ? shown.r : std::uint8_t{255}, cascadeColor ? shown.g : std::uint8_t{255},
                       cascadeColor ? shown.b : std::uint8_t{255}, cascadeOpacity ? shown.a : std::uint8_t{255}};
    // The clip is pushed before any child and covers the node's own drawing too. It must be
    // matched by the pop at the end, so nothing in between may return from `visit`.
    if (clipping)
        renderer.pushClip(toWorld, Rect{{}, contentSize});
    sortChildren();
    for (std::size_t i = 0; i < visitAhead && i < children.size(); ++i)
        prefetch(children[i]);
    const auto visitChild = [&](std::size_t index) {
        if (index + visitAhead < children.size())
            prefetch(children[index + visitAhead]);
        // A crowd of fighters each holds its parts apart: a child asked for a visit ago has come, so its own list of
        // children is asked for, the parts on the list that came a visit ago are asked for in turn, and the parts that
        // came then ask for what their drawing reads.
        if (index + 3 < children.size() && !children[index + 3]->children.empty())
            __builtin_prefetch(children[index + 3]->children.data());
        if (index + 2 < children.size()) {
            const auto& parts = children[index + 2]->children;
            for (std::size_t part = 0; part < parts.size() && part < partsAhead; ++part)
                prefetch(parts[part]);
        }
        if (index + 1 < children.size()) {
            const auto& parts = children[index + 1]->children;
            for (std::size_t part = 0; part < parts.size() && part < partsAhead; ++part)
                parts[part]->prefetchDrawing();
        }
        // A bare node with nothing in it, as a fighter's empty holder of numbers, shows nothing.
        const Node& child = *children[index];
        // The exact type is compared because a derived kind may draw something even without
        // children.
        if (child.children.empty() && !child.clipping && typeid(child) == typeid(Node))
            return;
        children[index]->visit(renderer, toWorld, passed);
    };
    // Children with negative z go behind the node's own drawing, the rest in front. For z of -1, 0
    // and 5, the first is visited, then the node draws, then the other two. This relies on the
    // list having been sorted above.
    std::size_t next = 0;
    for (; next < children.size() && children[next]->z < 0; ++next)
        visitChild(next);
    draw(renderer, toWorld, shown);
    for (; next < children.size(); ++next)
        visitChild(next);
    if (clipping)
        renderer.popClip();
}

} // namespace engine
