// The display as a host meets it: the palette, palette update sessions and
// drawing, checked pixel by pixel in memory contexts of 8 and 32 bits per
// pixel, and through the library's own graphics and heap calls, which the
// tests redirect to watch their order, refuse them, and count what is made
// against what is released.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "faults.h"
#include "host.h"
#include "recorder.h"
#include "records.h"
#include "scene.h"

namespace {

// Colour depths, in bits per pixel, for the drawing tests that run their whole body once per
// depth. A depth added here goes through all those loops, so Surface and Scene have to cope with
// it as well.
const WORD kDepths[] = {8, 32};

// What a context holds; a call must leave it as it found it.
struct DcObjects {
    HGDIOBJ pen, brush, bitmap, palette;
    bool operator==(const DcObjects& objects) const {
        return pen == objects.pen && brush == objects.brush && bitmap == objects.bitmap && palette == objects.palette;
    }
};

// The handles are borrowed from the context, so nothing here may be deleted. The four values must
// stand in the order of the struct's fields: all are HGDIOBJ, so a swapped pair would still
// compile.
DcObjects objectsOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_BITMAP),
            GetCurrentObject(dc, OBJ_PAL)};
}

// Compares field by field, so that a failure names the object that changed. The do/while makes it
// a single statement after an if, and now_ carries an underscore so that it does not hide a
// caller's variable used as an argument.
#define EXPECT_SAME_OBJECTS(dc, before)                         \
    do {                                                        \
        DcObjects now_ = objectsOf(dc);                         \
        EXPECT_EQ(now_.pen, (before).pen) << "pen";             \
        EXPECT_EQ(now_.brush, (before).brush) << "brush";       \
        EXPECT_EQ(now_.bitmap, (before).bitmap) << "bitmap";    \
        EXPECT_EQ(now_.palette, (before).palette) << "palette"; \
    } while (0)

// GetCurrentPositionEx answers in logical coordinates, so the window origin does not change the
// result. The starting value of (-1, -1) is a position no test here expects, so a failed query
// cannot pass for a real one.
POINT positionOf(HDC dc) {
    POINT point{-1, -1};
    GetCurrentPositionEx(dc, &point);
    return point;
}

// Every value at many places, none of its rows like another, and
// bottom-left and top-right corners of their own.
THUMBNAIL patternRecord() {
    // Cut to a byte, the formula makes each row start 235 above the row before it, modulo 256: i =
    // 96 gives 3552 + 11 = 3563, which is 235. As 235 and 37 are both odd, no two of the 96 rows
    // start alike and no value repeats within a computed row. Comments and keywords stay zero.
    THUMBNAIL record{};
    std::memcpy(record.id, "GLIM", 4);
    record.version = GLIM_VERSION;
    for (int i = 0; i < 9216; ++i) record.bitmap[i] = static_cast<BYTE>(i * 37 + (i / 96) * 11);
    // The two corners get pure colours from the palette, 0xE0 being full red and 0x03 full blue.
    // With bottom-up rows byte 0 lands at the bottom left and byte 9215 at the top right, so a
    // flipped image shows at once.
    record.bitmap[0] = 0xE0;
    record.bitmap[9215] = 0x03;
    return record;
}

// ----------------------------------------------------------------------------
// The fixture: every watched call of the library redirected for the test's
// length, and nothing that the library made may outlive the test.

class Display : public ::testing::Test {
protected:
    // A fatal failure inside startRecording ends only that function, so ASSERT_NO_FATAL_FAILURE is
    // what carries it out to SetUp and keeps the test body from running without the recorder.
    void SetUp() override {
        HMODULE module = sharedLibrary().module();
        ASSERT_NE(module, nullptr);
        facility = std::make_unique<faults::Facility>(module);
        ASSERT_NO_FATAL_FAILURE(startRecording(*facility, calls));
        relabel();
    }
    // The facility goes first, before the counts are read. The checks are EXPECTs and not ASSERTs,
    // so stopRecording is reached even when something was left behind. GoogleTest also comes here
    // after a failed SetUp, where resetting an empty pointer does nothing.
    void TearDown() override {
        facility.reset();
        EXPECT_TRUE(calls.liveObjects.empty()) << calls.liveObjects.size() << " graphics objects left";
        EXPECT_TRUE(calls.liveContexts.empty()) << calls.liveContexts.size() << " memory contexts left";
        EXPECT_TRUE(calls.liveBlocks.empty()) << calls.liveBlocks.size() << " heap blocks left";
        EXPECT_EQ(calls.foreignReleases, 0) << "released something the library did not make";
        stopRecording();
    }

    // Starts the names afresh, as if nothing had been made yet.
    void relabel() {
        // Drops the names given by watch and by the tests too, so a test that goes on comparing
        // traces has to name its surface and pixels again. The tallies of live and released
        // objects are not touched, so a leak from before the call still counts.
        calls.labels.clear();
        calls.counters.clear();
        calls.unnamed = 0;
        calls.name(GetProcessHeap(), "heap");
        calls.name(GetStockObject(BLACK_PEN), "blackpen");
    }

    // Names a surface's context and what it holds, for the trace.
    void watch(const Surface& surface, const char* name = "hdc") {
        // The names go to whatever the context holds at this moment. Called before a session
        // starts, "hdc.palette" is the host's palette; called inside one, it is the session's. The
        // brush gets no name because no expected trace mentions it.
        std::string n = name;
        calls.name(surface.dc(), n);
        DcObjects objects = objectsOf(surface.dc());
        calls.name(objects.pen, n + ".pen");
        calls.name(objects.palette, n + ".palette");
        calls.name(objects.bitmap, n + ".bitmap");
    }

    // The swap leaves the recorder's trace empty, so each call returns what was recorded since the
    // last one. Tests also call it and drop the result, to keep preparatory calls out of the next
    // comparison.
    std::vector<std::string> takeTrace() {
        std::vector<std::string> t;
        t.swap(calls.trace);
        return t;
    }

