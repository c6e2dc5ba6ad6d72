#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The text with every byte that does not belong to a well-formed character replaced by U+FFFD, and NULs left out.
/// Overlong forms, surrogates and code points above U+10FFFF count as malformed.
std::string toValidUtf8(std::string_view text);

} // namespace engine
