// The stock thumbnails as a host meets them: the five bitmap resources in
// the module, the records GLIMGetStockThumbnail fills from them, its failures,
// and the pictures drawn through the library's own session and drawing.
//
// Positions are columns from the left and rows from the top of the upright
// picture; the record stores rows bottom first, so row r lives in stored
// row 95 - r.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "canvas.h"
#include "faults.h"
#include "host.h"
#include "records.h"

namespace {

// The pictures are square and stored with no padding between rows, as 96 is a multiple of four.
// Side and row length are therefore the same number, and pixelAt uses it for both.
constexpr int kSide = 96;
// The size is the sum of the three parts of a packed bitmap: a 40-byte header, 256 colours of 4
// bytes (1024) and 96 x 96 pixels of one byte (9216), 10280 in all.
constexpr DWORD kResourceSize = 10280;
// The pixels start after the header and the full colour table: 40 + 1024 = 1064.
constexpr DWORD kPixelsOffset = 1064;

// One row for each stock picture. Resource lookup ignores case, but enumeration returns the name
// exactly as stored, so the two spellings are kept apart: storedName for comparing what the module
// holds, lookedUp for comparing what the library passes to FindResourceA.
struct StockType {
    WORD type;
    const char* storedName;  // as the resource script stores it
    const char* lookedUp;    // as the library asks for it
};

// The order matters: TheirMarksAreAtTheirPlaces indexes this table and an array of the same length
// by the type value. Each row must therefore stand at the position equal to its type, and the
// types must run from 0 without gaps.
const StockType kStock[] = {
    {GLIM_FLOPPYDRIVE, "FLOPPYDRIVE", "FloppyDrive"}, {GLIM_HARDDRIVE, "HARDDRIVE", "HardDrive"},
    {GLIM_DRIVETREE, "DRIVETREE", "DriveTree"},       {GLIM_NOTHUMBNAIL, "NOTHUMBNAIL", "NoThumbnail"},
    {GLIM_ENCRYPTED, "ENCRYPTED", "Encrypted"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name for a parameter,
// where it would otherwise dump the bytes of the struct. It has to stay in the namespace of
// StockType.
void PrintTo(const StockType& stock, std::ostream* out) { *out << stock.storedName; }

// Library palette indices that the stock pictures are drawn in.
constexpr BYTE kBlack = 0, kVeryDarkGreen = 4, kDarkGreen = 12, kGreen = 16, kDarkGrey = 73, kGreyBlue = 146,
               kBackground = 182, kPaleGreyYellow = 218, kRed = 228, kPalePink = 251, kYellow = 252,
               kPaleYellow = 254, kWhite = 255;

// A stock resource of the loaded library, read in place.
struct ResourceBytes {
    // Stays null, with size 0, when the resource cannot be found or loaded; callers assert on it
    // before reading. The bytes belong to the module, so they are not freed here and last as long
    // as the library stays loaded.
    const BYTE* bytes = nullptr;
    DWORD size = 0;
};

// Goes through the system's resource calls directly and not through the library, which gives the
// tests an independent source to compare the records with. The name may be in either case.
ResourceBytes stockResource(const char* name) {
    HMODULE module = sharedLibrary().module();
    ResourceBytes found;
    HRSRC info = FindResourceA(module, name, RT_BITMAP);
    if (!info) return found;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return found;
    found.bytes = static_cast<const BYTE*>(LockResource(loaded));
    found.size = SizeofResource(module, info);
    return found;
}

DWORD readDword(const BYTE* at) {
    // Copied byte by byte because the address comes from a byte offset and need not be aligned for
    // a DWORD. The value is read in the machine's own order, low byte first on Windows, which is
    // also the order of the bitmap header.
    DWORD value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

WORD readWord(const BYTE* at) {
    WORD value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A record full of bytes that no stock call may leave behind.
THUMBNAIL usedRecord() {
    THUMBNAIL record;
    BYTE* bytes = reinterpret_cast<BYTE*>(&record);
    // Neighbouring bytes differ: the pattern begins A5, A2, AB, B0, so none of the first four
    // happens to match the identifier. One byte in each 256 does come out as zero, first at offset
    // 243, where 243 * 7 = 1701 has the low byte A5; its neighbours still show a stretch that was
    // left untouched.
    for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<BYTE>(0xA5 ^ (i * 7));
    return record;
}

BYTE pixelAt(const THUMBNAIL& record, int column, int row) {
    // Turns an upright position into a stored one. Row 0 starts at 95 * 96 = 9120 and row 95 at 0;
    // column 48 of row 32 is byte 63 * 96 + 48 = 6096. Nothing is range-checked, so both arguments
    // must lie in 0 to 95.
    return record.bitmap[(kSide - 1 - row) * kSide + column];
}

// What every failed call leaves: zero but for the stamp.
void expectBlankRecord(const THUMBNAIL& record) {
    EXPECT_EQ(std::memcmp(record.id, "GLIM", 4), 0);
    EXPECT_EQ(record.version, GLIM_VERSION);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    // The stamp takes the first 6 bytes, four of identifier and two of version, so the scan starts
    // behind it. It stops at the first byte that is not zero; reaching the size of the record
    // means that there was none, and any other value printed on failure is the offset of the
    // offending byte.
    size_t firstNonZero = 6;
    while (firstNonZero < sizeof record && bytes[firstNonZero] == 0) ++firstNonZero;
    EXPECT_EQ(firstNonZero, sizeof record) << "a byte other than the stamp is set";
}

// Carries no state of its own: each TEST_P below runs once for every row of kStock and reads that
// row with GetParam().
class StockByType : public ::testing::TestWithParam<StockType> {};

INSTANTIATE_TEST_SUITE_P(AllFive, StockByType, ::testing::ValuesIn(kStock),
                         [](const ::testing::TestParamInfo<StockType>& info) {
                             // The name becomes the last part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores and wants no
                             // duplicates. The stored names meet both conditions, and a new row
                             // has to as well.
                             return std::string(info.param.storedName);
                         });

// ----------------------------------------------------------------------------
// The resources themselves.

BOOL CALLBACK collectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    // A resource name can be a small number in the place of a pointer, and building a string from
    // that would read from a meaningless address. Such a name is written as its number, for
    // instance #7, so an unexpected numbered bitmap shows up readably in the comparison.
    reinterpret_cast<std::vector<std::string>*>(names)->push_back(
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(name)) : std::string(name));
    // TRUE asks for the next resource; FALSE would end the enumeration after the first name and
    // hide any extra ones.
    return TRUE;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
    // The last argument carries the address of the caller's vector through the system call. It is
    // valid because the enumeration finishes before the caller goes on.
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

TEST(StockResources, ExactlyTheFiveBitmapsAreCarried) {
    std::vector<std::string> names;
    // The return value is not needed: a failed enumeration leaves the list short, and the
    // comparison below reports that. Both lists are sorted first, so the order in which the module
    // holds its resources does not matter.
    EnumResourceNamesA(sharedLibrary().module(), RT_BITMAP, collectName, reinterpret_cast<LONG_PTR>(&names));
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const StockType& stock : kStock) expected.push_back(stock.storedName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_P(StockByType, ResourceIsLanguageNeutral) {
    std::vector<WORD> languages;
    EnumResourceLanguagesA(sharedLibrary().module(), RT_BITMAP, GetParam().storedName, collectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    // Comparing the whole list checks two things at once, that the language is neutral and that
    // there is just one version. With a second language in the module, the picture found could
    // depend on the user's settings.
    EXPECT_EQ(languages, std::vector<WORD>{MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)});
}

TEST_P(StockByType, ResourceIsThePacked96By96EightBitBitmap) {
    ResourceBytes resource = stockResource(GetParam().storedName);
    ASSERT_NE(resource.bytes, nullptr);
    EXPECT_EQ(resource.size, kResourceSize);
    const BYTE* header = resource.bytes;
    // The encrypted picture differs from the other four in its two resolution fields, which are
    // nonzero there. They have no influence on the pixels or on their place.
    bool encrypted = GetParam().type == GLIM_ENCRYPTED;
    // Fields are read by offset and width, so the check covers the stored layout itself. With 8
    // bits per pixel, a biClrUsed of 0 stands for the full 256 colours, which is what puts the
    // pixels at offset 1064.
    struct Field {
        int offset, size;
        DWORD value;
        const char* name;
    } fields[] = {
        {0, 4, 40, "biSize"},
        {4, 4, 96, "biWidth"},
        {8, 4, 96, "biHeight"},
        {12, 2, 1, "biPlanes"},
        {14, 2, 8, "biBitCount"},
        {16, 4, 0, "biCompression"},
        {20, 4, 9216, "biSizeImage"},
        {24, 4, encrypted ? 3790u : 0u, "biXPelsPerMeter"},
        {28, 4, encrypted ? 3800u : 0u, "biYPelsPerMeter"},
        {32, 4, 0, "biClrUsed"},
        {36, 4, 0, "biClrImportant"},
    };
    for (const Field& field : fields) {
        // The width matters for the two 16-bit fields that lie side by side. Reading four bytes at
        // offset 12 would join planes and bit count into 1 + 8 * 65536 = 524289.
        DWORD value = field.size == 4 ? readDword(header + field.offset) : readWord(header + field.offset);
        EXPECT_EQ(value, field.value) << field.name;
    }
}

TEST_P(StockByType, ColourTableIsTheTruncatedThreeThreeTwoCube) {
    ResourceBytes resource = stockResource(GetParam().storedName);
    ASSERT_NE(resource.bytes, nullptr);
    // The table follows the 40-byte header directly.
    const BYTE* table = resource.bytes + 40;
    for (int i = 0; i < 256; ++i) {
        const BYTE* quad = table + 4 * i;  // blue, green, red, reserved
        // The index holds red in its top three bits, green in the next three and blue in the
        // lowest two. For 182, the background, that gives red 182 / 32 = 5, green 45 % 8 = 5 and
        // blue 182 % 4 = 2, so the colour is 180, 180, 170. The steps are whole numbers, which is
        // why full red and green end at 7 * 36 = 252 and not at 255.
        EXPECT_EQ(quad[2], 36 * (i / 32)) << "red of " << i;
        EXPECT_EQ(quad[1], 36 * ((i / 4) % 8)) << "green of " << i;
        EXPECT_EQ(quad[0], 85 * (i % 4)) << "blue of " << i;
        EXPECT_EQ(quad[3], 0) << "reserved of " << i;
    }
}

// ----------------------------------------------------------------------------
// The records.

TEST_P(StockByType, RecordIsStampedWithEmptyTextsAndTheResourcePixels) {
    ResourceBytes resource = stockResource(GetParam().storedName);
    ASSERT_NE(resource.bytes, nullptr);
    ASSERT_EQ(resource.size, kResourceSize);
    // Starting from a filled record shows that the call itself writes the stamp and clears both
    // texts; a zeroed record would pass the text checks without any clearing.
    THUMBNAIL record = usedRecord();
    EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GetParam().type), 1);
    // The version is a 16-bit field, spelled here as its two bytes in memory. Comparing six bytes
    // from the start of the record also fixes that it follows the identifier without a gap.
    const BYTE stamp[6] = {'G', 'L', 'I', 'M', 0x01, 0x01};
    EXPECT_EQ(std::memcmp(&record, stamp, sizeof stamp), 0);
    EXPECT_TRUE(std::all_of(std::begin(record.comments), std::end(record.comments),
                            [](char character) { return character == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(record.keywords), std::end(record.keywords),
                            [](char character) { return character == 0; }));
    // Source and record both keep the bottom row first, so the pixels must match as one block,
    // with no row turned round.
    EXPECT_EQ(std::memcmp(record.bitmap, resource.bytes + kPixelsOffset, sizeof record.bitmap), 0);
}

TEST_P(StockByType, TwoCallsGiveIdenticalRecords) {
    // The two records start out different, one filled and one zero. A byte that the call fails to
    // set would keep its old value in each and so show as a difference between them.
    THUMBNAIL first = usedRecord();
    THUMBNAIL second{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&first, GetParam().type), 1);
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&second, GetParam().type), 1);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

TEST_P(StockByType, SharedBackgroundAndRaisedBevel) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GetParam().type), 1);
    // The corners where the light and dark edges meet are left out: either
    // edge may own them, and nothing a host does depends on which.
    for (int depth = 0; depth < 2; ++depth)
        for (int i = 2; i < kSide - 2; ++i) {
            // The bevel is two pixels deep. Depth 0 and 1 cover rows 0 and 1 at the top and rows
            // 95 and 94 at the bottom, and columns likewise, while i runs from 2 to 93.
            EXPECT_EQ(pixelAt(record, i, depth), kWhite) << "top, column " << i << " row " << depth;
            EXPECT_EQ(pixelAt(record, depth, i), kWhite) << "left, column " << depth << " row " << i;
            EXPECT_EQ(pixelAt(record, i, kSide - 1 - depth), kDarkGrey) << "bottom, column " << i;
            EXPECT_EQ(pixelAt(record, kSide - 1 - depth, i), kDarkGrey) << "right, row " << i;
        }
    // The next line inward, at 2 and at 93, must be plain background on all four sides. That fixes
    // the bevel at exactly two pixels and keeps each drawing clear of it.
    for (int i = 2; i < kSide - 2; ++i) {
        EXPECT_EQ(pixelAt(record, i, 2), kBackground) << "inside the top bevel, column " << i;
        EXPECT_EQ(pixelAt(record, 2, i), kBackground) << "inside the left bevel, row " << i;
        EXPECT_EQ(pixelAt(record, i, kSide - 3), kBackground) << "inside the bottom bevel, column " << i;
        EXPECT_EQ(pixelAt(record, kSide - 3, i), kBackground) << "inside the right bevel, row " << i;
    }
}

