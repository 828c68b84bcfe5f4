// Module-wide state and the routines that the library's parts share.
#ifndef GLIM_INTERNAL_H
#define GLIM_INTERNAL_H

#include <windows.h>

#include "glim32.h"

// The library's own module, where the stock bitmaps live.
extern HINSTANCE hInst;

// Settings of the last GLIMInitialize, kept for GLIMClearCache.
extern DWORD GLIMcachesize;
extern DWORD GLIMcacheflags;

// The cache store (no handle: no cache), its slots in use and the next slot
// that a new entry takes.
extern HGLOBAL GLIMcache;
extern DWORD GLIMcacheindex;
extern DWORD GLIMhead;

// Creates an empty store of slots cache slots; false when memory is refused.
bool createCacheStore(DWORD slots);

// Releases the store, if there is one.
void releaseCacheStore();

// The cache key of a path, in a module buffer that the next call overwrites.
LPSTR GLIMGetBaseName(LPCSTR path);

#endif
