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
    for (int i = 0; i < cells; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.bmp", i);
        writeText(in(name), "no picture");
    }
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

}  // namespace
