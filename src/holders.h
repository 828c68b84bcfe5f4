// Owners for what one call of the library makes, so that every way out of
// the call releases it, in the reverse order of making.
#ifndef GLIM_HOLDERS_H
#define GLIM_HOLDERS_H

#include <windows.h>

namespace glim {

// A zero-filled block of the process heap.
class HeapBlock {
public:
    explicit HeapBlock(SIZE_T bytes) : block_(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes)) {}
    ~HeapBlock() {
        if (block_) HeapFree(GetProcessHeap(), 0, block_);
    }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;

    explicit operator bool() const { return block_ != nullptr; }
    template <typename T> T* as() const { return static_cast<T*>(block_); }

private:
    void* block_;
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

// A file of the compatibility file services, closed on the way out.
class FileHandle {
public:
    explicit FileHandle(HFILE file) : file_(file) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    explicit operator bool() const { return file_ != HFILE_ERROR; }
    HFILE get() const { return file_; }
    // For a caller that must close before it acts on the file by name.
    void close() {
        if (file_ != HFILE_ERROR) _lclose(file_);
        file_ = HFILE_ERROR;
    }

private:
    HFILE file_;
};

// A GDI object that this call created and so deletes.
template <typename Handle>
class GdiObject {
public:
    explicit GdiObject(Handle object) : object_(object) {}
    ~GdiObject() {
        if (object_) DeleteObject(object_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    explicit operator bool() const { return object_ != nullptr; }
    Handle get() const { return object_; }

private:
    Handle object_;
};

// A memory device context that this call created.
class MemoryDC {
public:
    explicit MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    HDC get() const { return dc_; }

private:
    HDC dc_;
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

// A module resource loaded by this call, released on the way out, also
// when it could not be locked.
class LoadedResource {
public:
    LoadedResource(HMODULE module, HRSRC info) : resource_(LoadResource(module, info)) {}
    ~LoadedResource() {
        if (resource_) FreeResource(resource_);
    }
    LoadedResource(const LoadedResource&) = delete;
    LoadedResource& operator=(const LoadedResource&) = delete;

    explicit operator bool() const { return resource_ != nullptr; }
    // The resource's bytes in place, or NULL.
    const BYTE* lock() const { return static_cast<const BYTE*>(LockResource(resource_)); }

private:
    HGLOBAL resource_;
};

// For a block of the same heap that outlives the call making it (a palette
// update session's palette block, freed when the session ends).
inline void* allocateHeapBlock(SIZE_T bytes) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes); }
inline void releaseHeapBlock(void* block) { HeapFree(GetProcessHeap(), 0, block); }

}  // namespace glim

#endif
