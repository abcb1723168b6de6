#include "db/SqliteDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace service {

namespace {

constexpr std::size_t kMaxIdleStatements = 256;  // the service's SQL is fixed; this only bounds the cache

// Connections are each used by one thread at a time and never share objects, so SQLite's own
// locking is dropped: its per-connection mutex and the global one around allocation statistics,
// which the serving threads would otherwise all queue on. The statistics can be turned off only
// before SQLite first starts in the process; later it keeps them, which is only slower.
int openFlags() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path)
    : SqliteDatabase(path, std::make_shared<std::mutex>()) {}

SqliteDatabase::SqliteDatabase(const std::string& path, std::shared_ptr<std::mutex> writerLock)
    : m_path(path), m_writerLock(std::move(writerLock)), m_db(nullptr) {
    if (sqlite3_open_v2(path.c_str(), &m_db, openFlags(), nullptr) != SQLITE_OK) {
        std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 2000);
    // A small page cache per connection: there is one per serving thread, and the system's file
    // cache holds the pages for all of them anyway.
    execute("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA cache_size = -256;");
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openAnother() const {
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(m_path, m_writerLock));
}

SqliteDatabase::~SqliteDatabase() {
    for (const auto& idle : m_idleStatements) {
        sqlite3_finalize(idle.second);
    }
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
    auto idle = m_idleStatements.find(sql);
    if (idle != m_idleStatements.end()) {
        sqlite3_stmt* statement = idle->second;
        m_idleStatements.erase(idle);
        return SqliteStatement(*this, m_db, statement);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
    }
    return SqliteStatement(*this, m_db, statement);
}

void SqliteDatabase::recycle(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_idleStatements.size() >= kMaxIdleStatements) {
        sqlite3_finalize(statement);
        return;
    }
    m_idleStatements.emplace(sqlite3_sql(statement), statement);
}

int64_t SqliteDatabase::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteDatabase::changes() const {
    return sqlite3_changes(m_db);
}

}  // namespace service
