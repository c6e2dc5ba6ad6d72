#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Changes a node over time. An action runs on one node at a time.
class Action : public Counted {
public:
    virtual void start(Node* node);
    /// Advances, and gives the part of `dt` left over when it ends within this step.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

private:
    Node* target = nullptr;
    int tag = -1;
};

/// An action of a fixed length. Subclasses read their starting values in `start` and apply `update`.
class IntervalAction : public Action {
public:
    /// A duration of 0 or less ends at once.
    explicit IntervalAction(float duration);

    void start(Node* node) override;
    float step(float dt) override;
    bool isDone() const override;
    float getDuration() const { return duration; }

    /// `t` runs from 0 to exactly 1; an easing may overshoot on the way.
    virtual void update(float t) = 0;

private:
    float duration;
    float elapsed = 0;
    bool done = false;
};

} // namespace engine
