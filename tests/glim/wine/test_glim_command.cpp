// The glim command: glim.exe run as a child process on pictures written
// here, its output read back independently of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "files.h"
#include "host.h"
#include "imaging.h"
#include "png.h"
#include "rules.h"
#include "wic.h"
#include "wide.h"

using namespace imaging;

namespace {

// ------------------------------------------------------------ helpers

Palette libraryPalette() {
    Palette palette{};
    // The expected colours come from the library at run time, so the tests compare palette entries
    // and hold no colour table of their own.
    sharedLibrary()->GLIMGetPalette(palette.data());
    return palette;
}

// Three bytes make an entry, red first: entry 224 is read from bytes 672, 673 and 674.
Rgb entryColour(const Palette& p, int index) { return {p[3 * index], p[3 * index + 1], p[3 * index + 2]}; }

using PixelSource = std::function<Rgb(int x, int y)>;

// Paths and command lines here are UTF-8, whatever this program's code
// page: every file call goes through the system's UTF-16 one.
std::wstring wide(const std::string& utf8) {
    // The first call, with no buffer, returns the number of UTF-16 units; the second fills a
    // string of that size. Passing the byte count in place of -1 keeps a terminator out of the
    // result. Text that cannot be converted and empty text both give an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0], length);
    return text;
}

// The reverse of wide, with the same two calls. Callers also pass wchar_t arrays such as
// cFileName, which turn into a std::wstring that ends at the first null.
std::string utf8(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

// The file calls for names that this program's code page may not hold.
std::vector<std::uint8_t> readFileByUtf8Name(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives the same empty vector as an empty file. Tests that need
    // the file compare the size with 9480 first, so a missing thumbnail fails there and not in a
    // read past the end.
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    // The vector shrinks to the bytes that really arrived; a failed read leaves got at 0 and gives
    // an empty result, not a block of zeros that could pass for content.
    bytes.resize(got);
    return bytes;
}

void writeFileByUtf8Name(const std::string& path, const std::string& text) {
    // CREATE_ALWAYS empties a file that exists, so a shorter text leaves no tail of the earlier
    // one.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    // The handle is closed before this check, because a failed assertion returns at once.
    // Comparing the counts also catches a write that stopped half-way.
    ASSERT_EQ(written, text.size()) << path;
}

// True for folders as well as files, since it asks for nothing but the attributes.
bool existsByUtf8Name(const std::string& path) {
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Works depth first: the contents of a folder go before the folder, because RemoveDirectoryW takes
// empty folders only. A path that does not exist falls through both calls without an error being
// reported.
void removeTreeByUtf8Name(const std::string& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide(path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = utf8(found.cFileName);
            // Both entries appear in a folder's own listing. Following "." would recurse without
            // end, and ".." would climb out and delete the neighbours.
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTreeByUtf8Name(child);
            else
                DeleteFileW(wide(child).c_str());
        } while (FindNextFileW(search, &found));
        // The search is closed before the folder is removed, since an open search handle can keep
        // the folder in use.
        FindClose(search);
    }
    RemoveDirectoryW(wide(path).c_str());
}

void writeText(const std::string& path, const std::string& text) { writeFile(path, text.data(), text.size()); }

// A 24-bit uncompressed BMP, bottom row first as the format keeps it.
void writeBmp(const std::string& path, int width, int height, const PixelSource& pixel) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of four: a picture 2 pixels
    // wide has 6 bytes of colour and a stride of 8, so 2 x 2 pixels make a file of 54 + 16 = 70
    // bytes.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(stride) * height);
    // Copied with memcpy because offsets such as 2 and 10 are not aligned for 32-bit stores. The
    // format wants the low byte first, which is the byte order of the processors that Windows runs
    // on.
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    // Planes (1) and bits per pixel (24) are 16-bit fields; the low byte is set here and the high
    // byte is zero already.
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = pixel(x, y);
            // For a height of 100, row 0 is written as stored row 99 and row 99 as stored row 0.
            // The calculation is done in size_t, so a big picture does not overflow int.
            std::uint8_t* at = &file[54 + static_cast<std::size_t>(height - 1 - y) * stride + 3 * x];
            at[0] = c.blue;
            at[1] = c.green;
            at[2] = c.red;
        }
    writeFile(path, file.data(), file.size());
}

void writePng(const std::string& path, int width, int height, const PixelSource& pixel) {
    Canvas canvas(width, height);
    ASSERT_TRUE(canvas);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = pixel(x, y);
            // A canvas pixel takes four bytes, blue first; the fourth is left as the canvas has
            // it. Rows are addressed from the top through row(y), so nothing is flipped here as it
            // is for the BMP.
            BYTE* at = canvas.row(y) + 4 * x;
            at[0] = c.blue;
            at[1] = c.green;
            at[2] = c.red;
        }
    ASSERT_EQ(savePng(path, canvas, 1), "");
}

// A width of 0 means that the picture was not decoded, so tests check the size before they call
// at, which does no range check of its own.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;   // top row first
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Any picture, decoded here independently of the tool, as 24-bit colour.
Picture decodePicture(const std::string& path) {
    Picture picture;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    // The chain stops at the first step that fails. What was not created stays null, the releases
    // below skip it, and the caller gets a picture of size 0 x 0.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(hosts::wide(path).c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
        UINT w = 0, h = 0;
        converter->GetSize(&w, &h);
        // CopyPixels writes rows at the stride it is told. Rounding to four bytes leaves up to
        // three unused bytes at the end of a row, which the loop below steps over by indexing with
        // y * stride.
        const UINT stride = (w * 3 + 3) & ~3u;
        std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * h);
        if (SUCCEEDED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(bgr.size()), bgr.data()))) {
            // The size is set once the pixels have been copied, so a file whose header can be read
            // but whose pixels cannot still counts as undecoded.
            picture.width = static_cast<int>(w);
            picture.height = static_cast<int>(h);
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w; ++x) {
                    const BYTE* at = &bgr[y * stride + 3 * x];
                    // The converter delivers blue, green, red; Rgb takes red first.
                    picture.pixels.push_back({at[2], at[1], at[0]});
                }
        }
    }
    // Objects are released in the reverse order of their making, and all before CoUninitialize,
    // which may unload the component that their code lives in.
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (factory) factory->Release();
    CoUninitialize();
    return picture;
}

// The pixel of a record's image at column x, row y from the top.
std::uint8_t recordPixel(const std::vector<std::uint8_t>& record, int x, int y) {
    // The image starts at byte 264 and is stored bottom row first. With a side of 96, the top left
    // pixel is at 264 + 95 * 96 = 9384 and the bottom right one at 264 + 95 = 359. The record must
    // be whole, as the index is not checked.
    return record[264 + static_cast<std::size_t>(kSide - 1 - y) * kSide + x];
}

std::string folderOfThisProgram() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    // Cuts at the last backslash, so "C:\build\tests.exe" gives "C:\build", without a backslash at
    // the end; runGlim adds one.
    return text.substr(0, text.find_last_of('\\'));
}

struct GlimRun {
    // The starting value stays when glim could not be started, and it differs from 0, 1 and 2, the
    // statuses that the tests expect.
    DWORD status = 0xFFFFFFFF;
    std::string output;   // standard output and error together
};

