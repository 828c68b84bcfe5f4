// Path names: a picture's thumbnail file and the cache key of a path.
// Names are formed from the text alone; nothing here touches a disk.
#ifndef GLIM_CORE_PATHS_H
#define GLIM_CORE_PATHS_H

#include <cstddef>

namespace glim {

constexpr std::size_t kMaxPath = 259;           // characters, without the NUL
constexpr std::size_t kPathBuffer = kMaxPath + 1;
constexpr std::size_t kDriveBuffer = 3;
constexpr std::size_t kDirBuffer = 256;
constexpr std::size_t kNameBuffer = 260;
constexpr std::size_t kExtBuffer = 256;
constexpr char kThumbnailExtension[] = ".GLM";

// Splits the first 260 characters of source into drive ("C:"), directory
// ("\PICS\"), name ("SUN") and extension (".BMP").  Each output that is not
// NULL receives its part, cut to its buffer size above and terminated.
// Both separators count; the name follows the last separator, or the last
// colon when there is none.
void fnsplitEx(const char* source, char* drive, char* dir, char* name, char* ext);

// Joins the parts that are not NULL, in order, with nothing in between.
// dest must hold the whole result.
void fnmergeEx(char* dest, const char* drive, const char* dir, const char* name, const char* ext);

// The thumbnail file of a picture: drive, directory and name with ".GLM".
// A path of more than 259 characters, or a result that would not fit 259,
// gives the empty string and false: a shortened path would name another file.
bool thumbnailPathOf(const char* path, char (&out)[kPathBuffer]);

// The cache key of a path: its name part with a to z upper-cased; empty for
// a path of more than 259 characters.
void baseNameOf(const char* path, char (&out)[kPathBuffer]);

}  // namespace glim

#endif
