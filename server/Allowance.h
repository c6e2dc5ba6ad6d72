#pragma once

#include "server/Database.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

/// Who an allowance counts for: one account, or one address.
std::string accountSubject(std::int64_t uid);
std::string addressSubject(std::string_view address);

/// Whether `subject` may do one more `kind` at `now`, when at most `limit` of them may fall within the last
/// `windowSeconds`; counts this one when it may. Runs inside the caller's transaction, so a refused request that
/// rolls back counts nothing.
bool allowOnce(Database& db, std::string_view subject, std::string_view kind, std::int64_t now, std::int64_t limit,
               std::int64_t windowSeconds);

inline constexpr std::int64_t secondsPerMinute = 60;
inline constexpr std::int64_t secondsPerHour = 3600;
inline constexpr std::int64_t secondsPerDay = 86400;

} // namespace server