    // Declared before the facility that SetUp connects it to: members are destroyed in reverse
    // order, so the recorder outlives the facility even if TearDown never reset it.
    Recorder calls;
    std::unique_ptr<faults::Facility> facility;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

::testing::AssertionResult sameCalls(const std::vector<std::string>& made, const std::vector<std::string>& expected) {
    // The lists must agree in order, number and arguments. On failure both are printed whole,
    // since one missing call shifts the lines after it.
    if (made == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "calls made:\n" << joined(made) << "calls expected:\n" << joined(expected);
}

#define EXPECT_TRACE(made, expected) EXPECT_TRUE(sameCalls(made, expected))

// A COLORREF holds blue in its high byte and red in its low one, so the text reads blue, green,
// red: RGB(255, 0, 0) gives "0000FF".
std::string hex(COLORREF colour) { return format("%06lX", static_cast<unsigned long>(colour)); }

// Takes the first list by value, so the caller's list stays as it was while the second is
// appended. The tests use it to put the expected image calls after the expected frame calls.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The frame's calls at (left, top), with every step's pen put back and deleted.
std::vector<std::string> frameCalls(int left, int top) {
    // The system colours depend on the user's settings, so they are read when the test runs
    // instead of being written into the expected lines.
    std::string shadow = hex(GetSysColor(COLOR_BTNSHADOW)), highlight = hex(GetSysColor(COLOR_BTNHIGHLIGHT));
    // One path runs round the frame. For (10, 9) it starts at (114, 1), goes in shadow to (2, 1)
    // and (2, 113), then in highlight to (114, 113) and back to (114, 1), with no second MoveToEx.
    // Rectangle excludes its right and bottom edges, so (9, 8, 107, 106) puts the border on
    // columns 9 to 106 and leaves 10 to 105, exactly 96, for the image.
    return {
        "GetSysColor(16)=" + shadow,
        "CreatePen(0,1," + shadow + ")=pen1",
        "SelectObject(hdc,pen1)=hdc.pen",
        format("MoveToEx(hdc,%d,%d,0)", left + 104, top - 8),
        format("LineTo(hdc,%d,%d)", left - 8, top - 8),
        format("LineTo(hdc,%d,%d)", left - 8, top + 104),
        "SelectObject(hdc,hdc.pen)=pen1",
        "DeleteObject(pen1)",
        "GetSysColor(20)=" + highlight,
        "CreatePen(0,1," + highlight + ")=pen2",
        "SelectObject(hdc,pen2)=hdc.pen",
        format("LineTo(hdc,%d,%d)", left + 104, top + 104),
        format("LineTo(hdc,%d,%d)", left + 104, top - 8),
        "SelectObject(hdc,hdc.pen)=pen2",
        "DeleteObject(pen2)",
        "GetStockObject(7)=blackpen",
        "SelectObject(hdc,blackpen)=hdc.pen",
        format("Rectangle(hdc,%d,%d,%d,%d)", left - 1, top - 1, left + 97, top + 97),
        "SelectObject(hdc,hdc.pen)=blackpen",
    };
}

// The 1064 bytes are a 40-byte header and room for 256 entries of 4 bytes, and the one block
// serves as both header and colour table. Releases run backwards through what was made: the bitmap
// leaves the memory context before either is deleted, and the block is freed last. "pixels"
// appears only if the test has named record.bitmap.
std::vector<std::string> imageCalls(int left, int top) {
    return {
        "HeapAlloc(heap,8,1064)=block1",
        "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=bitmap1",
        "CreateCompatibleDC(hdc)=memdc1",
        "SelectObject(memdc1,bitmap1)=h1",
        format("BitBlt(hdc,%d,%d,96,96,memdc1,0,0,CC0020)", left, top),
        "SelectObject(memdc1,h1)=bitmap1",
        "DeleteDC(memdc1)",
        "DeleteObject(bitmap1)",
        "HeapFree(heap,0,block1)",
    };
}

// ----------------------------------------------------------------------------
// The palette.

TEST(Palette, CopyFollowsTheColourCubeByteForByte) {
    // The 32 bytes past the table's 768 are a guard: filled with 0xA5 beforehand, they reveal a
    // copy that runs too far.
    BYTE copy[800];
    std::memset(copy, 0xA5, sizeof copy);
    sharedLibrary()->GLIMGetPalette(copy);
    EXPECT_EQ(std::memcmp(copy, paletteByRule().data(), 768), 0);
    for (int i = 768; i < 800; ++i) EXPECT_EQ(copy[i], 0xA5) << "byte " << i << " lies beyond the table";

    // An index holds 3 bits of red, 3 of green and 2 of blue, from the top down. 73 is 010 010 01:
    // red and green are 2 * 255 / 7 = 72.86, rounded to 73, and blue is 1 * 255 / 3 = 85. These
    // written-out values check the table independently of paletteByRule.
    struct Entry {
        int index;
        BYTE red, green, blue;
    } entries[] = {
        {0, 0, 0, 0},    {1, 0, 0, 85},     {3, 0, 0, 255},    {28, 0, 255, 0},   {32, 36, 0, 0},
        {73, 73, 73, 85}, {146, 146, 146, 170}, {224, 255, 0, 0}, {255, 255, 255, 255},
        {0x40, 73, 0, 0}, {0x80, 146, 0, 0},   {0xC0, 219, 0, 0},  // rounded, not truncated
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.index);
        EXPECT_EQ(copy[3 * entry.index], entry.red);
        EXPECT_EQ(copy[3 * entry.index + 1], entry.green);
        EXPECT_EQ(copy[3 * entry.index + 2], entry.blue);
    }
}

TEST(Palette, EveryCallReturnsTheLibrarysOwnTable) {
    // NULL asks for no copy and only returns the table. The same address has to come back with a
    // buffer and without one.
    const BYTE* table = sharedLibrary()->GLIMGetPalette(nullptr);
    ASSERT_NE(table, nullptr);
    BYTE copy[768];
    EXPECT_EQ(sharedLibrary()->GLIMGetPalette(copy), table);
    EXPECT_EQ(sharedLibrary()->GLIMGetPalette(nullptr), table);
    EXPECT_NE(static_cast<const void*>(table), static_cast<const void*>(copy));
    EXPECT_EQ(std::memcmp(table, paletteByRule().data(), 768), 0);

    // Inside the module's image: its own data, not a copy made for the caller.
    auto base = reinterpret_cast<const BYTE*>(sharedLibrary().module());
    // A module handle is the address where its image is mapped. From there e_lfanew leads to the
    // NT headers, whose SizeOfImage gives the extent, so the two checks below place all 768 bytes
    // of the table inside the image.
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    EXPECT_GE(table, base);
    EXPECT_LE(table + 768, base + nt->OptionalHeader.SizeOfImage);
}

// ----------------------------------------------------------------------------
// Sessions.

using Sessions = Display;

// Leftovers of every kind a record may carry into a start.
GLIMUPDATE leftovers() {
    // Filled with 0xA5, each field looks like a handle or pointer in use. A field that the start
    // fails to set would then show as non-null where a test expects NULL.
    GLIMUPDATE update;
    std::memset(&update, 0xA5, sizeof update);
    return update;
}

// Follows one successful start from three sides: the calls made, the fields left in the record,
// and the contents of the block and palette those fields point to. The record owns both until the
// matching end, which is why the test closes the session before TearDown counts what is alive.
TEST_F(Sessions, StartSelectsAndRealisesTheThumbnailPalette) {
    Surface surface(4, 4, 8);
    ASSERT_TRUE(surface.ready());
    watch(surface);
    DcObjects before = objectsOf(surface.dc());
    GLIMUPDATE update = leftovers();
    EXPECT_EQ(sharedLibrary()->GLIMStartUpdate(surface.dc(), &update), 1);
    EXPECT_TRACE(takeTrace(), (std::vector<std::string>{
                                  "HeapAlloc(heap,8,1032)=block1",
                                  "CreatePalette(block1)=palette1",
                                  "SelectPalette(hdc,palette1,0)=hdc.palette",
                                  "RealizePalette(hdc)",
                              }));
    EXPECT_EQ(update.hdc, surface.dc());
    ASSERT_NE(update.hPal, nullptr);
    ASSERT_NE(update.pLogPal, nullptr);
    EXPECT_EQ(update.oldPal, before.palette);
    EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_PAL), update.hPal);
    EXPECT_EQ(GetObjectType(update.hPal), static_cast<DWORD>(OBJ_PAL));

    // The block: version, count, the table with every flag zero, and its
    // last 4 bytes untouched.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, update.pLogPal), 1032u);
    const BYTE* block = reinterpret_cast<const BYTE*>(update.pLogPal);
    EXPECT_EQ(update.pLogPal->palVersion, 0x300);
    EXPECT_EQ(update.pLogPal->palNumEntries, 256);
    const std::array<BYTE, 768>& rule = paletteByRule();
    for (int i = 0; i < 256; ++i) {
        const BYTE* entry = block + 4 + 4 * i;
        ASSERT_TRUE(entry[0] == rule[3 * i] && entry[1] == rule[3 * i + 1] && entry[2] == rule[3 * i + 2] &&
                    entry[3] == 0)
            << "entry " << i;
    }
    for (int i = 1028; i < 1032; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;

    // One more entry is asked for than should exist, so a palette that is too long would answer
    // 257 instead of passing with its first 256.
    PALETTEENTRY entries[257] = {};
    EXPECT_EQ(GetPaletteEntries(update.hPal, 0, 257, entries), 256u);
    EXPECT_EQ(std::memcmp(entries, block + 4, 1024), 0);

    EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(surface.dc(), &update), 1);
    takeTrace();
}

