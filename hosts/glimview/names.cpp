/*
 * Handles paths purely as text. The functions that split a path first pass it through
 * normalFolder, so they look for backslashes only and meet a trailing one only at a root.
 */
#include "names.h"

#include <cstdio>

namespace glimview {

namespace {

bool isRoot(const std::string& folder) { return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\'; }

}  // namespace

std::string normalFolder(const std::string& folder) {
    std::string result = folder;
    for (char& c : result)
        if (c == '/') c = '\\';
    // A bare "C:" means the drive's current folder to Windows, so it becomes the root "C:\".
    if (result.size() == 2 && result[1] == ':') result += '\\';
    while (result.size() > 1 && result.back() == '\\' && !isRoot(result)) result.pop_back();
    return result;
}

std::string parentFolder(const std::string& folder) {
    const std::string normal = normalFolder(folder);
    if (isRoot(normal)) return {};
    const std::size_t cut = normal.rfind('\\');
    if (cut == std::string::npos) return {};
    // Up from "C:\PICS" is the root, which keeps its separator.
    if (cut == 2 && normal[1] == ':') return normal.substr(0, 3);
    // The only separator leads the path, as in "\PICS", so nothing is left above it.
    if (cut == 0) return {};
    return normal.substr(0, cut);
}

std::string lastPart(const std::string& path) {
    const std::string normal = normalFolder(path);
    if (isRoot(normal)) return normal;
    const std::size_t cut = normal.rfind('\\');
    return cut == std::string::npos ? normal : normal.substr(cut + 1);
}

// Kilobytes are rounded to the nearest by adding half a unit: 1536 bytes give 2048 / 1024 = 2 KB.
std::string sizeText(std::uint64_t bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 512) / 1024));
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace glimview
