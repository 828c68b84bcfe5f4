#include "rules.h"

#include <cstdio>
#include <cstring>

#include "formats.h"

namespace imaging {

bool isThumbnailName(const std::string& name) { return extensionOf(name) == ".GLM"; }

std::string thumbnailPathProblem(const std::string& picture, const std::string& thumbnail) {
    if (thumbnail.empty()) return "its path is too long for a thumbnail path";
    if (!isThumbnailName(thumbnail)) return "its thumbnail path " + thumbnail + " is no .GLM file";
    if (upperCasedAscii(thumbnail) == upperCasedAscii(picture)) return "its thumbnail path is the picture itself";
    return std::string();
}

std::string thumbnailComments(const std::string& name, int width, int height) {
    char dimensions[48];
    std::snprintf(dimensions, sizeof dimensions, ", %d x %d", width, height);
    return name + dimensions;
}

bool dimensionsInComments(const char* comments, std::size_t size, int& width, int& height) {
    const std::string text(comments, strnlen(comments, size));
    const std::size_t comma = text.rfind(", ");
    if (comma == std::string::npos) return false;
    int w = 0, h = 0;
    char rest = 0;
    if (std::sscanf(text.c_str() + comma, ", %d x %d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

bool thumbnailWanted(bool force, bool thumbnailExists, std::uint64_t thumbnailWritten, std::uint64_t pictureWritten) {
    return force || !thumbnailExists || thumbnailWritten != pictureWritten;
}

Cell cellFor(bool isFolder, bool encrypted, bool thumbnailRead) {
    if (isFolder) return Cell::DriveTree;
    if (encrypted) return Cell::Encrypted;
    return thumbnailRead ? Cell::Thumbnail : Cell::NoThumbnail;
}

std::vector<SheetPage> sheetPages(int cells) {
    const SheetGeometry whole = sheetGeometry(cells);
    const int perPage = whole.columns * kMostRowsPerPage;
    std::vector<SheetPage> pages;
    int first = 0;
    do {
        const int count = cells - first < perPage ? cells - first : perPage;
        SheetGeometry geometry = whole;
        geometry.rows = count > 0 ? (count + whole.columns - 1) / whole.columns : 1;
        geometry.height = 2 * kSheetMargin + geometry.rows * kCellHeight;
        pages.push_back({first, count, geometry});
        first += count;
    } while (first < cells);
    return pages;
}

std::string pagePath(const std::string& path, int page, int pages) {
    if (pages <= 1) return path;
    const std::size_t separator = path.find_last_of("\\/:");
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(page) + path.substr(dot);
}

}  // namespace imaging