// Checks that an end undoes a start in reverse: the host's palette is selected back, then the
// session's palette is deleted, then the block it was built from is freed.
TEST_F(Sessions, EndSelectsThePreviousPaletteBackAndReleasesBoth) {
    Surface surface(4, 4, 32);
    ASSERT_TRUE(surface.ready());
    watch(surface);
    DcObjects before = objectsOf(surface.dc());
    GLIMUPDATE update;
    sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
    // Kept aside because the end clears the record, and the handle is still needed below to ask
    // whether the object exists. GetObjectType answers 0 for a handle that is no longer valid.
    HPALETTE made = update.hPal;
    takeTrace();
    EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(surface.dc(), &update), 1);
    EXPECT_TRACE(takeTrace(), (std::vector<std::string>{
                                  "SelectPalette(hdc,hdc.palette,0)=palette1",
                                  "DeleteObject(palette1)",
                                  "HeapFree(heap,0,block1)",
                              }));
    EXPECT_SAME_OBJECTS(surface.dc(), before);
    EXPECT_EQ(GetObjectType(made), 0u) << "the session's palette is gone";
    // The whole record must be zero, not just its handles. That is what makes a further end on the
    // same record find nothing to release.
    GLIMUPDATE zero{};
    EXPECT_EQ(std::memcmp(&update, &zero, sizeof update), 0);
}

