#pragma once

#include "engine/files/Value.h"
#include "net/wire/Json.h"

/// The player state speaks in property-list values, the server in JSON; these carry one into the other.
namespace valuejson {

Json toJson(const engine::Value& value);
Json toJson(const engine::ValueMap& map);
engine::Value toValue(const Json& json);
/// An object's members; anything else gives an empty map.
engine::ValueMap toValueMap(const Json& json);

} // namespace valuejson