// glim.exe with the arguments, in the current directory; waits for it.
GlimRun runGlim(const std::string& arguments) {
    GlimRun run;
    // The child can use just those handles that are marked inheritable, and the pipe's handles get
    // that mark here.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    // The reading end stays with this process; glim needs the writing end alone.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag all three standard handles are taken from the structure, so standard input
    // has to be passed on by hand.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    // The path of glim.exe is quoted because it may contain spaces. The arguments are added as
    // they come, so a test whose own paths need quoting writes the quotes itself.
    std::wstring line = wide("\"" + folderOfThisProgram() + "\\glim.exe\" " + arguments);
    PROCESS_INFORMATION process{};
    // The command line must be writable memory for CreateProcessW, hence &line[0]. No folder is
    // given, so glim inherits the current one and the relative work folder means the same to both
    // programs.
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // This has to precede the reading: the loop below ends when no writing end is left open
    // anywhere, and this process's own copy would keep it waiting after glim had gone.
    CloseHandle(writeEnd);
    if (started) {
        // The output is drained before the wait. The other way round, a glim with more to say than
        // the pipe holds would block on its write while this process waited for it to end.
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got) run.output.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

// Every file of a folder (not below it) with its bytes.
std::map<std::string, std::vector<std::uint8_t>> snapshot(const std::string& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::string name = utf8(found.cFileName);
        // The test on the attribute drops subfolders together with "." and "..". The map keeps the
        // names sorted, so two snapshots can be compared name by name.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[name] = readFile(folder + "\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

std::uint64_t writeTime(const std::string& path) {
    // The data starts zeroed, so a file that does not exist has time 0. Two missing files would
    // compare equal; tests that rely on a time also look at the record.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data);
    return (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void setWriteTime(const std::string& path, std::uint64_t ticks) {
    // The low 32 bits go first and the high ones second, the inverse of the shift in writeTime, so
    // a value read there can be written back unchanged.
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file =
        CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Null for the creation and access times leaves both alone; the last-write time is what glim
    // compares.
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// File times count in steps of 100 nanoseconds, ten million to the second, which makes
// 864,000,000,000 to the day.
constexpr std::uint64_t kTicksPerDay = 24ull * 3600 * 10000000;

// Each end-to-end test works in a folder of its own, removed afterwards.
class GlimCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name is built from the suite and the test, for example
        // work_GlimCommand_MissingFolderIsAnError, so tests running side by side do not share
        // files. Slashes, which parameterised tests have in their names, are replaced below.
        folder_ = std::string("work_") + info->test_suite_name() + "_" + info->name();
        for (char& c : folder_)
            if (c == '/') c = '_';
        // What an interrupted run left behind is cleared first; otherwise CreateDirectoryA would
        // fail, and old files would upset the tests that count them.
        removeTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        // Must be loaded before a test calls solidPicture, which looks its colour up here.
        palette_ = libraryPalette();
    }
    void TearDown() override {
        removeTree(folder_);
        // The output lies outside the work folder and needs a deletion of its own. A test that
        // never made the file loses nothing by the failed call.
        DeleteFileA(output().c_str());
    }
    std::string in(const std::string& name) const { return folder_ + "\\" + name; }
    // Placed beside the work folder, not in it: a sheet written inside would turn up as one more
    // picture in the next listing and in the snapshots.
    std::string output() const { return folder_ + "_out.png"; }
    std::vector<std::uint8_t> record(const std::string& name) const { return readFile(in(name)); }

    // A solid picture of palette entry index, as BMP or PNG by its name.
    void solidPicture(const std::string& name, int width, int height, int index) {
        const Rgb colour = entryColour(palette_, index);
        PixelSource source = [colour](int, int) { return colour; };
        // The case of the extension does not matter. Names with another ending get BMP content,
        // and one test uses this to make a picture called Y.GLM.
        if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".png") == 0)
            writePng(in(name), width, height, source);
        else
            writeBmp(in(name), width, height, source);
    }

    std::string folder_;
    Palette palette_{};
};

// Checks a whole thumbnail: the pixels in where, measured from the top left, must be the entry
// inside, and the rest must be the background entry. An assertion on the size returns from this
// helper alone, so it guards the reads here but does not end the test.
void expectSquare(const std::vector<std::uint8_t>& record, Placement where, int inside, const char* what) {
    ASSERT_EQ(record.size(), 9480u) << what;
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The right and bottom edges are exclusive: a placement of {0, 24, 96, 48} covers rows
            // 24 to 71, and row 72 is background again.
            const bool within = x >= where.left && x < where.left + where.width && y >= where.top &&
                                y < where.top + where.height;
            const int value = recordPixel(record, x, y);
            if (within && value != inside) ++wrongInside;
            if (!within && value != kBackgroundIndex) ++wrongOutside;
        }
    EXPECT_EQ(wrongInside, 0) << what << ": pixels of the picture that are not entry " << inside;
    EXPECT_EQ(wrongOutside, 0) << what << ": background pixels that are not entry 182";
}

// ------------------------------------------------------------ make

TEST_F(GlimCommand, SolidPaletteColoursComeOutExactly) {
    // A picture of one palette colour has an exact match in the palette, so the dithering has no
    // error to spread and a single pixel of another entry is a failure.
    const int entries[] = {0, 3, 28, 32, 73, 146, 224, 255, 37, 201};
    for (int index : entries) solidPicture("solid" + std::to_string(index) + ".bmp", 200, 100, index);
    solidPicture("solid99.png", 150, 150, 99);
    GlimRun run = runGlim("make " + folder_);
    ASSERT_EQ(run.status, 0u) << run.output;
    // 200 x 100 is fitted to 96 x 48, which leaves 48 rows, 24 above and 24 below.
    for (int index : entries)
        expectSquare(record("solid" + std::to_string(index) + ".GLM"), {0, 24, 96, 48}, index,
                     ("entry " + std::to_string(index)).c_str());
    // The square PNG fills the thumbnail, so here there is no background to check; it takes the
    // same comparison through the other file format.
    expectSquare(record("solid99.GLM"), {0, 0, 96, 96}, 99, "entry 99 from PNG");
}

TEST_F(GlimCommand, WrittenRecordIsCurrentWithThePictureNamedInItsComments) {
    solidPicture("tile.bmp", 120, 90, 146);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    std::vector<std::uint8_t> r = record("tile.GLM");
    // An assertion, because the lines below index into the record and must not run on an empty
    // one.
    ASSERT_EQ(r.size(), 9480u);
    EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "GLIM");
    // Both version bytes are 1, which reads as 0x0101; oldRecord differs from this in the byte at
    // 4 alone.
    EXPECT_EQ(r[4], 0x01);
    EXPECT_EQ(r[5], 0x01);
    // The comments hold the picture's file name and its own size, 120 x 90, not the size it was
    // reduced to. The comparison stops at the text's terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(&r[6]), "tile.bmp, 120 x 90");
    // The keywords start at byte 135, and a zero there means that they are empty.
    EXPECT_EQ(r[135], 0);
}

// A smooth gradient: every 8 x 8 block of the dithered thumbnail averages
// within 8 levels of the picture's own average there, on every channel.
TEST_F(GlimCommand, GradientComesOutWithinEightLevelsPerBlock) {
    // Twice the thumbnail's side, so a thumbnail pixel stands for exactly 2 x 2 picture pixels and
    // the expected average needs no weighting at the edges.
    const int side = 192;
    // The divisors make the channels run over the full range: x = 191 gives red 255, and x + y =
    // 382 gives blue 255. The product is formed in int before the division, so no step is lost to
    // rounding first.
    auto gradient = [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 255 / 191), static_cast<std::uint8_t>(y * 255 / 191),
                   static_cast<std::uint8_t>((x + y) * 255 / 382)};
    };
    writePng(in("gradient.png"), side, side, gradient);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    std::vector<std::uint8_t> r = record("gradient.GLM");
    ASSERT_EQ(r.size(), 9480u);
    double worst = 0;
    for (int by = 0; by < kSide; by += 8)
        for (int bx = 0; bx < kSide; bx += 8) {
            double got[3] = {0, 0, 0}, want[3] = {0, 0, 0};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    // Dithering makes single pixels differ from the picture by design, so colours
                    // are summed over a block and compared as averages.
                    Rgb c = entryColour(palette_, recordPixel(r, x, y));
                    got[0] += c.red, got[1] += c.green, got[2] += c.blue;
                    for (int sy = 2 * y; sy < 2 * y + 2; ++sy)
                        for (int sx = 2 * x; sx < 2 * x + 2; ++sx) {
                            Rgb s = gradient(sx, sy);
                            // Four picture pixels fall on one thumbnail pixel and add a quarter
                            // each, which puts both sums on the same footing of 64 pixels.
                            want[0] += s.red / 4.0, want[1] += s.green / 4.0, want[2] += s.blue / 4.0;
                        }
                }
            // Dividing by the 64 pixels of a block turns the difference of sums into colour
            // levels. The maximum over all blocks and channels is kept, so the message shows the
            // largest error and not the first.
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(got[c] - want[c]) / 64);
        }
    EXPECT_LE(worst, 8.0) << "largest block error, levels";
}

TEST_F(GlimCommand, WideAndTallPicturesAreFittedAndCentred) {
    // The longer side becomes 96 and the other follows: 300 x 100 gives 96 x 32 with 32 rows
    // above, and 960 x 30 gives 96 x 3, where the odd 93 rows left are split with 46 above. 50 x
    // 30 is smaller than the square and keeps its size, placed at (23, 33).
    struct Case {
        const char* name;
        int width, height, index;
        Placement where;
    } cases[] = {
        {"wide.bmp", 300, 100, 224, {0, 32, 96, 32}},  {"tall.png", 100, 300, 28, {32, 0, 32, 96}},
        {"band.bmp", 960, 30, 3, {0, 46, 96, 3}},      {"small.bmp", 50, 30, 255, {23, 33, 50, 30}},
        {"square.png", 97, 97, 73, {0, 0, 96, 96}},
    };
    for (const Case& c : cases) solidPicture(c.name, c.width, c.height, c.index);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    for (const Case& c : cases) {
        // Drops the four characters of the extension, so "wide.bmp" leads to "wide.GLM"; a name
        // with a longer extension would be cut wrongly.
        std::string thumbnail = std::string(c.name).substr(0, std::strlen(c.name) - 4) + ".GLM";
        expectSquare(record(thumbnail), c.where, c.index, c.name);
    }
}

