#pragma once

#include <string>
#include <string_view>

namespace server {

/// Bytes of randomness in a session key or a uuid.
inline constexpr std::size_t secretBytes = 24;

/// A new secret from the system's random source, as lower-case hexadecimal.
std::string newSecret(std::size_t bytes = secretBytes);

/// The SHA-256 digest of a secret, as hexadecimal: what the database keeps in its place.
std::string secretHash(std::string_view secret);

} // namespace server
