/*
 * Works out a contact sheet without drawing it: which picture a cell gets, how the cells split
 * into pages of whole rows, and what each page's file is called.
 */
#include "sheet_layout.h"

namespace glimcommand {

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
        // 1000 cells give a page of 888 (111 rows of 8) and one of 112, with 14 rows and a height
        // of 2032; columns and width stay those of the whole sheet.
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
    // A dot before the last separator belongs to a folder, as in a.b\sheet, so the number goes at
    // the end.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(page) + path.substr(dot);
}

}  // namespace glimcommand
