/*
 * Derives a picture's stored name and checks picture names by extension.
 */
#include "screens/tiles/FileNames.h"

#include "framework/DownloadImage.h"

std::string getFileName(const std::string& path) {
    return DownloadImage::GetFilenameFromUrl(path);
}

bool isDecentFile(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? name : name.substr(dot + 1);
    // The comparison is case-sensitive: "a.jpg" passes, "a.JPG" fails.
    return extension == "png" || extension == "jpg";
}
