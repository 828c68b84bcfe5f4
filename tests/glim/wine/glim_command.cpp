// The helpers of glim_command.h.
#include "glim_command.h"

#include <cstring>
#include <thread>

#include "canvas.h"
#include "errors.h"
#include "host.h"
#include "wide.h"
#include "png.h"

using namespace glimcommand;
using namespace imaging;

// The palette is a flat run of red, green and blue bytes, three to an entry, so entry 99 is read
// from bytes 297 to 299.
Rgb entryColour(const Palette& p, int index) { return {p[3 * index], p[3 * index + 1], p[3 * index + 2]}; }

void writeText(const std::string& path, const std::string& text) { writeFile(path, text.data(), text.size()); }

void writeBmp(const std::string& path, int width, int height, const PixelSource& pixel) {
    // Rows of a BMP are padded to a multiple of four bytes: 50 pixels take 150 bytes of colour and
    // a stride of 152.
    const int stride = (width * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The vector starts
    // zeroed, which already says "no compression" and fills the row padding.
    std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(stride) * height);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = pixel(x, y);
            // The positive height written above declares the rows bottom first, so picture row 0
            // goes last in the file.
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
            BYTE* at = canvas.row(y) + 4 * x;
            at[0] = c.blue;
            at[1] = c.green;
            at[2] = c.red;
        }
    const hosts::Result<void> saved = savePng(path, canvas, 1);
    ASSERT_TRUE(saved) << saved.reason();
}

std::uint8_t recordPixel(const std::vector<std::uint8_t>& record, int x, int y) {
    return imagePixel(record.data() + 264, x, y);
}

std::string programsFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    return text.substr(0, text.find_last_of('\\'));
}

GlimRun runGlim(const std::string& arguments) { return runGlimFrom(programsFolder(), arguments); }

namespace {

// glim.exe of programFolder started with the arguments (and the creation
// flags), its standard output and error into a pipe whose reading end is
// readEnd.  A glim that never ran says why in its output, so that a failed
// case tells a system that refused to start it from glim's own exit status:
// false then, with nothing left open.
bool startGlim(const std::string& programFolder, const std::string& arguments, DWORD flags, GlimRun& run,
               HANDLE& readEnd, PROCESS_INFORMATION& process) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        run.output = "no pipe for glim's output: " + hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
        return false;
    }
    // CreatePipe made both ends inheritable; the reading end is taken out again so that glim holds
    // no copy of it.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    // Quotes go round the program's path alone; arguments that contain spaces must arrive already
    // quoted.
    std::wstring line = hosts::wide("\"" + programFolder + "\\glim.exe\" " + arguments);
    process = PROCESS_INFORMATION{};
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &process);
    // The error is turned into text before CloseHandle gets a chance to replace the thread's last
    // error.
    if (!started) run.output = "glim.exe could not be started: " + hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
    // While this process kept a writing end open, ReadFile in readOutput would not report the end,
    // and the run would hang after glim's exit.
    CloseHandle(writeEnd);
    if (!started) CloseHandle(readEnd);
    return started;
}

// Until glim closes its end of the pipe.
void readOutput(HANDLE readEnd, GlimRun& run) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got) run.output.append(buffer, got);
}

// Call this after the output has been read to its end: a glim blocked on a full pipe would not
// exit, and the wait has no limit. The exit code is fetched after the wait, since a running
// process reports STILL_ACTIVE.
void endGlim(HANDLE readEnd, const PROCESS_INFORMATION& process, GlimRun& run) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
}

}  // namespace

// A failure to start leaves status at 0xFFFFFFFF and the reason in output, so callers look in one
// place for both outcomes.
GlimRun runGlimFrom(const std::string& programFolder, const std::string& arguments) {
    GlimRun run;
    HANDLE readEnd = nullptr;
    PROCESS_INFORMATION process;
    if (!startGlim(programFolder, arguments, 0, run, readEnd, process)) return run;
    readOutput(readEnd, run);
    endGlim(readEnd, process, run);
    return run;
}

// Names are appended in the order of loading, without clearing the list or dropping repeats.
GlimRun runGlimListingLibraries(const std::string& arguments, std::vector<std::string>& libraries) {
    GlimRun run;
    HANDLE readEnd = nullptr;
    PROCESS_INFORMATION process;
    // Debug events go to the thread that created the process, so the event loop must stay on this
    // thread and the reading moves to another.
    if (!startGlim(programsFolder(), arguments, DEBUG_ONLY_THIS_PROCESS, run, readEnd, process)) return run;
    // The output is read while the events are taken, or a glim that fills
    // the pipe would wait for ever.
    std::thread reader([&] { readOutput(readEnd, run); });
    for (bool ended = false; !ended;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE)) break;
        DWORD handling = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            // The file handle in this event belongs to the debugger and would leak if left open.
            if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile) {
                wchar_t path[MAX_PATH * 2];
                DWORD length = GetFinalPathNameByHandleW(event.u.LoadDll.hFile, path, MAX_PATH * 2, 0);
                // On success the length excludes the terminator; for a buffer too small the call
                // returns the size needed, which the upper bound rejects.
                if (length > 0 && length < MAX_PATH * 2) {
                    const std::wstring full(path, length);
                    libraries.push_back(hosts::utf8(full.substr(full.find_last_of(L"\\/") + 1)));
                }
                CloseHandle(event.u.LoadDll.hFile);
            }
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint is the debugger's to take; anything
            // else is glim's own.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                handling = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            // The loop is left through the flag, not at once, because the exit event too has to be
            // continued before the process can finish and endGlim's wait can return.
            ended = true;
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, handling);
    }
    // The reader uses readEnd and run until the pipe ends, so it is joined before endGlim closes
    // the one and writes to the other.
    reader.join();
    endGlim(readEnd, process, run);
    return run;
}

