/*
 * Fixes how JSON values are written, parsed, read and converted. Writing has a form of its own,
 * with sorted members, two decimals for reals and an empty text for a lone null. Reading never
 * fails: a missing member or a wrong type gives a neutral value, and numbers out of range stop at
 * the limit of the type asked for.
 */
#include "net/wire/Json.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Json, TextFormIsTheOneTheServerReads)
{
    Json nested;
    nested["b"] = 12.5;
    nested["a"]["z"] = Json();
    nested["a"]["y"] = Json::array{Json(1), Json(nullptr), Json(true)};
    struct Case {
        Json value;
        const char* text;
    };
    // A null is empty only at the top and is written out inside arrays and objects, while a lone
    // NaN does give "null". 9007199254740993 is 2^53 + 1, which a double cannot hold, so integers
    // must keep a form of their own.
    const Case cases[] = {
        {Json(), ""},
        {nested, R"({"a":{"y":[1,null,true],"z":null},"b":12.50})"},
        {Json(-3), "-3"},
        {Json(std::int64_t{9007199254740993}), "9007199254740993"},
        {Json(2.0 / 3.0), "0.67"},
        {Json(std::nan("")), "null"},
        {Json(Json::array{Json(std::numeric_limits<double>::infinity())}), "[null]"},
        {Json("a\"b\\c\n\x01\xe2\x80\xa8"), R"("a\"b\\c\n\u0001\u2028")"},
        {Json("한국어"), "\"한국어\""},
        {Json(Json::object()), "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.dump(), c.text);
}

TEST(Json, ParsingKeepsIntegersApartFromReals)
{
    const Json parsed = Json::tryParse(R"({"i":7,"r":7.25,"big":18446744073709551615,"t":"x","n":null})").value();
    EXPECT_TRUE(parsed["i"].is_integer());
    EXPECT_FALSE(parsed["r"].is_integer());
    EXPECT_EQ(parsed["r"].int_value(), 7);
    // The text is 2^64 - 1, too large for a signed 64-bit integer, and reads as the largest one
    // instead of wrapping to -1.
    EXPECT_EQ(parsed["big"].int64_value(), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(parsed["n"].is_null());
    EXPECT_EQ(parsed["i"], Json(7.0));
    // Holds because 7.25 fits into two decimals. A real such as 7.125 would come back changed.
    EXPECT_EQ(Json::tryParse(parsed.dump()).value(), parsed);
}

TEST(Json, BadTextParsesToNothing)
{
    // One level deeper than allowed. The last check of this test shows that maxDepth itself still
    // parses.
    const std::string deep = std::string(Json::maxDepth + 1, '[') + std::string(Json::maxDepth + 1, ']');
    for (const std::string& text : {std::string(""), std::string("<html>"), std::string("{\"a\":}"),
                                    std::string("[1,2"), std::string("\"\xff\""), deep}) {
        std::string error;
        EXPECT_TRUE(Json::parse(text, error).is_null()) << text;
        // A null result alone proves nothing, since the text "null" gives one too. The error text
        // tells them apart.
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_TRUE(Json::tryParse(std::string(Json::maxDepth, '[') + std::string(Json::maxDepth, ']')));
}

TEST(Json, ReadingIsForgivingAndWritingCreates)
{
    Json value;
    EXPECT_TRUE(value["missing"]["deeper"].is_null());
    // Reading through a const reference cannot add the members it asks for.
    const Json& reader = value;
    EXPECT_EQ(reader["x"].int_value(), 0);
    EXPECT_EQ(reader["x"].string_value(), "");
    EXPECT_TRUE(reader[3].is_null());
    // Writing to index 2 of a list that does not exist creates it and fills places 0 and 1 with
    // null.
    value["list"][2] = 5;
    EXPECT_EQ(value["list"].dump(), "[null,null,5]");
    EXPECT_EQ(Json(1e300).int_value(), std::numeric_limits<int>::max());
    EXPECT_EQ(Json(-1e300).int64_value(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Json(std::nan("")).int_value(), 0);
    // A figure far past the float's range, as a hostile reply may hold, reads as the largest float.
    EXPECT_EQ(Json::tryParse("1e300")->float_value(), std::numeric_limits<float>::max());
    EXPECT_EQ(Json(-1e300).float_value(), std::numeric_limits<float>::lowest());
    EXPECT_EQ(Json(std::nan("")).float_value(), 0);
    EXPECT_EQ(Json(2.5).float_value(), 2.5f);
    EXPECT_EQ(Json("7").int_value(), 0);
}

} // namespace