// A thumbnail carries its picture's last-write time.  A picture dated any
// other way since, later or earlier (an older copy put in its place), gets
// a new thumbnail; one dated the same is left alone unless forced.
TEST_F(GlimCommand, ThumbnailsAreRemadeWhenThePictureIsDatedOtherwiseOrForced) {
    solidPicture("a.bmp", 100, 100, 16);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    EXPECT_EQ(writeTime(in("a.GLM")), writeTime(in("a.bmp")));
    // The base from which the cases count their dates, read before the picture is written again.
    const std::uint64_t made = writeTime(in("a.bmp"));
    GlimRun again = runGlim("make " + folder_);
    EXPECT_EQ(again.status, 0u);
    // Nothing changed between the two runs, so the second one must decode nothing and say that it
    // found one thumbnail up to date.
    EXPECT_NE(again.output.find("made 0 thumbnails (0 decoded at reduced scale), 1 up to date"),
              std::string::npos)
        << again.output;

    // The cases run in this order and build on one another. The third is one day older than the
    // second, so it too has a new date. The last repeats the third's date and colour, and without
    // --force glim would count it as up to date.
    struct Case {
        const char* what;
        std::int64_t pictureDate;   // ticks from the first picture's
        bool force;
        int colour;
    } cases[] = {
        {"a newer picture", static_cast<std::int64_t>(kTicksPerDay), false, 28},
        {"an older copy put in its place", -3 * static_cast<std::int64_t>(kTicksPerDay), false, 224},
        {"an older copy still", -4 * static_cast<std::int64_t>(kTicksPerDay), false, 3},
        {"forced, dated the same", -4 * static_cast<std::int64_t>(kTicksPerDay), true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        solidPicture("a.bmp", 100, 100, c.colour);
        // A negative offset becomes a huge unsigned number, and the addition wraps round to the
        // earlier date, which is well defined for unsigned types.
        const std::uint64_t date = made + static_cast<std::uint64_t>(c.pictureDate);
        // Has to follow solidPicture, which writes the file again and thereby dates it now.
        setWriteTime(in("a.bmp"), date);
        GlimRun run = runGlim(std::string("make ") + (c.force ? "--force " : "") + folder_);
        EXPECT_EQ(run.status, 0u) << run.output;
        EXPECT_NE(run.output.find("made 1 thumbnails"), std::string::npos) << run.output;
        // The thumbnail takes over the date just given to the picture, which is what the next case
        // is compared with.
        EXPECT_EQ(writeTime(in("a.GLM")), date);
        expectSquare(record("a.GLM"), {0, 0, 96, 96}, c.colour, c.what);
    }
}

// ------------------------------------------------------------ bad input

TEST_F(GlimCommand, UndecodablePictureIsNamedWithItsReasonAndSkipped) {
    // The extension alone brings a file to the decoders; one of these has wrong content and the
    // other none at all.
    writeText(in("broken.jpg"), "this is no JPEG at all");
    writeText(in("empty.png"), "");
    solidPicture("good.bmp", 100, 100, 224);
    GlimRun run = runGlim("make " + folder_);
    // Status 1 says that part of the work was done: the good picture has its thumbnail although
    // two others were skipped.
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("broken.jpg: skipped, cannot be decoded: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("empty.png: skipped, cannot be decoded: "), std::string::npos) << run.output;
    // A skipped picture must not leave a file behind, not even an empty one, as a later run would
    // find it in the place of a thumbnail.
    EXPECT_FALSE(fileExists(in("broken.GLM")));
    EXPECT_FALSE(fileExists(in("empty.GLM")));
    expectSquare(record("good.GLM"), {0, 0, 96, 96}, 224, "the good picture");
}

TEST_F(GlimCommand, MissingFolderIsAnError) {
    GlimRun run = runGlim("make " + folder_ + "\\nothing-here");
    EXPECT_EQ(run.status, 2u);
    EXPECT_NE(run.output.find("no such folder"), std::string::npos) << run.output;
    // The same holds for the other commands that take a folder; sheet must also not create its
    // output before it has looked at the folder.
    EXPECT_EQ(runGlim("sheet " + folder_ + "\\nothing-here -o " + output()).status, 2u);
    EXPECT_FALSE(fileExists(output()));
    EXPECT_EQ(runGlim("upgrade " + folder_ + "\\nothing-here").status, 2u);
}

TEST_F(GlimCommand, MakeCreatesNothingButThumbnailsAndChangesNoPicture) {
    solidPicture("one.bmp", 130, 70, 100);
    solidPicture("two.png", 70, 130, 200);
    writeText(in("notes.txt"), "not a picture");
    writeText(in("broken.gif"), "GIF89a but nothing after");
    // The subfolder holds a picture that glim could read, so a missing sub\inner.GLM shows that
    // the folder was not entered and not that the picture was bad.
    ASSERT_TRUE(CreateDirectoryA(in("sub").c_str(), nullptr));
    solidPicture("sub\\inner.bmp", 50, 50, 3);
    const auto before = snapshot(folder_);
    // The status is of no interest here, as broken.gif cannot be decoded; the files are what is
    // compared.
    runGlim("make " + folder_);
    const auto after = snapshot(folder_);
    // Goes through the earlier state, so both a lost and a changed file are found. New files are
    // gathered separately below.
    for (const auto& file : before) {
        auto now = after.find(file.first);
        ASSERT_NE(now, after.end()) << file.first << " is gone";
        EXPECT_TRUE(now->second == file.second) << file.first << " was changed";
    }
    std::vector<std::string> added;
    for (const auto& file : after)
        if (!before.count(file.first)) added.push_back(file.first);
    // The snapshot is sorted by name, so the expected list can be written in one fixed order.
    // notes.txt and broken.gif must have added nothing.
    EXPECT_EQ(added, (std::vector<std::string>{"one.GLM", "two.GLM"}));
    // Needs a check of its own because snapshot does not look below the folder.
    EXPECT_FALSE(fileExists(in("sub\\inner.GLM"))) << "subfolders are not entered";
}

TEST_F(GlimCommand, GlmFileThatIsNoThumbnailIsNeverWrittenOver) {
    // X and Y each have a file in the place where their thumbnail would go: one plain text, the
    // other a real picture with the wrong extension. Neither begins as a thumbnail record does.
    solidPicture("X.bmp", 100, 100, 28);
    writeText(in("X.GLM"), "a file of the user's that only has the name");
    solidPicture("Y.bmp", 100, 100, 28);
    // A picture that carries the thumbnail extension itself.
    solidPicture("Y.GLM", 100, 100, 224);
    const auto xBefore = record("X.GLM"), yBefore = record("Y.GLM");
    // With --force the dates play no part, so the files survive because of their content and not
    // because they seem up to date.
    GlimRun run = runGlim("make --force " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("X.GLM is not a thumbnail file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Y.GLM is not a thumbnail file"), std::string::npos) << run.output;
    EXPECT_TRUE(record("X.GLM") == xBefore);
    EXPECT_TRUE(record("Y.GLM") == yBefore);
}

TEST_F(GlimCommand, PicturesSharingOneThumbnailFileGiveItToTheFirstByName) {
    // Both names lead to SUN.GLM. SUN.BMP comes first by name and wins; the two colours, 224 and
    // 3, show whose picture the thumbnail holds.
    solidPicture("SUN.BMP", 100, 100, 224);
    solidPicture("SUN.PNG", 100, 100, 3);
    GlimRun run = runGlim("make " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("SUN.PNG: skipped, shares its thumbnail file"), std::string::npos) << run.output;
    expectSquare(record("SUN.GLM"), {0, 0, 96, 96}, 224, "SUN.BMP's thumbnail");
}

TEST_F(GlimCommand, OutputIsWrittenOnlyAsANewPngOrWhenReplacing) {
    solidPicture("p.bmp", 100, 100, 28);
    // A file that glim did not write stands where the output would go, and its text is looked at
    // again after all the cases.
    writeText(output(), "keep me");
    struct Case {
        std::string arguments;
        DWORD status;
    } cases[] = {
        {"sheet " + folder_ + " -o " + output(), 2},
        {"sheet " + folder_ + " -o " + in("p.bmp"), 2},
        {"sheet " + folder_ + " -o " + in("p.bmp") + " --replace", 2},
        {"show " + in("p.GLM") + " -o " + output(), 2},
        {"stock -o " + output(), 2},
        {"stock " + folder_ + " -o " + output() + " --replace", 2},
        {"stock -o " + output() + " --scale 17 --replace", 2},
        {"sheet " + folder_ + " -o " + output() + " --replace", 2},   // not a picture that glim wrote
        {"sheet " + folder_, 2},
        {"frobnicate", 2},
        {"make --frob " + folder_, 2},
    };
    // Status 2 throughout means that the command refused before it did anything, whether the fault
    // lies in the output, an option, a scale or the command's name.
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(readFile(output()).data()), readFile(output()).size()), "keep me");
    // The picture p.bmp is still alone in the folder, so no refused command left a file there.
    EXPECT_EQ(snapshot(folder_).size(), 1u);
    // With the foreign file gone the sheet can be written; a second time it is refused because the
    // file exists, and with --replace it is accepted because glim wrote that file itself.
    ASSERT_TRUE(DeleteFileA(output().c_str()));
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 2u);
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output() + " --replace").status, 0u);
    EXPECT_EQ(decodePicture(output()).width, sheetGeometry(1).width);
}

