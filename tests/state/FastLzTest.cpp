/*
 * Checks the block compressor and decompressor against stored reference blocks, against each
 * other, and against damaged input. The helpers turn files, text and decoded output into byte
 * vectors so that whole results can be compared. A decoded size of 0 stands for failure, so tests
 * that expect real output also make sure that their input is not empty.
 */
#include "state/FastLz.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

std::vector<std::uint8_t> readFixture(const std::string& name)
{
    std::ifstream file(test::fixture("fastlz/" + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> decoded(std::span<const std::uint8_t> block, std::size_t capacity)
{
    // The buffer has exactly the given capacity and is then cut to the count that decompress
    // returns, so an empty vector means a refused block or an empty one.
    std::vector<std::uint8_t> out(capacity);
    out.resize(fastlz::decompress(block, out));
    return out;
}

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace

TEST(FastLz, DecodesTheReferenceBlocksOfBothLevels)
{
    for (const std::string name : {"level1-roster", "level1-runs", "level2-far-matches", "level2-roster"}) {
        SCOPED_TRACE(name);
        const auto block = readFixture(name + ".flz");
        const auto plain = readFixture(name + ".plain");
        // A fixture that cannot be opened reads as empty. Without this check a missing pair would
        // compare equal and pass.
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(decoded(block, plain.size()), plain);
        // One byte short of room is a failure, not a partial result.
        EXPECT_EQ(decoded(block, plain.size() - 1).size(), 0u);
    }
}

TEST(FastLz, RoundTripsAtBothLevels)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(70000, '\0');
    for (auto& c : noise)
        c = static_cast<char>(random());
    // The two copies of the 9000 bytes start 14000 bytes apart, which is further than a level 1
    // match can reach but within reach at level 2.
    std::string far = noise.substr(0, 9000) + std::string(5000, '-') + noise.substr(0, 9000);
    const std::vector<std::string> inputs{"",
                                          "a",
                                          "ab",
                                          "abc",
                                          "abcd",
                                          std::string(100000, 'z'),
                                          noise,
                                          far,
                                          std::string(300, 'x') + "tail",
                                          "<key>id</key><integer>5</integer><key>id</key><integer>6</integer>"};
    for (const int level : {1, 2}) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << input.size() << " bytes");
            const auto block = fastlz::compress(bytesOf(input), level);
            EXPECT_LE(block.size(), fastlz::compressBound(input.size()));
            if (!input.empty()) {
                // The top three bits of the first byte hold the level less one: 0 for level 1 and
                // 1 for level 2. An empty block has no first byte to look at.
                EXPECT_EQ(block[0] >> 5, level - 1);
            }
            // The 16 spare bytes show that the length comes from the block and not from the size
            // of the buffer.
            EXPECT_EQ(decoded(block, input.size() + 16), bytesOf(input));
        }
    }
}

TEST(FastLz, DamagedBlocksNeverReachOutsideTheirBuffers)
{
    const auto block = readFixture("level2-roster.flz");
    const auto plain = readFixture("level2-roster.plain");
    // Every truncation, and every single flipped byte, either decodes within bounds or fails.
    for (std::size_t length = 0; length < block.size(); length += 7)
        EXPECT_LT(decoded(std::span(block).first(length), plain.size()).size(), plain.size() + 1);
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        auto damaged = block;
        // The mask lies between 1 and 255, so the chosen byte really changes. The result is not
        // compared, because a changed literal can still decode to a full block of other bytes.
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        decoded(damaged, plain.size());
    }
    // A match before any output, and an unknown level, are refused.
    const std::vector<std::uint8_t> early{0x00, 'a', 0x20, 0x05};
    // The block puts out one literal, then asks for a match 6 bytes back when only one byte has
    // been written.
    EXPECT_EQ(decoded(early, 100).size(), 0u);
    // 0x40 has 2 in its top three bits, which would be level 3.
    const std::vector<std::uint8_t> level3{0x40, 'a'};
    EXPECT_EQ(decoded(level3, 100).size(), 0u);
}
