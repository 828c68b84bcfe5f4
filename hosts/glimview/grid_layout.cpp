/*
 * Turns a count of cells, a client size and a scroll into rectangles, hit tests and index ranges,
 * and picks the next selection and the order of making thumbnails. A GridLayout is worked out once
 * in its constructor and has no setters, so a resize, scroll or new count needs a new one. Cells
 * are numbered row by row; client coordinates become content coordinates by adding the scroll and
 * taking off the margin.
 */
#include "grid_layout.h"

#include <algorithm>

namespace glimview {

// Each initializer uses members declared before it, so the declaration order matters. At least one
// column keeps the divisions by columns_ valid in a narrow view. Rows round up: 7 cells in 3
// columns give (7 + 2) / 3 = 3.
GridLayout::GridLayout(int count, int clientWidth, int clientHeight, int scroll)
    : count_(std::max(0, count)),
      clientWidth_(std::max(0, clientWidth)),
      clientHeight_(std::max(0, clientHeight)),
      columns_(std::max(1, (clientWidth_ - 2 * kGridMargin) / kCellWidth)),
      rows_((count_ + columns_ - 1) / columns_),
      scroll_(0) {
    // Clamping needs the row count and client height, so it comes last.
    scroll_ = clampScroll(scroll);
}

int GridLayout::largestScroll() const { return std::max(0, contentHeight() - clientHeight_); }

int GridLayout::rowsPerPage() const { return std::max(1, clientHeight_ / kCellHeight); }

int GridLayout::clampScroll(int wanted) const { return std::min(std::max(0, wanted), largestScroll()); }

Rect GridLayout::cellRect(int index) const {
    const int left = kGridMargin + (index % columns_) * kCellWidth;
    const int top = kGridMargin + (index / columns_) * kCellHeight - scroll_;
    return {left, top, left + kCellWidth, top + kCellHeight};
}

Rect GridLayout::imageRect(int index) const {
    const Rect cell = cellRect(index);
    return {cell.left + kImageInCellX, cell.top + kImageInCellY, cell.left + kImageInCellX + kImageSide,
            cell.top + kImageInCellY + kImageSide};
}

Rect GridLayout::nameRect(int index) const {
    const Rect cell = cellRect(index);
    return {cell.left + 2, cell.top + kNameInCellY, cell.right - 2, cell.top + kNameInCellY + kNameHeight};
}

int GridLayout::hitTest(int x, int y) const {
    const int gridX = x - kGridMargin, gridY = y + scroll_ - kGridMargin;
    // Division truncates toward zero, so without this test a point in the margin would hit the
    // first column or row.
    if (gridX < 0 || gridY < 0) return -1;
    const int column = gridX / kCellWidth, row = gridY / kCellHeight;
    if (column >= columns_) return -1;
    const int index = row * columns_ + column;
    return index < count_ ? index : -1;
}

GridLayout::Span GridLayout::cellsMeeting(int top, int bottom) const {
    if (count_ == 0 || bottom <= top) return {0, 0};
    // Rows are counted on the content, where the first row starts at the margin.
    const int contentTop = top + scroll_ - kGridMargin, contentBottom = bottom + scroll_ - kGridMargin;
    if (contentBottom <= 0) return {0, 0};
    const int firstRow = std::max(0, contentTop) / kCellHeight;
    // The band's end is exclusive: one ending just where a row starts leaves that row out.
    const int lastRow = (contentBottom - 1) / kCellHeight;   // inclusive
    const int first = std::min(count_, firstRow * columns_);
    const int last = std::min(count_, (lastRow + 1) * columns_);
    return {first, std::max(first, last)};
}

int GridLayout::scrollToShow(int index) const {
    if (index < 0 || index >= count_) return scroll_;
    const int top = kGridMargin + (index / columns_) * kCellHeight;
    const int bottom = top + kCellHeight;
    // A view lower than one cell shows its top.
    if (top < scroll_ || bottom - top > clientHeight_) return clampScroll(top - kGridMargin);
    // With the margin added, showing the last row gives exactly largestScroll().
    if (bottom > scroll_ + clientHeight_) return clampScroll(bottom + kGridMargin - clientHeight_);
    return scroll_;
}

int moveSelection(const GridLayout& layout, int current, Move move) {
    const int count = layout.count();
    if (count == 0) return -1;
    // With no valid selection the key only picks a starting cell, without moving on from it.
    if (current < 0 || current >= count) return move == Move::End ? count - 1 : 0;
    const int columns = layout.columns();
    const int page = layout.rowsPerPage() * columns;
    int target = current;
    switch (move) {
    case Move::Left: target = current - 1; break;
    case Move::Right: target = current + 1; break;
    case Move::Up: target = current - columns; break;
    case Move::Down:
        target = current + columns;
        // Down from a row above a shorter last row lands on its last cell.
        if (target >= count && current / columns < layout.rows() - 1) target = count - 1;
        break;
    // Stops in the first row of the same column: with 4 columns and a page of 8, cell 6 goes to
    // max(2, -2) = 2.
    case Move::PageUp: target = std::max(current % columns, current - page); break;
    case Move::PageDown:
        target = current + page;
        if (target >= count) target = count - 1;
        break;
    case Move::Home: target = 0; break;
    case Move::End: target = count - 1; break;
    }
    // A step off either end, such as Up from the first row, leaves the selection where it is.
    return target >= 0 && target < count ? target : current;
}

std::vector<int> makingOrder(const std::vector<int>& pending, GridLayout::Span visible) {
    auto distance = [&](int index) {
        if (index >= visible.first && index < visible.last) return 0;
        // For the span [4, 8), cells 3 and 8 are both at distance 1, and 8 is made first.
        return index < visible.first ? visible.first - index : index - visible.last + 1;
    };
    std::vector<int> order(pending);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int da = distance(a), db = distance(b);
        if (da != db) return da < db;
        if (da == 0) return a < b;
        return a > b;   // at equal distance the one below comes first
    });
    return order;
}

}  // namespace glimview
