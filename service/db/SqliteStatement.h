#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace service {

// One prepared SQL statement. Values always enter through bind(), never through the SQL text.
// Move-only; finalised when destroyed. Errors throw std::runtime_error with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters are numbered from 1, as in SQLite.
    SqliteStatement& bind(int index, const std::string& value);
    SqliteStatement& bind(int index, const char* value);
    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    SqliteStatement& bindNull(int index);

    bool step();   // true while a row is available
    void run();    // steps until done; for statements that return no rows
    void reset();  // ready to run again with new bindings

    // Columns are numbered from 0. A NULL column reads as "" or 0.
    std::string text(int column) const;
    int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    void check(int result) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
};

}  // namespace service