std::map<std::string, std::vector<std::uint8_t>> snapshot(const std::string& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(hosts::wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::string name = hosts::utf8(found.cFileName);
        // The entries "." and ".." carry the directory attribute and drop out with the subfolders.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[name] = readFile(folder + "\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

std::uint64_t writeTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(hosts::wide(path).c_str(), GetFileExInfoStandard, &data);
    return (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void setWriteTime(const std::string& path, std::uint64_t ticks) {
    // FILETIME splits the 64-bit count of 100-nanosecond ticks into two halves. The null times
    // passed to SetFileTime leave creation and access as they are.
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file =
        CreateFileW(hosts::wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

std::string fullPathOf(const std::string& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(hosts::wide(path).c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? hosts::utf8(full) : path;
}

std::vector<std::uint8_t> oldRecord(const std::vector<std::uint8_t>& pixels, const char* comments) {
    // Offsets in the record are identifier 0, version 4 with the low byte first, comments 6,
    // keywords 135 and image 264, 9480 bytes in all. The comments may take 128 characters and a
    // terminator before they reach the keywords.
    std::vector<std::uint8_t> r(9480, 0);
    std::memcpy(r.data(), "GLIM", 4);
    r[4] = 0x00;
    r[5] = 0x01;
    std::strcpy(reinterpret_cast<char*>(&r[6]), comments);
    std::strcpy(reinterpret_cast<char*>(&r[135]), "keys");
    for (std::size_t i = 0; i < 9216; ++i) r[264 + i] = pixels[i % pixels.size()];
    return r;
}

std::vector<std::uint8_t> stockRecord(WORD type) {
    THUMBNAIL t;
    sharedLibrary()->GLIMGetStockThumbnail(&t, type);
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&t);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof t);
}

void expectCellImage(const Picture& sheet, int index, int columns, const std::vector<std::uint8_t>& record,
                     const Palette& palette, const char* what) {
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

int inkUnderCell(const Picture& sheet, int index, int columns) {
    const CellOrigin origin = cellOrigin(index, columns);
    // The reference colour is taken one pixel in from the strip's left edge, so the count has a
    // meaning as long as no lettering covers that pixel.
    const Rgb plain = sheet.at(origin.x + 1, origin.y + kNameInCellY);
    int inked = 0;
    for (int y = origin.y + kNameInCellY; y < origin.y + kCellHeight; ++y)
        for (int x = origin.x; x < origin.x + kCellWidth; ++x) {
            const Rgb c = sheet.at(x, y);
            inked += c.red != plain.red || c.green != plain.green || c.blue != plain.blue;
        }
    return inked;
}

std::wstring unixPathOf(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    // Wine's kernel32 exports this function and that of Windows does not.
    if (!unixName) return std::wstring();
    char* unix = unixName(hosts::wide(fullPathOf(path)).c_str());
    if (!unix) return std::wstring();
    const std::wstring result = L"\\\\?\\unix" + hosts::wide(unix);
    // Wine allocates the name on the process heap and leaves freeing it to the caller; result has
    // its copy by now.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

void GlimCommand::SetUp() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::string("work_") + info->test_suite_name() + "_" + info->name();
    // Names of parameterised tests contain slashes, which would read as path separators.
    for (char& c : folder_)
        if (c == '/') c = '_';
    // A run cut short can leave the folder behind, and CreateDirectoryA fails on one that exists.
    removeTree(folder_);
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    palette_ = libraryPalette();
}

void GlimCommand::TearDown() {
    removeTree(folder_);
    // The output file lies beside the folder, so removing the tree does not reach it.
    DeleteFileA(output().c_str());
}

void GlimCommand::solidPicture(const std::string& name, int width, int height, int index) {
    const Rgb colour = entryColour(palette_, index);
    PixelSource source = [colour](int, int) { return colour; };
    // A name needs something before ".png" to count as PNG; other extensions, .GLM included, get
    // BMP content.
    if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".png") == 0)
        writePng(in(name), width, height, source);
    else
        writeBmp(in(name), width, height, source);
}
