// One cell of glim's contact sheet: a framed thumbnail with its name below.
// The browser's grid lays out its cells the same way.
#ifndef GLIM_SHEET_CELL_H
#define GLIM_SHEET_CELL_H

namespace glimcommand {

// The frame reaches 8 pixels out of the image, the name sits under it.
constexpr int kCellWidth = 128;
constexpr int kCellHeight = 144;
constexpr int kImageInCellX = 16;
constexpr int kImageInCellY = 16;
constexpr int kNameInCellY = kImageInCellY + 96 + 12;
// Around the cells, on every side.
constexpr int kSheetMargin = 8;

struct CellOrigin {
    int x, y;   // the cell's top-left corner
};

inline CellOrigin cellOrigin(int index, int columns) {
    return {kSheetMargin + (index % columns) * kCellWidth, kSheetMargin + (index / columns) * kCellHeight};
}

}  // namespace glimcommand

#endif
