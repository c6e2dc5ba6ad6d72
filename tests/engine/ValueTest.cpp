/*
 * Checks that a Value converts, copies, compares and prints in the way the rest of the engine
 * relies on. The tests build nested ValueMap and ValueVector trees, change them through the
 * writable accessors and compare the result with literals. One test sends numbers through text and
 * through a property list while the process runs under a comma locale, which CommaLocale sets up
 * and takes down again. That locale is global to the process, so it must be put back before
 * another test runs.
 */
#include "engine/files/Value.h"
#include "engine/files/PropertyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

using namespace engine;

namespace {

/// Writes decimals with a comma and groups thousands, as many of the players' locales do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one character of value 3, meaning groups of three digits: a stream would
    // write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

/// Switches the process to a comma locale for one test, as far as this machine has one.
class CommaLocale {
public:
    // The new locale owns the facet and deletes it, so there is no delete here. global() hands
    // back the locale it replaces, which the destructor needs.
    CommaLocale() : previous(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals)))
    {
        // The combined locale above has no name, so the C library is switched separately for
        // functions such as strtod and printf. setlocale returns null for a locale that is not
        // installed. If all three are absent, the test still runs with the C++ side switched.
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name))
                break;
        }
    }
    ~CommaLocale()
    {
        // Restoring a named C++ locale also sets the C locale, so the explicit "C" comes last and
        // decides what the C library is left with.
        std::locale::global(previous);
        std::setlocale(LC_ALL, "C");
    }

private:
    std::locale previous;
};

} // namespace

TEST(Value, EntriesKeepTheirAddressesWhileOthersComeAndGo)
{
    ValueMap map;
    // Both references are held across all the inserts and erases below. A map that moved its
    // entries when it grew would leave them dangling.
    Value& kept = map["kept"];
    kept = "here";
    Value& inner = map["nested"].asValueMap()["inner"];
    inner = 7;
    for (int i = 0; i < 1000; ++i)
        map["k" + std::to_string(i)] = i;
    // Erases the 500 even keys, so entries go away around the kept ones as well as being added.
    for (int i = 0; i < 1000; i += 2)
        map.erase("k" + std::to_string(i));
    map["nested"].asValueMap()["other"] = 1;
    EXPECT_EQ(&kept, &map["kept"]);
    EXPECT_EQ(kept.asString(), "here");
    EXPECT_EQ(&inner, &map["nested"].asValueMap()["inner"]);
    EXPECT_EQ(inner.asInt(), 7);
}

TEST(Value, CopiesAreDeep)
{
    ValueMap original{{"list", ValueVector{1, ValueMap{{"name", "a"}}}}};
    ValueMap copy = original;
    // The copy is changed at two depths, a name inside a nested map and the length of the list. A
    // copy that shared either level would show the change in the original.
    copy["list"].asValueVector()[1].asValueMap()["name"] = "b";
    copy["list"].asValueVector().push_back(3);
    EXPECT_EQ(valueAt(original, "list").asValueVector().size(), 2u);
    EXPECT_EQ(valueAt(valueAt(original, "list").asValueVector()[1].asValueMap(), "name").asString(), "a");
    EXPECT_NE(Value(copy), Value(original));
}

TEST(Value, ScalarsConvertWithinTheRangeAskedFor)
{
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        std::int64_t asInt64;
        // The largest int64 is 2^63 - 1, which a double cannot hold, so it is expected to round to
        // 0x1p63.
        double asDouble;
        std::string asString;
    };
    // Numbers beyond the target type stop at its limit: the text "99999999999" gives intMax as an
    // int but its exact value as an int64. Fractions are cut towards zero, so -2.75 gives -2. Text
    // counts as a number only as a whole: " -3 " may have blanks around it, but "12abc" gives 0.
    // NaN is true yet 0 as an integer, and a container gives false, 0 and "".
    const Case cases[] = {
        {Value(), false, 0, 0, 0, ""},
        {true, true, 1, 1, 1, "true"},
        {false, false, 0, 0, 0, "false"},
        {42, true, 42, 42, 42, "42"},
        {int64Max, true, intMax, int64Max, 0x1p63, "9223372036854775807"},
        {-5000000000LL, true, intMin, -5000000000LL, -5e9, "-5000000000"},
        {2.75, true, 2, 2, 2.75, "2.75"},
        {-2.75, true, -2, -2, -2.75, "-2.75"},
        {1e300, true, intMax, int64Max, 1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), true, 0, 0, std::nan(""), "nan"},
        {"17", true, 17, 17, 17, "17"},
        {" -3 ", true, -3, -3, -3, " -3 "},
        {"12.5", true, 12, 12, 12.5, "12.5"},
        {"1e3", true, 1000, 1000, 1000, "1e3"},
        {"99999999999", true, intMax, 99999999999LL, 99999999999.0, "99999999999"},
        {"true", true, 0, 0, 0, "true"},
        {"0", false, 0, 0, 0, "0"},
        {"", false, 0, 0, 0, ""},
        {"12abc", false, 0, 0, 0, "12abc"},
        {ValueVector{1}, false, 0, 0, 0, ""},
        {ValueMap{{"a", 1}}, false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        // NaN is unequal to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        else
            EXPECT_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, TheWritableFormsTurnAnotherTypeIntoAnEmptyContainer)
{
    Value value = 5;
    // as_const picks the reading overload, which answers with an empty map and leaves the 5 in
    // place.
    EXPECT_TRUE(std::as_const(value).asValueMap().empty());
    EXPECT_FALSE(value.isMap()) << "reading does not change the value";
    value.asValueMap()["a"] = 1;
    EXPECT_EQ(value, Value(ValueMap{{"a", 1}}));
    // The map with "a" is dropped here: asking for a writable vector replaces it with an empty one
    // before "x" is added.
    value.asValueVector().push_back("x");
    EXPECT_EQ(value, Value(ValueVector{"x"}));
    EXPECT_TRUE(valueAt(value.asValueMap(), "missing").isNull());
}

TEST(Value, NumbersPrintAndParseTheSameInAnyLocale)
{
    // Must be a named variable: an unnamed temporary would restore the old locale at the end of
    // this line.
    const CommaLocale comma;
    // 0.1 and 1.0 / 3 have no exact binary form and need enough digits to come back equal, the
    // large and small ones need an exponent, and -1234567.875 would show grouping.
    const double reals[] = {0.1, 2.5, -1234567.875, 1.0 / 3, 1e-300, 6.02214076e23};
    for (const double real : reals) {
        const std::string text = Value(real).asString();
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_EQ(Value(text).asDouble(), real) << text;
    }
    EXPECT_EQ(Value(1234567).asString(), "1234567");
    EXPECT_EQ(Value("2.5").asFloat(), 2.5f);
    EXPECT_EQ(Value("2,5").asDouble(), 0) << "a comma is no decimal point in a stored number";

    const ValueMap map{{"rate", 0.25}, {"count", 1234567}};
    const std::string printed = printPropertyList(map);
    EXPECT_NE(printed.find("<real>0.25</real>"), std::string::npos) << printed;
    EXPECT_EQ(parsePropertyList(printed), map);
}
