#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Every enciphered byte of the game passes through here: the stream cipher of the tables, the save files and the
/// traffic, and the hexadecimal and Base64 texts that carry bytes inside JSON. Nothing here keeps state between calls.
class Crypto {
public:
    /// The size of the cipher's permutation table.
    static constexpr std::size_t stateSize = 256;

    /// The key of the data tables and the save files, fixed when the game is built.
    static std::string_view dataKey();
    /// The key of requests and packets, fixed when the game is built.
    static std::string_view trafficKey();

    /// Enciphers or deciphers `input` into `output`, which must hold at least as many bytes; `outputLength` becomes
    /// the input's length. False when the key is empty or the output too small. Every call starts the key stream anew.
    static bool RC4(std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                    std::span<std::uint8_t> output, std::uint32_t& outputLength);
    /// The same over text.
    static std::string RC4(std::string_view input, std::string_view key);

    /// The key schedule into a table of `stateSize` bytes. False for an empty key or a short table.
    static bool GetKey(std::span<const std::uint8_t> key, std::span<std::uint8_t> state);
    static void swap_byte(std::uint8_t& a, std::uint8_t& b);

    /// Two upper-case hexadecimal digits per byte, high nibble first.
    static std::string ByteToHex(std::span<const std::uint8_t> bytes);
    static std::string ByteToHex(std::string_view bytes);
    /// Reads pairs of hexadecimal digits of either case. Nothing for an empty or odd text, or for any pair that is not
    /// hexadecimal: a damaged text must never become bytes.
    static std::optional<std::string> HexToByte(std::string_view text);

    /// Base64 with a line break after every 72 characters and after the last group, cut to `capacity` - 1 characters
    /// and NUL-terminated; returns the number of characters written.
    static std::size_t encodeBase64(std::span<const std::uint8_t> bytes, char* output, std::size_t capacity);
    /// Decodes a Base64 text into at most `capacity` - 1 bytes of a cleared buffer; returns the number written, 0 for
    /// a text that is not Base64.
    static std::size_t decodeBase64(std::string_view text, std::uint8_t* output, std::size_t capacity);

    /// Size of a SHA-1 digest in bytes.
    static constexpr std::size_t digestSize = 20;
    /// The SHA-1 digest of `first` followed by `second`, cut to the size of `digest`.
    static void sha1(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                     std::span<std::uint8_t> digest);

    /// A payload as the server expects it: enciphered with the traffic key, then Base64.
    static std::string encipherTraffic(std::string_view plain);
    /// The reverse; nothing when the text is not Base64.
    static std::optional<std::string> decipherTraffic(std::string_view text);
};
