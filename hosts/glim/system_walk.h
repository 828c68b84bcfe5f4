// The walk through the system's folders, with glim's messages and
// progress line on standard error.
#ifndef GLIM_COMMAND_SYSTEM_WALK_H
#define GLIM_COMMAND_SYSTEM_WALK_H

#include "walk.h"

namespace glimcommand {

// walkTree on the system's folders: each is told from every other by its
// volume and file number; while listing, the progress line shows the
// folders and entries counted so far.
WalkCounts walkFolders(const std::vector<std::string>& named, const WalkOptions& options,
                       const std::function<void(ListedFolder&)>& visit);

}  // namespace glimcommand

#endif
