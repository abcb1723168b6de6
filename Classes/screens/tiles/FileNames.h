#pragma once

#include <string>

// The name a picture is stored under in the local folder: the address's last path segment, cut
// before a query; empty when the address holds no "/". The downloader stores pictures under the
// same name, so a tile finds what an earlier download wrote.
std::string getFileName(const std::string& path);

// True when the part after the last "." (the whole name when it has none) is "png" or "jpg".
bool isDecentFile(const std::string& name);
