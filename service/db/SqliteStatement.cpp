/*
 * Runs one prepared statement through SQLite's C interface and turns its error codes into
 * exceptions. A caller binds values, steps to a row and reads that row's columns before stepping
 * again. On destruction the handle goes to the owner's recycle(), which resets it and keeps it for
 * reuse or finalizes it.
 */
#include "db/SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

#include "db/SqliteDatabase.h"

namespace service {

SqliteStatement::SqliteStatement(SqliteDatabase& owner, sqlite3* db, sqlite3_stmt* statement)
    : m_owner(&owner), m_db(db), m_statement(statement) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_owner(other.m_owner), m_db(other.m_db), m_statement(other.m_statement) {
    // The emptied source skips recycle() in its destructor; otherwise the same handle would be
    // handed back twice.
    other.m_statement = nullptr;
}

SqliteStatement::~SqliteStatement() {
    if (m_statement != nullptr) {
        m_owner->recycle(m_statement);
    }
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value may be a temporary, as it is in
    // the const char* overload.
    check(sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const char* value) {
    return bind(index, std::string(value));
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    check(sqlite3_bind_null(m_statement, index));
    return *this;
}

bool SqliteStatement::step() {
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    check(result);
    return false;
}

void SqliteStatement::run() {
    while (step()) {
    }
}

void SqliteStatement::reset() {
    // sqlite3_reset() keeps the bound values, so they are cleared separately; a parameter not
    // bound again then reads as NULL.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::string SqliteStatement::text(int column) const {
    const unsigned char* value = sqlite3_column_text(m_statement, column);
    if (value == nullptr) {
        return std::string();
    }
    // The length is asked for after the text, so it measures the UTF-8 form, and text containing a
    // zero byte is kept whole.
    return std::string(reinterpret_cast<const char*>(value), sqlite3_column_bytes(m_statement, column));
}

int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

void SqliteStatement::check(int result) const {
    if (result != SQLITE_OK) {
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
    }
}

}  // namespace service
