/*
 * Expands the key lists of the header into one constant table per store and answers lookups on
 * them. A lookup by name first picks the store's table through `keysOf` and then searches that
 * table alone, while `defaultValue` turns a key's fallback text into a typed value. The tables are
 * never changed, so spans and key pointers handed out stay valid for the whole run.
 */
#include "state/SettingKeys.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace settings {

namespace {

// `#name` makes the key's text from its identifier: X(SortGster, Integer, "0") becomes
// Key{"SortGster", Kind::Integer, "0", true}.
#define CK_KEY_WITH_DEFAULT(name, kind, fallback) Key{#name, Kind::kind, fallback, true},
#define CK_KEY_WITHOUT_DEFAULT(name, kind) Key{#name, Kind::kind, "", false},

// The third argument serves the O entries, so older counters also enter the tables with their
// defaults, at their place in the list.
constexpr Key deviceKeys[] = {CK_DEVICE_KEYS(CK_KEY_WITH_DEFAULT, CK_KEY_WITHOUT_DEFAULT, CK_KEY_WITH_DEFAULT)};
constexpr Key userKeys[] = {CK_USER_KEYS(CK_KEY_WITH_DEFAULT, CK_KEY_WITHOUT_DEFAULT, CK_KEY_WITH_DEFAULT)};
constexpr Key gangsterKeys[] = {
    CK_GANGSTER_FILE_KEYS(CK_KEY_WITH_DEFAULT, CK_KEY_WITHOUT_DEFAULT, CK_KEY_WITH_DEFAULT)};
constexpr Key toolKeys[] = {CK_TOOL_FILE_KEYS(CK_KEY_WITH_DEFAULT, CK_KEY_WITHOUT_DEFAULT, CK_KEY_WITH_DEFAULT)};
constexpr Key medalKeys[] = {CK_MEDAL_FILE_KEYS(CK_KEY_WITH_DEFAULT, CK_KEY_WITHOUT_DEFAULT, CK_KEY_WITH_DEFAULT)};
constexpr Key areaKeys[] = {CK_AREA_FILE_KEYS(CK_KEY_WITH_DEFAULT, CK_KEY_WITHOUT_DEFAULT, CK_KEY_WITH_DEFAULT)};

#undef CK_KEY_WITH_DEFAULT
#undef CK_KEY_WITHOUT_DEFAULT

} // namespace

engine::Value defaultValue(const Key& key)
{
    switch (key.kind) {
    case Kind::Integer: return std::atoi(std::string(key.fallback).c_str());
    case Kind::Real: return std::atof(std::string(key.fallback).c_str());
    // The fallback text is ignored here: an array starts empty.
    case Kind::IntegerArray: return engine::ValueVector();
    // Text, Time and Held all stay strings, so a Time default is the text "0", not a number.
    default: return std::string(key.fallback);
    }
}

std::span<const Key> keysOf(Store store)
{
    switch (store) {
    case Store::Device: return deviceKeys;
    case Store::User: return userKeys;
    case Store::Gangsters: return gangsterKeys;
    case Store::Tools: return toolKeys;
    case Store::Medals: return medalKeys;
    case Store::Areas: return areaKeys;
    }
    return {};
}

const Key* find(Store store, std::string_view name)
{
    const auto keys = keysOf(store);
    const auto found = std::ranges::find(keys, name, &Key::name);
    return found == keys.end() ? nullptr : &*found;
}

} // namespace settings
