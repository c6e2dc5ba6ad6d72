/*
 * Makes random secrets and SHA-256 digests, both written as lowercase hex, so a secret of 16 bytes
 * is a text of 32 characters.
 */
#include "server/Secrets.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <sys/random.h>
#include <vector>

namespace server {

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    text.reserve(size * 2);
    // Padding to two digits keeps the length fixed: the byte 10 becomes "0a", not "a".
    for (std::size_t i = 0; i < size; ++i)
        text += fmt::format("{:02x}", bytes[i]);
    return text;
}

} // namespace

std::string newSecret(std::size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    std::size_t filled = 0;
    while (filled < bytes) {
        // May deliver fewer bytes than asked for or be interrupted by a signal, so the loop goes
        // on from `filled` until the buffer is full.
        const ssize_t got = getrandom(buffer.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("no random source");
        }
        filled += static_cast<std::size_t>(got);
    }
    return hexOf(buffer.data(), bytes);
}

std::string secretHash(std::string_view secret)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("digest failed");
    return hexOf(digest, length);
}

} // namespace server
