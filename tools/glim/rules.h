// The tool's decisions that need no system call: which files are pictures,
// when a thumbnail path may be written, what a sheet cell shows.
#ifndef GLIM_TOOL_RULES_H
#define GLIM_TOOL_RULES_H

#include <cstdint>
#include <string>

namespace glimtool {

// Exit statuses, also explained by --help.
enum ExitStatus {
    kAllDone = 0,
    kSomethingSkipped = 1,   // a picture, thumbnail or file was left out; the rest was done
    kFailed = 2,             // bad command line, missing folder, unusable library or output
};

// A file name with an extension that the imaging component decodes:
// JPEG, PNG, GIF, BMP, TIFF, ICO.
bool isPictureName(const std::string& name);

// A thumbnail file's name: extension .GLM, any case.
bool isThumbnailName(const std::string& name);

// Why the library's thumbnail path for a picture must not be written, or
// the empty string when it may: it must be a .GLM path and not the picture.
std::string thumbnailPathProblem(const std::string& picture, const std::string& thumbnail);

// The picture's thumbnail is to be (re)made: forced, missing, or older.
bool thumbnailWanted(bool force, bool thumbnailExists, std::uint64_t thumbnailWritten, std::uint64_t pictureWritten);

enum class Cell { Thumbnail, NoThumbnail, Encrypted, DriveTree };

Cell cellFor(bool isFolder, bool encrypted, bool thumbnailRead);

// name shortened with "..." until fits(text) holds, or "..." alone.
template <typename Fits>
std::string shortened(const std::string& name, Fits fits) {
    if (fits(name)) return name;
    for (std::size_t keep = name.size(); keep-- > 0;) {
        std::string candidate = name.substr(0, keep) + "...";
        if (fits(candidate)) return candidate;
    }
    return "...";
}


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

struct CellOrigin {
    int x, y;   // the cell's top-left corner
};

inline CellOrigin cellOrigin(int index, int columns) {
    return {kSheetMargin + (index % columns) * kCellWidth, kSheetMargin + (index / columns) * kCellHeight};
}

}  // namespace glimtool

#endif