TEST_F(GlimCommand, InfoAndShowNameAFileThatIsNoThumbnail) {
    // The length is that of a genuine record, so the file must be turned down for its content and
    // not for its size.
    writeText(in("fake.GLM"), std::string(9480, 'x'));
    for (const std::string& arguments : {"info " + in("fake.GLM"), "show " + in("fake.GLM") + " -o " + output()}) {
        GlimRun run = runGlim(arguments);
        EXPECT_EQ(run.status, 1u) << arguments;
        EXPECT_NE(run.output.find("fake.GLM: not a thumbnail file"), std::string::npos) << run.output;
    }
    // A missing file has its own message but the same status 1.
    GlimRun missing = runGlim("info " + in("none.GLM"));
    EXPECT_EQ(missing.status, 1u);
    EXPECT_NE(missing.output.find("no such file"), std::string::npos) << missing.output;
    EXPECT_FALSE(fileExists(output()));
}

// ------------------------------------------------------------ info, upgrade, show

std::vector<std::uint8_t> oldRecord(const std::vector<std::uint8_t>& pixels, const char* comments) {
    // Layout: identifier at 0, version at 4 with the low byte first, comments at 6, keywords at
    // 135, image at 264, 9480 bytes in all. The zero fill supplies the terminators and the unused
    // ends of both texts.
    std::vector<std::uint8_t> r(9480, 0);
    std::memcpy(r.data(), "GLIM", 4);
    r[4] = 0x00;
    r[5] = 0x01;
    // The field runs from byte 6 to 134, room for 128 characters and the terminator; the caller
    // must keep to that, as strcpy does not check.
    std::strcpy(reinterpret_cast<char*>(&r[6]), comments);
    std::strcpy(reinterpret_cast<char*>(&r[135]), "keys");
    // Fills the 96 x 96 pixels by repeating the list, so with two values they alternate. The list
    // must not be empty, because its size is the divisor.
    for (std::size_t i = 0; i < 9216; ++i) r[264 + i] = pixels[i % pixels.size()];
    return r;
}

TEST_F(GlimCommand, InfoTellsVersionTextsAndWhetherReadingConverts) {
    const std::vector<std::uint8_t> old = oldRecord({0, 1}, "from the old days");
    writeFile(in("old.GLM"), old.data(), old.size());
    solidPicture("new.bmp", 100, 100, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    GlimRun run = runGlim("info " + in("old.GLM") + " " + in("new.GLM"));
    EXPECT_EQ(run.status, 0u) << run.output;
    // The output is cut where the second file's name begins, so the lines of each file are
    // searched apart and a version printed for the wrong file is noticed.
    const std::size_t second = run.output.find("new.GLM");
    ASSERT_NE(second, std::string::npos) << run.output;
    const std::string first = run.output.substr(0, second), rest = run.output.substr(second);
    EXPECT_NE(first.find("identifier  GLIM"), std::string::npos) << first;
    EXPECT_NE(first.find("version     0x0100 (old)"), std::string::npos) << first;
    EXPECT_NE(first.find("converted   yes"), std::string::npos) << first;
    EXPECT_NE(first.find("comments    \"from the old days\""), std::string::npos) << first;
    EXPECT_NE(first.find("keywords    \"keys\""), std::string::npos) << first;
    EXPECT_NE(rest.find("version     0x0101 (current)"), std::string::npos) << rest;
    EXPECT_NE(rest.find("converted   no"), std::string::npos) << rest;
}

TEST_F(GlimCommand, UpgradeRewritesOldFilesAndLeavesCurrentOnesAlone) {
    // Old pixel values and what they stand for in the current palette.
    const std::vector<std::uint8_t> oldValues = {0, 1, 6, 42, 128, 250, 251, 255};
    // Pairs with oldValues position by position: old 42 becomes 0x01 and old 250 becomes 0xDF.
    // Both lists have eight values, so pixel i of the image takes pair i % 8 before and after.
    const std::vector<std::uint8_t> currentValues = {0x00, 0x40, 0x04, 0x01, 0x82, 0xDF, 0x49, 0xFF};
    const std::vector<std::uint8_t> old = oldRecord(oldValues, "kept");
    writeFile(in("old.GLM"), old.data(), old.size());
    // Three days back, so that a date kept through the rewrite cannot be confused with the moment
    // of the rewrite.
    const std::uint64_t oldTime = writeTime(in("old.GLM")) - 3 * kTicksPerDay;
    setWriteTime(in("old.GLM"), oldTime);
    solidPicture("new.bmp", 100, 100, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    const std::vector<std::uint8_t> current = record("new.GLM");
    // Taken before the upgrade to show that a current file is neither changed nor dated anew.
    const std::uint64_t currentTime = writeTime(in("new.GLM"));
    writeText(in("junk.GLM"), "junk");

    GlimRun run = runGlim("upgrade " + folder_);
    // junk.GLM could not be handled, which makes the status 1 although the old file was upgraded.
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("junk.GLM: not a thumbnail file; left alone"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("upgraded 1 thumbnail files, 1 already current"), std::string::npos) << run.output;

    const std::vector<std::uint8_t> upgraded = record("old.GLM");
    ASSERT_EQ(upgraded.size(), 9480u);
    EXPECT_EQ(upgraded[4], 0x01);
    EXPECT_EQ(upgraded[5], 0x01);
    // Bytes 6 to 263 hold both texts with their unused ends and must come through unchanged; only
    // the version and the pixels are converted.
    EXPECT_TRUE(std::equal(old.begin() + 6, old.begin() + 264, upgraded.begin() + 6)) << "texts changed";
    for (std::size_t i = 0; i < 9216; ++i) {
        // An assertion, so the first wrong pixel ends the test and does not print up to 9216
        // failures.
        ASSERT_EQ(upgraded[264 + i], currentValues[i % currentValues.size()]) << "pixel " << i;
    }
    EXPECT_EQ(writeTime(in("old.GLM")), oldTime) << "the date tells whether the thumbnail is stale";
    EXPECT_TRUE(record("new.GLM") == current);
    EXPECT_EQ(writeTime(in("new.GLM")), currentTime);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record("junk.GLM").data()), 4), "junk");
    // The four are old.GLM, new.bmp, new.GLM and junk.GLM.
    EXPECT_EQ(snapshot(folder_).size(), 4u) << "no file of the rewrite was left behind";

    // A second run finds the converted file current, so upgrading twice does not convert pixels
    // twice.
    GlimRun again = runGlim("upgrade " + folder_);
    EXPECT_NE(again.output.find("upgraded 0 thumbnail files, 2 already current"), std::string::npos) << again.output;
}

