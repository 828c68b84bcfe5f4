// glim upgrade: the old version's thumbnail files of folders rewritten in
// the current version through the library.
#include <cstdio>
#include <string>

#include "commands.h"
#include "library.h"
#include "folders.h"
#include "rules.h"
#include "session.h"
#include "status.h"
#include "wording.h"
#include "errors.h"

namespace glimcommand {

namespace {

// Writes the converted record beside the old file first and moves it over
// only once it is whole, so a failed write loses nothing; the old file's
// date stays, so a thumbnail older than its picture still counts as stale.
hosts::Result<void> rewriteInCurrentVersion(const std::string& path, THUMBNAIL& record, const FILETIME& written) {
    std::string fresh;
    for (unsigned n = GetCurrentProcessId();; ++n) {
        fresh = path.substr(0, path.size() - 4) + ".upgrade-" + std::to_string(n) + ".GLM";
        if (GetFileAttributesA(fresh.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    }
    SetLastError(ERROR_SUCCESS);
    if (!GLIMWriteThumbnail(&record, fresh.c_str())) {
        const DWORD error = GetLastError();
        DeleteFileA(fresh.c_str());
        return hosts::Failure{error == ERROR_SUCCESS ? "the library gives no reason"
                                                     : hosts::errorText(HRESULT_FROM_WIN32(error))};
    }
    if (!MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        DeleteFileA(fresh.c_str());
        return hosts::Failure{hosts::errorText(HRESULT_FROM_WIN32(error))};
    }
    // Where the date cannot be kept, the thumbnail only looks stale to
    // glim make, which makes it again.
    hosts::setWriteTime(path, written);
    return {};
}

}  // namespace

int commandUpgrade(const Arguments& args) {
    if (args.empty()) {
        complain("upgrade: name at least one folder");
        return kFailed;
    }
    for (const std::string& word : args)
        if (word.rfind("-", 0) == 0) {
            complain("upgrade: unknown option " + word + "; see glim upgrade --help");
            return kFailed;
        }
    hosts::Library library(0);
    int status = kAllDone;
    std::size_t upgraded = 0, current = 0, skipped = 0, foldersListed = 0;
    for (const std::string& folder : args) {
        const hosts::Result<std::vector<hosts::Entry>> listed = hosts::listFolder(folder);
        if (!listed) {
            complain(folder + ": " + listed.reason());
            status = kSomethingSkipped;
            continue;
        }
        ++foldersListed;
        for (const hosts::Entry& e : listed.value()) {
            if (e.folder() || !imaging::isThumbnailName(e.name)) continue;
            THUMBNAIL record;
            if (!GLIMReadThumbnail(&record, e.path.c_str())) {
                complain(e.path + ": not a thumbnail file; left alone");
                ++skipped;
                continue;
            }
            if (record.version != GLIM_OLDVERSION) {
                ++current;
                continue;
            }
            FILETIME written;
            written.dwLowDateTime = static_cast<DWORD>(e.written);
            written.dwHighDateTime = static_cast<DWORD>(e.written >> 32);
            const hosts::Result<void> rewritten = rewriteInCurrentVersion(e.path, record, written);
            if (!rewritten) {
                complain(e.path + ": cannot be rewritten (" + rewritten.reason() + "); left as it was");
                ++skipped;
                continue;
            }
            ++upgraded;
        }
    }
    if (foldersListed == 0) return kFailed;
    // Thumbnail files and not one that is current now: the reasons are named above.
    if (upgraded + current == 0 && skipped > 0) return kFailed;
    std::printf("upgraded %s, %s already current, %s skipped\n", counted(upgraded, "thumbnail file").c_str(),
                grouped(current).c_str(), grouped(skipped).c_str());
    if (skipped) status = worse(status, kSomethingSkipped);
    return status;
}

}  // namespace glimcommand
