#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/LayoutDocument.h"

namespace engine::layout {

/// Where the built layouts and the shared components are among the game's files.
inline constexpr std::string_view folder = "layout/";
inline constexpr std::string_view componentsFile = "layout/components.csb";

/// Builds the nodes of expanded elements under a root of `layoutRootSize`. Throws a LayoutError.
Ref<Node> buildRoot(const std::vector<Element>& elements);

/// Builds one expanded element, counting its shares from `parentSize`. Throws a LayoutError.
Ref<Node> buildElement(const Element& element, Size parentSize);

/// Parses, expands and builds a layout document against shared definitions. Throws a LayoutError.
Ref<Node> buildLayout(std::string_view text, std::string_view file, const Definitions& shared);

} // namespace engine::layout
