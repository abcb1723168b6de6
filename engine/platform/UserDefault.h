#pragma once

#include <string>

struct sqlite3;

namespace engine {

// The settings store: values by key in an SQLite file in the writable directory. Every setter
// is a durable write, so a crash right after it loses nothing. A store that cannot be opened
// or read is moved aside, recreated empty and logged, and the application goes on.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";

    static UserDefault* getInstance();
    // Closes the store; the next getInstance() opens it again (tests simulate a restart).
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);

    // Every setter already writes through; kept for callers that flush after a change.
    void flush();

    const std::string& filePath() const { return m_path; }

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    explicit UserDefault(std::string path);
    bool open();
    void setAsideAndRecreate(const char* reason);
    bool readValue(const char* key, std::string& value);
    void writeValue(const char* key, const std::string& value);

    std::string m_path;
    sqlite3* m_database = nullptr;  // owned
};

}  // namespace engine
