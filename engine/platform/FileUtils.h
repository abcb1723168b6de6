#pragma once

#include <string>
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

    // The first existing file of that name along the search paths; an absolute name that
    // exists is its own full path; a name found nowhere is returned unchanged.
    std::string fullPathForFilename(const std::string& fileName) const;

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
    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePathOverride;
};

}  // namespace engine
