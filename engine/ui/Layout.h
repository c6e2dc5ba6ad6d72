#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// Builds the tree that a layout file describes (see docs/layouts.md). Files are parsed once and cloned after that.
/// An error is reported with its file and line, and gives an empty node.
Ref<Node> loadLayout(std::string_view name);

/// Builds one shared component with its default parameters.
Ref<Node> loadComponent(std::string_view name);

} // namespace engine
