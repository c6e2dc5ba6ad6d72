#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The size of the root that a layout's shares are counted from.
inline constexpr Size layoutRootSize{750, 1334};

/// Builds the tree that a layout file describes (see docs/layouts.md). Files are parsed once and cloned after that.
/// An error is reported with its file and line, and gives an empty node.
Ref<Node> loadLayout(std::string_view name);

/// Builds one shared component with its default parameters.
Ref<Node> loadComponent(std::string_view name);

/// Forgets the parsed files, so that the next load reads them again.
void clearLayoutCache();

} // namespace engine
