// glim sheet: the contact sheet of a folder, each cell the entry's own
// thumbnail or stock picture, in name order, cut into pages when it is big.
#include "glim_command.h"

#include <cstdio>
#include <string>

using namespace glimcommand;
using namespace imaging;

namespace {

using GlimSheet = GlimCommand;

TEST_F(GlimSheet, SheetShowsThumbnailsAndStockCellsInNameOrderFoldersFirst) {
    ASSERT_TRUE(CreateDirectoryA(in("album").c_str(), nullptr));
    solidPicture("b-red.bmp", 200, 100, 224);
    writeText(in("a-broken.jpg"), "not a picture");
    solidPicture("c-blue.png", 100, 100, 3);
    writeText(in("notes.txt"), "not shown");
    EXPECT_EQ(runGlim("make " + folder_).status, 1u);
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    ASSERT_EQ(run.status, 0u) << run.output;
    Picture sheet = decodePicture(output());
    const SheetGeometry geometry = sheetGeometry(4);
    ASSERT_EQ(sheet.width, geometry.width);
    ASSERT_EQ(sheet.height, geometry.height);
    expectCellImage(sheet, 0, geometry.columns, stockRecord(GLIM_DRIVETREE), palette_, "the subfolder");
    expectCellImage(sheet, 1, geometry.columns, stockRecord(GLIM_NOTHUMBNAIL), palette_, "the broken picture");
    expectCellImage(sheet, 2, geometry.columns, record("b-red.GLM"), palette_, "the red picture");
    expectCellImage(sheet, 3, geometry.columns, record("c-blue.GLM"), palette_, "the blue picture");
    // The names are written under the cells: something other than the
    // background colour appears in the name strip of each cell.
    for (int i = 0; i < 4; ++i) EXPECT_GT(inkUnderCell(sheet, i, geometry.columns), 0) << "no name under cell " << i;
}

// Names that agree in their first eight letters are still two pictures, and
// the sheet reads both through one cache: each cell shows its own.
TEST_F(GlimSheet, SheetShowsEachPictureNotOneWithASimilarName) {
    solidPicture("Holiday-Beach.bmp", 100, 100, 224);
    solidPicture("Holiday-Snow.bmp", 100, 100, 255);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    ASSERT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    Picture sheet = decodePicture(output());
    const SheetGeometry geometry = sheetGeometry(2);
    ASSERT_EQ(sheet.width, geometry.width);
    expectCellImage(sheet, 0, geometry.columns, record("Holiday-Beach.GLM"), palette_, "Holiday-Beach");
    expectCellImage(sheet, 1, geometry.columns, record("Holiday-Snow.GLM"), palette_, "Holiday-Snow");
}

// A folder of thousands of pictures gives pages that viewers open, each at
// most kMostSheetHeight high, numbered, all listed; every cell is on one.
TEST_F(GlimSheet, BigFolderSheetsAreCutIntoPagesThatViewersOpen) {
    const int perPage = kMostColumns * kMostRowsPerPage, cells = perPage + 3;
    // Files that name a decodable format but hold no picture: cheap cells
    // that show NOTHUMBNAIL, and whose names sort in their number's order.
    // The first is a picture, with the one thumbnail of the sheet.
    for (int i = 1; i < cells; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.bmp", i);
        writeText(in(name), "no picture");
    }
    solidPicture("p0000.bmp", 20, 20, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 1u);
    const std::string first = pagePath(output(), 1, 2), second = pagePath(output(), 2, 2);
    struct Removed {
        std::string a, b;
        ~Removed() {
            DeleteFileA(a.c_str());
            DeleteFileA(b.c_str());
        }
    } removed{first, second};
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    ASSERT_EQ(run.status, 0u) << run.output.substr(0, 2000);
    EXPECT_FALSE(fileExists(output())) << "a sheet of two pages keeps no page under the plain name";
    EXPECT_NE(run.output.find("contact sheet of " + std::to_string(cells) + " entries on 2 pages:"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(fullPathOf(first) + "  (" + std::to_string(perPage) + " entries)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(fullPathOf(second) + "  (3 entries)"), std::string::npos) << run.output;

    const SheetGeometry whole = sheetGeometry(cells);
    const Size page1 = pictureSize(first);
    EXPECT_EQ(page1.width, whole.width);
    EXPECT_EQ(page1.height, 2 * kSheetMargin + kMostRowsPerPage * kCellHeight);
    EXPECT_LE(page1.height, kMostSheetHeight);
    const Picture page2 = decodePicture(second);
    ASSERT_EQ(page2.width, whole.width);
    ASSERT_EQ(page2.height, 2 * kSheetMargin + kCellHeight);
    for (int i = 0; i < 3; ++i)
        expectCellImage(page2, i, whole.columns, stockRecord(GLIM_NOTHUMBNAIL), palette_,
                        ("cell " + std::to_string(perPage + i)).c_str());
    // After the last cell the page is bare.
    const Rgb face = page2.at(0, 0), past = page2.at(cellOrigin(3, whole.columns).x + kImageInCellX + 48,
                                                     cellOrigin(3, whole.columns).y + kImageInCellY + 48);
    EXPECT_TRUE(face.red == past.red && face.green == past.green && face.blue == past.blue);

    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 2u) << "the pages exist";
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output() + " --replace").status, 0u);
}

// A picture changed since its thumbnail was made: its cell is drawn marked
// OLD, and the summary counts it and says what to run.
TEST_F(GlimSheet, ThumbnailsOlderThanTheirPicturesAreDrawnMarkedAndCounted) {
    solidPicture("a.bmp", 100, 100, 28);
    solidPicture("b.bmp", 100, 100, 224);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    setWriteTime(in("b.bmp"), writeTime(in("b.bmp")) + kTicksPerDay);
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("1 thumbnail is older than its picture, drawn marked OLD: run glim make " + folder_),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("1 sheet of 2 entries; "), std::string::npos) << run.output;
    const Picture sheet = decodePicture(output());
    const SheetGeometry geometry = sheetGeometry(2);
    expectCellImage(sheet, 0, geometry.columns, record("a.GLM"), palette_, "a.bmp, up to date");
    const CellOrigin b = cellOrigin(1, geometry.columns);
    const Rgb mark = sheet.at(b.x + kImageInCellX + 1, b.y + kImageInCellY + 1);
    EXPECT_TRUE(mark.red == 192 && mark.green == 0 && mark.blue == 0)
        << "b.bmp's cell is not marked: " << int(mark.red) << "," << int(mark.green) << "," << int(mark.blue);
    const Rgb inside = sheet.at(b.x + kImageInCellX + 60, b.y + kImageInCellY + 60);
    const Rgb red = entryColour(palette_, 224);
    EXPECT_TRUE(inside.red == red.red && inside.green == red.green && inside.blue == red.blue)
        << "the stale thumbnail itself is still shown";
}