// Pixels that each stock picture has at these places: the edges and marks
// that a person tells the pictures apart by (panels, slots, the ring, the
// padlock and its emblem).
struct FixedPixel {
    // The type also serves as the index of the picture's record and of its row in kStock. Column
    // and row are upright positions as pixelAt takes them, and index is the palette entry expected
    // there.
    WORD type;
    int column, row;
    BYTE index;
    const char* what;
};

const FixedPixel kFixedPixels[] = {
    // Both drives: the raised panel, columns 8 to 88, rows 32 to 56.
    {GLIM_FLOPPYDRIVE, 48, 32, kWhite, "panel top edge"},
    {GLIM_FLOPPYDRIVE, 8, 44, kWhite, "panel left edge"},
    {GLIM_FLOPPYDRIVE, 48, 56, kDarkGrey, "panel bottom edge"},
    {GLIM_FLOPPYDRIVE, 88, 44, kDarkGrey, "panel right edge"},
    {GLIM_FLOPPYDRIVE, 48, 31, kBackground, "above the panel"},
    {GLIM_FLOPPYDRIVE, 48, 57, kBackground, "below the panel"},
    {GLIM_FLOPPYDRIVE, 7, 44, kBackground, "left of the panel"},
    {GLIM_FLOPPYDRIVE, 89, 44, kBackground, "right of the panel"},
    {GLIM_HARDDRIVE, 48, 32, kWhite, "panel top edge"},
    {GLIM_HARDDRIVE, 8, 44, kWhite, "panel left edge"},
    {GLIM_HARDDRIVE, 48, 56, kDarkGrey, "panel bottom edge"},
    {GLIM_HARDDRIVE, 88, 44, kDarkGrey, "panel right edge"},
    {GLIM_HARDDRIVE, 48, 31, kBackground, "above the panel"},
    {GLIM_HARDDRIVE, 48, 57, kBackground, "below the panel"},
    {GLIM_HARDDRIVE, 7, 44, kBackground, "left of the panel"},
    {GLIM_HARDDRIVE, 89, 44, kBackground, "right of the panel"},
    // Floppy: the sunken door plate, columns 28 to 68, rows 38 to 52.
    {GLIM_FLOPPYDRIVE, 48, 38, kDarkGrey, "door plate top edge"},
    {GLIM_FLOPPYDRIVE, 28, 50, kDarkGrey, "door plate left edge"},
    {GLIM_FLOPPYDRIVE, 48, 52, kWhite, "door plate bottom edge"},
    {GLIM_FLOPPYDRIVE, 68, 50, kWhite, "door plate right edge"},
    {GLIM_FLOPPYDRIVE, 48, 39, kGreyBlue, "door plate above the slot"},
    {GLIM_FLOPPYDRIVE, 48, 50, kGreyBlue, "door plate below the slot"},
    // Floppy: the black slot with its sunken edge, columns 17 to 79, rows 41 to 47.
    {GLIM_FLOPPYDRIVE, 48, 41, kDarkGrey, "slot top edge"},
    {GLIM_FLOPPYDRIVE, 17, 44, kDarkGrey, "slot left edge"},
    {GLIM_FLOPPYDRIVE, 48, 47, kWhite, "slot bottom edge"},
    {GLIM_FLOPPYDRIVE, 79, 44, kWhite, "slot right edge"},
    {GLIM_FLOPPYDRIVE, 18, 42, kBlack, "slot, first pixel inside"},
    {GLIM_FLOPPYDRIVE, 48, 44, kBlack, "slot, middle"},
    {GLIM_FLOPPYDRIVE, 78, 46, kBlack, "slot, last pixel inside"},
    // Floppy: the raised indicators, columns 15 to 25 and 72 to 84, rows 49 to 53.
    {GLIM_FLOPPYDRIVE, 20, 49, kWhite, "green indicator top edge"},
    {GLIM_FLOPPYDRIVE, 20, 53, kDarkGrey, "green indicator bottom edge"},
    {GLIM_FLOPPYDRIVE, 16, 50, kVeryDarkGreen, "green indicator, first pixel inside"},
    {GLIM_FLOPPYDRIVE, 24, 52, kVeryDarkGreen, "green indicator, last pixel inside"},
    {GLIM_FLOPPYDRIVE, 78, 49, kWhite, "red indicator top edge"},
    {GLIM_FLOPPYDRIVE, 78, 53, kDarkGrey, "red indicator bottom edge"},
    {GLIM_FLOPPYDRIVE, 73, 50, kRed, "red indicator, first pixel inside"},
    {GLIM_FLOPPYDRIVE, 83, 52, kRed, "red indicator, last pixel inside"},
    // Hard drive: the sunken red indicator, columns 14 to 24, rows 47 to 53.
    {GLIM_HARDDRIVE, 19, 47, kDarkGrey, "indicator top edge"},
    {GLIM_HARDDRIVE, 14, 50, kDarkGrey, "indicator left edge"},
    {GLIM_HARDDRIVE, 19, 53, kWhite, "indicator bottom edge"},
    {GLIM_HARDDRIVE, 24, 50, kWhite, "indicator right edge"},
    {GLIM_HARDDRIVE, 15, 48, kRed, "indicator, first pixel inside"},
    {GLIM_HARDDRIVE, 23, 52, kRed, "indicator, last pixel inside"},
    // The emblem's ring reaches the four sides of columns 18 to 80, rows 18 to 77.
    {GLIM_NOTHUMBNAIL, 18, 48, kDarkGreen, "ring, leftmost column"},
    {GLIM_NOTHUMBNAIL, 80, 48, kDarkGreen, "ring, rightmost column"},
    {GLIM_NOTHUMBNAIL, 49, 18, kDarkGreen, "ring, top row"},
    {GLIM_NOTHUMBNAIL, 49, 77, kDarkGreen, "ring, bottom row"},
    {GLIM_NOTHUMBNAIL, 17, 48, kBackground, "left of the ring"},
    {GLIM_NOTHUMBNAIL, 81, 48, kBackground, "right of the ring"},
    {GLIM_NOTHUMBNAIL, 49, 17, kBackground, "above the ring"},
    {GLIM_NOTHUMBNAIL, 49, 78, kBackground, "below the ring"},
    // The padlock: shackle columns 28 to 66, rows 17 to 38; body columns 22
    // to 72, rows 38 to 77, lit along its upper and left edges.
    {GLIM_ENCRYPTED, 47, 17, kWhite, "top of the shackle"},
    {GLIM_ENCRYPTED, 47, 16, kBackground, "above the shackle"},
    {GLIM_ENCRYPTED, 47, 30, kBackground, "inside the shackle's arch"},
    {GLIM_ENCRYPTED, 28, 32, kWhite, "left side of the shackle"},
    {GLIM_ENCRYPTED, 27, 32, kBackground, "left of the shackle"},
    {GLIM_ENCRYPTED, 22, 60, kWhite, "left edge of the body"},
    {GLIM_ENCRYPTED, 21, 60, kBackground, "left of the body"},
    {GLIM_ENCRYPTED, 73, 60, kBackground, "right of the body"},
    {GLIM_ENCRYPTED, 72, 60, kGreen, "right edge of the body"},
    {GLIM_ENCRYPTED, 47, 77, kGreen, "bottom edge of the body"},
    {GLIM_ENCRYPTED, 47, 78, kBackground, "below the body"},
    {GLIM_ENCRYPTED, 26, 60, kGreen, "body left of the emblem"},
    {GLIM_ENCRYPTED, 68, 60, kGreen, "body right of the emblem"},
    {GLIM_ENCRYPTED, 32, 57, kPaleYellow, "emblem outline, leftmost column"},
    {GLIM_ENCRYPTED, 64, 57, kPaleYellow, "emblem outline, rightmost column"},
    {GLIM_ENCRYPTED, 48, 42, kPaleYellow, "emblem outline, top row"},
    {GLIM_ENCRYPTED, 48, 73, kPaleYellow, "emblem outline, bottom row"},
};

