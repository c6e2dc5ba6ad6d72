#include "core/plain/Crypto.h"

#include "BuildSettings.h"
#include "engine/base/Base64.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// -1 for a character that is not a hexadecimal digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr std::size_t base64LineLength = 72;

/// One SHA-1 computation over data fed in pieces.
class Sha1 {
public:
    void feed(std::span<const std::uint8_t> data)
    {
        for (const std::uint8_t byte : data) {
            block[filled++] = byte;
            if (filled == block.size())
                compress();
        }
        length += data.size();
    }

    std::array<std::uint8_t, Crypto::digestSize> finish()
    {
        const std::uint64_t bits = length * 8;
        const std::uint8_t one = 0x80;
        feed({&one, 1});
        const std::uint8_t zero = 0;
        while (filled != 56)
            feed({&zero, 1});
        for (int shift = 56; shift >= 0; shift -= 8) {
            const auto byte = static_cast<std::uint8_t>(bits >> shift);
            feed({&byte, 1});
        }
        std::array<std::uint8_t, Crypto::digestSize> digest{};
        for (std::size_t i = 0; i < digest.size(); ++i)
            digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
        return digest;
    }

private:
    static std::uint32_t rotate(std::uint32_t x, int n) { return x << n | x >> (32 - n); }

    void compress()
    {
        std::array<std::uint32_t, 80> w{};
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
                   std::uint32_t{block[4 * i + 2]} << 8 | block[4 * i + 3];
        for (int i = 16; i < 80; ++i)
            w[i] = rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f = 0, k = 0;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t next = rotate(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotate(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        filled = 0;
    }

    std::array<std::uint32_t, 5> h{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::array<std::uint8_t, 64> block{};
    std::size_t filled = 0;
    std::uint64_t length = 0;
};

} // namespace

std::string_view Crypto::dataKey()
{
    return settings::dataKey;
}

std::string_view Crypto::trafficKey()
{
    return settings::trafficKey;
}

void Crypto::swap_byte(std::uint8_t& a, std::uint8_t& b)
{
    std::swap(a, b);
}

bool Crypto::GetKey(std::span<const std::uint8_t> key, std::span<std::uint8_t> state)
{
    if (key.empty() || state.size() < stateSize)
        return false;
    for (std::size_t i = 0; i < stateSize; ++i)
        state[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < stateSize; ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[i % key.size()]);
        swap_byte(state[i], state[j]);
    }
    return true;
}

bool Crypto::RC4(std::span<const std::uint8_t> input, std::span<const std::uint8_t> key, std::span<std::uint8_t> output,
                 std::uint32_t& outputLength)
{
    if (output.size() < input.size())
        return false;
    std::array<std::uint8_t, stateSize> state{};
    if (!GetKey(key, state))
        return false;
    std::uint8_t i = 0;
    std::uint8_t j = 0;
    for (std::size_t n = 0; n < input.size(); ++n) {
        ++i;
        j = static_cast<std::uint8_t>(j + state[i]);
        swap_byte(state[i], state[j]);
        output[n] = input[n] ^ state[static_cast<std::uint8_t>(state[i] + state[j])];
    }
    outputLength = static_cast<std::uint32_t>(input.size());
    return true;
}

std::string Crypto::RC4(std::string_view input, std::string_view key)
{
    std::string output(input.size(), '\0');
    std::uint32_t length = 0;
    if (!RC4(bytesOf(input), bytesOf(key), {reinterpret_cast<std::uint8_t*>(output.data()), output.size()}, length))
        return {};
    return output;
}

std::string Crypto::ByteToHex(std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::string Crypto::ByteToHex(std::string_view bytes)
{
    return ByteToHex(bytesOf(bytes));
}

std::optional<std::string> Crypto::HexToByte(std::string_view text)
{
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<char>(high << 4 | low);
    }
    return bytes;
}

std::size_t Crypto::encodeBase64(std::span<const std::uint8_t> bytes, char* output, std::size_t capacity)
{
    if (output == nullptr || capacity == 0)
        return 0;
    const std::string plain = engine::base64Encode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    std::string lines;
    for (std::size_t at = 0; at < plain.size(); at += base64LineLength)
        lines.append(plain, at, base64LineLength).append("\n");
    std::memset(output, 0, capacity);
    // The cleared buffer keeps at least its last byte as the terminator.
    const std::size_t count = std::min(lines.size(), capacity - 1);
    std::memcpy(output, lines.data(), count); // NOLINT(bugprone-not-null-terminated-result)
    return count;
}

std::size_t Crypto::decodeBase64(std::string_view text, std::uint8_t* output, std::size_t capacity)
{
    if (output == nullptr || capacity == 0)
        return 0;
    std::memset(output, 0, capacity);
    const std::optional<std::string> bytes = engine::base64Decode(text);
    if (!bytes)
        return 0;
    // The cleared buffer keeps at least its last byte as the terminator.
    const std::size_t count = std::min(bytes->size(), capacity - 1);
    std::memcpy(output, bytes->data(), count); // NOLINT(bugprone-not-null-terminated-result)
    return count;
}

void Crypto::sha1(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                  std::span<std::uint8_t> digest)
{
    Sha1 hash;
    hash.feed(first);
    hash.feed(second);
    const auto full = hash.finish();
    std::copy_n(full.begin(), std::min(digest.size(), full.size()), digest.begin());
}

std::string Crypto::encipherTraffic(std::string_view plain)
{
    return engine::base64Encode(RC4(plain, trafficKey()));
}

std::optional<std::string> Crypto::decipherTraffic(std::string_view text)
{
    std::optional<std::string> bytes = engine::base64Decode(text);
    if (!bytes)
        return std::nullopt;
    return RC4(*bytes, trafficKey());
}
