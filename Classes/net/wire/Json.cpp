/*
 * Stores, edits, parses and writes JSON values held in a variant, with nlohmann::json doing the
 * parsing. A text is first measured for nesting, then parsed by the library and copied recursively
 * into this type; dumping walks the value the same way and appends to one string. Const accessors
 * answer a miss with a zero value or a reference to a shared empty constant, while the non-const
 * subscripts turn the value into the container they need. The type query and the writer switch on
 * the variant's index, so both depend on the order of its alternatives.
 */
#include "net/wire/Json.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Const accessors return references, so a miss needs an object that outlives the call.
const Json nullValue;
const std::string emptyText;
const Json::array emptyArray;
const Json::object emptyObject;

template <class Integer>
Integer truncated(double number)
{
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<double>(std::numeric_limits<Integer>::min()))
        return std::numeric_limits<Integer>::min();
    if (number >= static_cast<double>(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(number);
}

void dumpText(std::string& out, const std::string& text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += fmt::format("\\u{:04x}", c);
            } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) & 0xfe) == 0xa8) {
                // U+2028 and U+2029 end lines in script parsers.
                out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                // The separator takes three bytes; the loop's own step accounts for the first.
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

/// The deepest nesting of arrays and objects in a text, counting brackets outside strings.
int nestingDepth(std::string_view text)
{
    // Runs on text that has not been parsed yet, so brackets may be unbalanced or mismatched; such
    // errors are left to the parser. For [[1],{}] the answer is 2.
    int depth = 0;
    int deepest = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Recurses once per level of nesting, which is why parse() checks the depth before it gets here.
Json fromParsed(const nlohmann::json& parsed)
{
    switch (parsed.type()) {
    case nlohmann::json::value_t::boolean: return Json(parsed.get<bool>());
    case nlohmann::json::value_t::number_integer: return Json(parsed.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        const auto number = parsed.get<std::uint64_t>();
        // The library reports non-negative integers as unsigned. Those beyond the signed 64-bit
        // range become reals, which keeps their size but not every digit.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Json(static_cast<double>(number));
        return Json(static_cast<std::int64_t>(number));
    }
    case nlohmann::json::value_t::number_float: return Json(parsed.get<double>());
    case nlohmann::json::value_t::string: return Json(parsed.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
        Json::array items;
        items.reserve(parsed.size());
        for (const auto& item : parsed)
            items.push_back(fromParsed(item));
        return Json(std::move(items));
    }
    case nlohmann::json::value_t::object: {
        Json::object members;
        for (const auto& [key, member] : parsed.items())
            members.insert_or_assign(key, fromParsed(member));
        return Json(std::move(members));
    }
    default: return Json();
    }
}

} // namespace

Json::Type Json::type() const
{
    // The indices follow the variant, not the Type enum, whose order differs; integers and reals
    // are separate alternatives but one type.
    switch (value.index()) {
    case 1: return Type::Bool;
    case 2:
    case 3: return Type::Number;
    case 4: return Type::String;
    case 5: return Type::Array;
    case 6: return Type::Object;
    default: return Type::Null;
    }
}

double Json::number_value() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    return 0;
}

float Json::float_value() const
{
    const double number = number_value();
    if (std::isnan(number))
        return 0;
    // Clamping comes before the narrowing, so infinities also become the largest float of their
    // sign. NaN is handled first because clamp would hand it back.
    constexpr double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(number, -most, most));
}

