/*
 * Builds the stock actions that change nodes over time, and the curves that bend their progress.
 * The simple ones are a `Tween`: one function reads the node's values at the start, another
 * applies the progress, and both share a small state on the heap. `Sequence`, `Parallel`, `Repeat`
 * and `Eased` drive their inner actions through `start` and `update`, not `step`, so only the
 * outermost action keeps time; `Forever` steps its action instead. Since an action holds its own
 * running state, the same object must not run twice at once.
 */
#include "engine/action/Actions.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Easings

namespace {

constexpr float overshoot = 1.70158f;
constexpr float inOutOvershoot = overshoot * 1.525f;
constexpr float exponent = 10;
constexpr float pi = std::numbers::pi_v<float>;

// A sine with one full turn per `period`, shifted so that it is -1 at t = 0. The elastic curves
// rely on that to meet their end values: `elasticOut` starts at 1 * -1 + 1 = 0. The period must
// not be 0.
float elasticWave(float t, float period)
{
    return std::sin((t - period / 4) * 2 * pi / period);
}

} // namespace

// Dips below 0 before it rises: t = 0.42 gives about -0.1.
float easing::backIn(float t)
{
    return t * t * ((overshoot + 1) * t - overshoot);
}

// The mirror image of `backIn`: it passes 1 and comes back, with about 1.1 at t = 0.58.
float easing::backOut(float t)
{
    const float u = t - 1;
    return u * u * ((overshoot + 1) * u + overshoot) + 1;
}

// Each half is a back curve at double speed and half height; both give 0.5 at the middle.
float easing::backInOut(float t)
{
    const float u = t * 2;
    if (u < 1)
        return u * u * ((inOutOvershoot + 1) * u - inOutOvershoot) / 2;
    const float v = u - 2;
    return (v * v * ((inOutOvershoot + 1) * v + inOutOvershoot) + 2) / 2;
}

// The power alone would start at 2^-10, about 0.001, so the start is pinned to 0.
float easing::exponentialIn(float t)
{
    return t <= 0 ? 0 : std::pow(2.0f, exponent * (t - 1));
}

// The end is pinned to 1, because the formula alone would stop at about 0.999.
float easing::exponentialOut(float t)
{
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -exponent * t);
}

float easing::exponentialInOut(float t)
{
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    return t < 0.5f ? std::pow(2.0f, exponent * (2 * t - 1)) / 2 : (2 - std::pow(2.0f, -exponent * (2 * t - 1))) / 2;
}

float easing::cubicIn(float t)
{
    return t * t * t;
}

float easing::cubicOut(float t)
{
    const float u = t - 1;
    return u * u * u + 1;
}

