#pragma once

#include <string>

namespace engine {
class Node;
} // namespace engine

namespace panels {

/// Puts the animated figure of a skeleton into the holder, facing left, in place of what it held; nothing when a
/// name is empty or the skeleton cannot be loaded.
void showFigure(engine::Node* holder, const std::string& skeleton, const std::string& atlas, float scale);

} // namespace panels
