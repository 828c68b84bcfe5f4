#include "folder.h"

#include <optional>
#include <set>

#include "folders.h"
#include "paths.h"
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
    entry.pairedWith = picture.pairedWith;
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

bool describeEntry(const std::string& folder, const std::string& name, const imaging::Formats& formats,
                   const std::vector<Entry>& listed, Entry& entry) {
    hosts::Entry found;
    if (!hosts::findEntry(folder, name, found)) return false;
    if (found.folder()) {
        entry = entryFor(found);
        return true;
    }
    const std::vector<hosts::Picture> alone = hosts::picturesOf({found}, formats);
    if (alone.empty()) return false;
    // The listed pictures that share its thumbnail file decide, by the
    // listing's rule, whether it may have the file, is paired with a JPEG
    // or is refused it.  The one that has the file keeps it while the
    // folder is shown, unless it is a camera raw file that the new JPEG
    // beside it takes it from: what the file holds was then made from the
    // raw file, and the JPEG makes it again whatever its date says.
    std::vector<hosts::Entry> sharing;
    std::set<std::string> owners;
    for (const Entry& e : listed) {
        // Only the entry of this very name is the same file: on a file
        // system that keeps case, IMG.jpg and img.jpg are two pictures.
        if (e.isFolder || e.name == found.name || !hosts::sameFile(e.thumbnailPath, alone.front().thumbnail))
            continue;
        hosts::Entry other;
        other.name = e.name;
        other.path = hosts::joinPath(folder, e.name);
        other.attributes = e.encrypted ? FILE_ATTRIBUTE_ENCRYPTED : FILE_ATTRIBUTE_NORMAL;
        other.written = e.written;
        other.size = e.size;
        if (!e.memoryOnly) owners.insert(e.name);
        sharing.insert(e.memoryOnly ? sharing.end() : sharing.begin(), other);
    }
    entry = entryFor(alone.front());
    bool takenFromRaw = false;
    if (!sharing.empty()) {
        sharing.push_back(found);
        bool owned = false;
        for (const hosts::Picture& picture : hosts::picturesOf(sharing, formats)) {
            if (picture.entry.name == found.name)
                entry = entryFor(picture);
            else if (owners.count(picture.entry.name) && picture.pairedWith == found.name)
                takenFromRaw = true;
            else if (owners.count(picture.entry.name))
                owned = true;
        }
        entry.memoryOnly = entry.memoryOnly || owned;
    }
    WIN32_FILE_ATTRIBUTE_DATA thumbnail;
    if (!mayReadFile(entry)) return true;
    entry.thumbnailFileExists = GetFileAttributesExA(entry.thumbnailPath.c_str(), GetFileExInfoStandard, &thumbnail);
    if (!takenFromRaw && entry.thumbnailFileExists && !(thumbnail.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        upToDate(entry, hosts::ticks(thumbnail.ftLastWriteTime)))
        entry.state = ThumbnailState::OnFile;
    return true;
}

}  // namespace glimview
