// The browser's grid arithmetic, checked against cases worked out by hand.
#include <gtest/gtest.h>

#include "grid_layout.h"

using namespace glimview;

namespace {

TEST(GridLayout, ColumnsAreTheWholeCellsThatFitBetweenTheMargins) {
    struct Case {
        int width, columns;
    } cases[] = {
        {0, 1}, {100, 1}, {2 * kGridMargin + kCellWidth - 1, 1}, {2 * kGridMargin + 2 * kCellWidth - 1, 1},
        {2 * kGridMargin + 2 * kCellWidth, 2}, {1040, 8}, {1280, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(GridLayout(30, c.width, 500).columns(), c.columns) << "width " << c.width;
}

TEST(GridLayout, CellsRunLeftToRightThenDownAndMoveWithTheScroll) {
    GridLayout layout(10, 2 * kGridMargin + 3 * kCellWidth, 300, 20);
    ASSERT_EQ(layout.columns(), 3);
    EXPECT_EQ(layout.rows(), 4);
    const Rect fifth = layout.cellRect(4);
    EXPECT_EQ(fifth.left, kGridMargin + kCellWidth);
    EXPECT_EQ(fifth.top, kGridMargin + kCellHeight - 20);
    EXPECT_EQ(fifth.right - fifth.left, kCellWidth);
    EXPECT_EQ(fifth.bottom - fifth.top, kCellHeight);
    const Rect image = layout.imageRect(4);
    EXPECT_EQ(image.left, fifth.left + kImageInCellX);
    EXPECT_EQ(image.top, fifth.top + kImageInCellY);
    EXPECT_EQ(image.right - image.left, kImageSide);
    // The frame, 8 pixels out of the image, stays inside the cell, clear of the name.
    EXPECT_GE(image.left - kFrameOut, fifth.left);
    EXPECT_LE(image.right + kFrameOut + 1, fifth.right);
    EXPECT_LE(image.bottom + kFrameOut + 1, layout.nameRect(4).top);
    EXPECT_LE(layout.nameRect(4).bottom, fifth.bottom);
}

TEST(GridLayout, ScrollIsClampedToTheContent) {
    // 10 cells in 3 columns: 4 rows, 2 * 8 + 4 * 144 = 592 pixels of content.
    const int width = 2 * kGridMargin + 3 * kCellWidth;
    struct Case {
        int count, height, wanted, scroll;
    } cases[] = {
        {10, 300, -5, 0}, {10, 300, 100, 100}, {10, 300, 292, 292}, {10, 300, 5000, 292},
        {10, 592, 10, 0}, {10, 1000, 10, 0}, {0, 300, 10, 0},
    };
    for (const Case& c : cases) {
        GridLayout layout(c.count, width, c.height, c.wanted);
        EXPECT_EQ(layout.scroll(), c.scroll) << c.count << " cells, height " << c.height << ", wanted " << c.wanted;
    }
}

TEST(GridLayout, HitTestFindsTheCellUnderAPointAndNothingOutside) {
    GridLayout layout(5, 2 * kGridMargin + 3 * kCellWidth + 50, 200, 10);
    ASSERT_EQ(layout.scroll(), 10);
    struct Case {
        int x, y, index;
    } cases[] = {
        {kGridMargin, kGridMargin - 10, 0},
        {kGridMargin + kCellWidth - 1, kGridMargin - 10 + kCellHeight - 1, 0},
        {kGridMargin + kCellWidth, kGridMargin - 10, 1},
        {kGridMargin + 2 * kCellWidth + 5, 20, 2},
        {kGridMargin + 5, kGridMargin - 10 + kCellHeight, 3},
        {kGridMargin + kCellWidth + 5, kGridMargin - 10 + kCellHeight + 5, 4},
        {kGridMargin + 2 * kCellWidth + 5, kGridMargin - 10 + kCellHeight + 5, -1},   // past the last cell
        {kGridMargin + 3 * kCellWidth + 5, 20, -1},                                    // right of the columns
        {kGridMargin - 1, 20, -1},                                                     // in the left margin
        {20, kGridMargin - 11, -1},                                                    // in the top margin
        {20, kGridMargin - 10 + 2 * kCellHeight + 5, -1},                              // below the rows
    };
    for (const Case& c : cases) EXPECT_EQ(layout.hitTest(c.x, c.y), c.index) << c.x << ", " << c.y;
}

TEST(GridLayout, CellsMeetingABandAreTheWholeRowsItTouches) {
    // 3 columns, 20 cells, scrolled by one row and a half.
    const int scroll = kCellHeight + kCellHeight / 2;
    GridLayout layout(20, 2 * kGridMargin + 3 * kCellWidth, 400, scroll);
    struct Case {
        int top, bottom, first, last;
    } cases[] = {
        {0, 1, 3, 6},                                   // the middle of row 1
        {0, 400, 3, 15},                                // rows 1 to 4
        {kCellHeight / 2 + kGridMargin - 1, kCellHeight / 2 + kGridMargin, 3, 6},   // last line of row 1
        {kCellHeight / 2 + kGridMargin, kCellHeight / 2 + kGridMargin + 1, 6, 9},   // first line of row 2
        {10, 10, 0, 0},                                 // an empty band
    };
    for (const Case& c : cases) {
        const GridLayout::Span span = layout.cellsMeeting(c.top, c.bottom);
        EXPECT_EQ(span.first, c.first) << c.top << ".." << c.bottom;
        EXPECT_EQ(span.last, c.last) << c.top << ".." << c.bottom;
    }
    // The last row is short: the span stops at the last cell.
    GridLayout bottom(20, 2 * kGridMargin + 3 * kCellWidth, 400, 100000);
    EXPECT_EQ(bottom.visibleCells().last, 20);
    EXPECT_EQ(GridLayout(0, 500, 400).visibleCells().first, GridLayout(0, 500, 400).visibleCells().last);
    // The top margin alone meets no cell.
    EXPECT_EQ(GridLayout(20, 500, 400).cellsMeeting(0, kGridMargin).last, 0);
}

TEST(GridLayout, ScrollToShowMovesTheLeastAndNotAtAllForAVisibleCell) {
    const int width = 2 * kGridMargin + 2 * kCellWidth;   // 2 columns
    const int height = 2 * kCellHeight + 40;
    GridLayout layout(40, width, height, 3 * kCellHeight);
    // Row 3 starts at the top of the view: visible.
    EXPECT_EQ(layout.scrollToShow(6), layout.scroll());
    // Above: its top comes to the top, margin included.
    EXPECT_EQ(layout.scrollToShow(2), kCellHeight);
    // Below: its bottom comes to the bottom, with the margin under it.
    const int row6Bottom = kGridMargin + 7 * kCellHeight;
    EXPECT_EQ(layout.scrollToShow(12), row6Bottom + kGridMargin - height);
    // The first cell shows the margin above it too.
    EXPECT_EQ(layout.scrollToShow(0), 0);
    // The last one never scrolls past the content.
    EXPECT_EQ(layout.scrollToShow(39), layout.largestScroll());
    // A view lower than a cell shows the top of the cell.
    GridLayout low(40, width, 50, 0);
    EXPECT_EQ(low.scrollToShow(4), 2 * kCellHeight);
}

TEST(GridLayout, SelectionMovesAsInAFileManager) {
    // 11 cells in 4 columns (the last row holds 8, 9, 10), 2 rows per page.
    GridLayout layout(11, 2 * kGridMargin + 4 * kCellWidth, 2 * kCellHeight + 20);
    ASSERT_EQ(layout.rowsPerPage(), 2);
    struct Case {
        int from;
        Move move;
        int to;
    } cases[] = {
        {-1, Move::Right, 0}, {-1, Move::End, 10}, {-1, Move::Down, 0},
        {0, Move::Left, 0}, {0, Move::Up, 0}, {0, Move::Right, 1}, {3, Move::Right, 4}, {4, Move::Left, 3},
        {10, Move::Right, 10}, {1, Move::Down, 5}, {5, Move::Up, 1},
        {7, Move::Down, 10},    // above the short last row: its last cell
        {10, Move::Down, 10}, {9, Move::Up, 5},
        {1, Move::PageDown, 9}, {2, Move::PageDown, 10}, {9, Move::PageUp, 1}, {6, Move::PageUp, 2},
        {5, Move::PageUp, 1}, {6, Move::Home, 0}, {6, Move::End, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveSelection(layout, c.from, c.move), c.to) << "from " << c.from << " move " << static_cast<int>(c.move);
    EXPECT_EQ(moveSelection(GridLayout(0, 500, 300), -1, Move::Down), -1);
}

TEST(GridLayout, MakingOrderTakesTheVisibleCellsFirstThenTheNearest) {
    const std::vector<int> pending = {0, 1, 2, 5, 6, 7, 8, 9, 12, 20};
    // Visible 5 to 8; then 9 at distance 1, 2 at 3, 12 and 1 at 4 (below first), 0 at 5, 20 at 12.
    EXPECT_EQ(makingOrder(pending, {5, 9}), (std::vector<int>{5, 6, 7, 8, 9, 2, 12, 1, 0, 20}));
    EXPECT_TRUE(makingOrder({}, {0, 10}).empty());
    // Nothing visible (an empty span at 0): from the top down.
    EXPECT_EQ(makingOrder({3, 1, 2}, {0, 0}), (std::vector<int>{1, 2, 3}));
}

}  // namespace