int Json::int_value() const
{
    // Integers are clamped as integers, without a detour through double: 5000000000 reads as
    // 2147483647.
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<int>(
            std::clamp<std::int64_t>(*integer, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return truncated<int>(number_value());
}

std::int64_t Json::int64_value() const
{
    // Returned directly, because a double would lose digits beyond 2^53.
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    return truncated<std::int64_t>(number_value());
}

bool Json::bool_value() const
{
    const auto* flag = std::get_if<bool>(&value);
    return flag && *flag;
}

const std::string& Json::string_value() const
{
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : emptyText;
}

const Json::array& Json::array_items() const
{
    const auto* items = std::get_if<array>(&value);
    return items ? *items : emptyArray;
}

const Json::object& Json::object_items() const
{
    const auto* members = std::get_if<object>(&value);
    return members ? *members : emptyObject;
}

const Json& Json::operator[](std::string_view key) const
{
    const auto* members = std::get_if<object>(&value);
    if (!members)
        return nullValue;
    // The map's transparent comparison finds a string_view without building a std::string.
    const auto found = members->find(key);
    return found == members->end() ? nullValue : found->second;
}

const Json& Json::operator[](std::size_t index) const
{
    const auto* items = std::get_if<array>(&value);
    return items && index < items->size() ? (*items)[index] : nullValue;
}

Json& Json::operator[](std::string_view key)
{
    // Replacing the value drops whatever it held, and with it any reference into the old contents.
    if (!std::holds_alternative<object>(value))
        value = object();
    auto& members = std::get<object>(value);
    const auto found = members.find(key);
    if (found != members.end())
        return found->second;
    return members.emplace(std::string(key), Json()).first->second;
}

Json& Json::operator[](std::size_t index)
{
    if (!std::holds_alternative<array>(value))
        value = array();
    auto& items = std::get<array>(value);
    // Growing may move the elements, so references obtained earlier from this array must not be
    // kept across the call.
    if (index >= items.size())
        items.resize(index + 1);
    return items[index];
}

bool Json::has(std::string_view key) const
{
    const auto* members = std::get_if<object>(&value);
    return members && members->find(key) != members->end();
}

bool Json::erase(std::string_view key)
{
    auto* members = std::get_if<object>(&value);
    if (!members)
        return false;
    const auto found = members->find(key);
    if (found == members->end())
        return false;
    members->erase(found);
    return true;
}

void Json::push_back(Json item)
{
    if (!std::holds_alternative<array>(value))
        value = array();
    std::get<array>(value).push_back(std::move(item));
}

std::size_t Json::size() const
{
    if (const auto* items = std::get_if<array>(&value))
        return items->size();
    if (const auto* members = std::get_if<object>(&value))
        return members->size();
    return 0;
}

std::string Json::dump() const
{
    std::string out;
    dump(out);
    return out;
}

// Appends to what the string already holds; a null value adds nothing.
void Json::dump(std::string& out) const
{
    dump(out, false);
}

void Json::dump(std::string& out, bool nested) const
{
    switch (value.index()) {
    case 0:
        // Alone, a null is empty text (an empty payload); inside a container it must stay valid JSON.
        if (nested)
            out += "null";
        break;
    case 1: out += std::get<bool>(value) ? "true" : "false"; break;
    case 2: out += fmt::format("{}", std::get<std::int64_t>(value)); break;
    case 3: {
        // Whole reals keep their decimals: 3.0 is written 3.00 and so parses back as a real. NaN
        // and infinities have no JSON form and become null, even when they stand alone.
        const double real = std::get<double>(value);
        out += std::isfinite(real) ? fmt::format("{:.2f}", real) : "null";
        break;
    }
    case 4: dumpText(out, std::get<std::string>(value)); break;
    case 5: {
        out += '[';
        bool first = true;
        for (const auto& item : std::get<array>(value)) {
            if (!first)
                out += ',';
            first = false;
            item.dump(out, true);
        }
        out += ']';
        break;
    }
    case 6: {
        out += '{';
        bool first = true;
        // The map iterates in ascending key order, which gives the text its fixed member order.
        for (const auto& [key, member] : std::get<object>(value)) {
            if (!first)
                out += ',';
            first = false;
            dumpText(out, key);
            out += ':';
            member.dump(out, true);
        }
        out += '}';
        break;
    }
    }
}

Json Json::parse(std::string_view text, std::string& error)
{
    // Must come before parsing, since the copy below recurses: 201 nested arrays are refused, 200
    // pass.
    if (nestingDepth(text) > maxDepth) {
        error = "nested too deeply";
        return Json();
    }
    // With exceptions switched off, bad text yields a discarded value instead of a throw.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        error = "not JSON";
        return Json();
    }
    // An empty error is the sign of success that tryParse() relies on; the result alone cannot
    // tell, since the text null also parses to a null value.
    error.clear();
    return fromParsed(parsed);
}

std::optional<Json> Json::tryParse(std::string_view text)
{
    std::string error;
    Json parsed = parse(text, error);
    if (!error.empty())
        return std::nullopt;
    return parsed;
}

bool Json::operator==(const Json& other) const
{
    if (type() != other.type())
        return false;
    // The variant's own comparison would hold integer 1 and real 1.0 to be different, as they sit
    // in different alternatives. Elements and members inside containers are compared by this
    // operator as well.
    if (is_number())
        return number_value() == other.number_value();
    return value == other.value;
}