// Each start from leftovers, with one of the system's calls refused: the
// state the record is left in, and what the end then releases.
TEST_F(Sessions, EveryFailureRowLeavesItsStateAndEndsClean) {
    // The refused text is a call as the trace writes it, cut off after as much as is needed to
    // pick it out. The three flags tell which of hPal, oldPal and pLogPal must be non-null after
    // the start, and the lists are the full traces of start and end.
    struct Row {
        const char* refused;
        bool hasPalette, selected, hasBlock;
        std::vector<std::string> start, end;
    } rows[] = {
        {"", true, true, true,
         {"HeapAlloc(heap,8,1032)=block1", "CreatePalette(block1)=palette1",
          "SelectPalette(hdc,palette1,0)=hdc.palette", "RealizePalette(hdc)"},
         {"SelectPalette(hdc,hdc.palette,0)=palette1", "DeleteObject(palette1)", "HeapFree(heap,0,block1)"}},
        // No block: nothing is created, selected or realised, and the end
        // has nothing to release.
        {"HeapAlloc(", false, false, false, {"HeapAlloc(heap,8,1032)=0"}, {}},
        // No palette: the context's own palette is realised all the same.
        {"CreatePalette(", false, false, true,
         {"HeapAlloc(heap,8,1032)=block1", "CreatePalette(block1)=0", "RealizePalette(hdc)"},
         {"HeapFree(heap,0,block1)"}},
        // Not selected: nothing to select back, but the palette is deleted.
        {"SelectPalette(", true, false, true,
         {"HeapAlloc(heap,8,1032)=block1", "CreatePalette(block1)=palette1", "SelectPalette(hdc,palette1,0)=0",
          "RealizePalette(hdc)"},
         {"DeleteObject(palette1)", "HeapFree(heap,0,block1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("refused: ") + row.refused);
        Surface surface(4, 4, 8);
        ASSERT_TRUE(surface.ready());
        // Numbering has to restart for each row, as every row expects its own block1 and palette1.
        // The names must come after it, because relabel clears them and each row has a new
        // surface.
        relabel();
        watch(surface);
        calls.refused = {row.refused};
        // The first row's empty text stands for no refusal at all, so the list is emptied rather
        // than left holding an empty entry.
        if (!*row.refused) calls.refused.clear();
        DcObjects before = objectsOf(surface.dc());

        GLIMUPDATE update = leftovers();
        // The start returns 1 in every row, even when it got no block. A caller can learn what
        // succeeded only from the record's fields, which are checked next.
        EXPECT_EQ(sharedLibrary()->GLIMStartUpdate(surface.dc(), &update), 1);
        EXPECT_TRACE(takeTrace(), row.start);
        EXPECT_EQ(update.hdc, surface.dc());
        EXPECT_EQ(update.hPal != nullptr, row.hasPalette);
        EXPECT_EQ(update.oldPal != nullptr, row.selected);
        EXPECT_EQ(update.pLogPal != nullptr, row.hasBlock);
        if (row.selected) {
            EXPECT_EQ(update.oldPal, before.palette);
        }
        EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_PAL),
                  row.selected ? static_cast<HGDIOBJ>(update.hPal) : before.palette);

        // Refusals are lifted before the end, so what it releases depends on the record alone and
        // not on a call that is still being refused.
        calls.refused.clear();
        EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(surface.dc(), &update), 1);
        EXPECT_TRACE(takeTrace(), row.end);
        GLIMUPDATE zero{};
        EXPECT_EQ(std::memcmp(&update, &zero, sizeof update), 0);
        EXPECT_SAME_OBJECTS(surface.dc(), before);
        // Checked here as well as in TearDown, while the scoped trace still says which call was
        // refused.
        EXPECT_TRUE(calls.clean());
    }
}

TEST_F(Sessions, EndOnAClearedRecordOnlyClearsItAgain) {
    Surface surface(4, 4, 8);
    ASSERT_TRUE(surface.ready());
    watch(surface);
    DcObjects before = objectsOf(surface.dc());
    // An all-zero record has no palette, no old palette and no block, so each release in the end
    // is skipped. The second round takes the first round's output as its input.
    GLIMUPDATE update{};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(surface.dc(), &update), 1);
        EXPECT_TRACE(takeTrace(), std::vector<std::string>{});
        GLIMUPDATE zero{};
        EXPECT_EQ(std::memcmp(&update, &zero, sizeof update), 0);
    }
    // And the same right after a real end.
    sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
    sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
    takeTrace();
    // This is the second end for one session. The first has already cleared the record, so neither
    // the palette nor the block is released twice.
    EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(surface.dc(), &update), 1);
    EXPECT_TRACE(takeTrace(), std::vector<std::string>{});
    EXPECT_SAME_OBJECTS(surface.dc(), before);
}

// The previous palette goes back into the record's context; the context
// named by the argument is not touched, whatever it is.
TEST_F(Sessions, EndUsesTheRecordsContextNotTheArgument) {
    Surface surface(4, 4, 8), other(4, 4, 8);
    ASSERT_TRUE(surface.ready() && other.ready());
    // A LOGPALETTE has room for one entry in the struct itself, so a palette with a single colour
    // needs no larger block.
    LOGPALETTE hostBlock{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE hostPalette = CreatePalette(&hostBlock);
    // The second context gets a palette of its own. If the end selected the session's old palette
    // into the argument instead of the record's context, the comparison with otherBefore would
    // show it.
    HPALETTE otherPrevious = SelectPalette(other.dc(), hostPalette, FALSE);
    watch(surface);
    watch(other, "other");
    DcObjects before = objectsOf(surface.dc()), otherBefore = objectsOf(other.dc());

    for (HDC argument : {other.dc(), static_cast<HDC>(nullptr)}) {
        SCOPED_TRACE(argument ? "another context" : "NULL");
        GLIMUPDATE update;
        sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
        takeTrace();
        EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(argument, &update), 1);
        EXPECT_TRACE(takeTrace(), (std::vector<std::string>{
                                      "SelectPalette(hdc,hdc.palette,0)=palette1",
                                      "DeleteObject(palette1)",
                                      "HeapFree(heap,0,block1)",
                                  }));
        EXPECT_SAME_OBJECTS(surface.dc(), before);
        EXPECT_SAME_OBJECTS(other.dc(), otherBefore);
        // Only the counters restart, so the next session makes palette1 and block1 again while the
        // names of both surfaces stay valid.
        calls.counters.clear();
    }
    // The host palette comes out of the context before it is deleted. The test made it itself, so
    // the fixture's leak counts do not cover it.
    SelectPalette(other.dc(), otherPrevious, FALSE);
    DeleteObject(hostPalette);
}