TEST(StockPictures, TheirMarksAreAtTheirPlaces) {
    THUMBNAIL records[std::size(kStock)];
    // All five records are fetched before any pixel is looked at. The array starts without values,
    // and the assertion ends the test if one call fails, so the loop below reads only filled
    // records.
    for (const StockType& stock : kStock)
        ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&records[stock.type], stock.type), 1);
    for (const FixedPixel& pixel : kFixedPixels)
        EXPECT_EQ(pixelAt(records[pixel.type], pixel.column, pixel.row), pixel.index)
            << kStock[pixel.type].storedName << ": " << pixel.what << " at column " << pixel.column << ", row "
            << pixel.row;
}

// Hard drive: two rows of six 6 x 3 sunken slots holding the background.
TEST(StockPictures, HardDriveHasTwelveSunkenSlots) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_HARDDRIVE), 1);
    // The left edges are 27, 35, 43, 51, 59 and 67. A slot takes columns left to left + 5 and rows
    // top to top + 2, which leaves two columns between neighbours and row 50 between the two rows
    // of slots.
    for (int top : {47, 51})
        for (int left = 27; left <= 67; left += 8) {
            SCOPED_TRACE("slot at column " + std::to_string(left) + ", row " + std::to_string(top));
            // The end columns of the top and bottom edges are skipped: those are the corners,
            // where a light and a dark edge meet, and their colour is left open.
            for (int column = left + 1; column <= left + 4; ++column) {
                EXPECT_EQ(pixelAt(record, column, top), kDarkGrey) << "top edge, column " << column;
                EXPECT_EQ(pixelAt(record, column, top + 1), kBackground) << "inside, column " << column;
                EXPECT_EQ(pixelAt(record, column, top + 2), kWhite) << "bottom edge, column " << column;
            }
            EXPECT_EQ(pixelAt(record, left, top + 1), kDarkGrey) << "left edge";
            EXPECT_EQ(pixelAt(record, left + 5, top + 1), kWhite) << "right edge";
            // The gap between two slots is two columns wide. This check covers the first of them,
            // and the next slot's check at left - 1 covers the second: for the slots at 27 and 35
            // these are columns 33 and 34.
            EXPECT_EQ(pixelAt(record, left + 6, top + 1), kBackground) << "right of the slot";
            EXPECT_EQ(pixelAt(record, left - 1, top + 1), kBackground) << "left of the slot";
        }
    // Row 50 lies between the slots of rows 47 to 49 and those of rows 51 to 53. Column 72 is the
    // right edge of the last slot, 67 + 5.
    for (int column = 27; column <= 72; ++column)
        EXPECT_EQ(pixelAt(record, column, 50), kBackground) << "between the rows, column " << column;
}

