/*
 * Settings are kept as text rows in one SQLite table: the typed getters and setters convert to and
 * from strings, and readValue and writeValue do the SQL. The constructor opens and checks the
 * file, and a failure there, or a write that cannot be prepared, goes through setAsideAndRecreate,
 * which starts again with an empty file. If that fails too, the database pointer stays null, so
 * reads give the caller's default and the next write tries to recreate the store again.
 */
#include "engine/platform/UserDefault.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// Ties each statement to a scope, so early returns still finalize it. This matters for recovery:
// sqlite3_close refuses to close a connection that has unfinalized statements.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// A null database and SQL that does not compile both give an empty Statement, so callers have a
// single failure to test for.
Statement prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (!database || sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    return Statement(statement);
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) {
        instance.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName));
    }
    return instance.get();
}

// Pointers obtained earlier from getInstance() dangle after this call, so callers must fetch the
// instance again.
void UserDefault::destroyInstance() {
    instanceSlot().reset();
}

UserDefault::UserDefault(std::string path) : m_path(std::move(path)) {
    if (!open()) {
        setAsideAndRecreate("cannot be opened");
    }
}

UserDefault::~UserDefault() {
    sqlite3_close(m_database);
}

bool UserDefault::open() {
    if (sqlite3_open(m_path.c_str(), &m_database) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed all
        // the same.
        sqlite3_close(m_database);
        m_database = nullptr;
        return false;
    }
    // Rollback journal with full syncs: each autocommitted setter is on disk when it returns.
    const char* setup =
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    // sqlite3_open may succeed on a file that is not a database, because the content is first read
    // here. On this and the later failures the handle stays open, and setAsideAndRecreate closes
    // it.
    if (sqlite3_exec(m_database, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    Statement check = prepare(m_database, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) {
        return false;
    }
    const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
    // quick_check yields the single row "ok" for a sound file and descriptions of the problems
    // otherwise.
    return verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
}

void UserDefault::setAsideAndRecreate(const char* reason) {
    sqlite3_close(m_database);
    m_database = nullptr;
    std::string asidePath = m_path + ".damaged-" + std::to_string(std::time(nullptr));
    std::rename(m_path.c_str(), asidePath.c_str());
    // A rollback journal left beside the new file could be taken for its own and played back into
    // it.
    std::remove((m_path + "-journal").c_str());
    log("settings store %s: moved aside to %s and recreated", reason, asidePath.c_str());
    if (!open()) {
        log("settings store cannot be recreated at %s; settings will not persist", m_path.c_str());
        sqlite3_close(m_database);
        m_database = nullptr;
    }
}

bool UserDefault::readValue(const char* key, std::string& value) {
    Statement statement = prepare(m_database, "SELECT value FROM settings WHERE key = ?1");
    if (!statement) {
        return false;
    }
    sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return false;
    }
    // Reading by pointer and length keeps zero bytes inside a value. SQLite returns a null pointer
    // for an empty blob, hence the "" with length 0. The copy must be made before the statement is
    // finalized, which frees the bytes.
    const void* bytes = sqlite3_column_blob(statement.get(), 0);
    int length = sqlite3_column_bytes(statement.get(), 0);
    value.assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(length));
    return true;
}

void UserDefault::writeValue(const char* key, const std::string& value) {
    Statement statement = prepare(m_database, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
    if (!statement) {
        setAsideAndRecreate("cannot be written");
        statement = prepare(m_database, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
        if (!statement) {
            return;
        }
    }
    sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement.get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    // A failure at this stage, such as a full disk, is only logged; the store is not set aside and
    // the old value remains.
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        log("settings store: writing \"%s\" failed: %s", key, sqlite3_errmsg(m_database));
    }
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string value;
    return readValue(key, value) ? value == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string value;
    if (!readValue(key, value)) {
        return defaultValue;
    }
    int parsed = defaultValue;
    // Parsing stops at the first character that does not fit: "12abc" gives 12, while "abc" gives
    // the default.
    return std::sscanf(value.c_str(), "%d", &parsed) == 1 ? parsed : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string value;
    if (!readValue(key, value)) {
        return defaultValue;
    }
    float parsed = defaultValue;
    return std::sscanf(value.c_str(), "%f", &parsed) == 1 ? parsed : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string value;
    return readValue(key, value) ? value : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    writeValue(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    writeValue(key, std::to_string(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    char text[32];
    // Nine significant digits are enough to get the same float back: 0.1f is stored as
    // "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", value);
    writeValue(key, text);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    writeValue(key, value);
}

void UserDefault::flush() {}

}  // namespace engine
