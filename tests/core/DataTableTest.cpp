/*
 * Checks the path from enciphered table bytes to typed field values. Texts go through
 * DataTable::encipher, then load parses them into a tinyxml2 document or readRows hands each row
 * to a callback as a TableRow. The later tests skip the cipher and try the field readers and the
 * list and number helpers on plain text. The cases lean towards damaged, empty and out-of-range
 * input, since callers depend on the exact result for each.
 */
#include "core/plain/DataTable.h"
#include "core/plain/Crypto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

std::string enciphered(std::string_view plain)
{
    // Builds the marker and cipher text by hand, adding no terminator, so a test can feed load
    // something that encipher would not produce.
    return std::string(DataTable::marker) + Crypto::RC4(plain, Crypto::dataKey());
}

TEST(DataTable, LoadsOnlyWhatItsWriterMade)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_EQ(DataTable::load(document, DataTable::encipher("<a><r><id>1</id></r></a>")), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(document.FirstChildElement("a")->FirstChildElement("r")->FirstChildElement("id")->GetText(), "1");

    // A byte order mark and leading spaces before the root must not stop the parse.
    ASSERT_EQ(DataTable::load(document, DataTable::encipher("\xEF\xBB\xBF  <a><r/></a>")), tinyxml2::XML_SUCCESS);
    EXPECT_NE(document.FirstChildElement("a"), nullptr);

    // Without its terminator the text loses its closing '>'.
    EXPECT_NE(DataTable::load(document, enciphered("<a><r><id>1</id></r></a>")), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(DataTable::load(document, DataTable::encipher("    ")), tinyxml2::XML_ERROR_EMPTY_DOCUMENT);
    EXPECT_EQ(DataTable::load(document, std::string(DataTable::marker)), tinyxml2::XML_ERROR_EMPTY_DOCUMENT);

    // The bare marker above counts as an empty document, while these give a read error: they are
    // refused before any parsing. Well-formed plain XML is among them, so unenciphered tables are
    // not accepted.
    const std::string_view unreadable[] = {"", "adobe", "<a><r><id>1</id></r></a>", "xdobe:ns:meta/abc"};
    for (const std::string_view bytes : unreadable) {
        // Puts a node into the document first, so the null check below shows that a refused load
        // also clears what was there before.
        document.Parse("<left/>");
        EXPECT_EQ(DataTable::load(document, bytes), tinyxml2::XML_ERROR_FILE_READ_ERROR) << bytes;
        EXPECT_EQ(document.FirstChild(), nullptr) << bytes;
    }
}

TEST(DataTable, RowsAreReadInOrderAndShapesAreChecked)
{
    // Shared by every read in this test and never cleared. The final size of 2 therefore shows
    // that the failing reads passed no row to the callback.
    std::vector<std::string> ids;
    const auto collect = [&ids](const TableRow& row) { ids.push_back(row.text("id")); };
    EXPECT_EQ(DataTable::readRows(DataTable::encipher("<t><a><id>3</id></a><b><id>1</id></b></t>"), collect),
              DataTable::ok);
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "1"}));

    EXPECT_EQ(DataTable::readRows(DataTable::encipher("<t/>"), collect), DataTable::noRows);
    EXPECT_EQ(DataTable::readRows(DataTable::encipher("<!-- nothing -->"), collect), DataTable::noRoot);
    // Bytes enciphered with another key read as garbage.
    const std::string otherKey = std::string(DataTable::marker) + Crypto::RC4("<t><r/></t>\0", "another key");
    EXPECT_NE(DataTable::readRows(otherKey, collect), DataTable::ok);
    EXPECT_EQ(ids.size(), 2u);
}

TEST(DataTable, FieldsReadAsTheCLibraryReadsThem)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse("<r><n> 42abc</n><neg>-7</neg><none>x</none><huge>99999999999</huge><real> 1.5e1x</real>"
                   "<empty></empty><space> a b </space><kind>Ranger</kind><odd>ranger</odd></r>");
    const TableRow row(*document.FirstChildElement());
    EXPECT_EQ(row.integer("n"), 42);
    EXPECT_EQ(row.integer("neg"), -7);
    EXPECT_EQ(row.integer("none"), 0);
    // 99999999999 does not fit an int, so the narrow read stops at the largest int while the
    // 64-bit read keeps the value.
    EXPECT_EQ(row.integer("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(row.integer64("huge"), 99999999999);
    EXPECT_EQ(row.integer("missing"), 0);
    // The leading space is skipped and reading stops at the x, leaving 1.5e1, which is 15.
    EXPECT_DOUBLE_EQ(row.real("real"), 15);
    // An element that is present but empty is reported like a missing one.
    EXPECT_EQ(row.find("empty"), std::nullopt);
    EXPECT_EQ(row.text("space"), " a b ");
    // Names match by exact case: "Ranger" gives 2, while "ranger" falls back to 0.
    EXPECT_EQ(row.named("kind", battleTypeTable), 2);
    EXPECT_EQ(row.named("odd", battleTypeTable), 0);
}

TEST(DataTable, ListsEndAtTheFirstEmptyPiece)
{
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(splitList(" 5, 9 ,12", ','), (Pieces{"5", "9", "12"}));
    // The 9 is lost because the empty piece before it ends the list.
    EXPECT_EQ(splitList("5,,9", ','), (Pieces{"5"}));
    EXPECT_EQ(splitList("5,9,", ','), (Pieces{"5", "9"}));
    EXPECT_EQ(splitList("", ','), Pieces{});
    // The smallest 64-bit value must read exactly; the longer numbers below are held at the
    // nearest limit instead of wrapping.
    EXPECT_EQ(parseInteger("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseInteger("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parseInteger("-99999999999999999999"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseInteger("+12"), 12);
    EXPECT_EQ(parseInt("-99999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ(dataFileNames.size(), 28u);
}

} // namespace
