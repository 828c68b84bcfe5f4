// The thumbnail grid's arithmetic: where cells lie, which one a point hits,
// how the selection moves and scrolls into view, and in which order the
// missing thumbnails are made.  No Windows call, so it is tested natively.
#ifndef GLIMVIEW_GRID_LAYOUT_H
#define GLIMVIEW_GRID_LAYOUT_H

#include <cstddef>
#include <vector>

#include "imaging.h"
#include "sheet_cell.h"

namespace glimview {

// One cell: a framed 96 x 96 thumbnail with its name below, laid out as
// the cells of the contact sheet.  The frame reaches 8 pixels out of the
// image (113 pixels across, both lines drawn).
using glimcommand::kCellHeight;
using glimcommand::kCellWidth;
using glimcommand::kImageInCellX;
using glimcommand::kImageInCellY;
using glimcommand::kNameInCellY;
constexpr int kGridMargin = glimcommand::kSheetMargin;
constexpr int kImageSide = imaging::kSide;
constexpr int kFrameOut = 8;
constexpr int kNameHeight = 16;

struct Rect {
    int left, top, right, bottom;   // right and bottom exclusive
    bool intersects(const Rect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The cells of count entries in a view of the given client size, scrolled
// down by scroll pixels.
class GridLayout {
public:
    GridLayout(int count, int clientWidth, int clientHeight, int scroll = 0);

    int count() const { return count_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int scroll() const { return scroll_; }
    int clientHeight() const { return clientHeight_; }
    int contentHeight() const { return 2 * kGridMargin + rows_ * kCellHeight; }
    int largestScroll() const;
    // Whole rows that fit the view: what Page Up and Page Down move by.
    int rowsPerPage() const;

    // In client coordinates, with the scroll applied.
    Rect cellRect(int index) const;
    Rect imageRect(int index) const;
    Rect nameRect(int index) const;

    // The cell under a client point, or -1.
    int hitTest(int x, int y) const;

    // The first and one past the last index of the cells that meet the
    // band [top, bottom) of client rows; first == last when none does.
    struct Span {
        int first, last;
    };
    Span cellsMeeting(int top, int bottom) const;
    Span visibleCells() const { return cellsMeeting(0, clientHeight_); }

    // A scroll clamped to what the content allows.
    int clampScroll(int wanted) const;
    // The least change of scroll that shows the whole cell of index.
    int scrollToShow(int index) const;

private:
    int count_, clientWidth_, clientHeight_, columns_, rows_, scroll_;
};

enum class Move { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// Where the selection goes from current (-1 for none) among count cells.
int moveSelection(const GridLayout& layout, int current, Move move);

// The order in which the pending entries are to be made: the visible ones
// from the top, then the others by their distance from the visible span,
// those below first at equal distance.
std::vector<int> makingOrder(const std::vector<int>& pending, GridLayout::Span visible);

}  // namespace glimview

#endif
