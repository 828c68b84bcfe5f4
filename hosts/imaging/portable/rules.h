// The hosts' decisions that need no system call: when a thumbnail path may
// be written, what its comments say, what a sheet cell shows, where the cells of a contact sheet
// and of the stock picture lie and how a long sheet is cut into pages.
#ifndef GLIM_HOSTS_RULES_H
#define GLIM_HOSTS_RULES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// A thumbnail file's name: extension .GLM, any case.
bool isThumbnailName(const std::string& name);

// Why the library's thumbnail path for a picture must not be written, or
// the empty string when it may: it must be a .GLM path and not the picture.
std::string thumbnailPathProblem(const std::string& picture, const std::string& thumbnail);

// The picture's thumbnail is to be (re)made: forced, missing, or dated
// otherwise than its picture.  A thumbnail takes its picture's last-write
// time when it is made, so any change of the picture shows, even one to an
// older copy.
bool thumbnailWanted(bool force, bool thumbnailExists, std::uint64_t thumbnailWritten, std::uint64_t pictureWritten);

// A thumbnail record's comments as the hosts write them: the picture's name
// and its size, "NAME, WIDTH x HEIGHT".
std::string thumbnailComments(const std::string& name, int width, int height);

// The picture's size read back from such comments, which fill a field of
// size bytes, ended by a NUL only when shorter; false, with width and
// height left alone, when the comments carry none.
bool dimensionsInComments(const char* comments, std::size_t size, int& width, int& height);

// What a sheet cell shows: the entry's own thumbnail, or a stock one.
enum class Cell { Thumbnail, NoThumbnail, Encrypted, DriveTree };

Cell cellFor(bool isFolder, bool encrypted, bool thumbnailRead);

// The contact sheet: cells in rows, each a framed thumbnail with its name
// below.  The frame reaches 8 pixels out of the image, the name sits under it.
constexpr int kCellWidth = 128;
constexpr int kCellHeight = 144;
constexpr int kSheetMargin = 8;
constexpr int kMostColumns = 8;
constexpr int kImageInCellX = 16;
constexpr int kImageInCellY = 16;
constexpr int kNameInCellY = kImageInCellY + 96 + 12;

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

struct CellOrigin {
    int x, y;   // the cell's top-left corner
};

inline CellOrigin cellOrigin(int index, int columns) {
    return {kSheetMargin + (index % columns) * kCellWidth, kSheetMargin + (index / columns) * kCellHeight};
}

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

}  // namespace imaging

#endif
