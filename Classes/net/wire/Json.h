#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The game's JSON value: every request body, reply and socket packet is one. Reading is forgiving (a missing member
/// or a value of another type reads as null, 0, false or empty), writing through the non-const accessors creates what
/// is missing. The text form is the one the server expects: members in ascending key order, no spaces, integers in
/// decimal, reals with exactly two decimals, and a null value as empty text when it stands alone.
class Json {
public:
    enum class Type { Null, Number, Bool, String, Array, Object };
    using array = std::vector<Json>;
    using object = std::map<std::string, Json, std::less<>>;

    /// How deep arrays and objects may nest in parsed text.
    static constexpr int maxDepth = 200;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Json(T number) : value(saturated(number)) {}
    template <std::floating_point T>
    Json(T number) : value(static_cast<double>(number))
    {}
    Json(const char* text) : value(std::string(text)) {}
    Json(std::string_view text) : value(std::string(text)) {}
    Json(std::string text) : value(std::move(text)) {}
    Json(array items) : value(std::move(items)) {}
    Json(object members) : value(std::move(members)) {}

    Type type() const;
    bool is_null() const { return type() == Type::Null; }
    bool is_number() const { return type() == Type::Number; }
    /// A number written without a fraction or exponent, and small enough for 64 bits.
    bool is_integer() const { return std::holds_alternative<std::int64_t>(value); }
    bool is_string() const { return type() == Type::String; }
    bool is_array() const { return type() == Type::Array; }
    bool is_object() const { return type() == Type::Object; }

    /// Numbers convert between kinds; reals are truncated and saturate at the integer's range, and a float saturates
    /// at the float's. Non-numbers read 0, and so does a NaN read as an integer or a float.
    double number_value() const;
    float float_value() const;
    int int_value() const;
    std::int64_t int64_value() const;
    bool bool_value() const;
    const std::string& string_value() const;
    const array& array_items() const;
    const object& object_items() const;

    /// The member, or null when this is not an object or has no such member.
    const Json& operator[](std::string_view key) const;
    /// The element, or null when this is not an array or is too short.
    const Json& operator[](std::size_t index) const;
    /// The member, created as null when missing; a value that is not an object becomes an empty one first.
    Json& operator[](std::string_view key);
    /// The element; a value that is not an array becomes an empty one first, and a short one grows with nulls.
    Json& operator[](std::size_t index);
    /// A negative index reads null and writes the first element.
    Json& operator[](int index) { return (*this)[static_cast<std::size_t>(index < 0 ? 0 : index)]; }
    const Json& operator[](int index) const
    {
        return index < 0 ? (*this)[std::size_t(-1)] : (*this)[static_cast<std::size_t>(index)];
    }
    Json& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }

    bool has(std::string_view key) const;
    /// Removes a member; false when there was none.
    bool erase(std::string_view key);
    /// Appends to an array, making one of a value that is not.
    void push_back(Json item);
    /// Members or elements; 0 for anything else.
    std::size_t size() const;

    /// The text form described above.
    std::string dump() const;
    void dump(std::string& out) const;

    /// Parses a whole text. On failure the result is null and `error` says why.
    static Json parse(std::string_view text, std::string& error);
    /// Parses a whole text; nothing when it is not JSON.
    static std::optional<Json> tryParse(std::string_view text);

    /// Numbers compare by value whatever their kind; everything else by type and content.
    bool operator==(const Json& other) const;

private:
    template <std::integral T>
    static std::int64_t saturated(T number)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t))
            return number > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(number);
        else
            return static_cast<std::int64_t>(number);
    }

    void dump(std::string& out, bool nested) const;

    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, array, object> value;
};