// ----------------------------------------------------------------------------
// Drawing, pixel by pixel.

using Drawing = Display;

// The whole image inside a session, on both depths, and nothing around it.
TEST_F(Drawing, EveryPixelOfTheImageInsideASession) {
    // On a surface of 110 by 104, an image at (7, 4) covers columns 7 to 102 and rows 4 to 99.
    // That leaves 7 columns and 4 rows of background on either side, where drawing outside the
    // square would show.
    THUMBNAIL record = patternRecord();
    for (WORD bits : kDepths) {
        SCOPED_TRACE(bits);
        Surface surface(110, 104, bits);
        ASSERT_TRUE(surface.ready());
        surface.fill(surface.background());
        MoveToEx(surface.dc(), 3, 5, nullptr);
        DcObjects before = objectsOf(surface.dc());
        GLIMUPDATE update;
        sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
        ASSERT_NE(update.hPal, nullptr);
        // The draw is compared with the state inside the session, because the start has already
        // changed the palette. The state from before the session is compared only after the end.
        DcObjects inSession = objectsOf(surface.dc());

        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 7, 4, 0), 1);
        EXPECT_SAME_OBJECTS(surface.dc(), inSession);
        Scene scene(surface);
        scene.image(7, 4, record, ruleColours());
        scene.check(surface);
        // Byte 0 at the bottom-left, byte 9215 at the top-right.
        EXPECT_EQ(surface.at(7, 99), surface.valueOf(RGB(255, 0, 0)));
        // 0x03 has both blue bits set and nothing else, so the palette makes it pure blue. Column
        // 102 is 7 + 95 and row 4 is the image's top row.
        EXPECT_EQ(surface.at(102, 4), surface.valueOf(RGB(0, 0, 255)));
        EXPECT_EQ(positionOf(surface.dc()).x, 3);
        EXPECT_EQ(positionOf(surface.dc()).y, 5);

        sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
        EXPECT_SAME_OBJECTS(surface.dc(), before);
    }
}

TEST_F(Drawing, UniformRecordsDrawUniformSquares) {
    struct Case {
        BYTE value;
        COLORREF colour;
    } cases[] = {{0, RGB(0, 0, 0)}, {255, RGB(255, 255, 255)}, {146, RGB(146, 146, 170)}};
    for (WORD bits : kDepths) {
        Surface surface(96, 96, bits);
        ASSERT_TRUE(surface.ready());
        GLIMUPDATE update;
        sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
        for (const Case& testCase : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, value " << int(testCase.value));
            THUMBNAIL record{};
            std::memset(record.bitmap, testCase.value, sizeof record.bitmap);
            // Filled again for each value, so that a draw that did nothing cannot pass on the
            // pixels of the case before.
            surface.fill(surface.background());
            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 0, 0, 0), 1);
            // Mismatches are counted and reported once, instead of up to 9216 separate failures.
            int wrong = 0;
            for (int row = 0; row < 96; ++row)
                for (int column = 0; column < 96; ++column)
                    wrong += surface.at(column, row) != surface.valueOf(testCase.colour);
            EXPECT_EQ(wrong, 0);
        }
        sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
    }
}

// Framed draws point by point: both shadow and both highlight lines with
// their corners, the border, the inside covered exactly by the image, the
// gaps of 6 and 7 left alone, and the position left at (L+104, T-8).  The
// window origin moves the far positions into view: at 65535 the frame
// reaches 104 beyond it, which 16-bit arithmetic would wrap to the left edge.
TEST_F(Drawing, FramedDrawPointByPoint) {
    struct Case {
        WORD left, top;
        // The origin is subtracted from logical positions to reach the surface. With 65535 and an
        // origin of 65515 the image starts at column 20 and the frame's right line, at 65639,
        // falls on column 124, inside the 150 available.
        int originX, originY;
    } cases[] = {
        {20, 24, 0, 0},
        {8, 8, 0, 0},                // the frame touches the context's edges
        {0, 0, 0, 0},                // frame and border clipped away on two sides
        {65535, 65535, 65515, 65515},
        {65535, 30, 65500, 0},
        {30, 65535, 0, 65520},
    };
    THUMBNAIL record = patternRecord();
    for (WORD bits : kDepths)
        for (const Case& testCase : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits at (" << testCase.left << ", " << testCase.top << ")");
            Surface surface(150, 140, bits);
            ASSERT_TRUE(surface.ready());
            surface.fill(surface.background());
            POINT oldOrigin;
            SetWindowOrgEx(surface.dc(), testCase.originX, testCase.originY, &oldOrigin);
            GLIMUPDATE update;
            sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
            DcObjects inSession = objectsOf(surface.dc());

            EXPECT_EQ(
                sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, testCase.left, testCase.top, GLIM_FRAME), 1);
            EXPECT_SAME_OBJECTS(surface.dc(), inSession);
            POINT at = positionOf(surface.dc());
            // The expected sum is an int, so for a left of 65535 it is 65639. Sixteen-bit
            // arithmetic in the draw would give 103 instead.
            EXPECT_EQ(at.x, testCase.left + 104);
            EXPECT_EQ(at.y, testCase.top - 8);
            // The scene is given the same origin as the context, so that its expected pixels are
            // described in the positions passed to the draw.
            Scene scene(surface, testCase.originX, testCase.originY);
            scene.framedDraw(testCase.left, testCase.top, record, ruleColours());
            scene.check(surface);

            sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
            SetWindowOrgEx(surface.dc(), oldOrigin.x, oldOrigin.y, nullptr);
        }
}