// All four sides are inclusive: {10, 11, 25, 22} is 16 columns wide and 12 rows high. Loops over a
// box therefore run with <=, unless they also look at the next pixel.
struct Box {
    int left, top, right, bottom;
    bool contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};

int countInBox(const THUMBNAIL& record, const Box& box, BYTE index) {
    int count = 0;
    // The comparison counts as 0 or 1 when added. The box must lie within the picture, because
    // pixelAt does not check its arguments.
    for (int row = box.top; row <= box.bottom; ++row)
        for (int column = box.left; column <= box.right; ++column) count += pixelAt(record, column, row) == index;
    return count;
}

// Pale yellow beside dark grey both across and down: the checker dither.
bool checkerDithered(const THUMBNAIL& record, const Box& box) {
    // Looks for one 2 x 2 block with pale yellow on one diagonal and dark grey on the other.
    // Stopping before the last row and column keeps the whole block inside the box, and a single
    // match is enough.
    for (int row = box.top; row < box.bottom; ++row)
        for (int column = box.left; column < box.right; ++column)
            if (pixelAt(record, column, row) == kPaleYellow && pixelAt(record, column + 1, row) == kDarkGrey &&
                pixelAt(record, column, row + 1) == kDarkGrey && pixelAt(record, column + 1, row + 1) == kPaleYellow)
                return true;
    return false;
}