TEST_F(GlimCommand, ShowDrawsEveryPixelInItsPaletteColourScaled) {
    std::vector<std::uint8_t> r(9480, 0);
    std::memcpy(r.data(), "GLIM", 4);
    r[4] = r[5] = 0x01;
    // Neighbours in a row differ by 7 and each row is shifted against the last: pixels 0, 1 and 96
    // get the values 0, 7 and 161. An image drawn mirrored, upside down or shifted would therefore
    // not match.
    for (std::size_t i = 0; i < 9216; ++i) r[264 + i] = static_cast<std::uint8_t>((i * 7 + i / 96) & 255);
    writeFile(in("pattern.GLM"), r.data(), r.size());
    GlimRun run = runGlim("show " + in("pattern.GLM") + " -o " + output() + " --scale 2");
    ASSERT_EQ(run.status, 0u) << run.output;
    Picture shown = decodePicture(output());
    ASSERT_EQ(shown.width, 192);
    ASSERT_EQ(shown.height, 192);
    int wrong = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x) {
            // At scale 2 a record pixel covers 2 x 2 output pixels, so halving the coordinates
            // leads back to it: output (5, 3) shows record pixel (2, 1).
            Rgb want = entryColour(palette_, recordPixel(r, x / 2, y / 2)), got = shown.at(x, y);
            if (want.red != got.red || want.green != got.green || want.blue != got.blue) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// ------------------------------------------------------------ sheet

void expectCellImage(const Picture& sheet, int index, int columns, const std::vector<std::uint8_t>& record,
                     const Palette& palette, const char* what) {
    // The cell's corner plus the image's offset in the cell leads to the thumbnail. Mismatches are
    // counted, so a wrong cell gives one failure with its number of pixels and the name in what.
    const CellOrigin origin = cellOrigin(index, columns);
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            Rgb want = entryColour(palette, recordPixel(record, x, y));
            Rgb got = sheet.at(origin.x + kImageInCellX + x, origin.y + kImageInCellY + y);
            if (want.red != got.red || want.green != got.green || want.blue != got.blue) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << what;
}

std::vector<std::uint8_t> stockRecord(WORD type) {
    THUMBNAIL t;
    sharedLibrary()->GLIMGetStockThumbnail(&t, type);
    // The structure's bytes are taken as they lie in memory, so recordPixel can read a stock
    // thumbnail just as it reads one from a file.
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&t);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof t);
}

TEST_F(GlimCommand, SheetShowsThumbnailsAndStockCellsInNameOrderFoldersFirst) {
    // By name alone a-broken.jpg would come before album, so finding the folder in cell 0 shows
    // that folders go first.
    ASSERT_TRUE(CreateDirectoryA(in("album").c_str(), nullptr));
    solidPicture("b-red.bmp", 200, 100, 224);
    writeText(in("a-broken.jpg"), "not a picture");
    solidPicture("c-blue.png", 100, 100, 3);
    writeText(in("notes.txt"), "not shown");
    // The broken picture makes this 1; the sheet below still ends with 0, since it draws a stock
    // cell in that place.
    EXPECT_EQ(runGlim("make " + folder_).status, 1u);
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    ASSERT_EQ(run.status, 0u) << run.output;
    Picture sheet = decodePicture(output());
    // Four cells are expected from the five entries, as notes.txt is no picture and gets none.
    const SheetGeometry geometry = sheetGeometry(4);
    ASSERT_EQ(sheet.width, geometry.width);
    ASSERT_EQ(sheet.height, geometry.height);
    expectCellImage(sheet, 0, geometry.columns, stockRecord(GLIM_DRIVETREE), palette_, "the subfolder");
    expectCellImage(sheet, 1, geometry.columns, stockRecord(GLIM_NOTHUMBNAIL), palette_, "the broken picture");
    expectCellImage(sheet, 2, geometry.columns, record("b-red.GLM"), palette_, "the red picture");
    expectCellImage(sheet, 3, geometry.columns, record("c-blue.GLM"), palette_, "the blue picture");
    // The names are written under the cells: something other than the
    // background colour appears in the name strip of each cell.
    for (int i = 0; i < 4; ++i) {
        const CellOrigin origin = cellOrigin(i, geometry.columns);
        // The strip's background is sampled one pixel in from its left edge; whatever differs from
        // it counts as lettering.
        const Rgb plain = sheet.at(origin.x + 1, origin.y + kNameInCellY);
        int inked = 0;
        for (int y = origin.y + kNameInCellY; y < origin.y + kCellHeight; ++y)
            for (int x = origin.x; x < origin.x + kCellWidth; ++x) {
                Rgb c = sheet.at(x, y);
                if (c.red != plain.red || c.green != plain.green || c.blue != plain.blue) ++inked;
            }
        EXPECT_GT(inked, 0) << "no name under cell " << i;
    }
}

// The picture of the five stock thumbnails for people: each framed, in type
// order, every pixel enlarged.
TEST_F(GlimCommand, StockDrawsTheFiveStockThumbnailsFramedSideBySide) {
    constexpr int scale = 3;
    GlimRun run = runGlim("stock -o " + output() + " --scale " + std::to_string(scale));
    ASSERT_EQ(run.status, 0u) << run.output;
    const Picture shown = decodePicture(output());
    // The layout constants hold for scale 1, and the scale multiplies them, margins included.
    ASSERT_EQ(shown.width, kStockWidth * scale);
    ASSERT_EQ(shown.height, kStockHeight * scale);
    auto same = [](Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; };
    // A COLORREF keeps red in its lowest byte, so the macros take the channels out in place of a
    // plain copy. The colours are asked for here because they depend on the system's settings.
    auto system = [](int index) {
        const COLORREF c = GetSysColor(index);
        return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
    const Rgb white{255, 255, 255}, darkGrey{73, 73, 85};
    EXPECT_TRUE(same(shown.at(0, 0), system(COLOR_BTNFACE))) << "the margin";
    for (WORD type = 0; type < kStockCount; ++type) {
        SCOPED_TRACE("stock thumbnail " + std::to_string(type));
        const std::vector<std::uint8_t> stock = stockRecord(type);
        // An origin in unscaled pixels; the coordinates below are multiplied by the scale after
        // the offsets have been added.
        const CellOrigin origin = stockImageOrigin(type);
        int wrong = 0;
        for (int y = 0; y < kSide * scale; ++y)
            for (int x = 0; x < kSide * scale; ++x)
                if (!same(shown.at(origin.x * scale + x, origin.y * scale + y),
                          entryColour(palette_, recordPixel(stock, x / scale, y / scale))))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels that are not the record's";
        // Every stock picture has a raised bevel: lit at the top, dark at the bottom.
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale, origin.y * scale), white));
        // The offset of scale - 1 reaches the last output pixel of the enlarged one: row 95 covers
        // three output rows at scale 3, and the lowest of them is tested.
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale + scale - 1, (origin.y + 95) * scale + scale - 1), darkGrey));
        // The sunken frame 8 pixels out, and the black border just outside the image.
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale, (origin.y - 8) * scale), system(COLOR_BTNSHADOW)));
        // Column 104 is 8 beyond the image's width of 96, the right side of the frame. Shadow at
        // the top and highlight at the right are what make the frame look sunken.
        EXPECT_TRUE(same(shown.at((origin.x + 104) * scale, (origin.y + 48) * scale), system(COLOR_BTNHIGHLIGHT)));
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale, (origin.y - 1) * scale), Rgb{0, 0, 0}));
    }
}

// Names that agree in their first eight letters are still two pictures, and
// the sheet reads both through one cache: each cell shows its own.
TEST_F(GlimCommand, SheetShowsEachPictureNotOneWithASimilarName) {
    // Both names begin with the eight characters "Holiday-". The entries 224 and 255 differ, so a
    // cell that showed the other's thumbnail would be counted as wrong.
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

// ------------------------------------------------------------ photographs

const char kBackgrounds[] = "Z:\\usr\\share\\backgrounds\\mate\\nature";

TEST_F(GlimCommand, PhotographsOfTheDesktopBackgrounds) {
    // Drive Z: is where Wine shows the Unix root. Without the photographs the test is skipped and
    // does not fail.
    if (!fileExists(kBackgrounds))
        GTEST_SKIP() << "mate-backgrounds is not installed (apt-get install mate-backgrounds); "
                        "these photographs are its nature folder";
    const char* photographs[] = {"Aqua.jpg", "Dune.jpg", "LadyBird.jpg"};
    for (const char* name : photographs)
        ASSERT_TRUE(CopyFileA((std::string(kBackgrounds) + "\\" + name).c_str(), in(name).c_str(), FALSE)) << name;
    GlimRun run = runGlim("make " + folder_);
    ASSERT_EQ(run.status, 0u) << run.output;
    for (const char* name : photographs) {
        const Picture photo = decodePicture(in(name));
        ASSERT_GT(photo.width, 0) << name;
        // Computed with the same placement rules from the size of the photograph as it is decoded
        // here.
        const Placement where = placeInSquare(fitInside(photo.width, photo.height, kSide), kSide);
        const std::vector<std::uint8_t> r = record(std::string(name).substr(0, std::strlen(name) - 4) + ".GLM");
        ASSERT_EQ(r.size(), 9480u) << name;
        EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "GLIM");
        // The background shows exactly where the photograph does not reach;
        // within it, the average colour is the photograph's.
        double got[3] = {0, 0, 0}, want[3] = {0, 0, 0};
        int background = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Looks at rows alone, which is enough for photographs wider than high: they fill
                // the full width, and the background lies above and below.
                const bool within = y >= where.top && y < where.top + where.height;
                if (!within) {
                    background += recordPixel(r, x, y) == kBackgroundIndex;
                    continue;
                }
                Rgb c = entryColour(palette_, recordPixel(r, x, y));
                got[0] += c.red, got[1] += c.green, got[2] += c.blue;
            }
        // Counts the pixels outside the photograph that are entry kBackgroundIndex. The total is
        // reached only if all of them are, since those inside were left out of the count.
        EXPECT_EQ(background, kSide * (kSide - where.height)) << name;
        for (const Rgb& p : photo.pixels) want[0] += p.red, want[1] += p.green, want[2] += p.blue;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c] / (where.width * where.height), want[c] / photo.pixels.size(), 4.0) << name << " channel " << c;
    }
    GlimRun sheet = runGlim("sheet " + folder_ + " -o " + output());
    ASSERT_EQ(sheet.status, 0u) << sheet.output;
    Picture contact = decodePicture(output());
    EXPECT_EQ(contact.width, sheetGeometry(3).width);
    // The names sort as Aqua, Dune, LadyBird, so Dune is cell 1, and three pictures stand in three
    // columns.
    expectCellImage(contact, 1, 3, record("Dune.GLM"), palette_, "Dune");
}