// Only bit 0 asks for the frame; without it the position stays put.
TEST_F(Drawing, FlagsChooseTheFrameByBitZeroAlone) {
    // 0xFFFE sets every bit but the lowest and must draw no frame; 0xFFFF adds that bit and must
    // draw one. A test for a non-zero flag word, or for the exact value 1, would fail here.
    const WORD flags[] = {0, 1, 2, 3, 0xFFFE, 0xFFFF};
    THUMBNAIL record = patternRecord();
    Surface surface(140, 140, 32);
    ASSERT_TRUE(surface.ready());
    GLIMUPDATE update;
    sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
    for (WORD flag : flags) {
        SCOPED_TRACE(flag);
        surface.fill(surface.background());
        // Set again on each pass, because a framed draw moves the position. Framed, it ends at (12
        // + 104, 14 - 8) = (116, 6); unframed, it must still be (1, 2).
        MoveToEx(surface.dc(), 1, 2, nullptr);
        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 12, 14, flag), 1);
        Scene scene(surface);
        bool framed = flag & 1;
        if (framed)
            scene.framedDraw(12, 14, record, ruleColours());
        else
            scene.image(12, 14, record, ruleColours());
        scene.check(surface);
        POINT at = positionOf(surface.dc());
        EXPECT_EQ(at.x, framed ? 116 : 1);
        EXPECT_EQ(at.y, framed ? 6 : 2);
    }
    sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
}

// Each of left, top and flags counts by the low half of its slot only.
TEST_F(Drawing, OnlyTheLowHalfOfEachArgumentSlotCounts) {
    using WideDraw = int(WINAPI*)(HDC, LPTHUMBNAIL, DWORD, DWORD, DWORD);
    // Through the ordinary prototype the compiler would cut each argument to a WORD before the
    // call. The wider type lets the full 32 bits reach the library.
    auto draw = reinterpret_cast<WideDraw>(reinterpret_cast<void*>(sharedLibrary()->GLIMDrawThumbnail));
    THUMBNAIL record = patternRecord();
    struct Case {
        // The low halves are 12 and 14 in both cases, so the image must land in the same place.
        // The flags 0x00010000 have a low half of 0 and ask for no frame, while 0xFFFE0001 has a
        // low half of 1 and does.
        DWORD left, top, flags;
        bool framed;
    } cases[] = {
        {0xABCD0000u | 12, 0x00010000u | 14, 0x00010000u, false},
        {0xFFFF0000u | 12, 0x80000000u | 14, 0xFFFE0001u, true},
    };
    Surface surface(140, 140, 32);
    ASSERT_TRUE(surface.ready());
    GLIMUPDATE update;
    sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.flags);
        surface.fill(surface.background());
        EXPECT_EQ(draw(surface.dc(), &record, testCase.left, testCase.top, testCase.flags), 1);
        Scene scene(surface);
        if (testCase.framed)
            scene.framedDraw(12, 14, record, ruleColours());
        else
            scene.image(12, 14, record, ruleColours());
        scene.check(surface);
    }
    sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
}

// Without a session the colours come from whatever palette the context
// holds, and the call returns 1 all the same.
TEST_F(Drawing, OutsideASessionTheContextsPaletteColoursThePixels) {
    THUMBNAIL record = patternRecord();
    Colours same = ruleColours(), reversed;
    // Reversing gives each index a clearly different colour: byte 0xE0, red under the rule, takes
    // the colour of index 31, which is full green and blue. A draw that brought its own palette
    // would match the first case but not this one.
    for (int index = 0; index < 256; ++index) reversed[index] = same[255 - index];
    struct Case {
        const char* name;
        const Colours* colours;  // NULL: the context's default palette
    } cases[] = {{"the same colours", &same}, {"the colours reversed", &reversed}, {"the default palette", nullptr}};
    for (WORD bits : kDepths)
        for (const Case& testCase : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << testCase.name);
            Surface surface(96, 96, bits);
            ASSERT_TRUE(surface.ready());
            surface.fill(surface.background());
            HPALETTE host = nullptr, previous = nullptr;
            if (testCase.colours) {
                // Zeroed storage for the palette's head and 256 entries. LOGPALETTE already
                // contains one entry, so there is room for one more than is used.
                std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
                auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
                lp->palVersion = 0x300;
                lp->palNumEntries = 256;
                for (int index = 0; index < 256; ++index)
                    lp->palPalEntry[index] = {GetRValue((*testCase.colours)[index]),
                                              GetGValue((*testCase.colours)[index]),
                                              GetBValue((*testCase.colours)[index]), 0};
                host = CreatePalette(lp);
                previous = SelectPalette(surface.dc(), host, FALSE);
                RealizePalette(surface.dc());
            }
            DcObjects before = objectsOf(surface.dc());
            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 0, 0, 0), 1);
            EXPECT_SAME_OBJECTS(surface.dc(), before);
            // With the default palette only the return value and the selected objects are checked,
            // as there is no expected colour table to compare with. In the other cases the host's
            // palette must be selected out before it is deleted.
            if (testCase.colours) {
                Scene scene(surface);
                scene.image(0, 0, record, *testCase.colours);
                scene.check(surface);
                SelectPalette(surface.dc(), previous, FALSE);
                DeleteObject(host);
            }
        }
}

