// glim's sheet layout: what a sheet cell shows, how a long sheet is cut
// into pages and what their files are called.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheet_layout.h"

using namespace glimcommand;

namespace {

// The flags are ranked: a folder shows the drive tree even if it is also encrypted, and an
// encrypted picture shows its own stock image even if it was read. Whether it was read matters
// only when neither of the others is set.
TEST(SheetLayout, SheetCellsShowStockThumbnailsWhereThereIsNoPicture) {
    struct Case {
        bool folder, encrypted, read;
        Cell cell;
    } cases[] = {{true, false, false, Cell::DriveTree},   {true, true, true, Cell::DriveTree},
                 {false, true, true, Cell::Encrypted},    {false, true, false, Cell::Encrypted},
                 {false, false, true, Cell::Thumbnail},   {false, false, false, Cell::NoThumbnail}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(cellFor(c.folder, c.encrypted, c.read)), static_cast<int>(c.cell))
            << c.folder << c.encrypted << c.read;
}

TEST(SheetLayout, LongSheetsAreCutIntoPagesOfWholeRowsThatViewersOpen) {
    // The row of 3000 cells expects three full pages and a shorter or equal fourth, which holds
    // only while perPage lies between 750 and 999.
    const int perPage = kMostColumns * kMostRowsPerPage;
    struct Case {
        int cells;
        std::vector<int> pageCells;
    } cases[] = {{0, {0}},
                 {1, {1}},
                 {perPage, {perPage}},
                 {perPage + 1, {perPage, 1}},
                 {3000, {perPage, perPage, perPage, 3000 - 3 * perPage}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        const std::vector<SheetPage> pages = sheetPages(c.cells);
        // A sheet without cells still gets one page, with zero cells on it.
        ASSERT_EQ(pages.size(), c.pageCells.size());
        const SheetGeometry whole = sheetGeometry(c.cells);
        int first = 0;
        for (std::size_t n = 0; n < pages.size(); ++n) {
            EXPECT_EQ(pages[n].firstCell, first);
            EXPECT_EQ(pages[n].cells, c.pageCells[n]);
            // Columns and width come from the whole sheet, not from the page. With perPage + 1
            // cells the last page holds a single cell and is still as wide as the first.
            EXPECT_EQ(pages[n].geometry.columns, whole.columns);
            EXPECT_EQ(pages[n].geometry.width, whole.width);
            EXPECT_LE(pages[n].geometry.height, kMostSheetHeight);
            // Every cell of the page lies on it.
            const int rows = (std::max(pages[n].cells, 1) + whole.columns - 1) / whole.columns;
            // The division rounds up, and an empty page counts as one cell, so pages of zero cells
            // and of one cell both have one row.
            EXPECT_EQ(pages[n].geometry.rows, rows);
            EXPECT_EQ(pages[n].geometry.height, 2 * kSheetMargin + rows * kCellHeight);
            first += pages[n].cells;
        }
        // Each page starts where the one before ended, so this sum shows that no cell is lost or
        // put on two pages.
        EXPECT_EQ(first, c.cells);
    }
    // A full page is one row short of passing the limit.
    EXPECT_GT(2 * kSheetMargin + (kMostRowsPerPage + 1) * kCellHeight, kMostSheetHeight);
}

// A single page keeps the path as given; with more pages even the first gets a number, without
// padding. The number goes before the last dot of the file name, so a.b.png becomes a.b-3.png,
// while the dot in my.photos is passed over and the number ends the path.
TEST(SheetLayout, PagesOfASheetAreNumberedBeforeTheExtension) {
    struct Case {
        const char* path;
        int page, pages;
        const char* file;
    } cases[] = {{"C:\\out\\sheet.png", 1, 1, "C:\\out\\sheet.png"},
                 {"C:\\out\\sheet.png", 1, 2, "C:\\out\\sheet-1.png"},
                 {"C:\\out\\sheet.png", 12, 12, "C:\\out\\sheet-12.png"},
                 {"C:\\my.photos\\sheet", 2, 3, "C:\\my.photos\\sheet-2"},
                 {"a.b.png", 3, 3, "a.b-3.png"}};
    for (const Case& c : cases) EXPECT_EQ(pagePath(c.path, c.page, c.pages), c.file) << c.path << " " << c.page;
}

}  // namespace
