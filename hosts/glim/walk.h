// The folders a command works on: the ones named and, with --recursive,
// every folder below them, each listed once.
#ifndef GLIM_COMMAND_WALK_H
#define GLIM_COMMAND_WALK_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "folders.h"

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

// Lists each named folder and, when recursive, the folders below it, depth
// first in the listing's order, and calls visit with each.  A folder is
// entered once, known by its file identity, so a link that leads back into
// the tree is not followed again; hidden and system folders below the
// named ones are left out unless options.all.  A folder that cannot be
// listed is one message, and the walk goes on.  While listing, progress
// shows the folders and pictures counted so far.
WalkCounts walkFolders(const std::vector<std::string>& named, const WalkOptions& options,
                       const std::function<void(ListedFolder&)>& visit);

// The subfolders that a recursive walk would enter, of entries.
std::size_t foldersToEnter(const std::vector<hosts::Entry>& entries, const WalkOptions& options);

}  // namespace glimcommand

#endif
