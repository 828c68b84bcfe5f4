// Paths as the hosts put them together.  Portable: they are text.
#ifndef GLIM_HOSTS_PATHS_H
#define GLIM_HOSTS_PATHS_H

#include <string>

namespace hosts {

// name in folder: one separator between them, whichever the folder ends
// with ("C:\" and "C:\PICS" alike); name alone when folder is empty.
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace hosts

#endif
