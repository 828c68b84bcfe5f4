// What making files costs as a folder fills, apart from any decoding:
// COUNT new files made one after the other in an empty folder, in three
// ways, each into a folder of its own below FOLDER:
//   named     created under the path as given (CREATE_NEW): under Wine,
//             a name not found as given is looked for through the whole
//             folder under any case first;
//   unix      created under Wine's \\?\unix\ form of the path, in which a
//             name is taken as it is (skipped where the system has none);
//   thumbnail what glim make does for each new thumbnail: created as unix,
//             then written through the library's own call by the path as
//             given, dated, and a date read back (glim reads its
//             picture's).
// The time per file is given for each tenth of the files in turn: a cost
// that grows as the folder fills shows as a rising row.
//   bench_folder_files FOLDER COUNT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "clock.h"
#include "glim32.h"

namespace {

constexpr int kParts = 10;

using UnixName = char*(CDECL*)(LPCWSTR);

std::wstring widened(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], length);
    return wide;
}

// Wine's \\?\unix\ form of the folder at path, or empty where there is none.
std::wstring unixForm(const std::string& path) {
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return std::wstring();
    char full[MAX_PATH];
    if (!GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr)) return std::wstring();
    char* unix = unixName(widened(full).c_str());
    if (!unix) return std::wstring();
    std::wstring result = L"\\\\?\\unix" + widened(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

bool createNew(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool writeLikeGlim(const std::string& path, THUMBNAIL& record) {
    if (!GLIMWriteThumbnail(&record, path.c_str())) return false;
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME written{0x12345678, 0x01d00000};
    const bool dated = SetFileTime(file, nullptr, nullptr, &written) != 0;
    CloseHandle(file);
    WIN32_FILE_ATTRIBUTE_DATA data;
    return dated && GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
}

// Makes count files by make(i), returning the milliseconds per file of
// each tenth of them, or an empty row when one failed.
std::vector<double> timed(int count, const std::function<bool(int)>& make) {
    std::vector<double> row;
    for (int part = 0; part < kParts; ++part) {
        const int from = count * part / kParts, to = count * (part + 1) / kParts;
        const double start = nowSeconds();
        for (int i = from; i < to; ++i)
            if (!make(i)) {
                std::fprintf(stderr, "bench_folder_files: file %d cannot be made (error %lu)\n", i, GetLastError());
                return {};
            }
        row.push_back((nowSeconds() - start) * 1000 / (to > from ? to - from : 1));
    }
    return row;
}

void print(const char* way, const std::vector<double>& row) {
    std::printf("| %s |", way);
    for (double ms : row) std::printf(" %.3f |", ms);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[2]) < kParts) {
        std::fprintf(stderr, "usage: bench_folder_files FOLDER COUNT (COUNT at least %d)\n", kParts);
        return 2;
    }
    const std::string root = argv[1];
    const int count = std::atoi(argv[2]);
    auto nameOf = [](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%06d.GLM", i);
        return std::string(name);
    };
    auto folder = [&](const char* way) {
        const std::string path = root + "\\" + way;
        if (!CreateDirectoryA(path.c_str(), nullptr)) {
            std::fprintf(stderr, "bench_folder_files: %s cannot be made, or is there already\n", path.c_str());
            std::exit(2);
        }
        return path;
    };
    GLIMInitialize(0, 0, nullptr);
    std::printf("%d files, milliseconds per file in each tenth of them in turn\n\n| way |", count);
    for (int part = 1; part <= kParts; ++part) std::printf(" %d |", part);
    std::printf("\n|---|");
    for (int part = 1; part <= kParts; ++part) std::printf("---|");
    std::printf("\n");

    const std::string named = folder("named");
    print("named", timed(count, [&](int i) { return createNew(widened(named + "\\" + nameOf(i))); }));

    const std::string unix = folder("unix");
    const std::wstring unixFolder = unixForm(unix);
    if (!unixFolder.empty())
        print("unix", timed(count, [&](int i) { return createNew(unixFolder + L"/" + widened(nameOf(i))); }));

    const std::string thumbnails = folder("thumbnail");
    const std::wstring unixThumbnails = unixForm(thumbnails);
    THUMBNAIL record{};
    print("thumbnail", timed(count, [&](int i) {
              const std::string name = nameOf(i);
              if (!unixThumbnails.empty() && !createNew(unixThumbnails + L"/" + widened(name))) return false;
              return writeLikeGlim(thumbnails + "\\" + name, record);
          }));
    GLIMCloseDown();
    return 0;
}
