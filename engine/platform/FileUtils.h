#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Finds resources through ordered search paths under a resource root, and owns the per-user
// writable directory. The writable directory is $CANTORA_WRITABLE_PATH when set (tests use it),
// else $XDG_DATA_HOME/cantora, else ~/.local/share/cantora.
class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return m_resourceRoot; }
    // Relative search paths are taken under the resource root; the root itself is searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The first existing file of that name along the search paths; an absolute name is its own
    // full path; a name found nowhere is returned unchanged. A name once found is remembered, so
    // that a picture named on every screen costs no file-system lookup after the first; a name
    // found nowhere is not, and is looked for again next time. What is remembered is forgotten
    // when the resource root or the search paths change, when a file is written or removed
    // through this class, and on purgeCachedEntries().
    std::string fullPathForFilename(const std::string& fileName) const;
    // After resources were added or removed behind this class's back.
    void purgeCachedEntries() const;

    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    bool readFile(const std::string& path, std::string& contents) const;
    std::string getStringFromFile(const std::string& path) const;  // "" when unreadable
    // Writes to a temporary file beside the target, then renames it over the target, so a
    // crash leaves either the old or the new contents.
    bool writeFileAtomically(const std::string& path, const std::string& contents) const;
    bool removeFile(const std::string& path) const;
    bool createDirectories(const std::string& path) const;

    // Always ends with '/'; created on first use.
    std::string getWritablePath() const;
    void setWritablePathForTesting(const std::string& directory);

private:
    FileUtils();
    std::optional<std::string> searchFullPath(const std::string& fileName) const;  // none: found nowhere

    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePathOverride;
    mutable std::mutex m_fullPathsMutex;
    mutable std::unordered_map<std::string, std::string> m_fullPaths;  // name -> existing full path
};

}  // namespace engine
