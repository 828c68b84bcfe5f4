/*
 * Walks the named folders, and with the recursive option those below them, handing each listed
 * folder to visit. The file system is reached only through FolderTree, which also takes the
 * messages and the running counts. A folder that cannot be listed is reported and counted, and the
 * walk goes on.
 */
#include "walk.h"

#include <set>

#include "paths.h"
#include "wording.h"

namespace glimcommand {

namespace {

bool entered(const hosts::Entry& e, const WalkOptions& options) {
    return e.folder() && (options.all || !(e.attributes & (hosts::attribute::kHidden | hosts::attribute::kSystem)));
}

// The last name of path, without the separators after it.
std::string lastName(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

// Applies the same test as walkTree(), so the count matches the folders a recursive walk would
// queue from these entries.
std::size_t foldersToEnter(const std::vector<hosts::Entry>& entries, const WalkOptions& options) {
    std::size_t count = 0;
    for (const hosts::Entry& e : entries) count += entered(e, options);
    return count;
}

WalkCounts walkTree(const std::vector<std::string>& named, const WalkOptions& options, FolderTree& tree,
                    const std::function<void(ListedFolder&)>& visit) {
    WalkCounts counts;
    std::set<std::string> seen;
    std::size_t entriesSeen = 0;
    for (const std::string& root : named) {
        // Folders still to list, the next one last; each as the user would name it.
        std::vector<std::string> pending{root};
        while (!pending.empty()) {
            ListedFolder folder;
            folder.given = pending.back();
            pending.pop_back();
            // A folder found below is opened by its name; one named is
            // taken as the system takes its name, unless it cannot be found.
            const bool named = folder.given == root;
            const std::string refused = nameWindowsRefuses(lastName(folder.given));
            hosts::Result<std::vector<hosts::Entry>> listed =
                named || refused.empty() ? tree.list(folder.given) : hosts::Failure{refused};
            if (!listed) {
                // For a named folder the refused name is the better explanation only when the
                // system did not find it; other failures keep their own reason. The match is by
                // text, so it depends on the exact wording list() returns.
                const bool dropped = named && !refused.empty() && listed.reason() == "no such folder";
                tree.complain(folder.given + ": " + (dropped ? refused : listed.reason()));
                ++counts.unlisted;
                continue;
            }
            folder.entries = std::move(listed.value());
            folder.path = tree.fullPath(folder.given);
            if (options.recursive) {
                const std::string identity = tree.identity(folder.path);
                // seen is shared by all the named folders, so one named twice, or lying below
                // another, is visited once, and a link back to a parent does not loop. The repeat
                // is dropped after listing but before it is counted.
                if (!identity.empty() && !seen.insert(identity).second) continue;
            }
            ++counts.listed;
            entriesSeen += folder.entries.size();
            tree.listing(counts.listed, entriesSeen);
            // Pushed in reverse because the last is taken first: with subfolders A and B, A and
            // everything below it come before B. This precedes visit(), which gets the folder by
            // non-const reference and may change its entries.
            if (options.recursive)
                for (auto e = folder.entries.rbegin(); e != folder.entries.rend(); ++e)
                    if (entered(*e, options)) pending.push_back(hosts::joinPath(folder.given, e->name));
            visit(folder);
        }
    }
    return counts;
}

}  // namespace glimcommand