// Only the pixels are read: any identifier and version draw the same, and
// the record comes back unchanged.
TEST_F(Drawing, RecordIsOnlyReadAndItsIdentifierIgnored) {
    THUMBNAIL record = patternRecord();
    // The identifier has a zero byte in the middle, so it is copied by length. The copy of the
    // record below is taken after all these changes and is what the final comparison relies on.
    std::memcpy(record.id, "XY\0Z", 4);
    record.version = 0x7777;
    std::memset(record.comments, 'c', sizeof record.comments);
    std::memset(record.keywords, 'k', sizeof record.keywords);
    THUMBNAIL copy = record;
    Surface surface(96, 96, 8);
    ASSERT_TRUE(surface.ready());
    GLIMUPDATE update;
    sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
    EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 0, 0, 0), 1);
    sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
    Scene scene(surface);
    scene.image(0, 0, record, ruleColours());
    scene.check(surface);
    EXPECT_EQ(std::memcmp(&record, &copy, sizeof record), 0);
}

// ----------------------------------------------------------------------------
// Drawing, call by call.

TEST_F(Drawing, FramedDrawMakesSelectsAndReleasesInOrder) {
    // Runs without a session, so the trace holds nothing but the draw. The frame must be finished
    // before the image's first call, because Rectangle also fills its inside and would paint over
    // the pixels.
    THUMBNAIL record = patternRecord();
    Surface surface(140, 140, 8);
    ASSERT_TRUE(surface.ready());
    watch(surface);
    // Names the address of the record's pixels. The expected CreateDIBitmap line then also proves
    // that the library passes the caller's array itself and not a copy.
    calls.name(record.bitmap, "pixels");
    DcObjects before = objectsOf(surface.dc());
    EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 10, 9, GLIM_FRAME), 1);
    EXPECT_TRACE(takeTrace(), frameCalls(10, 9) + imageCalls(10, 9));
    EXPECT_SAME_OBJECTS(surface.dc(), before);
}

TEST_F(Drawing, UnframedDrawMakesOnlyTheImage) {
    THUMBNAIL record = patternRecord();
    Surface surface(140, 140, 32);
    ASSERT_TRUE(surface.ready());
    watch(surface);
    calls.name(record.bitmap, "pixels");
    // 2 is a non-zero flag word without bit 0, so it must give the same calls as 0.
    for (WORD flags : {0, 2}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 33, 44, flags), 1);
        EXPECT_TRACE(takeTrace(), imageCalls(33, 44));
        // Restarts the numbering so that the second pass makes block1 and bitmap1 again. That
        // clears the names of the pixels and the surface too, so both are given anew.
        relabel();
        calls.name(record.bitmap, "pixels");
        watch(surface);
    }
}

// The header block: a positive height for bottom-up rows, 256 colours used
// and an identity table of 16-bit palette indices, the rest zero.
TEST_F(Drawing, HeaderBlockDescribesTheImageInPaletteIndices) {
    THUMBNAIL record = patternRecord();
    Surface surface(96, 96, 32);
    ASSERT_TRUE(surface.ready());
    sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 0, 0, 0);
    // The library's own block is freed by the time the draw returns, so the recorder's copy is
    // examined. The size has to be certain before the code below reads at fixed offsets.
    ASSERT_EQ(calls.lastHeader.size(), 1064u);
    BITMAPINFOHEADER header;
    std::memcpy(&header, calls.lastHeader.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 96);
    EXPECT_EQ(header.biHeight, 96);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 9216u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 256u);
    EXPECT_EQ(header.biClrImportant, 0u);
    for (int i = 0; i < 256; ++i) {
        WORD index;
        // The 16-bit entries follow the 40-byte header, the last at bytes 550 and 551. Each names
        // a slot in the context's palette, so with the identity table pixel byte 224 takes slot
        // 224. The other 512 bytes of the block are not used by this form of table.
        std::memcpy(&index, calls.lastHeader.data() + 40 + 2 * i, 2);
        ASSERT_EQ(index, i) << "table entry " << i;
    }
    for (std::size_t i = 552; i < 1064; ++i) ASSERT_EQ(calls.lastHeader[i], 0) << "byte " << i;
}

// Each of steps 2 to 5 refused in turn: 0, what was made so far released in
// order, and the frame already drawn with the host's brush inside.
TEST_F(Drawing, EachRefusedStepReportsZeroAndReleasesWhatItMade) {
    // The calls in a row are the expected image part alone; the frame's calls come before them in
    // every row. Within the test the plain name calls still means the fixture's recorder.
    struct Row {
        const char* refused;
        std::vector<std::string> calls;
    } rows[] = {
        {"HeapAlloc(", {"HeapAlloc(heap,8,1064)=0"}},
        {"CreateDIBitmap(",
         {"HeapAlloc(heap,8,1064)=block1", "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=0", "HeapFree(heap,0,block1)"}},
        {"CreateCompatibleDC(",
         {"HeapAlloc(heap,8,1064)=block1", "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=bitmap1",
          "CreateCompatibleDC(hdc)=0", "DeleteObject(bitmap1)", "HeapFree(heap,0,block1)"}},
        {"SelectObject(memdc1,",
         {"HeapAlloc(heap,8,1064)=block1", "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=bitmap1",
          "CreateCompatibleDC(hdc)=memdc1", "SelectObject(memdc1,bitmap1)=0", "DeleteDC(memdc1)",
          "DeleteObject(bitmap1)", "HeapFree(heap,0,block1)"}},
    };
    THUMBNAIL record = patternRecord();
    for (WORD bits : kDepths)
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << bits << " bits, refused " << row.refused);
            Surface surface(140, 140, bits);
            ASSERT_TRUE(surface.ready());
            surface.fill(surface.background());
            GLIMUPDATE update;
            sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
            DcObjects inSession = objectsOf(surface.dc());
            // The session's start has already used up block1, so its trace is dropped and the
            // numbering restarted before the draw is recorded.
            takeTrace();
            relabel();
            calls.name(record.bitmap, "pixels");
            // Named inside the session, so "hdc.palette" is now the session's palette. That does
            // no harm, as a draw selects no palette.
            watch(surface);
            // Set only after the start, which needs a heap block of its own and would otherwise be
            // refused in the first row.
            calls.refused = {row.refused};

            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 15, 16, GLIM_FRAME), 0);
            EXPECT_TRACE(takeTrace(), frameCalls(15, 16) + row.calls);
            EXPECT_SAME_OBJECTS(surface.dc(), inSession);
            Scene scene(surface);
            scene.frame(15, 16, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            // Rectangle fills the border's inside with the brush the context holds. As no image
            // follows, the host's brush colour must show across the whole square.
            scene.border(15, 16, kHostBrushColour);
            scene.check(surface);

            calls.refused.clear();
            sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
            EXPECT_TRUE(calls.clean());
        }
}

