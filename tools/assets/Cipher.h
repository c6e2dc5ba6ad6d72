#pragma once

#include <string>
#include <string_view>

namespace assets {

/// The stream cipher of the data files, the game's own: the same call enciphers and deciphers.
std::string rc4(std::string_view key, std::string_view bytes);

/// What the game's table loader reads: the marker, then the enciphered text and its terminating NUL.
std::string encipherDataFile(std::string_view key, std::string_view text);

/// The text of a data file, or nothing when the marker is missing. The terminator is dropped.
std::string decipherDataFile(std::string_view key, std::string_view file);

} // namespace assets
