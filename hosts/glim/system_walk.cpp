/*
 * Gives walkTree() the real file system and a progress line. SystemFolders answers its calls:
 * listings and full paths come straight from hosts, identities from an open folder handle, and
 * messages go to glim's complain(), which clears the progress line first.
 */
#include "system_walk.h"

#include <windows.h>

#include "folders.h"
#include "handles.h"
#include "status.h"
#include "wording.h"

namespace glimcommand {

namespace {

class SystemFolders final : public FolderTree {
public:
    hosts::Result<std::vector<hosts::Entry>> list(const std::string& path) override { return hosts::listFolder(path); }

    std::string fullPath(const std::string& path) override { return hosts::fullPath(path); }

    // Its volume and file number, as the file system gives them.
    std::string identity(const std::string& fullPath) override {
        // No access rights are needed to query the file number, and full sharing leaves others
        // free to use the folder; without FILE_FLAG_BACKUP_SEMANTICS CreateFileA opens no folder.
        const hosts::KernelHandle folder(CreateFileA(fullPath.c_str(), 0,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        // With an empty identity walkTree() skips its check for repeats and visits the folder.
        if (!folder) return std::string();
        std::string identity;
        FILE_ID_INFO id;
        BY_HANDLE_FILE_INFORMATION info;
        // Where the 128-bit file number is not to be had, the 64-bit one serves. The raw bytes
        // differ in length, 24 against 12, so the two forms never compare equal.
        if (GetFileInformationByHandleEx(folder.get(), FileIdInfo, &id, sizeof id)) {
            identity.assign(reinterpret_cast<const char*>(&id), sizeof id);
        } else if (GetFileInformationByHandle(folder.get(), &info)) {
            const DWORD parts[] = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
            identity.assign(reinterpret_cast<const char*>(parts), sizeof parts);
        }
        return identity;
    }

    void complain(const std::string& line) override { glimcommand::complain(line); }

    void listing(std::size_t folders, std::size_t entries) override {
        if (progress_.due())
            progress_.show("listing: " + counted(folders, "folder") + ", " + counted(entries, "entry", "entries"));
    }

private:
    ProgressLine progress_;
};

}  // namespace

WalkCounts walkFolders(const std::vector<std::string>& named, const WalkOptions& options,
                       const std::function<void(ListedFolder&)>& visit) {
    SystemFolders folders;
    return walkTree(named, options, folders, visit);
}

}  // namespace glimcommand
