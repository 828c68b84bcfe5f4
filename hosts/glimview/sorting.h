// The orders the grid can show a folder in, and finding an entry by the
// start of its name as it is typed.  No system call, so tested natively.
#ifndef GLIMVIEW_SORTING_H
#define GLIMVIEW_SORTING_H

#include <cstdint>
#include <string>
#include <vector>

namespace glimview {

// Names compared as people read them: runs of digits by their value (p2
// before p10), letters without regard to case (A to Z only: other letters by
// their bytes), and, where that finds them equal (p02 and p2, Sun and sun),
// the bytes decide, so that the order never changes between runs: below,
// equal to (the same bytes) or above 0.
int naturalCompare(const std::string& a, const std::string& b);

enum class SortKey { Name, Date, Size, Type };

// The words a key is stored under in the settings, and back (Name for
// anything else).
const char* sortKeyName(SortKey key);
SortKey sortKeyNamed(const std::string& name);

// What an entry is ordered by.
struct SortFields {
    const std::string& name;
    bool isFolder;
    std::uint64_t size;
    std::uint64_t written;   // last write time
};

// Whether a comes before b when sorted by key: folders first, then by the
// key (the newest and the largest first, types by their extension), then by
// name.
bool sortsBefore(SortKey key, const SortFields& a, const SortFields& b);

// The entry at from or after it, going round, whose name starts with typed
// (A to Z without regard to case), or -1.
int findTyped(const std::vector<std::string>& names, int from, const std::string& typed);

}  // namespace glimview

#endif