// Before any glim make, a sheet would be NOTHUMBNAIL cells alone: it is not
// made, and the message says what to run.
TEST_F(GlimSheet, ASheetBeforeAnyMakeSaysSoAndIsNotMade) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) solidPicture(name, 20, 20, 28);
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    EXPECT_EQ(run.status, 2u) << run.output;
    EXPECT_NE(run.output.find(folder_ + ": none of its 3 pictures has a thumbnail yet: run glim make " + folder_),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fileExists(output()));
}

// With --recursive, a sheet for each folder below that holds pictures, in
// the output folder, named after the folder's path from the named one.
TEST_F(GlimSheet, RecursiveSheetsAreOnePerFolderThatHoldsPictures) {
    for (const char* f : {"2024", "2024\\Summer", "empty", "only", "only\\inner"})
        ASSERT_TRUE(CreateDirectoryA(in(f).c_str(), nullptr)) << f;
    solidPicture("x.bmp", 30, 30, 28);
    solidPicture("2024\\y.bmp", 30, 30, 224);
    solidPicture("2024\\Summer\\z.bmp", 30, 30, 3);
    solidPicture("only\\inner\\w.bmp", 30, 30, 255);
    ASSERT_EQ(runGlim("make -r " + folder_).status, 0u);
    const std::string sheets = folder_ + "_sheets";
    struct Removed {
        std::string folder;
        ~Removed() { removeTree(folder); }
    } removed{sheets};
    GlimRun run = runGlim("sheet --recursive " + folder_ + " -o " + sheets);
    ASSERT_EQ(run.status, 0u) << run.output;
    EXPECT_NE(run.output.find("4 sheets of "), std::string::npos) << run.output;
    const std::string named = sheets + "\\" + folder_;
    // Each sheet's cells: its folders first, its picture last.
    struct Expected {
        std::string file, picture;
        int cells;
    } expected[] = {
        {named + ".png", "x.GLM", 4},
        {named + " - 2024.png", "2024\\y.GLM", 2},
        {named + " - 2024 - Summer.png", "2024\\Summer\\z.GLM", 1},
        {named + " - only - inner.png", "only\\inner\\w.GLM", 1},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(fileExists(e.file)) << e.file << "\n" << run.output;
        const Picture sheet = decodePicture(e.file);
        const SheetGeometry geometry = sheetGeometry(e.cells);
        ASSERT_EQ(sheet.width, geometry.width) << e.file;
        expectCellImage(sheet, e.cells - 1, geometry.columns, record(e.picture), palette_, e.file.c_str());
    }
    EXPECT_FALSE(fileExists(named + " - empty.png"));
    EXPECT_FALSE(fileExists(named + " - only.png")) << "a folder of folders alone gets no sheet";
    EXPECT_EQ(runGlim("sheet -r " + folder_ + " -o " + sheets).status, 2u) << "the sheets exist";
    EXPECT_EQ(runGlim("sheet -r " + folder_ + " -o " + sheets + " --replace").status, 0u);
}

}  // namespace
