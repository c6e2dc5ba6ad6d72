#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// A value bound to a statement's parameter or read from a column.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

/// One prepared statement in use: parameters bound in order, rows read one by one.
class Query {
public:
    Query(sqlite3* connection, sqlite3_stmt* statement);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    /// Moves to the next row; false when there is none.
    bool next();
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    sqlite3* connection;
    sqlite3_stmt* statement;
};

/// The server's state: one SQLite file in write-ahead mode, its schema brought up to date on opening. Every change
/// happens inside `transaction`, and every statement takes its values as bound parameters. One connection serves
/// all threads, one transaction at a time.
class Database {
public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The schema version this build writes.
    static int schemaVersion();

    /// Runs `work` in one immediate transaction: committed when it returns, rolled back when it throws.
    template <class Work>
    auto transaction(Work&& work) -> decltype(work())
    {
        std::lock_guard lock(mutex);
        begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                commit();
            } else {
                auto result = work();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    /// Runs a statement that returns no rows.
    void execute(std::string_view sql, const std::vector<SqlValue>& values = {});
    /// Runs a statement; read its rows from the result.
    std::unique_ptr<Query> query(std::string_view sql, const std::vector<SqlValue>& values = {});
    /// The first column of the first row, or nothing.
    std::optional<std::int64_t> integer(std::string_view sql, const std::vector<SqlValue>& values = {});
    /// The row id of the last insert.
    std::int64_t lastInsertId() const;
    /// Rows that the last statement changed.
    int changes() const;

private:
    sqlite3_stmt* prepared(std::string_view sql, const std::vector<SqlValue>& values);
    void begin();
    void commit();
    void rollback();
    void migrate();
    void close();

    sqlite3* connection = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;
    std::recursive_mutex mutex;
};

} // namespace server
