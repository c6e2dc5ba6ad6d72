#include "tools/assets/Cipher.h"

#include <array>
#include <cstdint>
#include <utility>

namespace assets {

std::string rc4(std::string_view key, std::string_view bytes)
{
    std::array<std::uint8_t, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<std::uint8_t>(i);
    if (!key.empty()) {
        std::uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<std::uint8_t>(j + state[i] + static_cast<std::uint8_t>(key[i % key.size()]));
            std::swap(state[i], state[j]);
        }
    }
    std::string out(bytes);
    std::uint8_t i = 0, j = 0;
    for (char& c : out) {
        ++i;
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ state[static_cast<std::uint8_t>(state[i] + state[j])]);
    }
    return out;
}

std::string encipherDataFile(std::string_view key, std::string_view text)
{
    std::string plain(text);
    plain.push_back('\0');
    return std::string(dataFileMarker) + rc4(key, plain);
}

std::string decipherDataFile(std::string_view key, std::string_view file)
{
    if (!file.starts_with(dataFileMarker))
        return {};
    std::string plain = rc4(key, file.substr(dataFileMarker.size()));
    if (!plain.empty())
        plain.pop_back();
    return plain;
}

} // namespace assets
