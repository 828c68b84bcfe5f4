// What glim's pictures show where, decided without a system call: the
// cells of a contact sheet (sheet_cell.h) in rows, the pages a long sheet
// is cut into and their files, what each cell shows, and the stock picture.
#ifndef GLIM_SHEET_LAYOUT_H
#define GLIM_SHEET_LAYOUT_H

#include <string>
#include <vector>

#include "sheet_cell.h"

namespace glimcommand {

// What a sheet cell shows: the entry's own thumbnail, or a stock one.
enum class Cell { Thumbnail, NoThumbnail, Encrypted, DriveTree };

Cell cellFor(bool isFolder, bool encrypted, bool thumbnailRead);

// A sheet is at most kMostColumns cells wide.
constexpr int kMostColumns = 8;

struct SheetGeometry {
    int columns, rows, width, height;
};

inline SheetGeometry sheetGeometry(int cells) {
    int columns = cells < kMostColumns ? (cells > 0 ? cells : 1) : kMostColumns;
    int rows = cells > 0 ? (cells + columns - 1) / columns : 1;
    return {columns, rows, 2 * kSheetMargin + columns * kCellWidth, 2 * kSheetMargin + rows * kCellHeight};
}

// A sheet taller than common viewers open is cut into pages of whole rows,
// each at most kMostSheetHeight pixels high and as wide as the first.
constexpr int kMostSheetHeight = 16000;
constexpr int kMostRowsPerPage = (kMostSheetHeight - 2 * kSheetMargin) / kCellHeight;

struct SheetPage {
    int firstCell, cells;
    SheetGeometry geometry;
};

// The pages of a sheet of cells; one page, however empty, at least.
std::vector<SheetPage> sheetPages(int cells);

// The file of page (counted from 1) of a sheet saved as path: path itself
// when there is one page, NAME-page.EXT otherwise.
std::string pagePath(const std::string& path, int page, int pages);

// The stock picture: the five stock thumbnails framed side by side in type
// order, on a margin all round.  A framed thumbnail spans 113 pixels, from
// its frame 8 pixels before the image to 9 after it.
constexpr int kStockCount = 5;
constexpr int kStockMargin = 12;
constexpr int kFramedSide = 8 + 96 + 9;
constexpr int kStockPitch = kFramedSide + kStockMargin;
constexpr int kStockWidth = kStockMargin + kStockCount * kStockPitch;
constexpr int kStockHeight = kFramedSide + 2 * kStockMargin;

// The top-left corner of stock thumbnail type's image in the stock picture.
inline CellOrigin stockImageOrigin(int type) { return {kStockMargin + 8 + type * kStockPitch, kStockMargin + 8}; }

}  // namespace glimcommand

#endif
