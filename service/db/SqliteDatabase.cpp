#include "db/SqliteDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace service {

SqliteDatabase::SqliteDatabase(const std::string& path)
    : SqliteDatabase(path, std::make_shared<std::mutex>()) {}

SqliteDatabase::SqliteDatabase(const std::string& path, std::shared_ptr<std::mutex> writerLock)
    : m_path(path), m_writerLock(std::move(writerLock)), m_db(nullptr) {
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 2000);
    execute("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openAnother() const {
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(m_path, m_writerLock));
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(m_db);
}

void SqliteDatabase::execute(const std::string& script) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

SqliteStatement SqliteDatabase::prepare(const std::string& sql) {
    return SqliteStatement(m_db, sql);
}

int64_t SqliteDatabase::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteDatabase::changes() const {
    return sqlite3_changes(m_db);
}

}  // namespace service