// A pen that cannot be made or selected does not change the result: the
// lines then come in the host's pen, and whatever was made is deleted.
TEST_F(Drawing, RefusedFramePensLeaveTheResultAlone) {
    // The second text matches pen1 and pen2 but not "blackpen", so the border still gets its black
    // pen. It also needs the surface to be named "hdc", which is why watch comes before the
    // refusal is set.
    const char* refusals[] = {"CreatePen(", "SelectObject(hdc,pen"};
    THUMBNAIL record = patternRecord();
    for (const char* refused : refusals) {
        SCOPED_TRACE(refused);
        Surface surface(140, 140, 32);
        ASSERT_TRUE(surface.ready());
        surface.fill(surface.background());
        calls.counters.clear();
        watch(surface);
        calls.refused = {refused};
        GLIMUPDATE update;
        // The session can start with the refusal already in place, because a start makes and
        // selects no pen.
        sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
        DcObjects inSession = objectsOf(surface.dc());

        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, 15, 16, GLIM_FRAME), 1);
        EXPECT_SAME_OBJECTS(surface.dc(), inSession);
        Scene scene(surface);
        // Both pairs of lines are expected in the host's pen colour: with no pen of the library's
        // selected, LineTo draws with what the context already holds. The position still ends at
        // (119, 8).
        scene.frame(15, 16, kHostPenColour, kHostPenColour);
        scene.border(15, 16, kHostBrushColour);
        scene.image(15, 16, record, ruleColours());
        scene.check(surface);
        POINT at = positionOf(surface.dc());
        EXPECT_EQ(at.x, 119);
        EXPECT_EQ(at.y, 8);

        calls.refused.clear();
        sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
        EXPECT_TRUE(calls.clean());
        takeTrace();
    }
}

// ----------------------------------------------------------------------------
// Nothing outlives its call or its session.

using Leaks = Display;

// Checks the release of everything in two ways: by the recorder's own totals, and by asking the
// system whether any recorded handle is still an object. Heap blocks are left out of the second
// check because they are not graphics handles.
void expectAllGone(const Recorder& calls) {
    EXPECT_EQ(calls.made, calls.released);
    EXPECT_TRUE(calls.clean());
    int alive = 0;
    for (UINT_PTR handle : calls.everMade)
        if (!calls.blockSizes.count(handle) && GetObjectType(reinterpret_cast<HGDIOBJ>(handle)) != 0) ++alive;
    EXPECT_EQ(alive, 0) << "handles the library made that still exist";
}

TEST_F(Leaks, TenThousandFramedDrawsInASession) {
    THUMBNAIL record = patternRecord();
    Surface surface(400, 300, 32);
    ASSERT_TRUE(surface.ready());
    DcObjects before = objectsOf(surface.dc());
    GLIMUPDATE update;
    sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
    DcObjects inSession = objectsOf(surface.dc());
    // A framed draw records 28 calls, so the loop would otherwise store 280,000 lines. Counting
    // what is made and released goes on without the trace.
    calls.tracing = false;
    int failed = 0;
    // The positions keep the frame inside the surface of 400 by 300: left runs from 8 to 287, so
    // its lines lie between columns 0 and 391, and top runs from 8 to 187, which gives rows 0 to
    // 291.
    for (int i = 0; i < 10000; ++i)
        failed += sharedLibrary()->GLIMDrawThumbnail(surface.dc(), &record, static_cast<WORD>(8 + i % 280),
                                                     static_cast<WORD>(8 + i % 180), GLIM_FRAME) != 1;
    EXPECT_EQ(failed, 0);
    EXPECT_SAME_OBJECTS(surface.dc(), inSession);
    sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
    EXPECT_SAME_OBJECTS(surface.dc(), before);
    // Two pens, a bitmap, a memory context and a block for every draw, and a
    // palette and its block for the session.
    EXPECT_EQ(calls.made, 10000L * 5 + 2);
    expectAllGone(calls);
}

// Opens and closes sessions on one context, so a handle or block lost per session would add up.
// Comparing the context's objects at the end shows that the host's palette came back through all
// of them.
TEST_F(Leaks, TenThousandSessionsInARow) {
    Surface surface(4, 4, 8);
    ASSERT_TRUE(surface.ready());
    DcObjects before = objectsOf(surface.dc());
    calls.tracing = false;
    int open = 0;
    for (int i = 0; i < 10000; ++i) {
        GLIMUPDATE update;
        sharedLibrary()->GLIMStartUpdate(surface.dc(), &update);
        // A start returns 1 even when it gets no palette, so its result would prove nothing here.
        // The palette must exist and be the one selected in the context.
        open += update.hPal != nullptr && GetCurrentObject(surface.dc(), OBJ_PAL) == update.hPal;
        sharedLibrary()->GLIMEndUpdate(surface.dc(), &update);
    }
    EXPECT_EQ(open, 10000);
    EXPECT_SAME_OBJECTS(surface.dc(), before);
    // One palette and one heap block for each session, 20,000 in all.
    EXPECT_EQ(calls.made, 10000L * 2);
    expectAllGone(calls);
}

}  // namespace
