// The hosts' rules: when a thumbnail may be written, what its comments say,
// what a sheet cell shows, how a long sheet is cut
// into pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rules.h"

using namespace imaging;

namespace {

TEST(Rules, ThumbnailPathMustBeAGlmFileOtherThanThePicture) {
    struct Case {
        const char* picture;
        const char* thumbnail;
        bool allowed;
    } cases[] = {{"C:\\P\\SUN.JPG", "C:\\P\\SUN.GLM", true},
                 {"C:\\P\\SUN.GLM", "C:\\P\\SUN.GLM", false},
                 {"C:\\P\\sun.glm", "C:\\P\\sun.GLM", false},
                 {"C:\\P\\SUN.JPG", "", false},
                 {"C:\\P\\SUN.JPG", "C:\\P\\SUN.JPG", false}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailPathProblem(c.picture, c.thumbnail).empty(), c.allowed) << c.picture << " -> " << c.thumbnail;
}

// A thumbnail carries its picture's date: any other date, earlier or later,
// means the picture was changed or replaced since.
TEST(Rules, ThumbnailCommentsCarryThePicturesSize) {
    const std::string written = thumbnailComments("été, à la plage.jpg", 4000, 3000);
    EXPECT_EQ(written, "été, à la plage.jpg, 4000 x 3000");
    int width = 0, height = 0;
    ASSERT_TRUE(dimensionsInComments(written.c_str(), written.size() + 1, width, height));
    EXPECT_EQ(width, 4000);
    EXPECT_EQ(height, 3000);

    const char* without[] = {"", "SUN.JPG", "SUN.JPG, 40 x", "SUN.JPG, 0 x 30", "SUN.JPG, 40 x 30 more", "SUN, big"};
    for (const char* text : without) {
        width = height = 7;
        EXPECT_FALSE(dimensionsInComments(text, 129, width, height)) << text;
        EXPECT_EQ(width, 7) << text;
    }
    // A text that fills the field without its terminator is read only that far.
    char full[8] = {'A', ',', ' ', '1', ' ', 'x', ' ', '2'};
    EXPECT_TRUE(dimensionsInComments(full, sizeof full, width, height));
    EXPECT_EQ(height, 2);
}

TEST(Rules, ThumbnailIsMadeWhenForcedMissingOrDatedOtherwiseThanItsPicture) {
    struct Case {
        bool force, exists;
        std::uint64_t thumbnail, picture;
        bool wanted;
    } cases[] = {{false, false, 0, 5, true}, {false, true, 4, 5, true}, {false, true, 5, 5, false},
                 {false, true, 6, 5, true},  {true, true, 5, 5, true},  {false, true, ~0ull, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailWanted(c.force, c.exists, c.thumbnail, c.picture), c.wanted)
            << c.force << c.exists << " " << c.thumbnail << " " << c.picture;
}

TEST(Rules, SheetCellsShowStockThumbnailsWhereThereIsNoPicture) {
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

TEST(Rules, LongSheetsAreCutIntoPagesOfWholeRowsThatViewersOpen) {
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
        ASSERT_EQ(pages.size(), c.pageCells.size());
        const SheetGeometry whole = sheetGeometry(c.cells);
        int first = 0;
        for (std::size_t n = 0; n < pages.size(); ++n) {
            EXPECT_EQ(pages[n].firstCell, first);
            EXPECT_EQ(pages[n].cells, c.pageCells[n]);
            EXPECT_EQ(pages[n].geometry.columns, whole.columns);
            EXPECT_EQ(pages[n].geometry.width, whole.width);
            EXPECT_LE(pages[n].geometry.height, kMostSheetHeight);
            // Every cell of the page lies on it.
            const int rows = (std::max(pages[n].cells, 1) + whole.columns - 1) / whole.columns;
            EXPECT_EQ(pages[n].geometry.rows, rows);
            EXPECT_EQ(pages[n].geometry.height, 2 * kSheetMargin + rows * kCellHeight);
            first += pages[n].cells;
        }
        EXPECT_EQ(first, c.cells);
    }
    // A full page is one row short of passing the limit.
    EXPECT_GT(2 * kSheetMargin + (kMostRowsPerPage + 1) * kCellHeight, kMostSheetHeight);
}

TEST(Rules, PagesOfASheetAreNumberedBeforeTheExtension) {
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
