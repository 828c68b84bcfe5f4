#include "folder.h"

#include <optional>

#include "folders.h"
#include "rules.h"
#include "wide.h"

namespace glimview {

namespace {

Entry entryFor(const hosts::Entry& found) {
    Entry entry;
    entry.name = found.name;
    entry.isFolder = found.folder();
    entry.encrypted = found.encrypted();
    entry.size = found.size;
    entry.written = found.written;
    entry.state = ThumbnailState::Folder;
    return entry;
}

Entry entryFor(const hosts::Picture& picture) {
    Entry entry = entryFor(picture.entry);
    entry.thumbnailPath = picture.thumbnail;
    entry.thumbnailFileExists = picture.listedThumbnail.has_value();
    if (entry.encrypted) {
        entry.state = ThumbnailState::Encrypted;
        return entry;
    }
    // A thumbnail path the library may not write (a picture named NAME.GLM,
    // one too long), or one another picture has (a camera raw file beside
    // its JPEG, whose file the JPEG's thumbnail is): the thumbnail is made,
    // and kept in memory.
    entry.memoryOnly = !picture.problem.empty() || !picture.pairedWith.empty();
    if (picture.undecodableKind) {
        entry.state = ThumbnailState::Undecodable;
        entry.problem = std::string("no decoder for ") + picture.undecodableKind + " pictures here";
    } else {
        entry.state = ThumbnailState::Pending;
    }
    return entry;
}

// A thumbnail file of the picture's date is read as it is, even for a
// picture that no decoder here reads: it was made where one did.
bool mayReadFile(const Entry& entry) { return entry.state != ThumbnailState::Encrypted && !entry.memoryOnly; }

bool upToDate(const Entry& entry, std::uint64_t thumbnailWritten) {
    return !imaging::thumbnailWanted(false, true, thumbnailWritten, entry.written);
}

}  // namespace

Listing listFolder(const std::string& folder, const imaging::Formats& formats) {
    Listing listing;
    const hosts::Result<std::vector<hosts::Entry>> listed = hosts::listFolder(folder);
    listing.problem = listed.reason();
    listing.readable = static_cast<bool>(listed);
    if (!listing.readable) return listing;
    const std::vector<hosts::Entry>& found = listed.value();
    for (const hosts::Entry& e : found)
        if (e.folder()) listing.entries.push_back(entryFor(e));
    // The thumbnail files and their dates come from the same listing: no
    // file is looked at twice, however large the folder.
    for (const hosts::Picture& picture : hosts::picturesOf(found, formats)) {
        Entry entry = entryFor(picture);
        const std::optional<hosts::Entry>& thumbnail = picture.listedThumbnail;
        if (mayReadFile(entry) && thumbnail && !thumbnail->folder() && upToDate(entry, thumbnail->written))
            entry.state = ThumbnailState::OnFile;
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

bool describeEntry(const std::string& folder, const std::string& name, const imaging::Formats& formats, Entry& entry) {
    hosts::Entry found;
    if (!hosts::findEntry(folder, name, found)) return false;
    if (found.folder()) {
        entry = entryFor(found);
        return true;
    }
    const std::vector<hosts::Picture> pictures = hosts::picturesOf({found}, formats);
    if (pictures.empty()) return false;
    entry = entryFor(pictures.front());
    WIN32_FILE_ATTRIBUTE_DATA thumbnail;
    if (!mayReadFile(entry)) return true;
    entry.thumbnailFileExists = GetFileAttributesExA(entry.thumbnailPath.c_str(), GetFileExInfoStandard, &thumbnail);
    if (entry.thumbnailFileExists && !(thumbnail.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        upToDate(entry, hosts::ticks(thumbnail.ftLastWriteTime)))
        entry.state = ThumbnailState::OnFile;
    return true;
}

}  // namespace glimview
