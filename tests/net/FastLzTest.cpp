/*
 * Tests the compressor and decompressor against each other and against stored blocks. Fixtures
 * come in pairs, a .plain file and its .flz block, so decoding is checked without relying on our
 * own compressor. Further inputs cover very short, repetitive and random data at both levels, and
 * the last test feeds in broken blocks, which must give no result at all.
 */
#include "net/wire/FastLz.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

std::string readFixture(const std::string& name)
{
    std::ifstream in(test::fixture("fastlz/" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const char* const fixtureNames[] = {"level1-roster", "level1-runs", "level2-far-matches", "level2-roster"};

// The generator's output is fixed by the standard, so a seed gives the same bytes on each run.
// Such bytes hardly repeat, which leaves the compressor little to refer back to.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

TEST(FastLz, DecodesBlocksOfBothLevels)
{
    for (const char* name : fixtureNames) {
        const std::string plain = readFixture(std::string(name) + ".plain");
        const std::optional<std::string> decoded =
            fastlz::decompress(readFixture(std::string(name) + ".flz"), plain.size());
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(*decoded, plain) << name;
        // One byte short of room is a failure, not a partial result.
        EXPECT_FALSE(fastlz::decompress(readFixture(std::string(name) + ".flz"), plain.size() - 1)) << name;
    }
}

TEST(FastLz, CompressedBlocksComeBackWhole)
{
    std::vector<std::string> inputs;
    for (const char* name : fixtureNames)
        inputs.push_back(readFixture(std::string(name) + ".plain"));
    inputs.push_back("a");
    inputs.push_back("abcabcabcabcabcabcabcabcabcabcabcabc");
    inputs.push_back(std::string(100000, 'z'));
    inputs.push_back(randomBytes(70000, 1));
    // Repeats 10 KiB and 60 KiB apart: near and far references of level 2.
    const std::string chunk = randomBytes(10000, 2);
    // The copies start at 0, 10000 and 70000, so the last lies 60000 bytes after the second. The
    // 80000 bytes in total also make the automatic choice pick level 2.
    inputs.push_back(chunk + chunk + randomBytes(50000, 3) + chunk);
    for (const std::string& input : inputs) {
        for (const int level : {1, 2}) {
            const std::string block = fastlz::compress(input, level);
            // The top three bits of the first byte hold the level less one: 0x00 to 0x1F is level
            // 1, 0x20 to 0x3F level 2. The cast keeps a negative char from spoiling the shift.
            EXPECT_EQ((static_cast<unsigned char>(block[0]) >> 5) + 1, level);
            EXPECT_EQ(fastlz::decompress(block, input.size()), input) << input.size() << " at level " << level;
        }
        const std::string automatic = fastlz::compress(input);
        // Up to 65535 bytes the compressor picks level 1, beyond that level 2, as for the 70000
        // random bytes.
        EXPECT_EQ((static_cast<unsigned char>(automatic[0]) >> 5) + 1, input.size() <= 65535 ? 1 : 2);
    }
    EXPECT_LT(fastlz::compress(std::string(100000, 'z')).size(), 1000u);
}

TEST(FastLz, DamagedBlocksDecodeToNothing)
{
    const std::string plain = readFixture("level1-roster.plain");
    const std::string block = readFixture("level1-roster.flz");
    std::string badLevel = block;
    // Sets the level bits of a level 1 block from 0 to 2, which would mean level 3.
    badLevel[0] = static_cast<char>(badLevel[0] | 0x40);
    // A match at the very start reaches before the output.
    const std::string earlyMatch = std::string("\x00"
                                               "a"
                                               "\x20\x05",
                                               4);
    struct Case {
        const char* what;
        std::string block;
        std::size_t capacity;
    };
    // In the early match, 00 copies the one byte "a", then 20 05 asks for three bytes from six
    // places back when only one has been written. In the literal run, 05 announces six bytes and
    // two follow.
    const Case cases[] = {
        {"empty", "", 10},
        {"cut short", block.substr(0, block.size() / 2 + 1), plain.size()},
        {"unknown level", badLevel, plain.size()},
        {"reference before the start", earlyMatch, 100},
        {"longer than the room", block, plain.size() - 1},
        {"literal run past the end",
         std::string("\x05"
                     "ab",
                     3),
         100},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(fastlz::decompress(c.block, c.capacity)) << c.what;
}

} // namespace