TEST(StockPictures, DriveTreeHasThreeOpenAndTwoClosedFolders) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_DRIVETREE), 1);
    // Each box is 16 columns by 12 rows, and each open folder lies 16 columns and 16 rows on from
    // the one before. The boxes do not overlap, which the total of yellow pixels below depends on,
    // since a shared pixel would be counted twice.
    const Box open[] = {{10, 11, 25, 22}, {26, 27, 41, 38}, {42, 43, 57, 54}};
    const Box closed[] = {{42, 59, 57, 70}, {66, 75, 81, 86}};
    int yellowInOpenFolders = 0;
    for (const Box& box : open) {
        SCOPED_TRACE("open folder at column " + std::to_string(box.left) + ", row " + std::to_string(box.top));
        int yellow = countInBox(record, box, kYellow);
        EXPECT_GT(yellow, 0);
        yellowInOpenFolders += yellow;
        EXPECT_GT(countInBox(record, box, kBlack), 0) << "outline";
        EXPECT_TRUE(checkerDithered(record, box)) << "front";
    }
    for (const Box& box : closed) {
        SCOPED_TRACE("closed folder at column " + std::to_string(box.left) + ", row " + std::to_string(box.top));
        // Bright yellow tells the two kinds apart: an open folder has some of it and a closed one
        // has none, while the outline and the dither occur in both.
        EXPECT_EQ(countInBox(record, box, kYellow), 0);
        EXPECT_GT(countInBox(record, box, kBlack), 0) << "outline";
        EXPECT_TRUE(checkerDithered(record, box)) << "body";
    }
    // The count over the whole picture must equal the sum over the three open boxes, so any yellow
    // pixel elsewhere makes it larger.
    EXPECT_EQ(countInBox(record, {0, 0, kSide - 1, kSide - 1}, kYellow), yellowInOpenFolders)
        << "yellow outside the open folders";
    // Nothing of a folder lies outside the five boxes: black is only outline.
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            // The black of every pixel is judged by whether one of the five boxes contains it.
            // Other colours may lie outside, as the connectors between the folders do.
            bool inFolder = std::any_of(std::begin(open), std::end(open),
                                        [&](const Box& box) { return box.contains(column, row); }) ||
                            std::any_of(std::begin(closed), std::end(closed),
                                        [&](const Box& box) { return box.contains(column, row); });
            if (!inFolder) {
                EXPECT_NE(pixelAt(record, column, row), kBlack) << "column " << column << ", row " << row;
            }
        }
}

TEST(StockPictures, DriveTreeConnectorsAreLitLines) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_DRIVETREE), 1);
    int pinkUnderGrey = 0, pinkElsewhere = 0, whiteBesideGrey = 0, whiteAboveGrey = 0;
    // Starting at 3 and ending at 92 leaves out the bevel, whose white and dark grey would
    // otherwise be taken for connectors. It also keeps every neighbour that is read inside the
    // picture.
    for (int row = 3; row < kSide - 3; ++row)
        for (int column = 3; column < kSide - 3; ++column) {
            BYTE here = pixelAt(record, column, row);
            // The conditional picks which counter to raise: pink directly below dark grey belongs
            // to the short connector, and any other pink must not occur.
            if (here == kPalePink) (pixelAt(record, column, row - 1) == kDarkGrey ? pinkUnderGrey : pinkElsewhere)++;
            // A vertical line shows as white with dark grey to its right and white again below it;
            // the horizontal case beneath is the same turned on its side. Asking for a second
            // white pixel along the line keeps a single stray pixel from counting.
            if (here == kWhite && pixelAt(record, column + 1, row) == kDarkGrey &&
                pixelAt(record, column, row + 1) == kWhite)
                ++whiteBesideGrey;
            if (here == kWhite && pixelAt(record, column, row + 1) == kDarkGrey &&
                pixelAt(record, column + 1, row) == kWhite)
                ++whiteAboveGrey;
        }
    EXPECT_GT(pinkUnderGrey, 0) << "the short connector to the second folder";
    EXPECT_EQ(pinkElsewhere, 0);
    EXPECT_GT(whiteBesideGrey, 0) << "vertical connectors";
    EXPECT_GT(whiteAboveGrey, 0) << "horizontal connectors";
}

