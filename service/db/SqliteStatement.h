#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace service {

class SqliteDatabase;

// One prepared SQL statement, made by SqliteDatabase::prepare(). Values always enter through bind(),
// never through the SQL text. Move-only; when destroyed it goes back to its database, which hands it
// out again for the same SQL. Errors throw std::runtime_error with SQLite's message.
class SqliteStatement {
public:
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
    friend class SqliteDatabase;

    SqliteStatement(SqliteDatabase& owner, sqlite3* db, sqlite3_stmt* statement);
    void check(int result) const;

    SqliteDatabase* m_owner;  // outlives the statement
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
};

}  // namespace service