// ------------------------------------------------------------ output files

// The full path of a file as glim names it in its messages.
std::string fullPathOf(const std::string& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(wide(path).c_str(), MAX_PATH, full, nullptr);
    // The call returns the length without the terminator on success, 0 on failure, and the size
    // needed when the buffer is too small. In the last two cases the path is given back as it
    // came.
    return length > 0 && length < MAX_PATH ? utf8(full) : path;
}

// The width and height a picture file declares, without decoding it.
Size pictureSize(const std::string& path) {
    Size size{0, 0};
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        hosts::Com<IWICImagingFactory> factory;
        hosts::Com<IWICBitmapDecoder> decoder;
        hosts::Com<IWICBitmapFrameDecode> frame;
        UINT w = 0, h = 0;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.put()))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(wide(path).c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, decoder.put())) &&
            SUCCEEDED(decoder->GetFrame(0, frame.put())) && SUCCEEDED(frame->GetSize(&w, &h)))
            size = {static_cast<int>(w), static_cast<int>(h)};
    }
    CoUninitialize();
    return size;
}

// A picture of the user's never becomes a sheet: --replace writes over
// only what glim itself wrote, whichever of its commands wrote it.
TEST_F(GlimCommand, ReplaceWritesOverOnlyPicturesThatGlimWrote) {
    // photo.png stands for a picture of the user's, in the very format that glim writes; other.bmp
    // supplies the thumbnail that show needs.
    solidPicture("photo.png", 120, 80, 224);
    solidPicture("other.bmp", 100, 100, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    const std::vector<std::uint8_t> photo = record("photo.png");
    ASSERT_FALSE(photo.empty());
    for (const std::string& arguments :
         {"sheet " + folder_ + " -o " + in("photo.png") + " --replace",
          "stock -o " + in("photo.png") + " --replace",
          "show " + in("other.GLM") + " -o " + in("photo.png") + " --replace"}) {
        // Each of the three commands that write a picture is tried, because the rule must hold in
        // all of them.
        GlimRun run = runGlim(arguments);
        EXPECT_EQ(run.status, 2u) << arguments;
        EXPECT_NE(run.output.find("photo.png: exists and is not a picture that glim wrote"), std::string::npos)
            << run.output;
        EXPECT_TRUE(record("photo.png") == photo) << arguments << ": the picture was changed";
    }

    // glim's own output, replaced by each command in turn.
    ASSERT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    // The sizes differ from case to case, so the size read back shows that the file was really
    // replaced. Each command meets the output of the one before, and the first meets the sheet
    // made above.
    struct Case {
        std::string arguments;
        Size size;
    } cases[] = {
        {"stock -o " + output() + " --replace", {kStockWidth, kStockHeight}},
        {"show " + in("other.GLM") + " -o " + output() + " --replace --scale 2", {2 * kSide, 2 * kSide}},
        {"sheet " + folder_ + " -o " + output() + " --replace", {sheetGeometry(2).width, sheetGeometry(2).height}},
    };
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, 0u) << c.arguments << "\n" << run.output;
        const Size size = pictureSize(output());
        EXPECT_EQ(size.width, c.size.width) << c.arguments;
        EXPECT_EQ(size.height, c.size.height) << c.arguments;
    }
    EXPECT_TRUE(record("photo.png") == photo);
}

// A folder of thousands of pictures gives pages that viewers open, each at
// most kMostSheetHeight high, numbered, all listed; every cell is on one.
TEST_F(GlimCommand, BigFolderSheetsAreCutIntoPagesThatViewersOpen) {
    // Three cells more than a page holds: the second page exists and has a single row that is
    // partly filled.
    const int perPage = kMostColumns * kMostRowsPerPage, cells = perPage + 3;
    // Files that name a decodable format but hold no picture: cheap cells
    // that show NOTHUMBNAIL, and whose names sort in their number's order.
    for (int i = 0; i < cells; ++i) {
        char name[32];
        // Four digits with leading zeros make the order of names that of numbers; without them p10
        // would sort before p9.
        std::snprintf(name, sizeof name, "p%04d.bmp", i);
        writeText(in(name), "no picture");
    }
    // The names are asked for as pages 1 and 2 of 2, the way glim numbers them.
    const std::string first = pagePath(output(), 1, 2), second = pagePath(output(), 2, 2);
    // The pages lie outside the work folder and under names that TearDown does not know. A
    // destructor removes them even when an assertion leaves the test early.
    struct Removed {
        std::string a, b;
        ~Removed() {
            DeleteFileA(a.c_str());
            DeleteFileA(b.c_str());
        }
    } removed{first, second};
    GlimRun run = runGlim("sheet " + folder_ + " -o " + output());
    // The message is cut to 2000 characters, as the output can have a line for each of a great
    // many files.
    ASSERT_EQ(run.status, 0u) << run.output.substr(0, 2000);
    EXPECT_FALSE(fileExists(output())) << "a sheet of two pages keeps no page under the plain name";
    EXPECT_NE(run.output.find("contact sheet of " + std::to_string(cells) + " entries on 2 pages:"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(fullPathOf(first) + "  (" + std::to_string(perPage) + " entries)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(fullPathOf(second) + "  (3 entries)"), std::string::npos) << run.output;

    // The width and the number of columns follow from all the cells together, so the short last
    // page is as wide as the full first one.
    const SheetGeometry whole = sheetGeometry(cells);
    const Size page1 = pictureSize(first);
    EXPECT_EQ(page1.width, whole.width);
    // The margin at the top and the bottom plus the full number of rows; the next line makes sure
    // that this stays within the limit.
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

    // --replace is needed for pages as for a single file, although nothing stands under the plain
    // name.
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 2u) << "the pages exist";
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output() + " --replace").status, 0u);
}

// ------------------------------------------------------------ formats

// The decoders' extensions as the system's imaging component lists them,
// read here on their own.
std::vector<std::string> installedDecoderExtensions() {
    std::vector<std::string> extensions;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        hosts::Com<IWICImagingFactory> factory;
        hosts::Com<IEnumUnknown> components;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.put()))) &&
            SUCCEEDED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, components.put()))) {
            for (;;) {
                // Declared inside the loop, so that each component is released before the next one
                // is fetched.
                hosts::Com<IUnknown> component;
                ULONG got = 0;
                // Next returns S_OK as long as it delivers the one component asked for, and
                // another value at the end of the list.
                if (components->Next(1, component.put(), &got) != S_OK) break;
                hosts::Com<IWICBitmapCodecInfo> info;
                if (FAILED(component->QueryInterface(IID_IWICBitmapCodecInfo, reinterpret_cast<void**>(info.put()))))
                    continue;
                wchar_t list[512] = {};
                UINT length = 0;
                // A list longer than 512 characters makes the call fail, and that codec is passed
                // over.
                if (FAILED(info->GetFileExtensions(512, list, &length))) continue;
                std::string text = utf8(list);
                // Splits the list at its commas: ".jpg,.jpeg" gives two extensions with their
                // dots. Empty pieces are dropped, and after the last piece start lies beyond the
                // text, which ends the loop.
                for (std::size_t start = 0; start < text.size();) {
                    std::size_t end = text.find(',', start);
                    if (end == std::string::npos) end = text.size();
                    if (end > start) extensions.push_back(text.substr(start, end - start));
                    start = end + 1;
                }
            }
        }
    }
    CoUninitialize();
    return extensions;
}

