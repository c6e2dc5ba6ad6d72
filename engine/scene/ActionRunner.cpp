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

namespace {

/// How many nodes ahead each of them, then its list of actions, then its first action is asked for. The three lie
/// apart on the heap, and each is known only once the one before it has come.
constexpr std::size_t nodeAhead = 12;
constexpr std::size_t listAhead = 6;
constexpr std::size_t actionAhead = 2;

} // namespace

void ActionRunner::update(float dt)
{
    const std::size_t count = nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + nodeAhead < count)
            nodes[i + nodeAhead].prefetch();
        if (i + listAhead < count)
            if (const Node* ahead = nodes[i + listAhead]) {
                __builtin_prefetch(&ahead->actions);
                __builtin_prefetch(ahead->actions.data());
            }
        if (i + actionAhead < count)
            if (const Node* ahead = nodes[i + actionAhead]; ahead && !ahead->actions.empty())
                __builtin_prefetch(ahead->actions.front().get());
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
