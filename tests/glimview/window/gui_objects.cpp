// Counts the GDI and USER objects of the process that owns the top-level
// window whose title begins with the argument, from outside it, so that a
// leak check needs nothing inside the program it checks.  Prints
// "gdi=N user=M"; exits 1 when no such window is found or nothing could be
// counted.
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "handles.h"
#include "window_by_title.h"

namespace {

// Wine answers GetGuiResources with 0.  Its GDI keeps every object of a
// process in a table of 65536 entries that the process block points to, as
// Windows does; an entry whose type byte is 0 is free.  The reader is built
// for the same width as the program it reads, as the tests run them.
struct HandleEntry {
    std::uint64_t object;
    std::uint32_t owner;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t userPointer;
};
static_assert(sizeof(HandleEntry) == 24, "the layout of Wine's handle table");
constexpr std::size_t kHandleEntries = 0x10000;
#ifdef _WIN64
constexpr std::size_t kTableInProcessBlock = 0xF8;
#else
constexpr std::size_t kTableInProcessBlock = 0x94;
#endif

bool readFrom(HANDLE process, const void* at, void* into, std::size_t size) {
    SIZE_T read = 0;
    return ReadProcessMemory(process, at, into, size, &read) && read == size;
}

unsigned long countHandleTable(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return 0;
    const BYTE* tableAt = nullptr;
    if (!readFrom(process, reinterpret_cast<const BYTE*>(basic.PebBaseAddress) + kTableInProcessBlock, &tableAt,
                  sizeof tableAt) ||
        !tableAt)
        return 0;
    std::vector<HandleEntry> table(kHandleEntries);
    if (!readFrom(process, tableAt, table.data(), table.size() * sizeof(HandleEntry))) return 0;
    unsigned long used = 0;
    for (const HandleEntry& entry : table)
        if (entry.type != 0) ++used;
    return used;
}

struct WindowCount {
    DWORD process;
    unsigned long windows;
};

BOOL CALLBACK countWindowAndChildren(HWND window, LPARAM lParam) {
    ++reinterpret_cast<WindowCount*>(lParam)->windows;
    EnumChildWindows(window, countWindowAndChildren, lParam);
    return TRUE;
}

BOOL CALLBACK countProcessWindows(HWND window, LPARAM lParam) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == reinterpret_cast<WindowCount*>(lParam)->process) countWindowAndChildren(window, lParam);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HWND window = window_tests::windowByTitle(argv[1]);
    if (!window) return 1;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const hosts::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    if (!process) return 1;
    unsigned long gdi = GetGuiResources(process.get(), GR_GDIOBJECTS);
    unsigned long user = GetGuiResources(process.get(), GR_USEROBJECTS);
    if (gdi == 0) {
        gdi = countHandleTable(process.get());
        // Without the system's count, the windows stand for the USER objects.
        WindowCount count{id, 0};
        EnumWindows(countProcessWindows, reinterpret_cast<LPARAM>(&count));
        user = count.windows;
    }
    if (gdi == 0) return 1;
    std::printf("gdi=%lu user=%lu\n", gdi, user);
    return 0;
}
