/*
 * Sorts files by extension, vets thumbnail paths, and picks when to make a thumbnail and which
 * cell to show. Names are upper-cased before they are compared, so the extension tables must stay
 * in capitals.
 */
#include "rules.h"

#include <algorithm>
#include <cctype>

namespace imaging {

namespace {

// Only a to z change, whatever the locale; other bytes pass through.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string extensionOf(const std::string& name) {
    std::size_t separator = name.find_last_of("\\/:");
    std::size_t dot = name.find_last_of('.');
    // A dot before the last separator belongs to a folder: "C:\a.b\c" has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string();
    return upper(name.substr(dot));
}

}  // namespace

bool isPictureName(const std::string& name) {
    static const char* const extensions[] = {".JPG", ".JPEG", ".JPE", ".JFIF", ".PNG", ".GIF", ".BMP",
                                             ".DIB", ".TIF",  ".TIFF", ".ICO",  ".WEBP"};
    const std::string extension = extensionOf(name);
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [&](const char* known) { return extension == known; });
}

bool isThumbnailName(const std::string& name) { return extensionOf(name) == ".GLM"; }

std::string thumbnailPathProblem(const std::string& picture, const std::string& thumbnail) {
    if (thumbnail.empty()) return "its path is too long for a thumbnail path";
    if (!isThumbnailName(thumbnail)) return "its thumbnail path " + thumbnail + " is no .GLM file";
    if (upper(thumbnail) == upper(picture)) return "its thumbnail path is the picture itself";
    return std::string();
}

bool thumbnailWanted(bool force, bool thumbnailExists, std::uint64_t thumbnailWritten, std::uint64_t pictureWritten) {
    // Equal times count as current; only a thumbnail older than its picture is made again.
    return force || !thumbnailExists || thumbnailWritten < pictureWritten;
}

Cell cellFor(bool isFolder, bool encrypted, bool thumbnailRead) {
    // The order decides: an encrypted folder is still DriveTree, and thumbnailRead matters only
    // for a file that is not encrypted.
    if (isFolder) return Cell::DriveTree;
    if (encrypted) return Cell::Encrypted;
    return thumbnailRead ? Cell::Thumbnail : Cell::NoThumbnail;
}

}  // namespace imaging