// The second half mirrors the first: 0.25 gives 0.0625 and 0.75 gives 0.9375.
float easing::cubicInOut(float t)
{
    if (t < 0.5f)
        return 4 * t * t * t;
    const float u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

float easing::sineInOut(float t)
{
    return (1 - std::cos(pi * t)) / 2;
}

// Swings with growing width until it reaches 1. Both ends are pinned, since at 0 the wave has not
// quite died out.
Easing easing::elasticIn(float period)
{
    return [period](float t) {
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0.0f : 1.0f;
        const float u = t - 1;
        return -std::pow(2.0f, exponent * u) * elasticWave(u, period);
    };
}

Easing easing::elasticOut(float period)
{
    return [period](float t) {
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0.0f : 1.0f;
        return std::pow(2.0f, -exponent * t) * elasticWave(t, period) + 1;
    };
}

// Joins both elastic curves at half height: at t = 0.5, u is 0 and the second branch gives -1 / 2
// + 1 = 0.5.
Easing easing::elasticInOut(float period)
{
    return [period](float t) {
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0.0f : 1.0f;
        const float u = t * 2 - 1;
        if (u < 0)
            return -std::pow(2.0f, exponent * u) * elasticWave(u, period) / 2;
        return std::pow(2.0f, -exponent * u) * elasticWave(u, period) / 2 + 1;
    };
}

Easing easing::rateIn(float rate)
{
    return [rate](float t) { return std::pow(t, rate); };
}

Easing easing::rateOut(float rate)
{
    return [rate](float t) { return std::pow(t, 1 / rate); };
}

// With a rate of 2, 0.25 gives 0.125 and 0.75 gives 0.875.
Easing easing::rateInOut(float rate)
{
    return [rate](float t) {
        const float u = t * 2;
        return u < 1 ? std::pow(u, rate) / 2 : 1 - std::pow(2 - u, rate) / 2;
    };
}

namespace {

/// An interval action made of two functions: one that reads the starting values, one that applies progress.
class Tween : public IntervalAction {
public:
    using Begin = std::function<void(Node*)>;
    using Apply = std::function<void(Node*, float)>;

    Tween(float seconds, Begin begin, Apply apply)
        : IntervalAction(seconds), begin(std::move(begin)), apply(std::move(apply))
    {}

    // The base class goes first, so the target is set and the clock reset before `begin` reads the
    // node.
    void start(Node* node) override
    {
        IntervalAction::start(node);
        if (begin)
            begin(node);
    }

    // Without a target nothing is applied, so even the callback of `act::call` needs a node to run
    // on.
    void update(float t) override
    {
        if (getTarget())
            apply(getTarget(), t);
    }

private:
    Begin begin;
    Apply apply;
};

act::Timed tweenOf(float seconds, Tween::Begin begin, Tween::Apply apply)
{
    return make<Tween>(seconds, std::move(begin), std::move(apply));
}

/// Runs its steps one after another; a step that ends within an update hands the rest of it to the next.
class Sequence : public IntervalAction {
public:
    // The base class is initialised before the members, so the total is read before the parts are
    // moved away.
    explicit Sequence(std::vector<act::Timed> parts) : IntervalAction(total(parts)), steps(std::move(parts)) {}

    void start(Node* node) override
    {
        IntervalAction::start(node);
        finished = 0;
        currentStarted = false;
    }

    // Walks the steps along the time line, skipping finished ones, so one large update completes
    // every step it passes, in order. With steps of 1 and 2 seconds, t = 0.5 is 1.5 seconds: the
    // first step gets 1, the second starts and gets 0.25.
    void update(float t) override
    {
        const float time = t * getDuration();
        float begin = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const float length = std::max(steps[i]->getDuration(), 0.0f);
            const float end = begin + length;
            if (i >= finished) {
                if (!currentStarted) {
                    // An easing can carry the progress backwards, before this step's beginning;
                    // the step then waits. At t = 1 it is started regardless, so that no step is
                    // left out.
                    if (time < begin && t < 1)
                        return;
                    // Started only when its turn comes, so the step reads the values that the one
                    // before it left on the node.
                    steps[i]->start(getTarget());
                    currentStarted = true;
                }
                // The test on `t` finishes the remaining steps even when rounding leaves `time` a
                // little short of the end.
                if (time >= end || t >= 1) {
                    // Marked as finished before its last update, because that update may run
                    // outside code, such as a callback, which then finds the sequence already past
                    // this step.
                    currentStarted = false;
                    finished = i + 1;
                    steps[i]->update(1);
                } else {
                    steps[i]->update(length > 0 ? (time - begin) / length : 1);
                    return;
                }
            }
            begin = end;
        }
    }

private:
    static float total(const std::vector<act::Timed>& parts)
    {
        float sum = 0;
        for (const auto& part : parts)
            sum += std::max(part->getDuration(), 0.0f);
        return sum;
    }

    std::vector<act::Timed> steps;
    std::size_t finished = 0;
    bool currentStarted = false;
};

/// Runs its parts side by side; it lasts as long as the longest.
class Parallel : public IntervalAction {
public:
    explicit Parallel(std::vector<act::Timed> parts) : IntervalAction(longest(parts)), parts(std::move(parts)) {}

    void start(Node* node) override
    {
        IntervalAction::start(node);
        finished.assign(parts.size(), false);
        // All parts start before any of them is updated, so each reads the node as it was at the
        // beginning.
        for (const auto& part : parts)
            part->start(node);
    }

    void update(float t) override
    {
        const float time = t * getDuration();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A finished part is left alone; otherwise a callback in a short part would run again
            // on every later update.
            if (finished[i])
                continue;
            const float length = parts[i]->getDuration();
            // A shorter part reaches 1 early and stays there: with parts of 1 and 4 seconds, t =
            // 0.5 is 2 seconds, which gives 1 to the first and 0.5 to the second.
            const float progress = t >= 1 || length <= 0 ? 1 : std::min(1.0f, time / length);
            if (progress >= 1)
                finished[i] = true;
            parts[i]->update(progress);
        }
    }

private:
    static float longest(const std::vector<act::Timed>& parts)
    {
        float most = 0;
        for (const auto& part : parts)
            most = std::max(most, part->getDuration());
        return most;
    }

    std::vector<act::Timed> parts;
    std::vector<bool> finished;
};

