#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Value;

/// Ordered by key. The address of an entry survives inserting and erasing others.
using ValueMap = std::map<std::string, Value, std::less<>>;
using ValueVector = std::vector<Value>;

/// One value of a property list. Copies are deep; numbers print and parse the same in any locale.
class Value {
public:
    /// `Single` is a real kept in single precision, so that it prints with the digits that such a number holds.
    enum class Type { None, Boolean, Integer, Real, String, Vector, Map, Single };

    Value() = default;
    Value(bool value) : content(value) {}
    template <std::integral T>
    Value(T value) : content(static_cast<std::int64_t>(value))
    {}
    Value(double value) : content(value) {}
    Value(const char* value) : content(std::string(value)) {}
    Value(std::string value) : content(std::move(value)) {}
    Value(ValueVector value) : content(std::move(value)) {}
    Value(ValueMap value) : content(std::move(value)) {}
    /// A real held in single precision; a plain float argument makes a double-precision real.
    static Value single(float value)
    {
        Value made;
        made.content = value;
        return made;
    }

    Type getType() const { return static_cast<Type>(content.index()); }
    bool isNull() const { return getType() == Type::None; }
    bool isMap() const { return getType() == Type::Map; }
    bool isVector() const { return getType() == Type::Vector; }

    /// Scalars convert into each other, held within the range asked for; what does not convert reads as 0 or "".
    bool asBool() const;
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    /// A value of another type reads as empty; the writable forms first turn it into an empty container.
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueVector, ValueMap, float> content;
};

/// The entry, or a null value, without inserting one.
const Value& valueAt(const ValueMap& map, std::string_view key);

} // namespace engine
