#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "db/SqliteStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace service {

// One connection to a SQLite database file. A connection is used by one thread at a time; threads
// that work in parallel each open their own with openAnother(). In WAL mode their reads run side by
// side; writes take turns through SqliteTransaction, which holds the writer lock the connections to
// one file share.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);  // ":memory:" for a private in-memory database
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Another connection to the same file, sharing this one's writer lock. Not for ":memory:",
    // which names a new, empty database each time.
    std::unique_ptr<SqliteDatabase> openAnother() const;

    void execute(const std::string& script);          // fixed SQL only (schema, transactions)
    SqliteStatement prepare(const std::string& sql);  // reuses a finished statement of the same SQL
    int64_t lastInsertId() const;
    int changes() const;

private:
    friend class SqliteStatement;
    friend class SqliteTransaction;

    SqliteDatabase(const std::string& path, std::shared_ptr<std::mutex> writerLock);
    void recycle(sqlite3_stmt* statement);  // a statement its SqliteStatement is done with

    std::string m_path;
    std::shared_ptr<std::mutex> m_writerLock;  // one writer at a time among the file's connections
    int m_transactionDepth = 0;                // SqliteTransactions open on this connection
    sqlite3* m_db;
    // Statements ready to run again, by their SQL: preparing costs more than most queries here.
    std::unordered_multimap<std::string, sqlite3_stmt*> m_idleStatements;
};

}  // namespace service
