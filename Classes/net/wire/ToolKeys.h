#pragma once

#include <array>
#include <string_view>

/// The tool figures that the league, training and war profiles carry, by the keys under which they travel. The
/// profile writer fills them from the player's tools; the reader of an opponent's figures walks the same table.
namespace toolkeys {

struct ToolKey {
    std::string_view key;
    /// Travels as an integer rather than a real.
    bool integer = false;
};

inline constexpr std::size_t count = 25;

inline constexpr std::array<ToolKey, count> keys{{
    {"ta"},  {"th"},  {"ts"},  {"tct"}, {"tcp", true},  {"tcd"},   {"spd"},    {"sad"}, {"lad"},
    {"shd"}, {"lhd"}, {"ssd"}, {"lsd"}, {"tcpd", true}, {"tctd"},  {"spdd"},   {"cdd"}, {"ad"},
    {"add"}, {"rd"},  {"bup"}, {"fd"},  {"lr"},         {"knock"}, {"knockR"},
}};

/// The extra figures, in the member "ext1": critical chance (an integer) and critical damage of the attack.
inline constexpr std::string_view extraMember = "ext1";
inline constexpr std::string_view critChanceKey = "acp";
inline constexpr std::string_view critDamageKey = "acd";

} // namespace toolkeys
