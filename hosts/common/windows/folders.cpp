#include "folders.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <string_view>

#include "glim32.h"
#include "formats.h"
#include "rules.h"
#include "errors.h"
#include "handles.h"
#include "paths.h"
#include "wide.h"

namespace hosts {

namespace {

static_assert(attribute::kHidden == FILE_ATTRIBUTE_HIDDEN && attribute::kSystem == FILE_ATTRIBUTE_SYSTEM &&
                  attribute::kFolder == FILE_ATTRIBUTE_DIRECTORY && attribute::kEncrypted == FILE_ATTRIBUTE_ENCRYPTED,
              "the entry's attribute bits are the ones the listing gives");

// Regardless of case first; A.jpg and a.jpg (on a file system that keeps
// both) by their bytes, so that which one owns their thumbnail file never
// changes from run to run.
bool lessByName(const Entry& a, const Entry& b) {
    const int order = lstrcmpiA(a.name.c_str(), b.name.c_str());
    return order != 0 ? order < 0 : a.name < b.name;
}

// The full form of path, as long as the system makes it; empty when it
// makes none.
std::wstring fullForm(const std::string& path) {
    const std::wstring given = wide(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (length == 0) return std::wstring();
        const bool fits = length < full.size();
        full.resize(length);   // when it did not fit, the length it needs
        if (fits) return full;
    }
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// The full path of the folder to list, or why it cannot be listed.  Paths
// are counted in UTF-16 units, as the system's wide calls take them (a
// name's bytes in UTF-8 do not matter), and the listing pattern adds two to
// the folder's.
Result<std::string> folderToList(const std::string& given) {
    const std::wstring full = fullForm(given);
    const std::string folder = full.empty() ? given : withoutTrailingSeparators(utf8(full));
    if (wide(joinPath(folder, "*")).size() >= MAX_PATH)
        return Failure{"the path is too long (a folder's path has at most " + std::to_string(MAX_PATH - 3) +
                       " characters)"};
    const DWORD attributes = GetFileAttributesW(wide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failure{"no such folder"};
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Failure{"is a file, not a folder"};
    return folder;
}

enum ClaimTurn { kDecodable, kCameraRaw, kUndecodable };

Entry entryOf(const std::string& folder, const WIN32_FIND_DATAW& found) {
    Entry e;
    e.name = utf8(found.cFileName, wcsnlen(found.cFileName, MAX_PATH));
    e.path = joinPath(folder, e.name);
    e.attributes = found.dwFileAttributes;
    e.written = ticks(found.ftLastWriteTime);
    e.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return e;
}

}  // namespace

std::string fullPath(const std::string& path) {
    const std::wstring full = fullForm(path);
    return full.empty() ? path : withoutTrailingSeparators(utf8(full));
}

std::uint64_t ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

Result<std::vector<Entry>> listFolder(const std::string& path) {
    const Result<std::string> toList = folderToList(path);
    if (!toList) return Failure{toList.reason()};
    const std::string& folder = toList.value();
    std::vector<Entry> entries;
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(wide(joinPath(folder, "*")).c_str(), &found));
    if (!search) {
        const DWORD error = GetLastError();
        // An empty drive has not even "." to list.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return entries;
        return Failure{"cannot be listed: " + errorText(HRESULT_FROM_WIN32(error))};
    }
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..") entries.push_back(entryOf(folder, found));
    } while (FindNextFileW(search.get(), &found));
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folder() != b.folder()) return a.folder();
        return lessByName(a, b);
    });
    return entries;
}

bool findEntry(const std::string& folder, const std::string& name, Entry& entry) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/*?") != std::string::npos) return false;
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(wide(joinPath(folder, name)).c_str(), &found));
    if (!search) return false;
    entry = entryOf(folder, found);
    return true;
}

// The decodable pictures claim their thumbnail files first: one that
// cannot be read here must not take the file from one that can; and among
// them camera raw files last, after the JPEGs written beside them.
int claimTurn(const std::string& name, const imaging::Formats& formats) {
    if (!formats.decodes(name)) return kUndecodable;
    return imaging::bundledDecoderOf(name) == imaging::BundledDecoder::Raw ? kCameraRaw : kDecodable;
}

bool sameFile(const std::string& a, const std::string& b) { return upperCased(a) == upperCased(b); }

std::vector<Picture> picturesOf(const std::vector<Entry>& entries, const imaging::Formats& formats) {
    std::map<std::string, const Entry*> thumbnailFiles;
    for (const Entry& e : entries)
        if (imaging::isThumbnailName(e.name)) thumbnailFiles.emplace(upperCased(e.name), &e);
    std::vector<Picture> pictures;
    for (const Entry& e : entries) {
        if (e.folder()) continue;
        Picture p;
        p.entry = e;
        if (!formats.decodes(e.name)) {
            p.undecodableKind = formats.undecodableKind(e.name);
            if (!p.undecodableKind) continue;
        }
        p.thumbnail = GLIMGetThumbnailPath(e.path.c_str());
        p.problem = imaging::thumbnailPathProblem(e.path, p.thumbnail);
        const std::size_t separator = p.thumbnail.find_last_of("\\/");
        const auto listed = thumbnailFiles.find(upperCased(p.thumbnail.substr(separator + 1)));
        if (listed != thumbnailFiles.end()) {
            p.listedThumbnail = *listed->second;
            p.thumbnail = p.thumbnail.substr(0, separator + 1) + listed->second->name;
        }
        pictures.push_back(p);
    }
    std::map<std::string, std::string> owners;
    for (int turn : {kDecodable, kCameraRaw, kUndecodable})
        for (Picture& p : pictures) {
            if (claimTurn(p.entry.name, formats) != turn || !p.problem.empty()) continue;
            auto owner = owners.emplace(upperCased(p.thumbnail), p.entry.name);
            if (owner.second) continue;
            if (imaging::rawBesideJpeg(p.entry.name, owner.first->second))
                p.pairedWith = owner.first->second;
            else
                p.problem = "shares its thumbnail file " + p.thumbnail + " with " + owner.first->second;
        }
    return pictures;
}

}  // namespace hosts
