#pragma once

#include <mutex>

namespace service {

class SqliteDatabase;

// One write transaction: committed when commit() is called, rolled back when it goes out of scope
// without, so that a failing step leaves the database as it was. The outermost transaction on a
// connection holds the file's writer lock from start to end, so that what it read is still true
// when it writes; one opened inside another is a savepoint within it.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    void commit();

private:
    SqliteDatabase& m_db;                   // outlives the transaction
    std::unique_lock<std::mutex> m_writer;  // held by the outermost transaction only
    bool m_nested;
    bool m_done = false;
};

}  // namespace service
