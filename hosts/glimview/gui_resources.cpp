#include "gui_resources.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>

namespace glimview {

namespace {

// Wine answers GetGuiResources with 0.  Its GDI keeps every object of the
// process in a table of 65536 entries that the process block points to, as
// Windows does; an entry whose type byte is 0 is free.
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

unsigned long countHandleTable() {
    PROCESS_BASIC_INFORMATION process{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &process, sizeof process, nullptr) != 0)
        return 0;
    const auto* peb = reinterpret_cast<const BYTE*>(process.PebBaseAddress);
#ifdef _WIN64
    constexpr std::size_t kTableAt = 0xF8;
#else
    constexpr std::size_t kTableAt = 0x94;
#endif
    const auto* table = *reinterpret_cast<const HandleEntry* const*>(peb + kTableAt);
    if (!table) return 0;
    unsigned long used = 0;
    for (std::size_t i = 0; i < kHandleEntries; ++i)
        if (table[i].type != 0) ++used;
    return used;
}

BOOL CALLBACK countWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<unsigned long*>(count);
    EnumChildWindows(window, countWindow, count);
    return TRUE;
}

BOOL CALLBACK countThreadWindows(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) countWindow(window, count);
    return TRUE;
}

}  // namespace

GuiResources countGuiResources() {
    GuiResources counts{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                        GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)};
    const bool answered = counts.gdi != 0;
    if (!answered) {
        counts.gdi = countHandleTable();
        // Without the system's count, the windows stand for the USER objects.
        unsigned long windows = 0;
        EnumWindows(countThreadWindows, reinterpret_cast<LPARAM>(&windows));
        counts.user = windows;
    }
    return counts;
}

}  // namespace glimview
