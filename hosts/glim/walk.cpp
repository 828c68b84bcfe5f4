#include "walk.h"

#include <windows.h>

#include <set>

#include "status.h"
#include "wording.h"

namespace glimcommand {

namespace {

bool entered(const hosts::Entry& e, const WalkOptions& options) {
    return e.folder() && (options.all || !(e.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)));
}

// What tells one folder from every other: its volume and file number, as
// the file system gives them; the empty string when it gives none.
std::string identityOf(const std::string& path) {
    HANDLE folder = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return std::string();
    std::string identity;
    FILE_ID_INFO id;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandleEx(folder, FileIdInfo, &id, sizeof id)) {
        identity.assign(reinterpret_cast<const char*>(&id), sizeof id);
    } else if (GetFileInformationByHandle(folder, &info)) {
        const DWORD parts[] = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
        identity.assign(reinterpret_cast<const char*>(parts), sizeof parts);
    }
    CloseHandle(folder);
    return identity;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + "\\" + name;
}

// The last name of path, without the separators after it.
std::string lastName(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::size_t foldersToEnter(const std::vector<hosts::Entry>& entries, const WalkOptions& options) {
    std::size_t count = 0;
    for (const hosts::Entry& e : entries) count += entered(e, options);
    return count;
}

WalkCounts walkFolders(const std::vector<std::string>& named, const WalkOptions& options,
                       const std::function<void(ListedFolder&)>& visit) {
    WalkCounts counts;
    std::set<std::string> seen;
    ProgressLine progress;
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
                named || refused.empty() ? hosts::listFolder(folder.given) : hosts::Failure{refused};
            if (!listed) {
                const bool dropped = named && !refused.empty() && listed.reason() == "no such folder";
                complain(folder.given + ": " + (dropped ? refused : listed.reason()));
                ++counts.unlisted;
                continue;
            }
            folder.entries = std::move(listed.value());
            folder.path = hosts::fullPath(folder.given);
            if (options.recursive) {
                const std::string identity = identityOf(folder.path);
                if (!identity.empty() && !seen.insert(identity).second) continue;
            }
            ++counts.listed;
            entriesSeen += folder.entries.size();
            if (progress.due())
                progress.show("listing: " + counted(counts.listed, "folder") + ", " +
                              counted(entriesSeen, "entry", "entries"));
            if (options.recursive)
                for (auto e = folder.entries.rbegin(); e != folder.entries.rend(); ++e)
                    if (entered(*e, options)) pending.push_back(joined(folder.given, e->name));
            visit(folder);
        }
    }
    return counts;
}

}  // namespace glimcommand