TEST(StockPictures, EmblemRingHasPaleHighlightsBesideItsStrokes) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_NOTHUMBNAIL), 1);
    const Box emblem{18, 18, 80, 77};
    int beside = 0;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            BYTE here = pixelAt(record, column, row);
            // Both emblem colours are confined to the box; all other colours are skipped, so this
            // says nothing about them.
            if (here != kPaleGreyYellow && here != kDarkGreen) continue;
            EXPECT_TRUE(emblem.contains(column, row))
                << "emblem colour outside it at column " << column << ", row " << row;
            // The outermost pixels are left out because their neighbours would fall outside the
            // picture. The expression adds 1 for a highlight that touches a stroke on at least one
            // of its four sides; not every highlight has to, but at least one must.
            if (here == kPaleGreyYellow && column > 0 && column < kSide - 1 && row > 0 && row < kSide - 1)
                beside +=
                    pixelAt(record, column - 1, row) == kDarkGreen || pixelAt(record, column + 1, row) == kDarkGreen ||
                    pixelAt(record, column, row - 1) == kDarkGreen || pixelAt(record, column, row + 1) == kDarkGreen;
        }
    EXPECT_GT(beside, 0);
}

TEST(StockPictures, PadlockEmblemOutlineStaysOnTheBody) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_ENCRYPTED), 1);
    const Box emblem{32, 42, 64, 73};
    // Spans shackle and body together: the columns are those of the wider body, and the rows run
    // from the top of the shackle at 17 to the bottom of the body at 77.
    const Box padlock{22, 17, 72, 77};
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            BYTE here = pixelAt(record, column, row);
            if (here == kPaleYellow) {
                EXPECT_TRUE(emblem.contains(column, row)) << "emblem outline at column " << column << ", row " << row;
            }
            if (here == kGreen) {
                EXPECT_TRUE(padlock.contains(column, row)) << "padlock at column " << column << ", row " << row;
            }
        }
    // Without this the loop would also pass for a picture that has no outline at all.
    EXPECT_GT(countInBox(record, emblem, kPaleYellow), 0);
}

// ----------------------------------------------------------------------------
// Failures.

TEST(StockFailures, TypesPastTheTableGiveTheBlankRecord) {
    // 5 is the first value past the table. 0x100 has a low byte of 0 and would pass for a valid
    // type if just that byte were read, and 0x8000 and 0xFFFF would be negative as signed 16-bit
    // numbers and slip under a check of the upper bound alone.
    for (WORD type : {WORD{5}, WORD{6}, WORD{0x100}, WORD{0x8000}, WORD{0xFFFF}}) {
        SCOPED_TRACE("type " + std::to_string(type));
        THUMBNAIL record = usedRecord();
        EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, type), 0);
        expectBlankRecord(record);
    }
}

// A host's record lies among its other data: the call fills exactly the
// 9480 bytes of the record, when it succeeds and when it fails.
TEST(StockFailures, OnlyTheRecordIsWrittenAndNothingBesideIt) {
    constexpr size_t kGuard = 256;
    // The last term changes the pattern from one block of 256 bytes to the next: position 0 holds
    // 5A and position 256 holds 5B. Without it the pattern would repeat, and bytes copied from 256
    // places away would go unnoticed.
    auto pattern = [](size_t i) { return static_cast<BYTE>(0x5A ^ (i * 13) ^ (i >> 8)); };
    const struct {
        WORD type;
        int result;
    } cases[] = {{GLIM_HARDDRIVE, 1}, {GLIM_ENCRYPTED, 1}, {5, 0}, {0xFFFF, 0}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE("type " + std::to_string(testCase.type));
        // Fetched separately as the reference for the successful cases; for the failing ones it
        // stays zero and is not used.
        THUMBNAIL expected{};
        if (testCase.result == 1) {
            ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&expected, testCase.type), 1);
        }
        std::vector<BYTE> buffer(kGuard + sizeof(THUMBNAIL) + kGuard);
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = pattern(i);
        // The record sits between two guards of 256 bytes. They are filled before the call and
        // must hold the same pattern afterwards.
        THUMBNAIL* record = reinterpret_cast<THUMBNAIL*>(buffer.data() + kGuard);
        EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(record, testCase.type), testCase.result);
        if (testCase.result == 1) {
            EXPECT_EQ(std::memcmp(record, &expected, sizeof expected), 0);
        } else {
            expectBlankRecord(*record);
        }
        // The message counts outward from the record: index 255 is reported as byte 1 before it,
        // while the loop below calls the first byte behind it byte 0.
        for (size_t i = 0; i < kGuard; ++i) ASSERT_EQ(buffer[i], pattern(i)) << "byte " << kGuard - i << " before the record";
        for (size_t i = kGuard + sizeof(THUMBNAIL); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], pattern(i)) << "byte " << i - kGuard - sizeof(THUMBNAIL) << " after the record";
    }
}

// The type travels in a 32-bit slot of which only the low half counts.
TEST(StockFailures, OnlyTheLowHalfOfTheTypeSlotIsRead) {
    using WideCall = int(WINAPI*)(LPTHUMBNAIL, DWORD);
    // The same export is called through a signature with a 32-bit type. Under WINAPI a WORD
    // argument occupies a whole slot anyway, so the wider signature passes the same arguments in
    // the same places and just gives control of the upper half.
    auto call = reinterpret_cast<WideCall>(
        reinterpret_cast<void*>(GetProcAddress(sharedLibrary().module(), "GLIMGetStockThumbnail")));
    ASSERT_NE(call, nullptr);
    THUMBNAIL narrow{}, wide = usedRecord();
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&narrow, GLIM_NOTHUMBNAIL), 1);
    // If the whole slot were compared with the table, this value would be far past its end and the
    // call would return 0. Success with the same record as the narrow call shows that the upper
    // half is ignored.
    EXPECT_EQ(call(&wide, 0xABCD0000u | GLIM_NOTHUMBNAIL), 1);
    EXPECT_EQ(std::memcmp(&narrow, &wide, sizeof wide), 0);
    THUMBNAIL outOfRange = usedRecord();
    EXPECT_EQ(call(&outOfRange, 0x00000005u), 0);
    expectBlankRecord(outOfRange);
}

