// Owners for what one call of the library makes, so that every way out of
// the call releases it, in the reverse order of making; the hosts take the
// GDI ones too.  Each is a Holder (holder.h) but for the two that undo a
// change rather than let a handle go, GlobalLockGuard and Selection.
#ifndef GLIM_HOLDERS_H
#define GLIM_HOLDERS_H

#include <windows.h>

#include "holder.h"

namespace glim {

// A zero-filled block of the process heap.
struct HeapBlockTraits : NullMeansNone<void*> {
    static void release(Handle block) { HeapFree(GetProcessHeap(), 0, block); }
};

class HeapBlock : public Holder<HeapBlockTraits> {
public:
    explicit HeapBlock(SIZE_T bytes) : Holder(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes)) {}
    template <typename T> T* as() const { return static_cast<T*>(get()); }
};

// A global memory block locked for as long as the holder lives.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), address_(GlobalLock(block)) {}
    ~GlobalLockGuard() {
        if (address_) GlobalUnlock(block_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    BYTE* bytes() const { return static_cast<BYTE*>(address_); }

private:
    HGLOBAL block_;
    void* address_;
};

// A file of the compatibility file services, closed on the way out, or
// before by a caller that must close it before it acts on the file by name
// (reset()).
struct FileHandleTraits {
    using Handle = HFILE;
    static Handle none() { return HFILE_ERROR; }
    static bool holds(Handle file) { return file != HFILE_ERROR; }
    static void release(Handle file) { _lclose(file); }
};
using FileHandle = Holder<FileHandleTraits>;

// A GDI object made here and so deleted here.
template <typename Object>
struct GdiObjectTraits : NullMeansNone<Object> {
    static void release(Object object) { DeleteObject(object); }
};
template <typename Object>
using GdiObject = Holder<GdiObjectTraits<Object>>;

// A memory device context made here, like the context given.
struct MemoryDCTraits : NullMeansNone<HDC> {
    static void release(Handle dc) { DeleteDC(dc); }
};

class MemoryDC : public Holder<MemoryDCTraits> {
public:
    explicit MemoryDC(HDC like) : Holder(CreateCompatibleDC(like)) {}
};

// An object selected into a context, with the one it displaced put back
// when the holder goes, before the selected object itself is deleted.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), displaced_(SelectObject(dc, object)) {}
    ~Selection() {
        if (displaced_) SelectObject(dc_, displaced_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    explicit operator bool() const { return displaced_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ displaced_;
};

// A module resource loaded here, released on the way out, also when it
// could not be locked.
struct LoadedResourceTraits : NullMeansNone<HGLOBAL> {
    static void release(Handle resource) { FreeResource(resource); }
};

class LoadedResource : public Holder<LoadedResourceTraits> {
public:
    LoadedResource(HMODULE module, HRSRC info) : Holder(LoadResource(module, info)) {}
    // The resource's bytes in place, or NULL.
    const BYTE* lock() const { return static_cast<const BYTE*>(LockResource(get())); }
};

// For a block of the same heap that outlives the call making it (a palette
// update session's palette block, freed when the session ends).
inline void* allocateHeapBlock(SIZE_T bytes) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes); }
inline void releaseHeapBlock(void* block) { HeapFree(GetProcessHeap(), 0, block); }

}  // namespace glim

#endif
