/*
 * Checks that property lists survive printing and parsing, that variants from other writers are
 * accepted and that damaged text is refused as a whole. The parser answers an error with an empty
 * optional, whereas reading by file name turns it into an empty map.
 */
#include "engine/files/PropertyList.h"
#include "engine/files/Files.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Puts the dictionary in as it stands, without escaping, so that tests can pass broken markup too.
std::string document(std::string_view dictionary, std::string_view doctype = "")
{
    return std::string(header) + std::string(doctype) + "<plist version=\"1.0\">" + std::string(dictionary) +
           "</plist>";
}

} // namespace

TEST(PropertyList, WhatIsPrintedReadsBackTheSame)
{
    // Several entries are easy to lose: XML parsers turn \r\n into \n, XML 1.0 does not allow the
    // two control characters, the length 3 keeps the zero byte in binary, and 9007199254740993 is
    // 2^53 + 1, which a double cannot hold.
    const ValueMap saved{
        {"name", "Kim <\"&'> 김철수"},
        {"lines", "one\ntwo\r\nthree\rfour\ttab  spaced  "},
        {"control", "bell\a escape\x1b"},
        {"binary", std::string("a\0b", 3)},
        {"empty", ""},
        {"gold", std::int64_t{9007199254740993}},
        {"negative", -42},
        {"rate", 0.1},
        {"on", true},
        {"off", false},
        {"list", ValueVector{1, "two", 3.5, ValueVector{}, ValueMap{}}},
        {"nested", ValueMap{{"deeper", ValueMap{{"key with spaces & marks", "v"}}}}},
        {"", "empty key"},
    };
    const auto read = parsePropertyList(printPropertyList(saved));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, saved);
}

TEST(PropertyList, NullValuesAreLeftOut)
{
    // The key has to go with its value, since a key without one makes the whole text unreadable,
    // as a rejected case further down shows.
    ValueMap withNull{{"kept", 1}, {"dropped", Value()}};
    EXPECT_EQ(parsePropertyList(printPropertyList(withNull)), (ValueMap{{"kept", 1}}));
}

TEST(PropertyList, AcceptsTheFormsThatOtherWritersProduce)
{
    const std::string dictionary = "<dict><key>a</key><integer> 7 </integer><key>d</key><data>aGk=</data>"
                                   "<key>t</key><date>2020-01-01T00:00:00Z</date></dict>";
    const ValueMap expected{{"a", 7}, {"d", "hi"}, {"t", "2020-01-01T00:00:00Z"}};
    // The variants add a zero byte at the end or one of two forms of DOCTYPE, or leave out the
    // plist tag or the XML header. All have to give the same map.
    const std::string accepted[] = {
        document(dictionary),
        document(dictionary) + std::string(1, '\0'),
        document(dictionary, "<!DOCTYPE plist SYSTEM \"plist.dtd\"/>\n"),
        document(dictionary, "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"plist.dtd\">\n"),
        std::string(header) + dictionary,
        "<plist>\n\t" + dictionary + "\n<!-- note -->\n</plist>\n",
    };
    for (const auto& text : accepted) {
        SCOPED_TRACE(text);
        const auto read = parsePropertyList(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, expected);
    }
}

TEST(PropertyList, AnyErrorGivesNothingRatherThanAPart)
{
    const std::string full = document("<dict><key>a</key><integer>1</integer><key>b</key><string>x</string></dict>");
    // Cutting 20 characters ends the text inside the closing string tag. In the last case the
    // header and the opening plist tag take 60 characters, so the zero byte falls just before the
    // dictionary; the accepted one stands at the very end.
    const std::string rejected[] = {
        "",
        "not xml",
        full.substr(0, full.size() - 20),
        document("<dict><key>a</key><integer>1</integer><key>b</key><integer>1x</integer></dict>"),
        document("<dict><key>a</key><integer>1</integer><key>b</key></dict>"),
        document("<dict><integer>1</integer><key>a</key></dict>"),
        document("<dict><key>a</key><integer>1</integer><key>b</key><unknown/></dict>"),
        document("<dict><key>a</key><array><real>1.5.2</real></array></dict>"),
        document("<dict><key>a</key><data>!!</data></dict>"),
        document("<array><integer>1</integer></array>"),
        document("<dict/><dict/>"),
        full.substr(0, 60) + std::string(1, '\0') + full.substr(60),
    };
    for (const auto& text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parsePropertyList(text));
    }

    // A thousand dictionaries are opened and none is closed; the parser has to return with nothing
    // at such a depth too.
    std::string deep = "<dict>";
    for (int i = 0; i < 1000; ++i)
        deep += "<key>k</key><dict>";
    EXPECT_FALSE(parsePropertyList(document(deep)));
}

TEST(PropertyList, ADamagedOrMissingFileReadsAsEmpty)
{
    const test::TemporaryFolder root;
    files::setAssetFolder(root.path());
    const ValueMap saved{{"a", 1}, {"b", ValueVector{"x", "y"}}};
    const std::string text = printPropertyList(saved);
    ASSERT_TRUE(files::writeAtomically(root.path() / "whole.plist", text));
    // Half the text lacks the closing tags, so it stands for a file whose writing was broken off.
    ASSERT_TRUE(files::writeAtomically(root.path() / "cut.plist", text.substr(0, text.size() / 2)));
    EXPECT_EQ(readPropertyList("whole.plist"), saved);
    EXPECT_EQ(readPropertyList("cut.plist"), ValueMap());
    EXPECT_EQ(readPropertyList("missing.plist"), ValueMap());
}