// Which files are pictures comes from the codecs installed: a file of each
// extension that a decoder lists goes to the decoders (which find no
// picture in it), and none is said to have no decoder.
TEST_F(GlimCommand, EveryExtensionThatAnInstalledCodecListsIsTaken) {
    const std::vector<std::string> extensions = installedDecoderExtensions();
    // Without this, an empty list would let the loops below pass with nothing tested.
    ASSERT_FALSE(extensions.empty()) << "the imaging component lists no decoder";
    std::vector<std::string> names;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // The running number gives each file a stem of its own. With equal stems the files would
        // share one thumbnail and be skipped for that reason, and an extension listed by two
        // codecs would name one file twice.
        names.push_back("file" + std::to_string(i) + extensions[i]);
        writeText(in(names.back()), "no picture inside");
    }
    GlimRun run = runGlim("make " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    for (const std::string& name : names)
        EXPECT_NE(run.output.find(fullPathOf(in(name)) + ": skipped, cannot be decoded: "), std::string::npos)
            << name << "\n" << run.output;
    EXPECT_EQ(run.output.find("no decoder"), std::string::npos) << run.output;
}

// Files of formats that no codec here reads are counted and named by kind,
// the run ends with status 1, and the sheet shows them as NOTHUMBNAIL cells
// with their names.  The kinds are ones no decoder of the hosts reads.
TEST_F(GlimCommand, PicturesWithNoDecoderHereAreNamedByKindAndShownWithoutThumbnail) {
    // The two spellings of the SVG extension must be counted as one kind, which the expected "2
    // SVG pictures" checks.
    for (const char* name : {"a.svg", "b.SVG", "c.heic", "d.psd"}) writeText(in(name), "some picture");
    solidPicture("e.bmp", 100, 100, 224);
    writeText(in("notes.txt"), "no picture format");
    GlimRun made = runGlim("make " + folder_);
    EXPECT_EQ(made.status, 1u) << made.output;
    // The four skipped are the two SVG, one HEIC and one PSD. Wording follows the number, "them"
    // for two and "it" for one, and files are listed by full path in order of name.
    const std::string lines[] = {
        "made 1 thumbnails (0 decoded at reduced scale), 0 up to date, 4 skipped",
        "2 SVG pictures: no decoder for them here, no thumbnail made: " + fullPathOf(in("a.svg")) + ", " +
            fullPathOf(in("b.SVG")) + "\r\n",
        "1 HEIC picture: no decoder for it here, no thumbnail made: " + fullPathOf(in("c.heic")) + "\r\n",
        "1 PSD picture: no decoder for it here, no thumbnail made: " + fullPathOf(in("d.psd")) + "\r\n",
    };
    for (const std::string& line : lines)
        EXPECT_NE(made.output.find(line), std::string::npos) << line << "\n" << made.output;
    // A text file is no picture in any format and must not be mentioned at all.
    EXPECT_EQ(made.output.find("notes.txt"), std::string::npos) << made.output;

    GlimRun sheet = runGlim("sheet " + folder_ + " -o " + output());
    EXPECT_EQ(sheet.status, 1u) << sheet.output;
    EXPECT_NE(sheet.output.find("2 SVG pictures: no decoder for them here, shown as NOTHUMBNAIL: a.svg, b.SVG\r\n"),
              std::string::npos)
        << sheet.output;
    const Picture contact = decodePicture(output());
    // Five cells: the four without a decoder come first by name, then e.bmp with its real
    // thumbnail. notes.txt has no cell.
    const SheetGeometry geometry = sheetGeometry(5);
    ASSERT_EQ(contact.width, geometry.width);
    for (int i = 0; i < 4; ++i)
        expectCellImage(contact, i, geometry.columns, stockRecord(GLIM_NOTHUMBNAIL), palette_,
                        ("cell " + std::to_string(i)).c_str());
    expectCellImage(contact, 4, geometry.columns, record("e.GLM"), palette_, "e.bmp");
    for (int i = 0; i < 5; ++i) {
        const CellOrigin origin = cellOrigin(i, geometry.columns);
        const Rgb plain = contact.at(origin.x + 1, origin.y + kNameInCellY);
        int inked = 0;
        for (int y = origin.y + kNameInCellY; y < origin.y + kCellHeight; ++y)
            for (int x = origin.x; x < origin.x + kCellWidth; ++x) {
                const Rgb c = contact.at(x, y);
                // The comparison gives 0 or 1, so the sum is the number of pixels that carry
                // lettering.
                inked += c.red != plain.red || c.green != plain.green || c.blue != plain.blue;
            }
        EXPECT_GT(inked, 0) << "no name under cell " << i;
    }
}

// ------------------------------------------------------------ names

// Names in any script: the command takes them on its command line, finds
// them in folders, writes beside them and prints them byte for byte.
TEST_F(GlimCommand, NamesInAnyScript) {
    const std::string photos = in("Фото");
    struct Removed {
        std::string folder;
        // Runs when the test body ends and so ahead of TearDown. It deletes through the UTF-16
        // calls, which can name these files whatever the code page is.
        ~Removed() { removeTreeByUtf8Name(folder); }
    } removed{folder_};
    ASSERT_TRUE(CreateDirectoryW(wide(photos).c_str(), nullptr));
    // Pictures are written under plain names and then given theirs, so that
    // only the system's UTF-16 calls ever see the names.
    auto picture = [&](const std::string& name, int width, int height, int index) {
        // Written next to the folder Фото and not into it, so that the plain name is never in the
        // listing that glim sees.
        solidPicture("plain.png", width, height, index);
        ASSERT_TRUE(MoveFileW(wide(in("plain.png")).c_str(), wide(photos + "\\" + name).c_str())) << name;
    };
    picture("日本語.png", 40, 30, 224);
    picture("été.png", 30, 30, 28);
    // A name that the record's comments cannot hold whole: 128 bytes fit,
    // and the 128th is the first half of a two-byte letter.
    const std::string longName = "a" + [] {
        // One byte for "a" and two for each of the 64 letters make 129 bytes before the extension.
        // The last letter takes bytes 128 and 129, so a cut at 128 would split it.
        std::string letters;
        for (int i = 0; i < 64; ++i) letters += "ж";
        return letters;
    }() + ".png";
    picture(longName, 20, 20, 3);
    writeFileByUtf8Name(photos + "\\café.svg", "some picture");

    GlimRun made = runGlim("make \"" + photos + "\"");
    EXPECT_EQ(made.status, 1u) << made.output;
    // Three pictures get thumbnails; the SVG file has no decoder and turns the status into 1.
    EXPECT_NE(made.output.find("made 3 thumbnails"), std::string::npos) << made.output;
    EXPECT_NE(made.output.find("1 SVG picture: no decoder for it here, no thumbnail made: " +
                               fullPathOf(photos + "\\café.svg") + "\r\n"),
              std::string::npos)
        << made.output;
    // 40 x 30 is not enlarged and is centred: (96 - 40) / 2 = 28 columns to the left and (96 - 30)
    // / 2 = 33 rows above.
    expectSquare(readFileByUtf8Name(in("Фото\\日本語.GLM")), {28, 33, 40, 30}, 224, "日本語.png");
    expectSquare(readFileByUtf8Name(in("Фото\\été.GLM")), {33, 33, 30, 30}, 28, "été.png");
    // The thumbnail's file name keeps the long name whole; just the comments inside are shortened.
    const std::vector<std::uint8_t> cut = readFileByUtf8Name(in("Фото\\" + longName.substr(0, longName.size() - 4) + ".GLM"));
    ASSERT_EQ(cut.size(), 9480u);
    // 127 bytes are the "a" and 63 whole letters, so the text stays valid UTF-8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cut[6])), longName.substr(0, 127))
        << "the comments end before the letter that does not fit";

    GlimRun info = runGlim("info \"" + photos + "\\日本語.GLM\"");
    EXPECT_EQ(info.status, 0u) << info.output;
    EXPECT_NE(info.output.find(photos + "\\日本語.GLM\r\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("comments    \"日本語.png, 40 x 30\""), std::string::npos) << info.output;

    // Kept outside the folder Фото, so the sheet is not one of the entries that later commands
    // list.
    const std::string sheetFile = in("Лист.png");
    GlimRun sheet = runGlim("sheet \"" + photos + "\" -o \"" + sheetFile + "\"");
    EXPECT_EQ(sheet.status, 1u) << sheet.output;
    EXPECT_NE(sheet.output.find("contact sheet of 4 entries: " + fullPathOf(sheetFile) + "\r\n"), std::string::npos)
        << sheet.output;
    EXPECT_NE(sheet.output.find("shown as NOTHUMBNAIL: café.svg\r\n"), std::string::npos) << sheet.output;
    // The sheet is decoded from a copy with a plain name.
    ASSERT_TRUE(CopyFileW(wide(sheetFile).c_str(), wide(in("sheet-copy.png")).c_str(), FALSE));
    const Picture contact = decodePicture(in("sheet-copy.png"));
    const SheetGeometry geometry = sheetGeometry(4);
    ASSERT_EQ(contact.width, geometry.width);
    // By name: aж..., café, été, 日本語.
    expectCellImage(contact, 2, geometry.columns, readFileByUtf8Name(in("Фото\\été.GLM")), palette_, "été");
    expectCellImage(contact, 3, geometry.columns, readFileByUtf8Name(in("Фото\\日本語.GLM")), palette_, "日本語");

    const std::string shown = photos + "\\показ.png";
    GlimRun show = runGlim("show \"" + photos + "\\été.GLM\" -o \"" + shown + "\"");
    EXPECT_EQ(show.status, 0u) << show.output;
    EXPECT_NE(show.output.find(fullPathOf(shown) + "\r\n"), std::string::npos) << show.output;
    EXPECT_TRUE(existsByUtf8Name(shown));
}

