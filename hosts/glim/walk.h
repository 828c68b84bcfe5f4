// The folders a command works on: the ones named and, with --recursive,
// every folder below them, each listed once.  Portable: the walk goes
// through a FolderTree, the system's folders in glim (system_walk.h) and a
// made-up tree in the tests.
#ifndef GLIM_COMMAND_WALK_H
#define GLIM_COMMAND_WALK_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "entry.h"
#include "result.h"

namespace glimcommand {

struct WalkOptions {
    bool recursive = false;   // every folder below the named ones too
    bool all = false;         // hidden and system folders below them too
};

struct ListedFolder {
    std::string given;        // the path as the user gave it, or the named folder's and the names below it
    std::string path;         // its full path
    std::vector<hosts::Entry> entries;
};

struct WalkCounts {
    std::size_t listed = 0;     // folders listed
    std::size_t unlisted = 0;   // folders that could not be listed, each named with its reason
};

// What a walk goes through, and where it tells what it found.
class FolderTree {
public:
    virtual ~FolderTree() = default;
    // The entries of the folder at path (as the walk names it), folders
    // first, or why it cannot be listed, in words that follow its name.
    virtual hosts::Result<std::vector<hosts::Entry>> list(const std::string& path) = 0;
    virtual std::string fullPath(const std::string& path) = 0;
    // What tells the folder at fullPath from every other, however it is
    // reached; the empty string when nothing does.
    virtual std::string identity(const std::string& fullPath) = 0;
    // A line for the user: a folder that is not listed, and why.
    virtual void complain(const std::string& line) = 0;
    // How far the listing is: folders listed so far, entries in them.
    virtual void listing(std::size_t folders, std::size_t entries) = 0;
};

// Lists each named folder and, when recursive, the folders below it, depth
// first in the listing's order, and calls visit with each.  A folder is
// entered once, known by its identity, so a link that leads back into the
// tree is not followed again; hidden and system folders below the named
// ones are left out unless options.all.  A folder that cannot be listed is
// one line, its path and the reason, and the walk goes on.
WalkCounts walkTree(const std::vector<std::string>& named, const WalkOptions& options, FolderTree& tree,
                    const std::function<void(ListedFolder&)>& visit);

// The subfolders that a recursive walk would enter, of entries.
std::size_t foldersToEnter(const std::vector<hosts::Entry>& entries, const WalkOptions& options);

}  // namespace glimcommand

#endif
