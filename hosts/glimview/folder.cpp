#include "folder.h"

#include <algorithm>
#include <map>
#include <set>

#include "rules.h"

namespace glimview {

namespace {

std::uint64_t fileTime(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Names compared as the file system compares them: without case, with the
// system's case mapping for letters beyond ASCII.
std::string upper(const std::string& name) {
    std::string result = name;
    if (!result.empty()) CharUpperBuffA(&result[0], static_cast<DWORD>(result.size()));
    return result;
}

std::string fileName(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool isShown(const WIN32_FIND_DATAA& found) {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") return false;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    return glimtool::isPictureName(name);
}

Entry entryFor(const std::string& folder, const WIN32_FIND_DATAA& found) {
    Entry entry;
    entry.name = found.cFileName;
    entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.encrypted = (found.dwFileAttributes & FILE_ATTRIBUTE_ENCRYPTED) != 0;
    entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entry.written = fileTime(found.ftLastWriteTime);
    if (entry.isFolder) {
        entry.state = ThumbnailState::Folder;
        return entry;
    }
    if (entry.encrypted) {
        entry.state = ThumbnailState::Encrypted;
        return entry;
    }
    const std::string picture = joinPath(folder, entry.name);
    entry.thumbnailPath = GLIMGetThumbnailPath(picture.c_str());
    if (entry.thumbnailPath.empty()) {
        entry.state = ThumbnailState::Undecodable;
        entry.problem = "the path is too long for a thumbnail";
        return entry;
    }
    // A picture whose thumbnail path is no .GLM file (a picture named
    // NAME.GLM) never has its file written.
    entry.memoryOnly = !glimtool::thumbnailPathProblem(picture, entry.thumbnailPath).empty();
    entry.state = ThumbnailState::Pending;
    return entry;
}

bool thumbnailUpToDate(const Entry& entry, const WIN32_FIND_DATAA* thumbnail) {
    if (!thumbnail) return false;
    return !glimtool::thumbnailWanted(false, true, fileTime(thumbnail->ftLastWriteTime), entry.written);
}

bool listedBefore(const Entry& a, const Entry& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
}

}  // namespace

Listing listFolder(const std::string& folder) {
    Listing listing;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(joinPath(folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
            listing.readable = true;   // an empty drive
            return listing;
        }
        listing.problem = error == ERROR_ACCESS_DENIED ? "access denied" : error == ERROR_PATH_NOT_FOUND ? "no such folder" : "cannot be read (error " + std::to_string(error) + ")";
        return listing;
    }
    listing.readable = true;
    std::map<std::string, WIN32_FIND_DATAA> thumbnails;
    do {
        if (isShown(found))
            listing.entries.push_back(entryFor(folder, found));
        else if (glimtool::isThumbnailName(found.cFileName))
            thumbnails[upper(found.cFileName)] = found;
    } while (FindNextFileA(search, &found));
    FindClose(search);

    std::sort(listing.entries.begin(), listing.entries.end(), listedBefore);
    std::set<std::string> claimed;
    for (Entry& entry : listing.entries) {
        if (entry.state != ThumbnailState::Pending) continue;
        const std::string key = upper(fileName(entry.thumbnailPath));
        // SUN.JPG and SUN.PNG would share SUN.GLM: the first keeps the file.
        if (!claimed.insert(key).second) entry.memoryOnly = true;
        if (entry.memoryOnly) continue;
        auto thumbnail = thumbnails.find(key);
        if (thumbnailUpToDate(entry, thumbnail == thumbnails.end() ? nullptr : &thumbnail->second))
            entry.state = ThumbnailState::OnFile;
    }
    return listing;
}

bool describeEntry(const std::string& folder, const std::string& name, Entry& entry) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(joinPath(folder, name).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    if (!isShown(found)) return false;
    entry = entryFor(folder, found);
    if (entry.state == ThumbnailState::Pending && !entry.memoryOnly) {
        WIN32_FIND_DATAA thumbnail;
        HANDLE thumbnailSearch = FindFirstFileA(entry.thumbnailPath.c_str(), &thumbnail);
        if (thumbnailSearch != INVALID_HANDLE_VALUE) {
            FindClose(thumbnailSearch);
            if (thumbnailUpToDate(entry, &thumbnail)) entry.state = ThumbnailState::OnFile;
        }
    }
    return true;
}

}  // namespace glimview
