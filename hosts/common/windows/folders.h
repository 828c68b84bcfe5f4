// Folders as the hosts see them: their entries in the order shown, and
// their pictures with the thumbnail file each may use.  Thumbnail paths come
// from the library.
#ifndef GLIM_HOSTS_FOLDERS_H
#define GLIM_HOSTS_FOLDERS_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats.h"
#include "result.h"

namespace hosts {

// The full form of a path; a folder keeps no trailing separator, so joins
// stay single.  The path as given when it has none.
std::string fullPath(const std::string& path);

std::uint64_t ticks(const FILETIME& time);

struct Entry {
    std::string name, path;
    DWORD attributes = 0;
    std::uint64_t written = 0, size = 0;
    bool folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool encrypted() const { return (attributes & FILE_ATTRIBUTE_ENCRYPTED) != 0; }
};

// The entries of the folder at path (as the user gave it), folders first,
// each group by name, or why not: no such folder, a file, a path too long
// to list, or one the system refuses to list.
Result<std::vector<Entry>> listFolder(const std::string& path);

// The entry called name in folder (a full path, as listFolder lists it),
// as listFolder gives it; false when there is none.
bool findEntry(const std::string& folder, const std::string& name, Entry& entry);

// A picture of a folder and the thumbnail file that belongs to it; problem
// says why that file must not be written or read for it.  undecodableKind
// names the format of a picture that no decoder here reads, null otherwise.
struct Picture {
    Entry entry;
    std::string thumbnail, problem;
    const char* undecodableKind = nullptr;
};

// The folder's pictures with their thumbnail paths, from its entries: the
// files that a decoder here reads, and those that name a picture format no
// decoder here reads.  Two pictures with one base name (SUN.JPG, SUN.PNG)
// would share one thumbnail file: the first decodable one by name keeps it,
// the others are refused it.
std::vector<Picture> picturesOf(const std::vector<Entry>& entries, const imaging::Formats& formats);

}  // namespace hosts

#endif