// ------------------------------------------------------------ messages

// A JPEG written by the imaging component, cut to its first half.
void writeCutJpeg(const std::string& path) {
    // The whole JPEG goes to a second file that is deleted at the end, so that glim finds nothing
    // but the cut one in the folder.
    const std::string whole = path + ".whole.jpg";
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        hosts::Com<IWICImagingFactory> factory;
        hosts::Com<IWICStream> stream;
        hosts::Com<IWICBitmapEncoder> encoder;
        hosts::Com<IWICBitmapFrameEncode> frame;
        const UINT side = 256, stride = side * 3;
        std::vector<BYTE> pixels(stride * side);
        // Pixels that change from place to place compress badly, which keeps the file long enough
        // to be cut; the size is checked below.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>((i * 7) ^ (i / stride));
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.put()));
        // Each step is taken only if the ones before succeeded, so hr keeps the first error and
        // the message shows that one.
        if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
        if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(wide(whole).c_str(), GENERIC_WRITE);
        if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.put());
        if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
        if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), nullptr);
        if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
        if (SUCCEEDED(hr)) hr = frame->SetSize(side, side);
        if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
        if (SUCCEEDED(hr)) hr = frame->WritePixels(side, stride, static_cast<UINT>(pixels.size()), pixels.data());
        // The frame must be committed before the encoder, which then finishes the file. The
        // holders go out of scope at the end of the block, and that closes the file for the
        // reading below.
        if (SUCCEEDED(hr)) hr = frame->Commit();
        if (SUCCEEDED(hr)) hr = encoder->Commit();
        ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    }
    CoUninitialize();
    const std::vector<std::uint8_t> bytes = readFile(whole);
    ASSERT_GT(bytes.size(), 2000u);
    // Half of the bytes leaves the beginning of the JPEG intact, so a decoder recognises the
    // format and then runs out of data.
    writeFile(path, bytes.data(), bytes.size() / 2);
    DeleteFileW(wide(whole).c_str());
}

// Each way a command can go wrong, with what it must say and how it ends:
// 2 when nothing was done, 1 when something was and something not.
TEST_F(GlimCommand, MessagesSayWhatIsWrongAndStatusesSayHowMuchWasDone) {
    ASSERT_TRUE(CreateDirectoryA(in("good").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(in("damaged").c_str(), nullptr));
    solidPicture("good\\p.bmp", 100, 100, 28);
    writeCutJpeg(in("damaged\\cut.jpg"));
    writeText(in("file.txt"), "a file");
    // As long as a record but without its identifier. The case that uses it fails on the missing
    // --scale value before the content matters.
    writeText(in("old.GLM"), std::string(9480, 'x'));
    // 250 characters stay below the limit for one name in a path; it is the full path with the
    // folders before it that grows too long.
    const std::string tooLong = folder_ + "\\" + std::string(250, 'd');
    // A text that glim does not print, for cases where nothing in particular is forbidden; the
    // search for it then finds nothing.
    const std::string none = "(none)";
    struct Case {
        std::string arguments;
        DWORD status;
        std::string said, notSaid;
    } cases[] = {
        {"make " + in("damaged"), 1, "cut.jpg: skipped, cannot be decoded: the file is damaged or incomplete", none},
        {"sheet " + in("good") + " -o " + in("missing\\deeper\\out.png"), 2,
         "out.png: cannot be written, there is no folder " + fullPathOf(in("missing")) + "\r\n", none},
        {"make " + tooLong, 2, "the path is too long", "no such folder"},
        {"sheet " + tooLong + " -o " + output(), 2, "the path is too long", "no such folder"},
        {"make " + in("file.txt"), 2, "file.txt: is a file, not a folder", "no such folder"},
        {"sheet " + in("file.txt") + " -o " + output(), 2, "file.txt: is a file, not a folder", none},
        {"upgrade " + in("file.txt"), 2, "file.txt: is a file, not a folder", none},
        {"make --threads", 2, "make: --threads needs a value", "unknown option"},
        {"make " + in("good") + " --threads", 2, "make: --threads needs a value", "made "},
        {"make --threads 0 " + in("good"), 2, "make: --threads takes 1 to 64", "made "},
        {"sheet " + in("good") + " -o", 2, "sheet: -o needs a value", "unknown option"},
        {"show " + in("old.GLM") + " -o " + output() + " --scale", 2, "show: --scale needs a value", none},
        {"sheet " + in("good"), 2, "sheet: no output file; give it with -o FILE.png", none},
        {"sheet -o " + output(), 2, "usage: glim sheet DIR -o FILE.png", none},
        {"sheet " + in("good") + " -o " + output() + " -o " + in("second.png"), 2, "-o is given twice", none},
        {"make " + in("good") + " " + in("nosuch"), 1, "nosuch: no such folder", none},
        {"make " + in("nosuch"), 2, "nosuch: no such folder", "made "},
        {"upgrade " + in("good") + " " + in("nosuch"), 1, "nosuch: no such folder", none},
        {"upgrade " + in("nosuch"), 2, "nosuch: no such folder", "upgraded "},
    };
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
        // Besides the right message, a misleading one must be absent: a path that is too long is
        // not "no such folder", and a command refused for its options must not report "made".
        EXPECT_EQ(run.output.find(c.notSaid), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // Where something was done, the summary says what.
    EXPECT_NE(runGlim("make " + in("good") + " " + in("nosuch")).output.find("made 0 thumbnails"), std::string::npos);
    EXPECT_FALSE(fileExists(output()));
    EXPECT_FALSE(fileExists(in("second.png")));
    // A sheet for a folder that does not exist is refused, and glim does not create the folder to
    // make it work.
    EXPECT_FALSE(fileExists(in("missing")));
}

// Writes that the disk refuses say why.  The file systems come from
// tools/test-mounts: a full one, and a read-only view of a writable folder.
TEST_F(GlimCommand, WritesThatTheDiskRefusesSayWhy) {
    // The file lies in the current folder and says whether the special file systems are there; any
    // other content than "mounted" and a line end skips the test.
    const std::vector<std::uint8_t> state = readFile("mounts.state");
    const std::string mounted(state.begin(), state.end());
    if (mounted != "mounted\n") GTEST_SKIP() << "no full or read-only file system here: " << mounted;
    // The full one has a page left, which this picture takes.
    solidPicture("tiny.bmp", 2, 2, 28);
    // A BMP of 70 bytes still fits on the full disk, while a thumbnail of 9480 bytes or a sheet
    // does not.
    ASSERT_TRUE(CopyFileA(in("tiny.bmp").c_str(), "full\\tiny.bmp", FALSE));
    // readonly shows the same files as writable, so a picture put in here can be read there but
    // nothing can be written beside it.
    ASSERT_TRUE(CopyFileA(in("tiny.bmp").c_str(), "writable\\tiny.bmp", FALSE));
    struct Removed {
        // These copies lie outside the work folder, and one left on the full disk would take the
        // room that the next run needs.
        ~Removed() {
            DeleteFileA("full\\tiny.bmp");
            DeleteFileA("writable\\tiny.bmp");
        }
    } removed;
    // make ends with 1, as it went through the folder and failed on one file; sheet has one result
    // to write and ends with 2 when it cannot.
    struct Case {
        std::string arguments;
        DWORD status;
        std::string said;
    } cases[] = {
        {"make full", 1, "tiny.GLM: cannot be written: the disk is full"},
        {"sheet full -o full\\sheet.png", 2, "sheet.png: cannot be written: the disk is full"},
        {"make readonly", 1, "tiny.GLM: cannot be written: access denied"},
        {"sheet readonly -o readonly\\sheet.png", 2, "sheet.png: cannot be created: access denied"},
    };
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_FALSE(fileExists("full\\tiny.GLM"));
    EXPECT_FALSE(fileExists("full\\sheet.png")) << "a sheet that could not be written whole is removed";
    // Looks through the writable side, where a thumbnail that got past the read-only view would
    // show.
    EXPECT_FALSE(fileExists("writable\\tiny.GLM"));
}

}  // namespace
