/*
 * Turns data table files into rows that a callback reads field by field. An enciphered file passes
 * from readRows through load, which checks the marker and deciphers the rest, into an XML
 * document; a plain file enters at readPlainRows, and both end in walkRows. Each row reaches the
 * callback as a TableRow, whose typed getters go through find and then the parsers at the end.
 * Parsing finishes before the first callback, so a malformed file delivers no rows. A TableRow and
 * the views it returns point into a document that dies when the reading call returns, so callbacks
 * must copy what they keep.
 */
#include "core/plain/DataTable.h"

#include "core/plain/Crypto.h"

#include <tinyxml2.h>

#include <charconv>
#include <limits>

namespace {

// The six characters that isspace accepts in the "C" locale, spelled out so that the global locale
// has no influence and bytes of multi-byte characters do not count as blank.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Neither the root's name nor the rows' names are checked. Its own results are negative and the
// library's errors positive, so one int carries both without a clash.
int walkRows(const tinyxml2::XMLDocument& document, const std::function<void(const TableRow&)>& eachRow)
{
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root)
        return DataTable::noRoot;
    const tinyxml2::XMLElement* row = root->FirstChildElement();
    if (!row)
        return DataTable::noRows;
    for (; row; row = row->NextSiblingElement())
        eachRow(TableRow(*row));
    return DataTable::ok;
}

} // namespace

// The key is copied into a string because the library needs a terminated name, which a string_view
// does not promise. The returned view points into the XML document.
std::optional<std::string_view> TableRow::find(std::string_view field) const
{
    const tinyxml2::XMLElement* child = element.FirstChildElement(std::string(field).c_str());
    if (!child)
        return std::nullopt;
    const char* text = child->GetText();
    if (!text || !*text)
        return std::nullopt;
    return std::string_view(text);
}

std::string TableRow::text(std::string_view field) const
{
    return std::string(find(field).value_or(""));
}

// Goes through the 64-bit parser and is then held to int, so "3000000000" gives 2147483647 instead
// of wrapping.
int TableRow::integer(std::string_view field) const
{
    return parseInt(find(field).value_or(""));
}

std::int64_t TableRow::integer64(std::string_view field) const
{
    return parseInteger(find(field).value_or(""));
}

double TableRow::real(std::string_view field) const
{
    return parseReal(find(field).value_or(""));
}

// The name must match exactly, including case and surrounding blanks. An unknown name looks the
// same as one whose value is 0; use lookupName with find where the two must be told apart.
int TableRow::named(std::string_view field, const NameTable& table) const
{
    return lookupName(table, find(field).value_or("")).value_or(0);
}

int DataTable::load(tinyxml2::XMLDocument& document, std::string_view fileBytes)
{
    // Cleared before any check, so that a rejected file cannot leave the previous table's rows in
    // the document.
    document.Clear();
    if (fileBytes.size() < marker.size() || fileBytes.substr(0, marker.size()) != marker)
        return tinyxml2::XML_ERROR_FILE_READ_ERROR;
    std::string text = Crypto::RC4(fileBytes.substr(marker.size()), Crypto::dataKey());
    // Needed before back() below, which is undefined on an empty string.
    if (text.empty())
        return tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
    // The last byte is the writer's terminator, whatever it holds.
    text.back() = '\0';
    // The length leaves the terminator out. The document takes its own copy of the text, so the
    // local string may go afterwards.
    return document.Parse(text.data(), text.size() - 1);
}

std::string DataTable::encipher(std::string_view documentText)
{
    std::string text(documentText);
    // Adds the byte that load overwrites and leaves out; without it, load would drop the last
    // character of the document. A text of 100 bytes becomes a file of 115: the 14 of the marker
    // and 101 enciphered.
    text += '\0';
    return std::string(marker) + Crypto::RC4(text, Crypto::dataKey());
}

int DataTable::readRows(std::string_view fileBytes, const std::function<void(const TableRow&)>& eachRow)
{
    // The first argument turns on entity decoding, so &amp; arrives as a plain ampersand.
    // Whitespace is preserved because TableRow::text promises the text as written.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const int result = load(document, fileBytes);
    if (result != tinyxml2::XML_SUCCESS)
        return result;
    return walkRows(document, eachRow);
}

