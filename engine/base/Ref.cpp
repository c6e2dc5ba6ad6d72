#include "engine/base/Ref.h"

#include <vector>

namespace engine {

namespace {

int scopeDepth = 0;

std::vector<Ref<Counted>>& keptObjects()
{
    static auto& kept = *new std::vector<Ref<Counted>>;
    return kept;
}

} // namespace

Counted::~Counted()
{
    if (alive)
        *alive = false;
}

void Counted::release() const
{
    if (--references > 0)
        return;
    if (alive)
        *alive = false;
    // A destructor that takes and drops a reference to its own object must not destroy it again.
    references = 1;
    delete this;
}

std::shared_ptr<const bool> Counted::lifeSign() const
{
    if (!alive)
        alive = std::make_shared<bool>(true);
    return alive;
}

CallbackScope::CallbackScope()
{
    ++scopeDepth;
}

CallbackScope::~CallbackScope()
{
    // Destructors may remove further nodes, which then wait for the next turn of this loop.
    while (scopeDepth == 1 && !keptObjects().empty())
        std::exchange(keptObjects(), {}).clear();
    --scopeDepth;
}

void CallbackScope::keep(Ref<Counted> object)
{
    if (scopeDepth > 0)
        keptObjects().push_back(std::move(object));
}

} // namespace engine
