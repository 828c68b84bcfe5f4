// Module-wide state and the routines that the library's parts share.
// None of these names is exported (the exports are glim32.h's, by glim32.def);
// all are internal.  The GLIM-prefixed ones are named like the exports they
// serve (GLIMcache beside GLIMClearCache), so that the library's Windows
// layer reads as one family; the portable core's names are in namespace glim.
#ifndef GLIM_INTERNAL_H
#define GLIM_INTERNAL_H

#include <windows.h>

#include <cstddef>

#include "core/record.h"
#include "glim32.h"

// The core lays records out by its own constants, natively too; here, where
// the public header is seen as well, the two layouts are held to be one.
static_assert(glim::kRecordSize == sizeof(THUMBNAIL) && glim::kRecordSize == GLIM_RECORDSIZE, "record size");
static_assert(glim::kIdOffset == offsetof(THUMBNAIL, id) && glim::kIdSize == sizeof(THUMBNAIL::id), "identifier");
static_assert(glim::kVersionOffset == offsetof(THUMBNAIL, version), "version offset");
static_assert(glim::kCommentsOffset == offsetof(THUMBNAIL, comments) && glim::kTextSize == GLIM_TEXTSIZE, "comments");
static_assert(glim::kKeywordsOffset == offsetof(THUMBNAIL, keywords), "keywords offset");
static_assert(glim::kBitmapOffset == offsetof(THUMBNAIL, bitmap), "bitmap offset");
static_assert(glim::kBitmapSize == sizeof(THUMBNAIL::bitmap) && glim::kImageSide == GLIM_WIDTH &&
                  glim::kImageSide == GLIM_HEIGHT,
              "bitmap size");
static_assert(glim::kCurrentVersion == GLIM_VERSION && glim::kOldVersion == GLIM_OLDVERSION, "record versions");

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

// The cache (no store: lookups give -1, additions 0).  An entry belongs to
// one picture: the path made absolute, without its extension; a path that
// cannot be made absolute within 259 characters is not cached.

// Copies slot number's record to glim; 0 without a store or a lock.
int GLIMGetCacheEntry(LPTHUMBNAIL glim, DWORD number);

// Writes glim's record (unless NULL) and the 9-byte name into slot number;
// 0 without a store or a lock.
int GLIMPutCacheEntry(const THUMBNAIL* glim, const char (&name)[glim::kSlotKeySize], DWORD number);

// The slot of path's entry, its record copied to hit unless NULL; -1 on a
// miss.
int GLIMFindCacheEntry(LPTHUMBNAIL hit, LPCSTR path);

// Stores glim's record as path's entry: in its own slot, or in GLIMhead's
// for a new entry.  1 when stored.
int GLIMAddToCache(const THUMBNAIL* glim, LPCSTR path);

// The cache key of a path, in a module buffer that the next call overwrites.
LPSTR GLIMGetBaseName(LPCSTR path);

#endif
