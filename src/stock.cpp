// The stock thumbnails: five bitmaps carried as resources of the module
// (res/glim32.rc), copied into the caller's record on request.
#include <windows.h>

#include <cstring>

#include "core/record.h"
#include "glim_internal.h"
#include "holders.h"

namespace {

// Looked up in mixed case; resource names match without regard to case, so
// these find the upper-case names the script stores.
const char* const kStockNames[] = {"FloppyDrive", "HardDrive", "DriveTree", "NoThumbnail", "Encrypted"};

// Every stock resource is a packed 96 x 96, 8-bit bitmap: a 40-byte header
// and a 256-entry colour table come before the pixels, which are already
// stored bottom row first, as the record keeps them.
constexpr std::size_t kDibPixelsOffset = 40 + 256 * 4;

}  // namespace

extern "C" int WINAPI GLIMGetStockThumbnail(LPTHUMBNAIL glim, WORD type) {
    // Blank and stamped before anything can fail, so that a failed call
    // leaves nothing of what the record held.
    std::memset(glim, 0, sizeof *glim);
    glim::stampRecord(glim);

    if (type >= sizeof kStockNames / sizeof kStockNames[0]) return 0;
    HRSRC info = FindResourceA(hInst, kStockNames[type], RT_BITMAP);
    if (!info) return 0;
    glim::LoadedResource resource(hInst, info);
    if (!resource) return 0;
    const BYTE* bytes = resource.lock();
    if (!bytes) return 0;
    std::memcpy(glim->bitmap, bytes + kDibPixelsOffset, sizeof glim->bitmap);
    return 1;
}
