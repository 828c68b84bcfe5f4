// The public header compiled as C++ by a host (C++11 and C++20): first, on
// its own, twice.
#include "glim32.h"
#include "glim32.h"

#include <cstddef>
#include <type_traits>

static_assert(sizeof(THUMBNAIL) == GLIM_RECORDSIZE, "record size");
static_assert(std::is_standard_layout<THUMBNAIL>::value, "record layout");
static_assert(std::is_trivially_copyable<THUMBNAIL>::value, "records are copied as bytes");
static_assert(sizeof(GLIMUPDATE) == 4 * sizeof(void*), "session record of native width");
static_assert(offsetof(GLIMUPDATE, pLogPal) == 3 * sizeof(void*), "session record order");

// The prototypes are C functions of the standard calling convention, with
// the parameter widths hosts rely on.
static_assert(std::is_same<decltype(&GLIMInitialize), int(WINAPI*)(WORD, WORD, LPCSTR)>::value, "GLIMInitialize");
static_assert(std::is_same<decltype(&GLIMDrawThumbnail), int(WINAPI*)(HDC, LPTHUMBNAIL, WORD, WORD, WORD)>::value,
              "GLIMDrawThumbnail");
static_assert(std::is_same<decltype(&GLIMGetPalette), const BYTE*(WINAPI*)(LPBYTE)>::value, "GLIMGetPalette");
static_assert(std::is_same<decltype(&GLIMClearCache), void(WINAPI*)(WORD)>::value, "GLIMClearCache");
static_assert(std::is_same<decltype(&GLIMGetCopyright), LPCSTR(WINAPI*)()>::value, "GLIMGetCopyright");

int main(int argc, char**) {
    // Every export, referenced through its prototype and chosen at run time,
    // so that the program links only when each prototype has C linkage and
    // its decorated name is in the import library.
    using AnyFunction = void (*)();
    const AnyFunction exports[] = {
        reinterpret_cast<AnyFunction>(&DllEntryPoint),         reinterpret_cast<AnyFunction>(&GLIMInitialize),
        reinterpret_cast<AnyFunction>(&GLIMCloseDown),         reinterpret_cast<AnyFunction>(&GLIMReadThumbnail),
        reinterpret_cast<AnyFunction>(&GLIMWriteThumbnail),    reinterpret_cast<AnyFunction>(&GLIMGetStockThumbnail),
        reinterpret_cast<AnyFunction>(&GLIMDrawThumbnail),     reinterpret_cast<AnyFunction>(&GLIMDeleteCacheThumbnail),
        reinterpret_cast<AnyFunction>(&GLIMGetPalette),        reinterpret_cast<AnyFunction>(&GLIMGetThumbnailPath),
        reinterpret_cast<AnyFunction>(&GLIMGetVersion),        reinterpret_cast<AnyFunction>(&GLIMGetCopyright),
        reinterpret_cast<AnyFunction>(&GLIMClearCache),        reinterpret_cast<AnyFunction>(&GLIMStartUpdate),
        reinterpret_cast<AnyFunction>(&GLIMEndUpdate),
    };
    return exports[static_cast<std::size_t>(argc) % (sizeof exports / sizeof exports[0])] == nullptr;
}