/// Runs one action a number of times in a row.
class Repeat : public IntervalAction {
public:
    // The duration is read from the parameter before it is moved into the member. With 0 times the
    // action has no length and ends without starting the inner one.
    Repeat(act::Timed inner, unsigned times)
        : IntervalAction(std::max(inner->getDuration(), 0.0f) * static_cast<float>(times)), inner(std::move(inner)),
          times(times)
    {}

    void start(Node* node) override
    {
        IntervalAction::start(node);
        done = 0;
        innerStarted = false;
    }

    // First completes every round that has passed, then updates the one under way. With 3 times, t
    // = 0.5 is a progress of 1.5: round one gets 1, round two starts and gets 0.5.
    void update(float t) override
    {
        const float progress = t * static_cast<float>(times);
        while (done < times && (t >= 1 || progress >= static_cast<float>(done + 1))) {
            // A round passed over within a single update still gets its start, so it reads fresh
            // values and relative moves add up from round to round.
            if (!innerStarted)
                inner->start(getTarget());
            innerStarted = false;
            ++done;
            inner->update(1);
        }
        if (done < times) {
            if (!innerStarted) {
                inner->start(getTarget());
                innerStarted = true;
            }
            inner->update(progress - static_cast<float>(done));
        }
    }

private:
    act::Timed inner;
    unsigned times;
    // Counts completed rounds; it is separate from the private flag of the same name in
    // `IntervalAction`.
    unsigned done = 0;
    bool innerStarted = false;
};

/// Bends the progress of another action.
class Eased : public IntervalAction {
public:
    Eased(act::Timed inner, Easing curve)
        : IntervalAction(inner->getDuration()), inner(std::move(inner)), curve(std::move(curve))
    {}

    void start(Node* node) override
    {
        IntervalAction::start(node);
        inner->start(node);
    }

    // The end is passed as exactly 1 whatever the curve gives, because containers finish their
    // parts only at 1 or more. Before that, a curve may hand on values outside 0 to 1.
    void update(float t) override { inner->update(t >= 1 ? 1 : curve(t)); }

private:
    act::Timed inner;
    Easing curve;
};

/// Starts its action again whenever it ends, handing on the time left over.
class Forever : public Action {
public:
    /// Bounds the restarts within one step, for very short actions.
    static constexpr int maxRestartsPerStep = 100;

    explicit Forever(act::Timed inner) : inner(std::move(inner)) {}

    void start(Node* node) override
    {
        Action::start(node);
        inner->start(node);
    }

    // With an action of 0.25 seconds, a step of 0.6 runs it twice and leaves it 0.1 into the third
    // round. After the last allowed restart the remaining time is dropped. Nothing is ever left
    // over for the caller, as this action does not end.
    float step(float dt) override
    {
        for (int round = 0; round < maxRestartsPerStep; ++round) {
            const float left = inner->step(dt);
            if (!inner->isDone())
                break;
            inner->start(getTarget());
            // An action without length gives back the whole step each time, so it runs once per
            // step instead of using up all restarts.
            if (left <= 0 || inner->getDuration() <= 0)
                break;
            dt = left;
        }
        return 0;
    }

    bool isDone() const override { return false; }

private:
    act::Timed inner;
};

/// Takes its node off the stage once its time is up, on the frame on which a delay and `removeSelf` in a sequence do:
/// one object for each of the many short-lived effects of a battle instead of several.
class RemoveAfter : public IntervalAction {
public:
    RemoveAfter(float seconds, bool cleanUp) : IntervalAction(std::max(seconds, 0.0f)), cleanUp(cleanUp) {}

    void update(float t) override
    {
        if (t >= 1 && getTarget())
            getTarget()->removeFromParent(cleanUp);
    }

private:
    bool cleanUp;
};

// `start` is the point the path is measured from, `previous` the place where this move last put
// the node, and `offset` the whole way to go.
struct Motion {
    Vec2 start;
    Vec2 previous;
    Vec2 offset;
};