// The DLL's calls of the module-resource services, watched through its imports.
struct ResourceCalls {
    // Each list grows in the order of the calls. The three flags make a service report failure;
    // the attempt is still recorded, except that a refused load adds nothing to loaded, which
    // holds results and not attempts.
    std::vector<std::string> namesFound;
    std::vector<HMODULE> findModules, loadModules;
    std::vector<LPCSTR> findTypes;
    std::vector<HGLOBAL> loaded, locked, freed;
    bool refuseFind = false, refuseLoad = false, refuseLock = false;
};
// The hooks are plain functions without a context argument, so they reach the current test's
// record through this pointer. They do not check it: it must be set for as long as a hook can be
// called.
ResourceCalls* watching;
// These four hold the system's own functions for the hooks to pass calls on to, and SetUp hands
// them to redirect. Taking the types with decltype keeps the calling convention, which a hook has
// to share with the function it stands in for.
decltype(&FindResourceA) realFindResource;
decltype(&LoadResource) realLoadResource;
decltype(&LockResource) realLockResource;
decltype(&FreeResource) realFreeResource;

HRSRC WINAPI watchedFindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    watching->findModules.push_back(module);
    // A numeric name cannot be read as a string, so it is noted as a bare # and fails the
    // comparison with the expected name.
    watching->namesFound.push_back(IS_INTRESOURCE(name) ? std::string("#") : std::string(name));
    watching->findTypes.push_back(type);
    return watching->refuseFind ? nullptr : realFindResource(module, name, type);
}

HGLOBAL WINAPI watchedLoadResource(HMODULE module, HRSRC info) {
    watching->loadModules.push_back(module);
    // Returns before anything is added to loaded, so that list holds only what the real service
    // gave back and can be compared directly with the handles locked and freed.
    if (watching->refuseLoad) return nullptr;
    HGLOBAL loaded = realLoadResource(module, info);
    watching->loaded.push_back(loaded);
    return loaded;
}

LPVOID WINAPI watchedLockResource(HGLOBAL resource) {
    watching->locked.push_back(resource);
    // The handle is noted before the refusal, so a test can see that the same handle was locked
    // and afterwards released.
    return watching->refuseLock ? nullptr : realLockResource(resource);
}

BOOL WINAPI watchedFreeResource(HGLOBAL resource) {
    watching->freed.push_back(resource);
    return realFreeResource(resource);
}

class StockResourceServices : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the first redirection, because a hook may run as soon as it is in place.
        // GoogleTest builds a new fixture for each test, so calls starts out empty with nothing
        // refused.
        watching = &calls;
        facility = std::make_unique<faults::Facility>(sharedLibrary().module());
        ASSERT_TRUE(facility->redirect("FindResourceA", watchedFindResource, realFindResource));
        ASSERT_TRUE(facility->redirect("LoadResource", watchedLoadResource, realLoadResource));
        ASSERT_TRUE(facility->redirect("LockResource", watchedLockResource, realLockResource));
        ASSERT_TRUE(facility->redirect("FreeResource", watchedFreeResource, realFreeResource));
    }
    void TearDown() override {
        // The facility goes first and the pointer is cleared afterwards. In the other order, a
        // hook still in place could be called while watching is null.
        facility.reset();
        watching = nullptr;
    }

    ResourceCalls calls;
    std::unique_ptr<faults::Facility> facility;
};

TEST_F(StockResourceServices, EachTypeFindsItsBitmapInTheLibraryAndReleasesIt) {
    for (const StockType& stock : kStock) {
        SCOPED_TRACE(stock.storedName);
        // Clears the lists so that each type is judged by its own calls. The assignment replaces
        // the contents and not the object, so watching still points to the right place.
        calls = ResourceCalls{};
        THUMBNAIL record{};
        ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, stock.type), 1);
        EXPECT_EQ(calls.namesFound, std::vector<std::string>{stock.lookedUp});
        EXPECT_EQ(calls.findModules, std::vector<HMODULE>{sharedLibrary().module()});
        // RT_BITMAP is a number in the form of a pointer, so comparing the pointers compares the
        // value, and no text is read.
        EXPECT_EQ(calls.findTypes, std::vector<LPCSTR>{RT_BITMAP});
        EXPECT_EQ(calls.loadModules, std::vector<HMODULE>{sharedLibrary().module()});
        // Exactly one handle was loaded, and the two comparisons below ask for that same handle,
        // once each, among the locks and the releases. A missing or doubled release would change
        // the length of the list.
        ASSERT_EQ(calls.loaded.size(), 1u);
        EXPECT_EQ(calls.locked, calls.loaded);
        EXPECT_EQ(calls.freed, calls.loaded);
    }
}

TEST_F(StockResourceServices, TypesPastTheTableLookNothingUp) {
    THUMBNAIL record = usedRecord();
    EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, 5), 0);
    // The type is rejected before any resource is asked for, so an invalid type does not depend on
    // a lookup that happens to fail.
    EXPECT_TRUE(calls.namesFound.empty());
    EXPECT_TRUE(calls.loadModules.empty());
}

TEST_F(StockResourceServices, MissingResourceGivesTheBlankRecord) {
    calls.refuseFind = true;
    for (const StockType& stock : kStock) {
        SCOPED_TRACE(stock.storedName);
        THUMBNAIL record = usedRecord();
        EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, stock.type), 0);
        expectBlankRecord(record);
    }
    // One lookup for each of the five types: after a refusal the library neither tries again nor
    // asks under another name.
    EXPECT_EQ(calls.namesFound.size(), std::size(kStock));
    EXPECT_TRUE(calls.loadModules.empty()) << "nothing to load";
    EXPECT_TRUE(calls.freed.empty()) << "nothing to release";
}

