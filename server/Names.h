#pragma once

#include "server/Database.h"

#include <optional>
#include <string>
#include <string_view>

namespace server {

/// A player's name as the server keeps it, and the form in which two names are compared.
struct PlayerName {
    /// The name in compatibility composed form (NFKC), without white space at either end.
    std::string kept;
    /// What uniqueness compares: the kept name with its case folded, dotted and dotless i alike and each run of
    /// spaces made one.
    std::string key;
};

/// The name that `text` makes, or nothing when it may not be a name: not valid UTF-8, blank, longer than
/// `longestBytes` once normalised, or holding a control character, an invisible character or a direction mark.
std::optional<PlayerName> playerName(std::string_view text, std::size_t longestBytes);

/// Gives every kept name that has none its comparison form; names kept before the form existed get it here.
void fillNameKeys(Database& db);

} // namespace server