/// Moves by an offset along `path`, so that moves running at the same time add up.
act::Timed motion(float seconds, std::function<void(Motion&, Node*)> setUp,
                  std::function<Vec2(const Motion&, float)> path)
{
    auto state = std::make_shared<Motion>();
    return tweenOf(
        seconds,
        [state, setUp = std::move(setUp)](Node* node) {
            state->start = state->previous = node->getPosition();
            // Runs after `start` is set, because moves to a fixed position derive their offset
            // from it.
            setUp(*state, node);
        },
        [state, path = std::move(path)](Node* node, float t) {
            // Whatever else has moved the node since the last update shifts the starting point. If
            // this move left the node at 10 and it now stands at 13, the rest of the path runs 3
            // further on.
            state->start += node->getPosition() - state->previous;
            const Vec2 next = state->start + path(*state, t);
            node->setPosition(next);
            state->previous = next;
        });
}

Vec2 straight(const Motion& m, float t)
{
    return m.offset * t;
}

// Adds a parabola for each hop, which peaks at `height` halfway: with 2 jumps, t = 0.25 is the top
// of the first. At t = 1 the hop is 0 again, so the node lands exactly on its offset.
std::function<Vec2(const Motion&, float)> jumping(float height, int jumps)
{
    return [height, jumps](const Motion& m, float t) {
        const float hop = std::fmod(t * static_cast<float>(jumps), 1.0f);
        return Vec2(m.offset.x * t, m.offset.y * t + height * 4 * hop * (1 - hop));
    };
}

float lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

} // namespace

// Stock actions

act::Timed act::moveTo(float seconds, Vec2 position)
{
    return motion(
        seconds, [position](Motion& m, Node*) { m.offset = position - m.start; }, straight);
}

act::Timed act::moveBy(float seconds, Vec2 offset)
{
    return motion(
        seconds, [offset](Motion& m, Node*) { m.offset = offset; }, straight);
}

act::Timed act::jumpTo(float seconds, Vec2 position, float height, int jumps)
{
    return motion(
        seconds, [position](Motion& m, Node*) { m.offset = position - m.start; }, jumping(height, jumps));
}

act::Timed act::scaleTo(float seconds, float scale)
{
    return scaleTo(seconds, scale, scale);
}

act::Timed act::scaleTo(float seconds, float x, float y)
{
    auto from = std::make_shared<Vec2>();
    return tweenOf(
        seconds,
        [from](Node* node) {
            *from = {node->getScaleX(), node->getScaleY()};
        },
        [from, x, y](Node* node, float t) { node->setScale(lerp(from->x, x, t), lerp(from->y, y, t)); });
}

act::Timed act::rotateTo(float seconds, float degrees)
{
    struct Turn {
        float from = 0;
        float by = 0;
    };
    auto turn = std::make_shared<Turn>();
    return tweenOf(
        seconds,
        [turn, degrees](Node* node) {
            // The short way round.
            turn->from = node->getRotation();
            // From 350 to 10 degrees the difference is -340, which becomes +20. The node then ends
            // at 370, the same direction as 10, without turning back.
            float by = std::fmod(degrees - turn->from, 360.0f);
            if (by > 180)
                by -= 360;
            if (by < -180)
                by += 360;
            turn->by = by;
        },
        [turn](Node* node, float t) { node->setRotation(turn->from + turn->by * t); });
}

// The angle is not shortened, so 720 makes two full turns.
act::Timed act::rotateBy(float seconds, float degrees)
{
    auto from = std::make_shared<float>();
    return tweenOf(
        seconds, [from](Node* node) { *from = node->getRotation(); },
        [from, degrees](Node* node, float t) { node->setRotation(*from + degrees * t); });
}

act::Timed act::fadeTo(float seconds, int opacity)
{
    auto from = std::make_shared<float>();
    const auto to = static_cast<float>(std::clamp(opacity, 0, 255));
    return tweenOf(
        seconds, [from](Node* node) { *from = node->getOpacity(); },
        [from, to](Node* node, float t) { node->setOpacity(static_cast<int>(std::lround(lerp(*from, to, t)))); });
}

act::Timed act::fadeIn(float seconds)
{
    return fadeTo(seconds, 255);
}

act::Timed act::fadeOut(float seconds)
{
    return fadeTo(seconds, 0);
}

act::Timed act::tintTo(float seconds, Color tint)
{
    auto from = std::make_shared<Color>();
    return tweenOf(
        seconds, [from](Node* node) { *from = node->getColor(); },
        [from, tint](Node* node, float t) {
            const auto channel = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(lerp(a, b, t)));
            };
            node->setColor({channel(from->r, tint.r), channel(from->g, tint.g), channel(from->b, tint.b)});
        });
}

