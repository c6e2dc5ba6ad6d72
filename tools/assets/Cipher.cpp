/*
 * Wraps text as a marker followed by the enciphered text with one NUL at its end, and undoes both
 * steps when reading it back.
 */
#include "tools/assets/Cipher.h"

#include "core/plain/Crypto.h"
#include "core/plain/DataTable.h"

namespace assets {

std::string rc4(std::string_view key, std::string_view bytes)
{
    return Crypto::RC4(bytes, key);
}

std::string encipherDataFile(std::string_view key, std::string_view text)
{
    std::string plain(text);
    plain.push_back('\0');
    return std::string(DataTable::marker) + rc4(key, plain);
}

std::string decipherDataFile(std::string_view key, std::string_view file)
{
    if (!file.starts_with(DataTable::marker))
        return {};
    std::string plain = rc4(key, file.substr(DataTable::marker.size()));
    // A file that holds just the marker has no terminator to drop.
    if (!plain.empty())
        plain.pop_back();
    return plain;
}

} // namespace assets
