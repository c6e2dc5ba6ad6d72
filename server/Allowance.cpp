#include "server/Allowance.h"

namespace server {

std::string accountSubject(std::int64_t uid)
{
    return "uid:" + std::to_string(uid);
}

std::string addressSubject(std::string_view address)
{
    return "address:" + std::string(address);
}

bool allowOnce(Database& db, std::string_view subject, std::string_view kind, std::int64_t now, std::int64_t limit,
               std::int64_t windowSeconds)
{
    const std::string who(subject);
    const std::string what(kind);
    // What fell out of the window is forgotten, so that the table holds at most `limit` rows a subject and kind.
    db.execute("DELETE FROM allowances WHERE subject = ? AND kind = ? AND at <= ?", {who, what, now - windowSeconds});
    const std::int64_t done =
        db.integer("SELECT COUNT(*) FROM allowances WHERE subject = ? AND kind = ?", {who, what}).value_or(0);
    if (done >= limit)
        return false;
    db.execute("INSERT INTO allowances (subject, kind, at) VALUES (?, ?, ?)", {who, what, now});
    return true;
}

} // namespace server
