#pragma once

namespace service {

class SqliteDatabase;

// One write transaction: committed when commit() is called, rolled back when it goes out of scope
// without, so that a failing step leaves the database as it was.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    void commit();

private:
    SqliteDatabase& m_db;  // outlives the transaction
    bool m_done = false;
};

}  // namespace service
