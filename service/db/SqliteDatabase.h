#pragma once

#include <cstdint>
#include <string>

#include "db/SqliteStatement.h"

struct sqlite3;

namespace service {

// An open SQLite database file. Not thread-safe: the server serialises every use behind one lock.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);  // ":memory:" for a private in-memory database
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    void execute(const std::string& script);  // fixed SQL only (schema, transactions)
    SqliteStatement prepare(const std::string& sql);
    int64_t lastInsertId() const;
    int changes() const;

private:
    sqlite3* m_db;
};

}  // namespace service
