// glim sheet: the contact sheet of a folder, each cell the entry's own
// thumbnail or stock picture, in name order, cut into pages when it is big.
#include "glim_command.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "canvas.h"

using namespace glimcommand;
using namespace imaging;

namespace {

using GlimSheet = GlimCommand;

// A cell's name strip, from below the thumbnail's frame to the cell's end:
// 0xRRGGBB pixels, the top row first.
constexpr int kStripTop = kImageInCellY + kSide + 9;
constexpr int kStripHeight = kCellHeight - kStripTop;
using Strip = std::vector<std::uint32_t>;

Strip stripOf(const Picture& sheet, int index, int columns) {
    const CellOrigin origin = cellOrigin(index, columns);
    Strip strip;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            const Rgb c = sheet.at(origin.x + x, origin.y + kStripTop + y);
            strip.push_back(static_cast<std::uint32_t>(c.red) << 16 | c.green << 8 | c.blue);
        }
    return strip;
}

// The strip as this test draws text into it itself, through the wide call,
// in the font and colours of the system's dialogs, where a label stands.
Strip drawnStrip(const std::wstring& text) {
    Canvas canvas(kCellWidth, kStripHeight);
    canvas.fill(GetSysColor(COLOR_BTNFACE));
    HDC dc = canvas.dc();
    const HGDIOBJ displaced = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetTextAlign(dc, TA_TOP | TA_CENTER | TA_NOUPDATECP);
    TextOutW(dc, kCellWidth / 2, kNameInCellY - kStripTop, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, displaced);
    GdiFlush();
    Strip strip;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) strip.push_back(canvas.at(x, y));
    return strip;
}

int differingPixels(const Strip& a, const Strip& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differing += a[i] != b[i];
    return differing;
}

// The first and one past the last row, and column, of the strip that hold
// something other than its background; empty spans where nothing is drawn.
struct Ink {
    int top = kStripHeight, bottom = 0, left = kCellWidth, right = 0;
};

Ink inkOf(const Strip& strip) {
    Ink ink;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            if (strip[static_cast<std::size_t>(y) * kCellWidth + x] != strip[0]) {
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
            }
    return ink;
}

// Each picture a solid colour of its own: its cell is the one whose image
// shows that colour; -1 when none does.
int cellShowing(const Picture& sheet, int cells, int columns, const Rgb& colour) {
    for (int i = 0; i < cells; ++i) {
        const CellOrigin origin = cellOrigin(i, columns);
        const Rgb c = sheet.at(origin.x + kImageInCellX + kSide / 2, origin.y + kImageInCellY + kSide / 2);
        if (c.red == colour.red && c.green == colour.green && c.blue == colour.blue) return i;
    }
    return -1;
}

// Whether the font that the system gives for face holds a glyph of each
// character of text.
bool fontHasGlyphs(const wchar_t* face, const std::wstring& text) {
    LOGFONTW description{};
    description.lfHeight = -12;
    description.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(description.lfFaceName, face, LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&description);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ displaced = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD mapped = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, displaced);
    DeleteDC(dc);
    DeleteObject(font);
    if (mapped != text.size()) return false;
    for (WORD g : glyphs)
        if (g == 0xFFFF) return false;
    return true;
}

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
    const auto began = std::chrono::steady_clock::now();
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_EQ(run.status, 0u) << run.output.substr(0, 2000);
    EXPECT_FALSE(fileExists(output())) << "a sheet of two pages keeps no page under the plain name";
    // Into a pipe no progress is written: the summary is the last line, a
    // line of its own, with the time of the whole run, which this test's
    // wait holds.
    EXPECT_EQ(run.output.find("sheet: "), std::string::npos) << run.output.substr(0, 2000);
    const std::string summary = "\r\n1 sheet of " + std::to_string(cells) + " entries; ";
    const std::size_t at = run.output.rfind(summary);
    ASSERT_NE(at, std::string::npos) << run.output;
    double seconds = -1;
    int read = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at + summary.size(), "%lf s\r\n%n", &seconds, &read), 1) << run.output;
    EXPECT_EQ(at + summary.size() + static_cast<std::size_t>(read), run.output.size()) << "more after the summary";
    EXPECT_EQ(run.output.substr(run.output.size() - 4), " s\r\n") << run.output.substr(at);
    EXPECT_GT(seconds, 0.0);
    EXPECT_LE(seconds, waited + 0.005);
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

