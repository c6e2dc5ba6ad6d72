#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The standard alphabet, padded.
std::string base64Encode(std::string_view bytes);

/// White space and missing padding are tolerated; any other stray character gives nothing.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace engine
