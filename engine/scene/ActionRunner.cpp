#include "engine/scene/ActionRunner.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

ActionRunner& ActionRunner::get()
{
    static auto& runner = *new ActionRunner;
    return runner;
}

void ActionRunner::add(Node* node)
{
    nodes.emplace_back(node);
}

void ActionRunner::update(float dt)
{
    const std::size_t count = nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Node* node = nodes[i]) {
            const CallbackScope scope;
            node->stepActions(dt);
        }
    }
    std::erase_if(nodes, [](const Weak<Node>& entry) {
        Node* node = entry;
        if (node && node->actions.empty())
            node->actionsRegistered = false;
        return !node || !node->actionsRegistered;
    });
}

void ActionRunner::clear()
{
    for (const auto& entry : nodes)
        if (Node* node = entry)
            node->actionsRegistered = false;
    nodes.clear();
}

} // namespace engine
