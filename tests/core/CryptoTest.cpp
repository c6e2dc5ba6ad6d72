/*
 * Checks RC4, hex, Base64 and SHA-1 against known results, and the wrappers for traffic by a round
 * trip. Hex text is the common form for expected bytes, so the cipher and digest tests also lean
 * on ByteToHex and HexToByte. Other cases cover refused input and buffers that are too small.
 */
#include "core/plain/Crypto.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string fromHex(std::string_view hex)
{
    // value throws when the hex is damaged, so a mistyped vector fails its test instead of passing
    // as empty bytes.
    return Crypto::HexToByte(hex).value();
}

TEST(Crypto, MatchesPublishedRc4Vectors)
{
    struct Case {
        std::string key;
        std::string plain;
        std::string cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
        // The first key stream bytes of the 40-bit key 0102030405.
        {fromHex("0102030405"), std::string(16, '\0'), "B2396305F03DC027CCC3524A0A1118A8"},
    };
    // RC4 combines the text with a key stream by exclusive or, so the same call enciphers and
    // deciphers. For the same reason a plain text of zero bytes yields the key stream itself.
    for (const Case& c : cases) {
        EXPECT_EQ(Crypto::ByteToHex(Crypto::RC4(c.plain, c.key)), c.cipherHex) << c.key;
        EXPECT_EQ(Crypto::RC4(fromHex(c.cipherHex), c.key), c.plain) << c.key;
    }
}

TEST(Crypto, RoundTripsAnyBytesAndReportsMissingBuffers)
{
    std::mt19937 random(7);
    // RC4 works on a table of 256 bytes, so the lengths stand on both sides of one full pass
    // through it, with the empty text as the lower edge.
    for (int length : {0, 1, 255, 256, 4097}) {
        std::string bytes(static_cast<std::size_t>(length), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        EXPECT_EQ(Crypto::RC4(Crypto::RC4(bytes, Crypto::dataKey()), Crypto::dataKey()), bytes);
    }

    const std::uint8_t input[4] = {1, 2, 3, 4};
    std::uint8_t output[4] = {};
    const std::uint8_t key[1] = {9};
    // 99 serves as a mark: a refused call must leave the length as it was. An empty key is
    // refused, and so is an output of three bytes for an input of four. An empty input is valid
    // and sets the length to 0.
    std::uint32_t length = 99;
    EXPECT_FALSE(Crypto::RC4(input, {}, output, length));
    EXPECT_FALSE(Crypto::RC4(input, key, std::span(output, 3), length));
    EXPECT_EQ(length, 99u);
    EXPECT_TRUE(Crypto::RC4({}, key, {}, length));
    EXPECT_EQ(length, 0u);
}

TEST(Crypto, KeysComeFromTheBuildAndTrafficRoundTrips)
{
    EXPECT_EQ(Crypto::dataKey().size(), 24u);
    EXPECT_EQ(Crypto::trafficKey().size(), 18u);
    const std::string payload = R"({"p":35008,"uid":12})";
    const std::string sealed = Crypto::encipherTraffic(payload);
    EXPECT_NE(sealed, payload);
    EXPECT_EQ(Crypto::decipherTraffic(sealed), payload);
    EXPECT_EQ(Crypto::decipherTraffic("not base64!"), std::nullopt);
}

TEST(Crypto, HexRefusesDamagedText)
{
    const std::uint8_t bytes[] = {0x00, 0xAB, 0x7F};
    EXPECT_EQ(Crypto::ByteToHex(bytes), "00AB7F");
    // The expected text needs its length of 3 spelled out, as its first byte is a null that would
    // otherwise end it. Small letters are accepted; empty text, an odd number of digits, spaces
    // and signs are not.
    EXPECT_EQ(Crypto::HexToByte("00ab7f"), std::string("\x00\xAB\x7F", 3));
    for (std::string_view bad : {"", "00ab7", "0g", "zz00", " 1", "1-"})
        EXPECT_EQ(Crypto::HexToByte(bad), std::nullopt) << bad;
}

TEST(Crypto, Base64KeepsItsLinesAndCapacity)
{
    const std::string text(60, 'a');
    char wide[200];
    const std::size_t written =
        Crypto::encodeBase64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, wide, sizeof wide);
    const std::string encoded(wide, written);
    // 60 bytes make 80 characters. One line break follows the first 72 and another closes the
    // text, so 82 are written.
    ASSERT_EQ(encoded.size(), 80u + 2);
    EXPECT_EQ(encoded[72], '\n');
    EXPECT_EQ(encoded.back(), '\n');

    char narrow[10];
    // Room for three characters leaves two of "YWFh" and a closing null, which the returned count
    // leaves out.
    EXPECT_EQ(Crypto::encodeBase64({reinterpret_cast<const std::uint8_t*>(text.data()), 3}, narrow, 3), 2u);
    EXPECT_STREQ(narrow, "YW");

    std::uint8_t decoded[100];
    // Decoding passes over the line breaks. With room for 5 bytes, the call below reports 4.
    ASSERT_EQ(Crypto::decodeBase64(encoded, decoded, sizeof decoded), 60u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), 60), text);
    EXPECT_EQ(Crypto::decodeBase64(encoded, decoded, 5), 4u);
}

TEST(Crypto, Sha1MatchesPublishedDigests)
{
    // The digest covers both parts as if they were joined, so "a" and "bc" must give the
    // well-known digest of "abc".
    const auto digestOf = [](std::string_view first, std::string_view second) {
        std::uint8_t digest[Crypto::digestSize];
        Crypto::sha1({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()},
                     {reinterpret_cast<const std::uint8_t*>(second.data()), second.size()}, digest);
        return Crypto::ByteToHex(digest);
    };
    EXPECT_EQ(digestOf("", ""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(digestOf("a", "bc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // This message has 56 bytes. With the end mark and the 8 byte length it no longer fits one
    // block of 64, so the padding runs into a second block.
    EXPECT_EQ(digestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", ""),
              "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
}

} // namespace
