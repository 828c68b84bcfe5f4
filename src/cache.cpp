// The cache store: one movable global block of CACHETHUMBNAIL slots, and
// beside it the index that says which slot holds which picture.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/cache_index.h"
#include "core/identity.h"
#include "core/record.h"
#include "glim_internal.h"
#include "holders.h"

namespace {

// The index of the store in GLIMcache, from the same creation to the same
// release; its slot count is the store's.
void* cacheIndexMemory;
DWORD cacheIndexSlots;

glim::CacheIndex storeIndex() { return glim::CacheIndex(cacheIndexMemory, cacheIndexSlots); }

// full, of length bytes, upper-cased with the system's case mapping, which
// the file system folds names by: without it, "\xC9T\xC9.GLM" and
// "\xE9t\xE9.GLM" would be two entries of one file, and a write through one
// spelling would leave the other answering with the old record.  Folded as
// the system reads the text, in UTF-16, because a character and its upper
// case may differ in length in the ANSI code page (in UTF-8, U+0250 takes two
// bytes and its upper case three); folding the bytes in place would cut or
// leave over a tail, and let two names meet.  False when the folded text
// does not fit 259 bytes.
bool foldedLetters(const char* full, DWORD length, char (&folded)[glim::kPathBuffer]) {
    // No code page gives more UTF-16 units than bytes.
    WCHAR wide[glim::kPathBuffer];
    int units = MultiByteToWideChar(CP_ACP, 0, full, static_cast<int>(length), wide, glim::kMaxPath);
    if (units == 0) return false;
    CharUpperBuffW(wide, static_cast<DWORD>(units));
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide, units, folded, glim::kMaxPath, nullptr, nullptr);
    if (bytes == 0) return false;
    folded[bytes] = '\0';
    return true;
}

// The identity of path's entry; false when path cannot be made absolute
// within 259 bytes, and then it is not cached.  GetFullPathNameA works
// on the text and the current directory alone and touches no disk, but it
// costs a hit more than the record copy does; a plain absolute path, which
// it would hand back unchanged, is taken as it stands, and a plain relative
// one is joined to the current directory.  That directory is read on every
// call: the host may change it between any two.
bool entryIdentity(LPCSTR path, char (&identity)[glim::kPathBuffer]) {
    if (glim::plainEntryIdentityOf(path, identity)) return true;
    char currentDirectory[glim::kPathBuffer];
    DWORD directoryLength = GetCurrentDirectoryA(sizeof currentDirectory, currentDirectory);
    if (directoryLength != 0 && directoryLength < sizeof currentDirectory &&
        glim::plainRelativeEntryIdentityOf(currentDirectory, path, identity))
        return true;
    char full[glim::kPathBuffer];
    DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return false;
    // In ASCII the core's a-to-z mapping is the system's, and far cheaper.
    bool beyondAscii =
        std::any_of(full, full + length, [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
    if (!beyondAscii) return glim::entryIdentityOf(full, identity);
    char folded[glim::kPathBuffer];
    if (!foldedLetters(full, length, folded)) return false;
    return glim::entryIdentityOf(folded, identity, true);
}

}  // namespace

bool createCacheStore(DWORD slots) {
    // 65535 slots of 9489 bytes still fit 32 bits unsigned.
    GLIMcache = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, slots * static_cast<DWORD>(glim::kSlotSize));
    if (!GLIMcache) return false;
    SIZE_T indexBytes = glim::CacheIndex::bytesFor(slots);
    cacheIndexMemory = indexBytes ? HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, indexBytes) : nullptr;
    if (!cacheIndexMemory) {
        // A store that cannot be searched would only hand back wrong records.
        releaseCacheStore();
        return false;
    }
    cacheIndexSlots = slots;
    return true;
}

void releaseCacheStore() {
    if (GLIMcache) GlobalFree(GLIMcache);
    GLIMcache = nullptr;
    if (cacheIndexMemory) HeapFree(GetProcessHeap(), 0, cacheIndexMemory);
    cacheIndexMemory = nullptr;
    cacheIndexSlots = 0;
}

int GLIMGetCacheEntry(LPTHUMBNAIL glim, DWORD number) {
    if (!GLIMcache) return 0;
    glim::GlobalLockGuard store(GLIMcache);
    if (!store) return 0;
    std::memcpy(glim, store.bytes() + number * glim::kSlotSize, glim::kRecordSize);
    return 1;
}

int GLIMPutCacheEntry(const THUMBNAIL* glim, const char (&name)[glim::kSlotKeySize], DWORD number) {
    if (!GLIMcache) return 0;
    glim::GlobalLockGuard store(GLIMcache);
    if (!store) return 0;
    BYTE* slot = store.bytes() + number * glim::kSlotSize;
    if (glim) std::memcpy(slot, glim, glim::kRecordSize);
    std::memcpy(slot + glim::kSlotKeyOffset, name, glim::kSlotKeySize);
    return 1;
}

int GLIMFindCacheEntry(LPTHUMBNAIL hit, LPCSTR path) {
    if (!GLIMcache) return -1;
    char identity[glim::kPathBuffer];
    if (!entryIdentity(path, identity)) return -1;
    int slot = storeIndex().find(identity);
    if (slot < 0) return -1;
    if (hit && !GLIMGetCacheEntry(hit, static_cast<DWORD>(slot))) return -1;
    return slot;
}

int GLIMAddToCache(const THUMBNAIL* glim, LPCSTR path) {
    if (!GLIMcache) return 0;
    char identity[glim::kPathBuffer];
    if (!entryIdentity(path, identity)) return 0;
    glim::CacheIndex index = storeIndex();
    glim::CacheCursor cursor{GLIMcacheindex, GLIMhead};
    glim::CacheIndex::Claim claim = index.claim(identity, cursor);
    if (claim.slot < 0) return 0;
    GLIMcacheindex = cursor.used;
    GLIMhead = cursor.head;

    char name[glim::kSlotKeySize];
    glim::slotNameOf(GLIMGetBaseName(path), name);
    if (GLIMPutCacheEntry(glim, name, static_cast<DWORD>(claim.slot))) return 1;
    // The slot still holds what it held before, which is not this picture.
    index.forget(static_cast<DWORD>(claim.slot));
    return 0;
}

extern "C" int WINAPI GLIMDeleteCacheThumbnail(LPCSTR path) {
    if (!GLIMcache) return -1;
    char identity[glim::kPathBuffer];
    if (!entryIdentity(path, identity)) return -1;
    int slot = storeIndex().remove(identity);
    if (slot < 0) return -1;
    // The record stays in the slot until the slot is taken again; only its
    // name goes, and the index no longer leads to it.
    const char blank[glim::kSlotKeySize] = {};
    GLIMPutCacheEntry(nullptr, blank, static_cast<DWORD>(slot));
    return slot;
}
