#pragma once

#include "engine/files/Value.h"

#include <optional>

namespace engine {

/// Reads an XML property list whose root is a dictionary. A trailing NUL is fine. Any error gives nothing.
std::optional<ValueMap> parsePropertyList(std::string_view text);

/// The property list in the named file: empty, never partial, when it is missing or damaged.
ValueMap readPropertyList(std::string_view name);

/// Null values are left out.
std::string printPropertyList(const ValueMap& map);

} // namespace engine
