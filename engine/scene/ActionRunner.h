#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine {

/// Steps the actions of every node that has some, in the order in which the nodes were given their first.
class ActionRunner {
public:
    static ActionRunner& get();

    void add(Node* node);
    /// Takes already scaled seconds. Nodes off stage or paused wait.
    void update(float dt);
    void clear();

private:
    std::vector<Weak<Node>> nodes;
};

} // namespace engine
