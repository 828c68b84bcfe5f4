// Folder names and file sizes as the browser shows them, without a system call.
#ifndef GLIMVIEW_NAMES_H
#define GLIMVIEW_NAMES_H

#include <cstdint>
#include <string>

namespace glimview {

// The folder above, or the empty string at a drive's root or for a bare name.
std::string parentFolder(const std::string& folder);
// Backslashes, and no trailing one except at a drive's root ("C:\").
std::string normalFolder(const std::string& folder);
// The last part of a path: a folder's own name, or the root as it is.
std::string lastPart(const std::string& path);

// "1.5 MB", "830 KB", "12 bytes".
std::string sizeText(std::uint64_t bytes);

}  // namespace glimview

#endif