int DataTable::readPlainRows(std::string_view text, const std::function<void(const TableRow&)>& eachRow)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const int result = document.Parse(text.data(), text.size());
    if (result != tinyxml2::XML_SUCCESS)
        return result;
    return walkRows(document, eachRow);
}

// The transparent comparator allows a lookup by string_view without building a string. Some stored
// names hold letters outside hexadecimal, such as s and w, so they must not be parsed as numbers.
const std::map<std::string, std::string, std::less<>> dataFileNames = {
    {"Shop_Package.xml", "8ba87213da184f509aae6ab6a0e9a463.z"},
    {"Textkey.xml", "577d42a7781d4518871d8fb2461bd9cd.z"},
    {"Gangster.xml", "77612a3a9b6d41c2984e71f5f08f9946.z"},
    {"Area.xml", "67262d96094b455faff78df37a742f2e.z"},
    {"Business_Girl.xml", "ff54d2cb275941e7842a8c30dbf9fa15.z"},
    {"Quest.xml", "5a148c6d4271481ea4e8cc498cafe31f.z"},
    {"Stage.xml", "68c0180e9a3046ee810e1c753e51994f.z"},
    {"Tip.xml", "0e626e5292ce42479bc56457c976e6fb.z"},
    {"Stage_List.xml", "86083d0a11924407bfdb288f22320d0a.z"},
    {"Shop_Item.xml", "e0190dfc7aab414abcfed241ca8210e2.z"},
    {"Shop_Gem.xml", "69aa882d209b4c0a9a00f998472c4647.z"},
    {"Sound.xml", "175dda6be4fe4f35abba53c9dbbf08c0.z"},
    {"PVP_Reward.xml", "27d39b80153842b8b02d8a9c11e9cc10.z"},
    {"Etc.xml", "73bc15a95c894da59a71d8768ca5b125.z"},
    {"Ticket.xml", "2758069902104937895b68b2fe9554a7.z"},
    {"Item.xml", "f59f20c0f8df4947b58887a1d120a375.z"},
    {"Tool.xml", "dc76a34832e64d76a2c556215b6d0bc6.z"},
    {"Gangster_Price.xml", "4185765d77b543598373ad298f85a2c6.z"},
    {"Notics.xml", "99d902b9edd547268ca373097d92b9ca.z"},
    {"Event.xml", "58839f4191294a23add627e9f9d80b99.z"},
    {"Passive.xml", "e0190d2395c894da598c3fsdwdsdw232.z"},
    {"Shop_Skull.xml", "232fdsdsf3fsds58839f4sdf3f3eridf.z"},
    {"GangsterSet.xml", "b4c0a9a0ds576a2c55628ca37309645j.z"},
    {"GuildBuilding.xml", "95c894da53598377268ca373094a23ad.z"},
    {"Medal.xml", "3fsd4902b9ed837726a07bfd94d120ad.z"},
    {"Outgoing.xml", "1924407bf021049a07083d0a1da59a71.z"},
    {"WarShop.xml", "046ee81s573010498839f4sd0a895b68.z"},
    {"WarRegion.xml", "83d0a1192449aabba507083d0a8cc498.z"},
};

// "a, b,,c" split at commas gives "a" and "b": the empty third piece ends the list and "c" is not
// reached. The pieces are views into the caller's text, which must outlive them.
std::vector<std::string_view> splitList(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = trimmed(text.substr(0, end));
        if (piece.empty())
            break;
        pieces.push_back(piece);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return pieces;
}

std::int64_t parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Gathered as a negative number, which reaches one further than a positive one.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. After -922337203685477580
        // a digit 8 still fits and lands exactly on the lowest value, while a 9 sets the flag.
        if (value < (lowest + digit) / 10)
            saturated = true;
        if (!saturated)
            value = value * 10 - digit;
    }
    if (saturated)
        return negative ? lowest : std::numeric_limits<std::int64_t>::max();
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so negating it would overflow;
    // "9223372036854775808" is therefore held at the maximum, one less.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

int parseInt(std::string_view text)
{
    const std::int64_t value = parseInteger(text);
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

double parseReal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec != std::errc{})
        return 0;
    return value;
}
