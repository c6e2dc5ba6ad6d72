/*
 * Converts between XML property lists and maps of values. Reading parses the whole document first
 * and then walks it, with dictionaries and arrays recursing through the same value reader; a
 * malformed element anywhere makes the whole read fail. Printing walks the map the other way and
 * appends indented text to one string. Both sides must agree on element names and escaping, so
 * that printed text can be read again.
 */
#include "engine/files/PropertyList.h"

#include "engine/base/Base64.h"
#include "engine/files/Files.h"

#include <charconv>
#include <tinyxml2.h>

namespace engine {

namespace {

using tinyxml2::XMLElement;

/// Deeper documents are refused rather than risk the stack.
constexpr int maxDepth = 200;

// Accepts null, which tinyxml2 gives for an element without text. For two spaces, "12" and a line
// break, the first and last kept positions are 2 and 3, so 3 - 2 + 1 = 2 characters remain.
std::string_view trimmed(const char* text)
{
    std::string_view view = text ? text : "";
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = view.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return view.substr(first, view.find_last_not_of(blanks) - first + 1);
}

// The number must fill the whole text: "12px", an empty text and a number out of range all give
// nothing. The plus sign is removed by hand because from_chars does not accept one.
template <class Number>
std::optional<Number> parseNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

/// Reads one value element; nothing when it or anything inside it is malformed.
std::optional<Value> readValue(const XMLElement& element, int depth);

// Takes the children in pairs, a key element and the value after it. A key without a value, or
// another element where a key belongs, fails the dictionary.
std::optional<ValueMap> readDictionary(const XMLElement& element, int depth)
{
    if (depth > maxDepth)
        return std::nullopt;
    ValueMap map;
    for (const XMLElement* key = element.FirstChildElement(); key; key = key->NextSiblingElement()) {
        const XMLElement* value = key->NextSiblingElement();
        if (std::string_view(key->Name()) != "key" || !value)
            return std::nullopt;
        auto content = readValue(*value, depth + 1);
        if (!content)
            return std::nullopt;
        // A repeated key keeps its last value; a key element without text stands for the empty
        // key.
        map.insert_or_assign(key->GetText() ? key->GetText() : "", std::move(*content));
        // Steps onto the value, so that the loop's own step reaches the next key.
        key = value;
    }
    return map;
}

// Depth grows by one for each dictionary or array entered. The root's values are read at depth 1,
// and a value at depth 201 is refused, which fails the document.
std::optional<Value> readValue(const XMLElement& element, int depth)
{
    if (depth > maxDepth)
        return std::nullopt;
    const std::string_view name = element.Name();
    if (name == "dict") {
        // Passes the same depth on, since the dictionary is this element and not one inside it.
        auto map = readDictionary(element, depth);
        return map ? std::optional<Value>(std::move(*map)) : std::nullopt;
    }
    if (name == "array") {
        ValueVector vector;
        for (const XMLElement* item = element.FirstChildElement(); item; item = item->NextSiblingElement()) {
            auto content = readValue(*item, depth + 1);
            if (!content)
                return std::nullopt;
            vector.push_back(std::move(*content));
        }
        return Value(std::move(vector));
    }
    // Text is taken untrimmed, as blanks may belong to it. A date stays plain text.
    if (name == "string" || name == "date")
        return Value(element.GetText() ? element.GetText() : "");
    if (name == "integer") {
        auto number = parseNumber<std::int64_t>(trimmed(element.GetText()));
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    if (name == "real") {
        auto number = parseNumber<double>(trimmed(element.GetText()));
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    if (name == "true" || name == "false")
        return Value(name == "true");
    // Decoded bytes become an ordinary string value, which is what lets strings with NUL bytes
    // make the round trip.
    if (name == "data") {
        auto bytes = base64Decode(trimmed(element.GetText()));
        return bytes ? std::optional<Value>(std::move(*bytes)) : std::nullopt;
    }
    // An unknown element is an error and is not skipped.
    return std::nullopt;
}

/// Escapes what XML would otherwise read differently: markup, and control characters that it would drop or fold.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': out += c; break;
        default:
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and be escaped by mistake. A tab becomes character reference 9, a carriage
            // return 13.
            if (static_cast<unsigned char>(c) < 0x20)
                out += "&#" + std::to_string(static_cast<int>(c)) + ';';
            else
                out += c;
        }
    }
}

void appendValue(std::string& out, const Value& value, int indent);

void appendIndent(std::string& out, int indent)
{
    out.append(static_cast<std::size_t>(indent), '\t');
}

// Writes whole lines, from its own indent to the closing line break, as `appendValue` does, so the
// two can nest freely.
void appendDictionary(std::string& out, const ValueMap& map, int indent)
{
    if (map.empty()) {
        appendIndent(out, indent);
        out += "<dict/>\n";
        return;
    }
    appendIndent(out, indent);
    out += "<dict>\n";
    for (const auto& [key, value] : map) {
        // The key has to go with its value: a key left alone would make the reader take the next
        // key as its value and refuse the document.
        if (value.isNull())
            continue;
        appendIndent(out, indent + 1);
        out += "<key>";
        appendEscaped(out, key);
        out += "</key>\n";
        appendValue(out, value, indent + 1);
    }
    appendIndent(out, indent);
    out += "</dict>\n";
}

void appendValue(std::string& out, const Value& value, int indent)
{
    // Numbers and base64 contain nothing that XML treats as markup, so only strings ask for
    // escaping.
    auto element = [&](std::string_view tag, std::string_view text, bool escape) {
        appendIndent(out, indent);
        out += '<';
        out += tag;
        out += '>';
        if (escape)
            appendEscaped(out, text);
        else
            out += text;
        out += "</";
        out += tag;
        out += ">\n";
    };
    switch (value.getType()) {
    // Writes nothing, so a null inside an array vanishes and the items after it move up by one.
    case Value::Type::None: break;
    case Value::Type::Boolean:
        appendIndent(out, indent);
        out += value.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case Value::Type::Integer: element("integer", value.asString(), false); break;
    // Both widths share one element, so a Single comes back as a Real.
    case Value::Type::Real:
    case Value::Type::Single: element("real", value.asString(), false); break;
    case Value::Type::String: {
        // XML text cannot hold a NUL; such bytes travel as data, which reads back as the same string.
        const std::string text = value.asString();
        if (text.find('\0') == std::string::npos)
            element("string", text, true);
        else
            element("data", base64Encode(text), false);
        break;
    }
    case Value::Type::Vector:
        appendIndent(out, indent);
        out += "<array>\n";
        for (const auto& item : value.asValueVector())
            appendValue(out, item, indent + 1);
        appendIndent(out, indent);
        out += "</array>\n";
        break;
    case Value::Type::Map: appendDictionary(out, value.asValueMap(), indent); break;
    }
}

} // namespace

std::optional<ValueMap> parsePropertyList(std::string_view text)
{
    // Files written by C code often end in the terminating NUL.
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    // A NUL further in would end the text early for the parser, and the rest would be lost without
    // an error.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;

    // True turns on the decoding of entities, the reverse of `appendEscaped`. Preserved whitespace
    // keeps the blanks at the ends of strings, which is why numbers are trimmed separately.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    const XMLElement* root = document.RootElement();
    // The outer plist element is optional, but the dictionary must be the only element at its
    // level.
    if (root && std::string_view(root->Name()) == "plist")
        root = root->FirstChildElement();
    if (!root || std::string_view(root->Name()) != "dict" || root->NextSiblingElement())
        return std::nullopt;
    return readDictionary(*root, 0);
}

ValueMap readPropertyList(std::string_view name)
{
    const auto text = files::read(name);
    if (!text)
        return {};
    // A missing file, a damaged one and an empty dictionary look alike to the caller; use
    // `parsePropertyList` to tell damage apart.
    return parsePropertyList(*text).value_or(ValueMap());
}

std::string printPropertyList(const ValueMap& map)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    appendDictionary(out, map, 0);
    out += "</plist>\n";
    return out;
}

} // namespace engine