act::Timed act::blink(float seconds, int times)
{
    auto wasVisible = std::make_shared<bool>(true);
    return tweenOf(
        seconds, [wasVisible](Node* node) { *wasVisible = node->isVisible(); },
        [wasVisible, times](Node* node, float t) {
            // The end restores the visibility found at the start, so a node that was hidden before
            // stays hidden after blinking.
            if (t >= 1 || times <= 0) {
                node->setVisible(*wasVisible);
                return;
            }
            const float slice = 1.0f / static_cast<float>(times);
            // Each slice hides the node in its first half and shows it in its second: with 2
            // times, t = 0.1 is hidden and t = 0.3 visible.
            node->setVisible(std::fmod(t, slice) > slice / 2);
        });
}

act::Timed act::animate(std::vector<Ref<SpriteFrame>> frames, float secondsPerFrame)
{
    const float seconds = secondsPerFrame * static_cast<float>(frames.size());
    auto shown = std::make_shared<std::size_t>();
    // SIZE_MAX matches no frame index, so the first update after each start sets a frame, even
    // when the action runs again.
    return tweenOf(
        seconds, [shown](Node*) { *shown = SIZE_MAX; },
        [frames = std::move(frames), shown](Node* node, float t) {
            auto* sprite = dynamic_cast<Sprite*>(node);
            if (!sprite || frames.empty())
                return;
            // With 4 frames, t = 0.5 shows index 2. At t = 1 the product is 4, one past the end,
            // and is capped at 3.
            const auto index =
                std::min(frames.size() - 1, static_cast<std::size_t>(t * static_cast<float>(frames.size())));
            if (index != *shown) {
                *shown = index;
                sprite->setFrame(frames[index]);
            }
        });
}

act::Timed act::delay(float seconds)
{
    // `Tween` accepts an empty `begin` but calls `apply` without a check, so a function that does
    // nothing is passed.
    return tweenOf(seconds, nullptr, [](Node*, float) {});
}

act::Timed act::place(Vec2 position)
{
    // A length of 0 makes this and the other instant actions apply once, at progress 1. In a
    // sequence that happens in the same update in which the step before them ends.
    return tweenOf(0, nullptr, [position](Node* node, float) { node->setPosition(position); });
}

act::Timed act::show()
{
    return tweenOf(0, nullptr, [](Node* node, float) { node->setVisible(true); });
}

act::Timed act::hide()
{
    return tweenOf(0, nullptr, [](Node* node, float) { node->setVisible(false); });
}

act::Timed act::call(std::function<void()> callback)
{
    return tweenOf(0, nullptr, [callback = std::move(callback)](Node*, float) {
        if (callback)
            callback();
    });
}

act::Timed act::removeSelf(bool cleanUp)
{
    return tweenOf(0, nullptr, [cleanUp](Node* node, float) { node->removeFromParent(cleanUp); });
}

act::Timed act::removeAfter(float seconds, bool cleanUp)
{
    return make<RemoveAfter>(seconds, cleanUp);
}

act::Timed act::sequence(std::vector<Timed> steps)
{
    // Callers may pass null for an optional step; it is dropped here because the container uses
    // its steps unchecked.
    std::erase(steps, nullptr);
    return make<Sequence>(std::move(steps));
}

act::Timed act::parallel(std::vector<Timed> parts)
{
    std::erase(parts, nullptr);
    return make<Parallel>(std::move(parts));
}

act::Timed act::repeat(Timed action, unsigned times)
{
    // A null action becomes an empty delay, so the result can be used without a check.
    return action ? make<Repeat>(std::move(action), times) : delay(0);
}

act::Timed act::ease(Timed action, Easing curve)
{
    // Without a curve the action is returned as it is; a null action stays null.
    if (!action || !curve)
        return action;
    return make<Eased>(std::move(action), std::move(curve));
}

// Returns a plain `Action` because an endless action has no duration to give to a sequence or
// another timed container.
Ref<Action> act::forever(Timed action)
{
    if (!action)
        return nullptr;
    return make<Forever>(std::move(action));
}

act::Timed act::after(float seconds, std::function<void()> callback)
{
    return sequence({delay(seconds), call(std::move(callback))});
}

} // namespace engine
