/*
 * Joins folder and name with a backslash unless the folder already ends in a separator.
 */
#include "paths.h"

namespace hosts {

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + '\\' + name;
}

}  // namespace hosts
