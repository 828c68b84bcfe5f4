// What the tests of the glim command share: glim.exe run as a child process
// on pictures written here, and its output read back independently of it
// (records byte by byte, pictures through the system's imaging component).
#ifndef GLIM_TEST_GLIM_COMMAND_H
#define GLIM_TEST_GLIM_COMMAND_H

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cases/squares.h"
#include "files.h"
#include "imaging.h"
#include "pictures.h"
#include "rules.h"
#include "sheet_layout.h"

using PixelSource = std::function<imaging::Rgb(int x, int y)>;

imaging::Rgb entryColour(const imaging::Palette& p, int index);

void writeText(const std::string& path, const std::string& text);
// A 24-bit uncompressed BMP, bottom row first as the format keeps it.
void writeBmp(const std::string& path, int width, int height, const PixelSource& pixel);
void writePng(const std::string& path, int width, int height, const PixelSource& pixel);

// The pixel of a record's image at column x, row y from the top.
std::uint8_t recordPixel(const std::vector<std::uint8_t>& record, int x, int y);

struct GlimRun {
    DWORD status = 0xFFFFFFFF;
    std::string output;   // standard output and error together
};

// glim.exe with the arguments (UTF-8), in the current directory; waits for it.
GlimRun runGlim(const std::string& arguments);
// The same, the glim.exe of another folder.
GlimRun runGlimFrom(const std::string& programFolder, const std::string& arguments);
// The folder of the test program, where the build puts glim.exe and its DLLs.
std::string programsFolder();
// runGlim's run, with the file names of the DLLs that glim.exe loaded, as
// a debugger is told of them.
GlimRun runGlimListingLibraries(const std::string& arguments, std::vector<std::string>& libraries);

// Every file of a folder (not below it) with its bytes.
std::map<std::string, std::vector<std::uint8_t>> snapshot(const std::string& folder);

std::uint64_t writeTime(const std::string& path);
void setWriteTime(const std::string& path, std::uint64_t ticks);
constexpr std::uint64_t kTicksPerDay = 24ull * 3600 * 10000000;

// The full path of a file as glim names it in its messages.
std::string fullPathOf(const std::string& path);

// A record of format version 0x0100 with the keywords "keys", its image
// filled with pixels over and over.
std::vector<std::uint8_t> oldRecord(const std::vector<std::uint8_t>& pixels, const char* comments);

std::vector<std::uint8_t> stockRecord(WORD type);

// The record's image, every pixel in its palette colour, is cell index of
// a contact sheet of columns columns.
void expectCellImage(const Picture& sheet, int index, int columns, const std::vector<std::uint8_t>& record,
                     const imaging::Palette& palette, const char* what);

// The pixels of the name strip under cell index that are not the colour
// of the strip's first pixel: more than none where a name is written.
int inkUnderCell(const Picture& sheet, int index, int columns);

// The path in Wine's \\?\unix\ form, in which Wine takes a name as it is,
// case and all, where a Windows path finds the file under any case; empty
// outside Wine.  For files that a Unix file system keeps apart by case alone.
std::wstring unixPathOf(const std::string& path);

// Each end-to-end test works in a folder of its own, removed afterwards;
// every test program of the command runs in the same working folder.
class GlimCommand : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string in(const std::string& name) const { return folder_ + "\\" + name; }
    std::string output() const { return folder_ + "_out.png"; }
    std::vector<std::uint8_t> record(const std::string& name) const { return readFile(in(name)); }

    // A solid picture of palette entry index, as BMP or PNG by its name.
    void solidPicture(const std::string& name, int width, int height, int index);

    std::string folder_;
    imaging::Palette palette_{};
};

#endif
