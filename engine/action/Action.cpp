/*
 * Keeps the clock of an interval action: each step adds its time, hands the progress to `update`,
 * and returns what is left over once the end is reached.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::start(Node* node)
{
    target = node;
}

IntervalAction::IntervalAction(float duration) : duration(duration) {}

void IntervalAction::start(Node* node)
{
    Action::start(node);
    elapsed = 0;
    done = false;
}

float IntervalAction::step(float dt)
{
    if (done)
        return dt;
    if (duration <= 0) {
        done = true;
        update(1);
        return dt;
    }
    // At 0.9 of a 1 second action, a step of 0.25 updates to exactly 1 and returns 0.15.
    elapsed += dt;
    if (elapsed >= duration) {
        done = true;
        update(1);
        return elapsed - duration;
    }
    update(elapsed / duration);
    return 0;
}

bool IntervalAction::isDone() const
{
    return done;
}

} // namespace engine
