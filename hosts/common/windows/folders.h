// Folders as the hosts see them: their entries in the order shown, and
// their pictures with the thumbnail file each may use.  Thumbnail paths come
// from the library.
#ifndef GLIM_HOSTS_FOLDERS_H
#define GLIM_HOSTS_FOLDERS_H

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "entry.h"
#include "formats.h"
#include "result.h"

namespace hosts {

// The full form of a path; a folder keeps no trailing separator, so joins
// stay single.  The path as given when it has none.
std::string fullPath(const std::string& path);

std::uint64_t ticks(const FILETIME& time);

// The entries of the folder at path (as the user gave it), folders first,
// each group by name, regardless of case, and names that differ only in
// case by their bytes, so that the order is the same on every run; or why
// not: no such folder, a file, a path too long
// to list, or one the system refuses to list.
Result<std::vector<Entry>> listFolder(const std::string& path);

// The entry called name in folder (a full path, as listFolder lists it),
// as listFolder gives it; false when there is none.
bool findEntry(const std::string& folder, const std::string& name, Entry& entry);

// A picture of a folder and the thumbnail file that belongs to it; problem
// says why that file must not be written or read for it.  undecodableKind
// names the format of a picture that no decoder here reads, null otherwise.
// pairedWith names the JPEG of a camera raw file written beside it, whose
// thumbnail file this one shares: the JPEG makes it.
// listedThumbnail is that file as the folder's listing found it, under any
// case of its name, and then thumbnail is its path as it is on disk: no
// other call need look for it (on a file system that keeps the case of
// names, looking for a name that is not there reads the whole folder).
struct Picture {
    Entry entry;
    std::string thumbnail, problem, pairedWith;
    const char* undecodableKind = nullptr;
    std::optional<Entry> listedThumbnail;
};

// The folder's pictures with their thumbnail paths, from its entries: the
// files that a decoder here reads, and those that name a picture format no
// decoder here reads.  Two pictures with one base name (SUN.JPG, SUN.PNG)
// would share one thumbnail file: the first decodable one in the listing's
// order keeps it, always the same one, and the others are refused it, except
// a camera raw file beside its JPEG (IMG_0001.CR2, IMG_0001.JPG), which is
// paired with it.  Camera raw files claim after the other decodable
// pictures, so that the JPEG keeps it.
std::vector<Picture> picturesOf(const std::vector<Entry>& entries, const imaging::Formats& formats);

// When the file called name claims a thumbnail file that it would share
// with others, as picturesOf takes them: pictures that a decoder here reads
// first, camera raw files after them, pictures no decoder here reads last.
// Names that come in one by one (a folder's changes) claim in this order too.
int claimTurn(const std::string& name, const imaging::Formats& formats);

// Whether two paths name one file as the file system folds their case, the
// way picturesOf finds the pictures that share a thumbnail file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace hosts

#endif
