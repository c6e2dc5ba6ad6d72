/*
 * Converts property-list values to JSON and back by recursion, rebuilding vectors and maps item by
 * item. Each direction has a function for a single value and one for a map, and the two call each
 * other, so nested trees are carried over at every level.
 */
#include "net/ValueJson.h"

namespace valuejson {

Json toJson(const engine::Value& value)
{
    using Type = engine::Value::Type;
    switch (value.getType()) {
    case Type::None: return Json();
    case Type::Boolean: return Json(value.asBool());
    case Type::Integer: return Json(value.asInt64());
    // Both floating-point types become a JSON number, so the way back cannot tell a Single from a
    // Real.
    case Type::Real:
    case Type::Single: return Json(value.asDouble());
    case Type::String: return Json(value.asString());
    case Type::Vector: {
        Json::array items;
        for (const engine::Value& item : value.asValueVector())
            items.push_back(toJson(item));
        return Json(std::move(items));
    }
    case Type::Map: return toJson(value.asValueMap());
    }
    // Reached only by a type value outside the enumeration; it reads as null.
    return Json();
}

Json toJson(const engine::ValueMap& map)
{
    Json::object members;
    for (const auto& [key, item] : map)
        members.emplace(key, toJson(item));
    return Json(std::move(members));
}

engine::Value toValue(const Json& json)
{
    switch (json.type()) {
    case Json::Type::Null: return {};
    case Json::Type::Bool: return json.bool_value();
    case Json::Type::Number:
        // Asked first so that large integers keep their digits: a double is exact only up to 2^53.
        if (json.is_integer())
            return json.int64_value();
        return json.number_value();
    case Json::Type::String: return json.string_value();
    case Json::Type::Array: {
        engine::ValueVector items;
        for (const Json& item : json.array_items())
            items.push_back(toValue(item));
        return items;
    }
    case Json::Type::Object: return toValueMap(json);
    }
    return {};
}

engine::ValueMap toValueMap(const Json& json)
{
    engine::ValueMap map;
    for (const auto& [key, item] : json.object_items())
        map.emplace(key, toValue(item));
    return map;
}

} // namespace valuejson
