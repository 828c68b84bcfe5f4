// The cache store: one movable global block of CACHETHUMBNAIL slots.
#include <windows.h>

#include "core/record.h"
#include "glim_internal.h"

bool createCacheStore(DWORD slots) {
    // 65535 slots of 9489 bytes still fit 32 bits unsigned.
    GLIMcache = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, slots * static_cast<DWORD>(glim::kSlotSize));
    return GLIMcache != nullptr;
}

void releaseCacheStore() {
    if (GLIMcache) GlobalFree(GLIMcache);
    GLIMcache = nullptr;
}

// Placeholder until the cache routines land.
extern "C" int WINAPI GLIMDeleteCacheThumbnail(LPCSTR) { return -1; }
