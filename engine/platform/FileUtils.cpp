/*
 * Turns resource names into full paths, reads and writes files, and picks the writable directory.
 * A lookup consults the remembered paths first, then walks the search paths and the resource root,
 * and remembers only a hit. Changing the root or the search paths, a successful write and a
 * removal drop everything remembered. The mutex covers the remembered paths alone, so the root and
 * the search paths must not change while another thread looks names up.
 */
#include "engine/platform/FileUtils.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

// An empty path stays empty; a slash added to it would turn it into the file-system root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // The object is never deleted, so it can still be used while other statics are being
    // destroyed.
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() {
    std::error_code error;
    m_resourceRoot = withTrailingSlash(fs::current_path(error).string());
}

void FileUtils::setResourceRoot(const std::string& directory) {
    m_resourceRoot = withTrailingSlash(directory);
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path) {
    m_searchPaths.push_back(path);
    purgeCachedEntries();
}

void FileUtils::purgeCachedEntries() const {
    std::lock_guard<std::mutex> lock(m_fullPathsMutex);
    m_fullPaths.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& fileName) const {
    if (fileName.empty() || fileName.front() == '/') {
        return fileName;
    }
    {
        // The lock is dropped before the disk search, so a slow lookup does not hold up other
        // threads; two threads may then search for the same name.
        std::lock_guard<std::mutex> lock(m_fullPathsMutex);
        auto found = m_fullPaths.find(fileName);
        if (found != m_fullPaths.end()) {
            return found->second;
        }
    }
    std::optional<std::string> fullPath = searchFullPath(fileName);
    if (!fullPath) {
        return fileName;
    }
    std::lock_guard<std::mutex> lock(m_fullPathsMutex);
    // If another thread stored the name meanwhile, emplace keeps that entry.
    m_fullPaths.emplace(fileName, *fullPath);
    return *fullPath;
}

std::optional<std::string> FileUtils::searchFullPath(const std::string& fileName) const {
    for (const std::string& searchPath : m_searchPaths) {
        bool absolute = !searchPath.empty() && searchPath.front() == '/';
        // With root "/app/", search path "hd" and name "a.png" the candidate is "/app/hd/a.png";
        // an empty search path stands for the root itself.
        std::string directory = absolute ? searchPath : m_resourceRoot + searchPath;
        std::string candidate = withTrailingSlash(directory) + fileName;
        if (isFileExist(candidate)) {
            return candidate;
        }
    }
    std::string atRoot = m_resourceRoot + fileName;
    if (isFileExist(atRoot)) {
        return atRoot;
    }
    return std::nullopt;
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool FileUtils::readFile(const std::string& path, std::string& contents) const {
    std::ifstream stream(path, std::ios::binary);
    // On POSIX systems a directory can be opened for reading, so the regular-file check is needed
    // too. This return leaves contents untouched.
    if (!stream || !isFileExist(path)) {
        return false;
    }
    std::ostringstream buffer;
    // For an empty file this sets the fail bit on buffer, not on stream, so the read still
    // succeeds with empty contents.
    buffer << stream.rdbuf();
    contents = buffer.str();
    return !stream.bad();
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string contents;
    readFile(path, contents);
    return contents;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents) const {
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Each call stands left of the &&, so flush, sync and close run even after an earlier failure.
    // The sync comes before the rename so that the target name never points at data not yet on
    // disk.
    written = std::fflush(file) == 0 && written;
    written = ::fsync(::fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    // The new file may come before a remembered one along the search paths.
    purgeCachedEntries();
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code error;
    bool removed = fs::remove(path, error);
    purgeCachedEntries();
    return removed;
}

bool FileUtils::createDirectories(const std::string& path) const {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories answers false for a directory that already exists, so success is judged
    // by the directory being there.
    return isDirectoryExist(path);
}

std::string FileUtils::getWritablePath() const {
    // The first non-empty source wins; a variable set to "" counts as unset. The environment is
    // read again on each call.
    std::string directory = m_writablePathOverride;
    if (directory.empty()) {
        if (const char* fromEnvironment = std::getenv("CANTORA_WRITABLE_PATH");
            fromEnvironment && *fromEnvironment) {
            directory = fromEnvironment;
        } else if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
            directory = std::string(dataHome) + "/cantora";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            directory = std::string(home) + "/.local/share/cantora";
        } else {
            directory = "/tmp/cantora";
        }
    }
    directory = withTrailingSlash(directory);
    createDirectories(directory);
    return directory;
}

void FileUtils::setWritablePathForTesting(const std::string& directory) {
    m_writablePathOverride = directory;
}

}  // namespace engine
