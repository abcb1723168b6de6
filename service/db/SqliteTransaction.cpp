/*
 * Opens a transaction or a savepoint, depending on the connection's depth count, and undoes it in
 * the destructor unless commit() succeeded. The writer lock is released only after the
 * destructor's body, so a rollback still runs under it.
 */
#include "db/SqliteTransaction.h"

#include <exception>

#include "db/SqliteDatabase.h"

namespace service {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db), m_nested(db.m_transactionDepth > 0) {
    if (m_nested) {
        m_db.execute("SAVEPOINT nested");
    } else {
        m_writer = std::unique_lock<std::mutex>(*m_db.m_writerLock);
        m_db.execute("BEGIN IMMEDIATE");
    }
    // Counted only once the SQL has succeeded: a constructor that throws gets no destructor call
    // to count down again.
    ++m_db.m_transactionDepth;
}

SqliteTransaction::~SqliteTransaction() {
    --m_db.m_transactionDepth;
    if (!m_done) {
        try {
            m_db.execute(m_nested ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
        } catch (const std::exception&) {
            // SQLite has already rolled back by itself after some errors.
        }
    }
}

void SqliteTransaction::commit() {
    m_db.execute(m_nested ? "RELEASE nested" : "COMMIT");
    // Not reached when COMMIT throws, so the destructor then still tries to roll back.
    m_done = true;
}

}  // namespace service