// Names in Cyrillic, with accented capitals, in Chinese and Japanese, and
// with an emoji: each label is the name as the wide call draws it in the
// sheet's font, under its own picture; East Asian names are drawn with the
// glyphs of the font that the interface font links to, not as the box of a
// missing glyph; the accents over capitals show above the letters.
TEST_F(GlimSheet, LabelsAreDrawnWithTheGlyphsOfEveryScript) {
    // Where Windows would take its East Asian glyphs from: under Wine the
    // replacements of tools/wine-font-fallback.reg, found in
    // fonts-wqy-microhei, which tools/install-deps installs.
    ASSERT_TRUE(fontHasGlyphs(L"MS UI Gothic", L"\u5199\u771f\u65e5\u672c"))
        << "no font for East Asian text behind MS UI Gothic";
    enum { Cyrillic, Latin, Accented, Unaccented, Photograph, Japan };   // in named, before the emoji
    struct Named {
        const char* name;
        int index;   // the picture's colour, a palette entry
    } const named[] = {
        {"\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe.bmp", 28},   // Фото
        {"Foto.bmp", 224},
        {"\xc3\x89te_\xc3\x80.bmp", 3},                 // Éte_À
        {"Ete_A.bmp", 255},
        {"\xe5\x86\x99\xe7\x9c\x9f.bmp", 40},             // 写真
        {"\xe6\x97\xa5\xe6\x9c\xac.bmp", 80},             // 日本
        {"Smile \xf0\x9f\x98\x80.bmp", 120},            // Wine 8 draws the emoji as two boxes
    };
    const int cells = static_cast<int>(std::size(named));
    for (const Named& n : named) solidPicture(n.name, 40, 40, n.index);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    ASSERT_EQ(run.status, 0u) << run.output;
    const Picture sheet = decodePicture(output());
    const SheetGeometry geometry = sheetGeometry(cells);
    ASSERT_EQ(sheet.width, geometry.width);
    ASSERT_EQ(sheet.height, geometry.height);

    std::vector<Strip> label;
    for (const Named& n : named) {
        const int cell = cellShowing(sheet, cells, geometry.columns, entryColour(palette_, n.index));
        ASSERT_GE(cell, 0) << n.name << ": no cell shows its picture";
        label.push_back(stripOf(sheet, cell, geometry.columns));
        EXPECT_EQ(differingPixels(label.back(), drawnStrip(hosts::wide(n.name))), 0)
            << n.name << ": the label under its picture is not its name drawn through the wide call";
        const Ink ink = inkOf(label.back());
        EXPECT_LT(ink.left, ink.right) << n.name << ": no label";
    }
    // Every missing glyph is the same box, so names of boxes alone are drawn
    // alike, and alike with characters that no font has.
    const Strip boxes = drawnStrip(L"\x0378\x0378.bmp");
    EXPECT_FALSE(label[Photograph] == boxes) << "\xe5\x86\x99\xe7\x9c\x9f is drawn as missing glyphs";
    EXPECT_FALSE(label[Japan] == boxes) << "\xe6\x97\xa5\xe6\x9c\xac is drawn as missing glyphs";
    EXPECT_FALSE(label[Photograph] == label[Japan]) << "two names of two East Asian characters are drawn alike";
    // Read through a single-byte code page, Фото would be twice as many
    // letters as Foto, and É and À two each.
    const Ink cyrillic = inkOf(label[Cyrillic]), latin = inkOf(label[Latin]);
    EXPECT_LT(std::abs((cyrillic.right - cyrillic.left) - (latin.right - latin.left)), (latin.right - latin.left) / 3);
    const Ink accented = inkOf(label[Accented]), plain = inkOf(label[Unaccented]);
    EXPECT_LT(accented.top, plain.top) << "no accent over the capitals";
    EXPECT_EQ(accented.bottom, plain.bottom);
    EXPECT_LT(std::abs((accented.right - accented.left) - (plain.right - plain.left)), (plain.right - plain.left) / 4);
}

// Names too long for a cell keep their start, and their end with the
// extension, so names that differ at the end stay apart on the sheet.
TEST_F(GlimSheet, LongLabelsAreShortenedInTheMiddleAndStayApart) {
    const char* const names[] = {"Sway_Wallpaper_Blue_1920x1080.bmp", "Sway_Wallpaper_Blue_2560x1440.bmp"};
    for (const char* name : names) solidPicture(name, 40, 40, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    ASSERT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    const Picture sheet = decodePicture(output());
    const SheetGeometry geometry = sheetGeometry(2);
    ASSERT_EQ(sheet.width, geometry.width);
    const Strip first = stripOf(sheet, 0, geometry.columns), second = stripOf(sheet, 1, geometry.columns);
    EXPECT_FALSE(first == second) << "two names that differ at the end are drawn alike";
    for (const Strip& label : {first, second}) {
        const Ink ink = inkOf(label);
        EXPECT_GT(ink.right - ink.left, kCellWidth * 2 / 3) << "the shortened name leaves the cell's width unused";
        EXPECT_LE(ink.right - ink.left, kCellWidth - 4);
    }
}

}  // namespace
