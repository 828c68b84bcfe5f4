// One folder as the browser shows it: its subfolders and its pictures, with
// what is known about each one's thumbnail.
#ifndef GLIMVIEW_FOLDER_H
#define GLIMVIEW_FOLDER_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats.h"
#include "glim32.h"

namespace glimview {

enum class ThumbnailState {
    Folder,        // a subfolder: DRIVETREE
    Encrypted,     // ENCRYPTED, never decoded
    OnFile,        // up to date in its file or the cache
    Pending,       // NOTHUMBNAIL until a worker has made it
    Undecodable,   // NOTHUMBNAIL for good, with the reason
};

struct Entry {
    std::string name;
    bool isFolder = false;
    bool encrypted = false;
    std::uint64_t size = 0;
    std::uint64_t written = 0;        // last write time, in file time units
    std::string thumbnailPath;        // empty for folders
    ThumbnailState state = ThumbnailState::Pending;
    std::string problem;              // why Undecodable
    int width = 0, height = 0;        // the picture's, once known
    // Its thumbnail file is not to be written: another picture of the same
    // name has it, or the path is none the library may write.  Made
    // thumbnails then stay in inMemory, as they do when the folder cannot be
    // written.
    bool memoryOnly = false;
    std::shared_ptr<THUMBNAIL> inMemory;
};

struct Listing {
    bool readable = false;
    std::string problem;              // why not readable
    std::vector<Entry> entries;       // subfolders first, then pictures, by name
};

// Lists folder (a full path) with the pictures that formats takes or names
// and decides, from the dates, which thumbnails are up to date.  Calls the
// library for thumbnail paths, so only on the thread that owns it.
Listing listFolder(const std::string& folder, const imaging::Formats& formats);

// One entry as listFolder would make it, or false when name is no longer
// there (or is no picture or folder).
bool describeEntry(const std::string& folder, const std::string& name, const imaging::Formats& formats, Entry& entry);

}  // namespace glimview

#endif
