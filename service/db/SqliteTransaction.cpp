#include "db/SqliteTransaction.h"

#include <exception>

#include "db/SqliteDatabase.h"

namespace service {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db) {
    m_db.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!m_done) {
        try {
            m_db.execute("ROLLBACK");
        } catch (const std::exception&) {
            // SQLite has already rolled back by itself after some errors.
        }
    }
}

void SqliteTransaction::commit() {
    m_db.execute("COMMIT");
    m_done = true;
}

}  // namespace service
