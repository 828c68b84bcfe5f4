// Folders as the commands see them: their entries in the order shown, and
// their pictures with the thumbnail file each may use.
#ifndef GLIM_COMMAND_FOLDER_H
#define GLIM_COMMAND_FOLDER_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glimcommand {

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

// The entries of a folder, folders first, each group by name.  False when
// the folder does not exist.
bool listFolder(const std::string& folder, std::vector<Entry>& entries);

// A picture of a folder and the thumbnail file that belongs to it; problem
// says why that file must not be written or read for it.
struct Picture {
    Entry entry;
    std::string thumbnail, problem;
};

// The folder's pictures with their thumbnail paths, from its entries.  Two
// pictures with one base name (SUN.JPG, SUN.PNG) would share one thumbnail
// file: the first by name keeps it, the others are refused it.
std::vector<Picture> picturesOf(const std::vector<Entry>& entries);

}  // namespace glimcommand

#endif