TEST_F(StockResourceServices, ResourceThatCannotBeLoadedGivesTheBlankRecord) {
    calls.refuseLoad = true;
    THUMBNAIL record = usedRecord();
    EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_HARDDRIVE), 0);
    expectBlankRecord(record);
    EXPECT_EQ(calls.loadModules.size(), 1u);
    EXPECT_TRUE(calls.locked.empty());
    EXPECT_TRUE(calls.freed.empty()) << "a null handle is not released";
}

TEST_F(StockResourceServices, ResourceThatCannotBeLockedIsReleasedAndGivesTheBlankRecord) {
    calls.refuseLock = true;
    THUMBNAIL record = usedRecord();
    EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GLIM_ENCRYPTED), 0);
    expectBlankRecord(record);
    // Loading went through here and only the lock failed, so there is a handle to give back. The
    // failure path must release it just as the successful one does.
    ASSERT_EQ(calls.loaded.size(), 1u);
    EXPECT_EQ(calls.locked, calls.loaded);
    EXPECT_EQ(calls.freed, calls.loaded);
}

// The bitmaps are looked up in the module that the entry routine recorded.
class StockModuleHandle : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test halfway. The library is shared by all tests in the
    // process, so a handle left pointing to the test program would make later stock calls fail.
    void TearDown() override { sharedLibrary()->DllEntryPoint(sharedLibrary().module(), DLL_THREAD_ATTACH, nullptr); }
};

TEST_F(StockModuleHandle, AnotherModuleHandleFindsNoStockBitmaps) {
    HMODULE program = GetModuleHandleA(nullptr);
    // A condition of the test: if the program itself had a bitmap of this name, the calls below
    // could succeed with the wrong module.
    ASSERT_EQ(FindResourceA(program, "FloppyDrive", RT_BITMAP), nullptr) << "the test program carries none";
    ASSERT_EQ(sharedLibrary()->DllEntryPoint(program, DLL_THREAD_ATTACH, nullptr), 1);
    for (const StockType& stock : kStock) {
        SCOPED_TRACE(stock.storedName);
        THUMBNAIL record = usedRecord();
        EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, stock.type), 0);
        expectBlankRecord(record);
    }
    // Going back to the library's own handle must bring the pictures back, which shows that the
    // handle alone caused the failures and that no failure was remembered.
    ASSERT_EQ(sharedLibrary()->DllEntryPoint(sharedLibrary().module(), DLL_THREAD_ATTACH, nullptr), 1);
    for (const StockType& stock : kStock) {
        SCOPED_TRACE(stock.storedName);
        THUMBNAIL record{};
        EXPECT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, stock.type), 1);
    }
}

// ----------------------------------------------------------------------------
// Drawing.

// The library palette by its rule, as 0x00RRGGBB.
DWORD paletteColour(BYTE index) {
    // A COLORREF keeps red in the low byte, while the canvas is compared as 0x00RRGGBB, so red and
    // blue change places. RGB(252, 36, 0) is 0x000024FC as a COLORREF and becomes 0x00FC2400 here.
    const COLORREF colour = ruleColour(index);
    return static_cast<DWORD>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

// Draws the records through one session of the library, each at its place.
bool drawInSession(HDC dc, const std::vector<std::pair<POINT, THUMBNAIL*>>& draws, WORD flags) {
    GLIMUPDATE update{};
    // Drawing is bracketed by the start and end calls, which must receive the same device context
    // and the same update structure. That structure has to live until the end call.
    sharedLibrary()->GLIMStartUpdate(dc, &update);
    bool drawn = true;
    for (const auto& [at, record] : draws) {
        // The library takes positions as 16-bit values without a sign. Only 0 to 65535 come
        // through unchanged; -1 would turn into 65535.
        const WORD left = static_cast<WORD>(at.x), top = static_cast<WORD>(at.y);
        // The call stands to the left of && on purpose: with drawn first, one failure would skip
        // all later draws. As it is, each record is drawn, the session is closed, and the result
        // is true only if every draw returned 1.
        drawn = sharedLibrary()->GLIMDrawThumbnail(dc, record, left, top, flags) == 1 && drawn;
    }
    sharedLibrary()->GLIMEndUpdate(dc, &update);
    return drawn;
}

TEST_P(StockByType, DrawnUpright) {
    THUMBNAIL record{};
    ASSERT_EQ(sharedLibrary()->GLIMGetStockThumbnail(&record, GetParam().type), 1);
    imaging::Canvas canvas(kSide, kSide);
    ASSERT_TRUE(canvas);
    // This colour is not in the stock palette, whose red and green are multiples of 36. A pixel
    // that the drawing leaves out therefore counts as wrong, whatever the picture holds there.
    canvas.fill(RGB(1, 2, 3));
    ASSERT_TRUE(drawInSession(canvas.dc(), {{POINT{0, 0}, &record}}, 0));
    // Counts every differing pixel but describes only the first five, so a picture drawn upside
    // down does not flood the output with thousands of messages.
    int wrong = 0;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            if (canvas.at(column, row) != paletteColour(pixelAt(record, column, row)) && ++wrong <= 5)
                ADD_FAILURE() << "column " << column << ", row " << row << ": drawn " << std::hex
                              << canvas.at(column, row) << ", picture " << paletteColour(pixelAt(record, column, row));
    EXPECT_EQ(wrong, 0);
    // The loop above relies on pixelAt for which way is up. These two checks name the expected
    // colours directly, so a mistake in that conversion could not hide a picture drawn upside
    // down.
    EXPECT_EQ(canvas.at(kSide / 2, 0), paletteColour(kWhite)) << "the lit bevel is at the top";
    EXPECT_EQ(canvas.at(kSide / 2, kSide - 1), paletteColour(kDarkGrey)) << "the dark bevel is at the bottom";
}

}  // namespace
