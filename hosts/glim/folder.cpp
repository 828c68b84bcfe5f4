/*
 * Reads a folder from disk into a sorted list of entries, and turns such a list into pictures
 * paired with their thumbnail files. listFolder puts folders first, then sorts by name; picturesOf
 * takes the list in the order given, and that order decides which of two pictures keeps a shared
 * thumbnail file. Nothing is kept between calls: the results belong to the caller.
 */
#include "folder.h"

#include <algorithm>
#include <map>

#include "glim32.h"
#include "rules.h"

namespace glimcommand {

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + "\\" + name;
}

bool isFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool lessByName(const Entry& a, const Entry& b) { return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0; }

std::string upperText(std::string text) {
    CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

std::string fullPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
    // more means that full holds no path.
    if (length == 0 || length >= MAX_PATH) return path;
    std::string result(full);
    while (result.size() > 3 && (result.back() == '\\' || result.back() == '/')) result.pop_back();
    return result;
}

std::uint64_t ticks(const FILETIME& time) {
    // Widened before the shift, since a 32-bit value cannot be shifted by 32.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool listFolder(const std::string& folder, std::vector<Entry>& entries) {
    entries.clear();
    if (!isFolder(folder)) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(joinPath(folder, "*").c_str(), &found);
    // A folder whose search cannot start still counts as listed, with no entries.
    if (search == INVALID_HANDLE_VALUE) return true;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        Entry e;
        e.name = name;
        e.path = joinPath(folder, name);
        e.attributes = found.dwFileAttributes;
        e.written = ticks(found.ftLastWriteTime);
        e.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entries.push_back(e);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folder() != b.folder()) return a.folder();
        return lessByName(a, b);
    });
    return true;
}

std::vector<Picture> picturesOf(const std::vector<Entry>& entries) {
    std::vector<Picture> pictures;
    std::map<std::string, std::string> owners;
    for (const Entry& e : entries) {
        if (e.folder() || !imaging::isPictureName(e.name)) continue;
        Picture p;
        p.entry = e;
        p.thumbnail = GLIMGetThumbnailPath(e.path.c_str());
        p.problem = imaging::thumbnailPathProblem(e.path, p.thumbnail);
        if (p.problem.empty()) {
            // emplace leaves an existing key as it is, so a third picture is also told the name of
            // the first. Upper-casing makes Sun.GLM and SUN.GLM one key.
            auto owner = owners.emplace(upperText(p.thumbnail), e.name);
            if (!owner.second) p.problem = "shares its thumbnail file " + p.thumbnail + " with " + owner.first->second;
        }
        pictures.push_back(p);
    }
    return pictures;
}

}  // namespace glimcommand
