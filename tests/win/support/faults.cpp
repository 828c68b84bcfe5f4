/*
 * Puts wrappers in place of the system and C runtime functions a module imports, so that a test
 * can make a chosen call fail and see what the module still holds afterwards. Creating a Facility
 * walks the import table, looks each name up in one table of services and patches those that have
 * a wrapper, keeping the original address for the wrapper to call. The wrappers and the Facility
 * share a single State, which carries the call counts, the armed fault, the books of resources
 * held and the violations found. A test arms a fault, runs the module, and then reads whether the
 * fault was met before disarming, since disarming clears the answer.
 */
#include "faults.h"

#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "pe.h"

namespace faults {
namespace {

// What the wrappers write and the Facility reads. The books hold what the module obtained through
// the wrappers and has not yet given back, so a resource that it was handed by its caller is not
// in them.
struct State {
    std::map<std::string, int> calls;

    std::string armedService;
    // Counts from 1, because armedSeen is raised before the two are compared.
    int armedCall = 0;
    Mode armedMode = Mode::Error;
    int armedSeen = 0;
    // Stays true once the fault has fired, which keeps it from firing a second time until arm() is
    // called again.
    bool met = false;
    FaultContext context;

    std::set<void*> heap;
    std::set<HGLOBAL> global;
    // Locks nest, so each block has its depth; an entry is erased when its depth returns to zero.
    std::map<HGLOBAL, int> locks;
    std::set<HFILE> files;
    std::set<HANDLE> fileHandles;
    // A multiset, since loading the same resource twice may give the same handle, and each load is
    // to be matched by its own release.
    std::multiset<HGLOBAL> resources;
    std::set<HGDIOBJ> gdi;
    std::map<HDC, HGDIOBJ> memoryDCs;          // each with the bitmap it came with
    std::map<HGDIOBJ, HDC> selected;           // objects of the library's, where selected
    std::map<HDC, std::multiset<HGDIOBJ>> displaced;  // what selections pushed out, per context
    std::vector<std::string> violations;
};

// The wrappers are plain functions with no object to reach, so their state is global and there can
// be one Facility at a time. They use it without a null test, so it must exist for as long as any
// import leads to them.
State* state;

void violation(const std::string& what) { state->violations.push_back(what); }

// Counts the call; true when it is the one to fail.
bool failing(const char* service) {
    // The count goes up whether or not anything is armed, and runs from resetCounts(), while
    // armedSeen runs from arm(). With arm("malloc", 3, ...), armedSeen goes 1, 2, 3 and the third
    // malloc after arming gets true; the fourth finds met set and goes through.
    ++state->calls[service];
    if (state->met || state->armedService != service) return false;
    if (++state->armedSeen != state->armedCall) return false;
    state->met = true;
    state->context.service = service;
    state->context.call = state->armedCall;
    state->context.mode = state->armedMode;
    return true;
}

std::string hex(const void* address) {
    std::ostringstream s;
    s << address;
    return s.str();
}

// Declares a pointer of the function's own type, null until the Facility's constructor stores the
// original address in it through the service table.
#define REAL(name) decltype(&::name) real_##name

// --- global memory ----------------------------------------------------------
REAL(GlobalAlloc);
REAL(GlobalReAlloc);
REAL(GlobalLock);
REAL(GlobalUnlock);
REAL(GlobalFree);

// The pattern of the wrappers that can fail: when the fault is due, the failure value is returned
// without calling the real function, so nothing is obtained and nothing is entered in the books.
HGLOBAL WINAPI wGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (failing("GlobalAlloc")) return nullptr;
    HGLOBAL block = real_GlobalAlloc(flags, bytes);
    if (block) state->global.insert(block);
    return block;
}

HGLOBAL WINAPI wGlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    if (failing("GlobalReAlloc")) return nullptr;
    HGLOBAL moved = real_GlobalReAlloc(block, bytes, flags);
    // A null result leaves the old block valid and still owed, so the book is changed just when a
    // new handle replaces the old one.
    if (moved && moved != block) {
        state->global.erase(block);
        state->global.insert(moved);
    }
    return moved;
}

LPVOID WINAPI wGlobalLock(HGLOBAL block) {
    if (failing("GlobalLock")) return nullptr;
    LPVOID address = real_GlobalLock(block);
    if (address) ++state->locks[block];
    return address;
}

// Releases are counted but not made to fail. Misuse is recorded and the real call is made all the
// same, so the module sees the system's own answer.
BOOL WINAPI wGlobalUnlock(HGLOBAL block) {
    ++state->calls["GlobalUnlock"];
    auto lock = state->locks.find(block);
    if (lock == state->locks.end() || lock->second == 0)
        violation("GlobalUnlock of " + hex(block) + ", which is not locked");
    else if (--lock->second == 0)
        state->locks.erase(lock);
    return real_GlobalUnlock(block);
}

HGLOBAL WINAPI wGlobalFree(HGLOBAL block) {
    ++state->calls["GlobalFree"];
    if (!state->global.erase(block)) violation("GlobalFree of " + hex(block) + ", not a block the library holds");
    // The lock entry goes along with the block; left behind, it would still count in held() and
    // would attach to a later block given the same handle.
    auto lock = state->locks.find(block);
    if (lock != state->locks.end()) {
        violation("GlobalFree of " + hex(block) + " while it is locked");
        state->locks.erase(lock);
    }
    return real_GlobalFree(block);
}

// --- heap -------------------------------------------------------------------
REAL(HeapAlloc);
REAL(HeapReAlloc);
REAL(HeapFree);
REAL(malloc);
REAL(calloc);
REAL(realloc);
REAL(free);

LPVOID WINAPI wHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    if (failing("HeapAlloc")) return nullptr;
    LPVOID block = real_HeapAlloc(heap, flags, bytes);
    if (block) state->heap.insert(block);
    return block;
}

LPVOID WINAPI wHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
    if (failing("HeapReAlloc")) return nullptr;
    LPVOID moved = real_HeapReAlloc(heap, flags, block, bytes);
    // On failure the old block is still allocated and stays in the book. On success the old
    // address is erased before the new one is inserted, which also works when the block did not
    // move.
    if (moved) {
        state->heap.erase(block);
        state->heap.insert(moved);
    }
    return moved;
}

BOOL WINAPI wHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
    ++state->calls["HeapFree"];
    // A null block is passed on without complaint, as freeing null is harmless.
    if (block && !state->heap.erase(block)) violation("HeapFree of " + hex(block) + ", not a block the library holds");
    return real_HeapFree(heap, flags, block);
}

// The C runtime's own start-up and shut-down use these too, outside any
// export; a release of a block from before the facility is not misuse.
void* __cdecl wmalloc(size_t bytes) {
    if (failing("malloc")) return nullptr;
    void* block = real_malloc(bytes);
    if (block) state->heap.insert(block);
    return block;
}

void* __cdecl wcalloc(size_t count, size_t bytes) {
    if (failing("calloc")) return nullptr;
    void* block = real_calloc(count, bytes);
    if (block) state->heap.insert(block);
    return block;
}

void* __cdecl wrealloc(void* block, size_t bytes) {
    if (failing("realloc")) return nullptr;
    void* moved = real_realloc(block, bytes);
    // A null result has two meanings. With bytes == 0 the runtime has freed the block, so it
    // leaves the book; with any other size the call failed and the block is still held.
    if (moved || bytes == 0) state->heap.erase(block);
    if (moved) state->heap.insert(moved);
    return moved;
}

void __cdecl wfree(void* block) {
    ++state->calls["free"];
    state->heap.erase(block);
    real_free(block);
}

// --- files ------------------------------------------------------------------
REAL(_lopen);
REAL(_lcreat);
REAL(_lread);
REAL(_lwrite);
REAL(_lclose);
REAL(OpenFile);
REAL(CreateFileA);
REAL(ReadFile);
REAL(WriteFile);
REAL(CloseHandle);
REAL(DeleteFileA);
REAL(remove);
REAL(_unlink);
REAL(GetFullPathNameA);
REAL(GetFileAttributesA);
REAL(GetCurrentDirectoryA);
REAL(GetDriveTypeA);
REAL(MultiByteToWideChar);
REAL(WideCharToMultiByte);

HFILE WINAPI w_lopen(LPCSTR path, int mode) {
    if (failing("_lopen")) return HFILE_ERROR;
    HFILE file = real__lopen(path, mode);
    if (file != HFILE_ERROR) state->files.insert(file);
    return file;
}

HFILE WINAPI w_lcreat(LPCSTR path, int attributes) {
    if (failing("_lcreat")) return HFILE_ERROR;
    HFILE file = real__lcreat(path, attributes);
    if (file != HFILE_ERROR) state->files.insert(file);
    return file;
}

HFILE WINAPI wOpenFile(LPCSTR path, LPOFSTRUCT of, UINT style) {
    if (failing("OpenFile")) return HFILE_ERROR;
    HFILE file = real_OpenFile(path, of, style);
    // With these styles OpenFile leaves no file open for the caller to close, so entering the
    // handle would show a leak that is not there.
    if (file != HFILE_ERROR && !(style & (OF_EXIST | OF_PARSE | OF_DELETE))) state->files.insert(file);
    return file;
}

UINT WINAPI w_lread(HFILE file, LPVOID buffer, UINT bytes) {
    // Once failing() has returned true, the mode picks the kind of fault. A short count really
    // reads half, so 4096 bytes asked for give at most 2048 and the file position moves by what
    // was read.
    if (failing("_lread")) {
        if (state->armedMode == Mode::Error) return HFILE_ERROR;
        return real__lread(file, buffer, bytes / 2);
    }
    return real__lread(file, buffer, bytes);
}

UINT WINAPI w_lwrite(HFILE file, LPCCH buffer, UINT bytes) {
    if (failing("_lwrite")) {
        if (state->armedMode == Mode::Error) return HFILE_ERROR;
        // What a full disk does: part of the block lands.
        return real__lwrite(file, buffer, bytes / 2);
    }
    return real__lwrite(file, buffer, bytes);
}

HFILE WINAPI w_lclose(HFILE file) {
    ++state->calls["_lclose"];
    // Handles from _lopen, _lcreat and OpenFile are kept apart from those of CreateFileA, so
    // closing one by the other family's function is reported too.
    if (!state->files.erase(file)) violation("_lclose of a file handle the library did not open");
    return real__lclose(file);
}

HANDLE WINAPI wCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                           DWORD flags, HANDLE templateFile) {
    if (failing("CreateFileA")) return INVALID_HANDLE_VALUE;
    HANDLE file = real_CreateFileA(path, access, share, security, disposition, flags, templateFile);
    if (file != INVALID_HANDLE_VALUE) state->fileHandles.insert(file);
    return file;
}

BOOL WINAPI wReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped) {
    if (failing("ReadFile")) {
        // The short count still returns the real call's success, so the caller can notice it just
        // by comparing the count read with the count asked for. A request of one byte becomes zero
        // bytes.
        if (state->armedMode == Mode::Error) return FALSE;
        bytes /= 2;
    }
    return real_ReadFile(file, buffer, bytes, read, overlapped);
}

BOOL WINAPI wWriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped) {
    // As with reading, half of the block is really written, so a caller that ignores the count
    // leaves a truncated file behind.
    if (failing("WriteFile")) {
        if (state->armedMode == Mode::Error) return FALSE;
        bytes /= 2;
    }
    return real_WriteFile(file, buffer, bytes, written, overlapped);
}

BOOL WINAPI wCloseHandle(HANDLE handle) {
    ++state->calls["CloseHandle"];
    // The book knows files from CreateFileA alone; closing any other kind of handle through this
    // import is reported as well.
    if (!state->fileHandles.erase(handle)) violation("CloseHandle of a handle the library did not open");
    return real_CloseHandle(handle);
}

BOOL WINAPI wDeleteFileA(LPCSTR path) {
    if (failing("DeleteFileA")) return FALSE;
    return real_DeleteFileA(path);
}

int __cdecl wremove(const char* path) {
    // The file is left in place when the fault fires, as after a real failure, so a test may find
    // it still there.
    if (failing("remove")) return -1;
    return real_remove(path);
}

int __cdecl w_unlink(const char* path) {
    if (failing("_unlink")) return -1;
    return real__unlink(path);
}

DWORD WINAPI wGetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (failing("GetFullPathNameA")) return 0;
    return real_GetFullPathNameA(path, size, buffer, filePart);
}

DWORD WINAPI wGetFileAttributesA(LPCSTR path) {
    if (failing("GetFileAttributesA")) return INVALID_FILE_ATTRIBUTES;
    return real_GetFileAttributesA(path);
}

DWORD WINAPI wGetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    if (failing("GetCurrentDirectoryA")) return 0;
    return real_GetCurrentDirectoryA(size, buffer);
}

UINT WINAPI wGetDriveTypeA(LPCSTR root) {
    // DRIVE_UNKNOWN is this function's way of saying that the type cannot be determined; it has no
    // separate error value.
    if (failing("GetDriveTypeA")) return DRIVE_UNKNOWN;
    return real_GetDriveTypeA(root);
}

int WINAPI wMultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int bytes, LPWSTR wide, int units) {
    if (failing("MultiByteToWideChar")) return 0;
    return real_MultiByteToWideChar(codePage, flags, text, bytes, wide, units);
}

int WINAPI wWideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int units, LPSTR text, int bytes,
                                LPCCH defaultChar, LPBOOL usedDefault) {
    if (failing("WideCharToMultiByte")) return 0;
    return real_WideCharToMultiByte(codePage, flags, wide, units, text, bytes, defaultChar, usedDefault);
}

// --- resources --------------------------------------------------------------
REAL(FindResourceA);
REAL(LoadResource);
REAL(LockResource);
REAL(FreeResource);

HRSRC WINAPI wFindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (failing("FindResourceA")) return nullptr;
    return real_FindResourceA(module, name, type);
}

HGLOBAL WINAPI wLoadResource(HMODULE module, HRSRC info) {
    if (failing("LoadResource")) return nullptr;
    HGLOBAL resource = real_LoadResource(module, info);
    if (resource) state->resources.insert(resource);
    return resource;
}

LPVOID WINAPI wLockResource(HGLOBAL resource) {
    if (failing("LockResource")) return nullptr;
    return real_LockResource(resource);
}

BOOL WINAPI wFreeResource(HGLOBAL resource) {
    ++state->calls["FreeResource"];
    // Erases by iterator so that a single load is crossed off; erasing by value would drop every
    // load that shares the handle.
    auto loaded = state->resources.find(resource);
    if (loaded == state->resources.end())
        violation("FreeResource of a resource the library did not load");
    else
        state->resources.erase(loaded);
    return real_FreeResource(resource);
}

// --- graphics ---------------------------------------------------------------
REAL(CreatePalette);
REAL(SelectPalette);
REAL(RealizePalette);
REAL(CreateDIBitmap);
REAL(CreateDIBSection);
REAL(CreateCompatibleBitmap);
REAL(CreateCompatibleDC);
REAL(SelectObject);
REAL(CreatePen);
REAL(CreateSolidBrush);
REAL(GetStockObject);
REAL(DeleteObject);
REAL(DeleteDC);
REAL(BitBlt);
REAL(StretchBlt);
REAL(SetDIBitsToDevice);
REAL(StretchDIBits);
REAL(MoveToEx);
REAL(LineTo);
REAL(Rectangle);

// Enters a new object in the book and passes null through unrecorded, so the creating wrappers can
// return its result directly.
HGDIOBJ made(HGDIOBJ object) {
    if (object) state->gdi.insert(object);
    return object;
}

// GDI has no query for this, so the object is compared with each stock object in turn. The null
// test keeps a null object from matching an index for which GetStockObject gives null.
bool isStockObject(HGDIOBJ object) {
    for (int i = WHITE_BRUSH; i <= DC_PEN; ++i)
        if (object && GetStockObject(i) == object) return true;
    return false;
}

// Selecting an object that an earlier selection displaced from the same
// context is putting it back.  That is never made to fail: a library can do
// nothing about it, and the test would only measure its own damage.
bool puttingBack(HDC dc, HGDIOBJ object) {
    // Crosses off one displacement, so an object pushed out twice can be put back twice. For
    // example, selecting bitmap B into a new context pushes out its default bitmap D; selecting D
    // again finds it here and counts as putting back. This changes the book, so it is to be called
    // once per selection and before the real one.
    auto& out = state->displaced[dc];
    auto found = out.find(object);
    if (found == out.end()) return false;
    out.erase(found);
    return true;
}

void noteSelection(HDC dc, HGDIOBJ object, HGDIOBJ previous, bool restoring) {
    // A null previous object means the selection failed and the context is unchanged, so the books
    // must stay as they are.
    if (!previous) return;
    // Objects the module did not make, such as stock objects, are not tracked as selected, since
    // deleting them is reported in any case.
    if (state->gdi.count(object)) state->selected[object] = dc;
    // The object pushed out is no longer in use here and may be deleted. The context is compared
    // because the entry may by now name another context.
    auto was = state->selected.find(previous);
    if (was != state->selected.end() && was->second == dc) state->selected.erase(was);
    // What a restoring selection pushes out is not owed back to the context; recording it would
    // let a later, ordinary selection of it pass as putting back and escape the fault.
    if (!restoring) state->displaced[dc].insert(previous);
}

// Adds to the fault's context which device context was involved and whether the module made it, so
// a test can tell damage to the caller's context from damage to a private one. It must follow
// failing(), which sets the rest.
bool failingSelection(const char* service, HDC dc) {
    if (!failing(service)) return false;
    state->context.dc = dc;
    state->context.dcIsLibrarys = state->memoryDCs.count(dc) != 0;
    return true;
}

// Putting back is counted under a name of its own, so the count for "SelectObject" covers just the
// calls that can be made to fail and gives the range of numbers worth arming.
HGDIOBJ WINAPI wSelectObject(HDC dc, HGDIOBJ object) {
    bool restoring = puttingBack(dc, object);
    if (restoring)
        ++state->calls["SelectObject (putting back)"];
    else if (failingSelection("SelectObject", dc))
        return nullptr;
    HGDIOBJ previous = real_SelectObject(dc, object);
    noteSelection(dc, object, previous, restoring);
    return previous;
}

// Follows the same steps as wSelectObject and shares its books, so palettes too are checked for
// deletion while selected.
HPALETTE WINAPI wSelectPalette(HDC dc, HPALETTE palette, BOOL background) {
    bool restoring = puttingBack(dc, palette);
    if (restoring)
        ++state->calls["SelectPalette (putting back)"];
    else if (failingSelection("SelectPalette", dc))
        return nullptr;
    HPALETTE previous = real_SelectPalette(dc, palette, background);
    noteSelection(dc, palette, previous, restoring);
    return previous;
}

UINT WINAPI wRealizePalette(HDC dc) {
    if (failing("RealizePalette")) return GDI_ERROR;
    return real_RealizePalette(dc);
}

HPALETTE WINAPI wCreatePalette(const LOGPALETTE* palette) {
    if (failing("CreatePalette")) return nullptr;
    return static_cast<HPALETTE>(made(real_CreatePalette(palette)));
}

HBITMAP WINAPI wCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits, const BITMAPINFO* info,
                               UINT usage) {
    if (failing("CreateDIBitmap")) return nullptr;
    return static_cast<HBITMAP>(made(real_CreateDIBitmap(dc, header, init, bits, info, usage)));
}

HBITMAP WINAPI wCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, VOID** bits, HANDLE section,
                                 DWORD offset) {
    if (failing("CreateDIBSection")) return nullptr;
    return static_cast<HBITMAP>(made(real_CreateDIBSection(dc, info, usage, bits, section, offset)));
}

HBITMAP WINAPI wCreateCompatibleBitmap(HDC dc, int width, int height) {
    if (failing("CreateCompatibleBitmap")) return nullptr;
    return static_cast<HBITMAP>(made(real_CreateCompatibleBitmap(dc, width, height)));
}

HDC WINAPI wCreateCompatibleDC(HDC like) {
    if (failing("CreateCompatibleDC")) return nullptr;
    HDC dc = real_CreateCompatibleDC(like);
    // Notes the bitmap the context is born with, before the module can select another; wDeleteDC
    // compares against it.
    if (dc) state->memoryDCs[dc] = GetCurrentObject(dc, OBJ_BITMAP);
    return dc;
}

HPEN WINAPI wCreatePen(int style, int width, COLORREF colour) {
    if (failing("CreatePen")) return nullptr;
    return static_cast<HPEN>(made(real_CreatePen(style, width, colour)));
}

HBRUSH WINAPI wCreateSolidBrush(COLORREF colour) {
    if (failing("CreateSolidBrush")) return nullptr;
    return static_cast<HBRUSH>(made(real_CreateSolidBrush(colour)));
}

HGDIOBJ WINAPI wGetStockObject(int which) {
    if (failing("GetStockObject")) return nullptr;
    return real_GetStockObject(which);
}

// An object of the module's own is crossed off even if it is still selected, so that mistake shows
// as a violation and not also as an object held. Anything else is a violation, with stock objects
// told apart for a clearer message.
BOOL WINAPI wDeleteObject(HGDIOBJ object) {
    ++state->calls["DeleteObject"];
    if (state->gdi.erase(object)) {
        auto where = state->selected.find(object);
        if (where != state->selected.end()) {
            violation("DeleteObject of " + hex(object) + " while it is selected in a context");
            state->selected.erase(where);
        }
    } else if (isStockObject(object)) {
        violation("DeleteObject of a stock object");
    } else {
        violation("DeleteObject of " + hex(object) + ", not an object the library made");
    }
    return real_DeleteObject(object);
}

BOOL WINAPI wDeleteDC(HDC dc) {
    ++state->calls["DeleteDC"];
    auto memory = state->memoryDCs.find(dc);
    if (memory == state->memoryDCs.end()) {
        violation("DeleteDC of a context the library did not make");
    } else {
        // Must be asked before the real call, after which the handle is no longer valid. Just the
        // bitmap is compared; a pen or brush left selected is not reported here.
        if (GetCurrentObject(dc, OBJ_BITMAP) != memory->second)
            violation("memory context deleted with a bitmap of the library still selected");
        state->memoryDCs.erase(memory);
        // Objects selected in the context are free again once it is gone, so deleting them later
        // is no misuse. The loop steps on by the iterator erase returns, as the erased one is
        // invalid.
        for (auto selection = state->selected.begin(); selection != state->selected.end();)
            selection = selection->second == dc ? state->selected.erase(selection) : std::next(selection);
        // Windows may use the handle value again; old entries would make a first selection in the
        // new context look like putting back.
        state->displaced.erase(dc);
    }
    return real_DeleteDC(dc);
}

// The drawing wrappers keep no books. A fault skips the drawing altogether and returns the
// function's failure value.
BOOL WINAPI wBitBlt(HDC dc, int left, int top, int cx, int cy, HDC source, int x1, int y1, DWORD rop) {
    if (failing("BitBlt")) return FALSE;
    return real_BitBlt(dc, left, top, cx, cy, source, x1, y1, rop);
}

BOOL WINAPI wStretchBlt(HDC dc, int left, int top, int cx, int cy, HDC source, int x1, int y1, int cx1, int cy1,
                        DWORD rop) {
    if (failing("StretchBlt")) return FALSE;
    return real_StretchBlt(dc, left, top, cx, cy, source, x1, y1, cx1, cy1, rop);
}

// Zero scan lines set is how this function and StretchDIBits report failure.
int WINAPI wSetDIBitsToDevice(HDC dc, int left, int top, DWORD cx, DWORD cy, int xs, int ys, UINT start, UINT lines,
                              const VOID* bits, const BITMAPINFO* info, UINT usage) {
    if (failing("SetDIBitsToDevice")) return 0;
    return real_SetDIBitsToDevice(dc, left, top, cx, cy, xs, ys, start, lines, bits, info, usage);
}

int WINAPI wStretchDIBits(HDC dc, int left, int top, int cx, int cy, int xs, int ys, int cxs, int cys,
                          const VOID* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    if (failing("StretchDIBits")) return 0;
    return real_StretchDIBits(dc, left, top, cx, cy, xs, ys, cxs, cys, bits, info, usage, rop);
}

BOOL WINAPI wMoveToEx(HDC dc, int column, int row, LPPOINT old) {
    if (failing("MoveToEx")) return FALSE;
    return real_MoveToEx(dc, column, row, old);
}

BOOL WINAPI wLineTo(HDC dc, int column, int row) {
    if (failing("LineTo")) return FALSE;
    return real_LineTo(dc, column, row);
}

BOOL WINAPI wRectangle(HDC dc, int left, int top, int right, int bottom) {
    if (failing("Rectangle")) return FALSE;
    return real_Rectangle(dc, left, top, right, bottom);
}

// Decides what the Facility does with an import: the first three kinds are patched, and modesOf()
// derives the faults on offer from the kind.
enum class Kind {
    Faultable,    // wrapped; the N-th call can be made to fail
    ShortCounts,  // wrapped; fails with an error or with a short count
    Release,      // wrapped for the accounting; never made to fail
    Known,        // cannot fail in a way a caller could see, or serves
                  // only the C runtime's start-up: left alone
};

// One row of the table. For a Known service both pointers are null and must not be used; the
// constructor skips such rows before it reaches them.
struct Service {
    const char* name;
    Kind kind;
    void* wrapper;
    void** real;
};

// The name serves three times: as the text matched against the import table, as the wrapped
// function and as the suffix of its real_ pointer. The casts to void* let functions of different
// types share one table.
#define WRAPPED(name, kind, wrapper) {#name, Kind::kind, reinterpret_cast<void*>(&wrapper), reinterpret_cast<void**>(&real_##name)}
#define KNOWN(name) {#name, Kind::Known, nullptr, nullptr}

// An import without a row here is reported as unknown, so a module that starts to use another
// function needs a decision on it. A new wrapper needs its REAL pointer, the function itself and a
// row whose kind fits what it does: ShortCounts promises that it looks at armedMode.
const Service kServices[] = {
    WRAPPED(GlobalAlloc, Faultable, wGlobalAlloc),
    WRAPPED(GlobalReAlloc, Faultable, wGlobalReAlloc),
    WRAPPED(GlobalLock, Faultable, wGlobalLock),
    WRAPPED(GlobalUnlock, Release, wGlobalUnlock),
    WRAPPED(GlobalFree, Release, wGlobalFree),
    WRAPPED(HeapAlloc, Faultable, wHeapAlloc),
    WRAPPED(HeapReAlloc, Faultable, wHeapReAlloc),
    WRAPPED(HeapFree, Release, wHeapFree),
    WRAPPED(malloc, Faultable, wmalloc),
    WRAPPED(calloc, Faultable, wcalloc),
    WRAPPED(realloc, Faultable, wrealloc),
    WRAPPED(free, Release, wfree),
    WRAPPED(_lopen, Faultable, w_lopen),
    WRAPPED(_lcreat, Faultable, w_lcreat),
    WRAPPED(_lread, ShortCounts, w_lread),
    WRAPPED(_lwrite, ShortCounts, w_lwrite),
    WRAPPED(_lclose, Release, w_lclose),
    WRAPPED(OpenFile, Faultable, wOpenFile),
    WRAPPED(CreateFileA, Faultable, wCreateFileA),
    WRAPPED(ReadFile, ShortCounts, wReadFile),
    WRAPPED(WriteFile, ShortCounts, wWriteFile),
    WRAPPED(CloseHandle, Release, wCloseHandle),
    WRAPPED(DeleteFileA, Faultable, wDeleteFileA),
    WRAPPED(remove, Faultable, wremove),
    WRAPPED(_unlink, Faultable, w_unlink),
    WRAPPED(GetFullPathNameA, Faultable, wGetFullPathNameA),
    WRAPPED(GetFileAttributesA, Faultable, wGetFileAttributesA),
    WRAPPED(GetCurrentDirectoryA, Faultable, wGetCurrentDirectoryA),
    WRAPPED(GetDriveTypeA, Faultable, wGetDriveTypeA),
    WRAPPED(MultiByteToWideChar, Faultable, wMultiByteToWideChar),
    WRAPPED(WideCharToMultiByte, Faultable, wWideCharToMultiByte),
    WRAPPED(FindResourceA, Faultable, wFindResourceA),
    WRAPPED(LoadResource, Faultable, wLoadResource),
    WRAPPED(LockResource, Faultable, wLockResource),
    WRAPPED(FreeResource, Release, wFreeResource),
    WRAPPED(CreatePalette, Faultable, wCreatePalette),
    WRAPPED(SelectPalette, Faultable, wSelectPalette),
    WRAPPED(RealizePalette, Faultable, wRealizePalette),
    WRAPPED(CreateDIBitmap, Faultable, wCreateDIBitmap),
    WRAPPED(CreateDIBSection, Faultable, wCreateDIBSection),
    WRAPPED(CreateCompatibleBitmap, Faultable, wCreateCompatibleBitmap),
    WRAPPED(CreateCompatibleDC, Faultable, wCreateCompatibleDC),
    WRAPPED(SelectObject, Faultable, wSelectObject),
    WRAPPED(CreatePen, Faultable, wCreatePen),
    WRAPPED(CreateSolidBrush, Faultable, wCreateSolidBrush),
    WRAPPED(GetStockObject, Faultable, wGetStockObject),
    WRAPPED(DeleteObject, Release, wDeleteObject),
    WRAPPED(DeleteDC, Release, wDeleteDC),
    WRAPPED(BitBlt, Faultable, wBitBlt),
    WRAPPED(StretchBlt, Faultable, wStretchBlt),
    WRAPPED(SetDIBitsToDevice, Faultable, wSetDIBitsToDevice),
    WRAPPED(StretchDIBits, Faultable, wStretchDIBits),
    WRAPPED(MoveToEx, Faultable, wMoveToEx),
    WRAPPED(LineTo, Faultable, wLineTo),
    WRAPPED(Rectangle, Faultable, wRectangle),
    // Services without a failure a caller could see.
    KNOWN(GetProcessHeap), KNOWN(GetSysColor), KNOWN(wsprintfA), KNOWN(wvsprintfA), KNOWN(lstrcpyA),
    KNOWN(lstrcpynA), KNOWN(lstrcatA), KNOWN(lstrcmpA), KNOWN(lstrcmpiA), KNOWN(lstrlenA), KNOWN(CharUpperA),
    KNOWN(CharUpperBuffA), KNOWN(CharUpperBuffW), KNOWN(GlobalSize), KNOWN(GetLastError), KNOWN(SetLastError), KNOWN(memcpy),
    KNOWN(memmove), KNOWN(memset), KNOWN(memcmp), KNOWN(strcat), KNOWN(strcpy), KNOWN(strncpy), KNOWN(strlen),
    KNOWN(strcmp), KNOWN(strncmp), KNOWN(strchr), KNOWN(strrchr), KNOWN(toupper), KNOWN(_strupr),
    // The C runtime's start-up, shut-down and error reporting.
    KNOWN(DeleteCriticalSection), KNOWN(EnterCriticalSection), KNOWN(InitializeCriticalSection),
    KNOWN(LeaveCriticalSection), KNOWN(FreeLibrary), KNOWN(GetModuleHandleA), KNOWN(GetModuleHandleW),
    KNOWN(GetProcAddress), KNOWN(LoadLibraryA), KNOWN(LoadLibraryW), KNOWN(Sleep), KNOWN(TlsGetValue),
    KNOWN(TlsSetValue), KNOWN(TlsAlloc), KNOWN(TlsFree), KNOWN(VirtualProtect), KNOWN(VirtualQuery),
    KNOWN(SetUnhandledExceptionFilter), KNOWN(UnhandledExceptionFilter), KNOWN(GetCurrentProcess),
    KNOWN(GetCurrentProcessId), KNOWN(GetCurrentThreadId), KNOWN(GetTickCount), KNOWN(QueryPerformanceCounter),
    KNOWN(GetSystemTimeAsFileTime), KNOWN(IsDebuggerPresent), KNOWN(TerminateProcess), KNOWN(RtlCaptureContext),
    KNOWN(RtlLookupFunctionEntry), KNOWN(RtlVirtualUnwind), KNOWN(_amsg_exit), KNOWN(_initterm), KNOWN(_iob),
    KNOWN(__iob_func), KNOWN(_lock), KNOWN(_unlock), KNOWN(abort), KNOWN(fwrite), KNOWN(fprintf), KNOWN(vfprintf),
    KNOWN(__dllonexit), KNOWN(_onexit), KNOWN(_errno), KNOWN(signal), KNOWN(__setusermatherr), KNOWN(_cexit),
    // The delay-load helper's, as it binds a system DLL at the first call
    // into it: a DLL that cannot be bound there ends the process.
    KNOWN(LocalAlloc), KNOWN(LocalFree), KNOWN(RaiseException),
};

// Gives null for a name not in the table, which includes the empty name of an import by ordinal.
const Service* serviceNamed(const std::string& name) {
    for (const Service& service : kServices)
        if (name == service.name) return &service;
    return nullptr;
}

}  // namespace

// Compares counts, not identities: a run that frees one block and keeps another compares equal. A
// new count has to be added here, in describe() and in held().
bool Held::operator==(const Held& other) const {
    return heapBlocks == other.heapBlocks && globalBlocks == other.globalBlocks && globalLocks == other.globalLocks &&
           files == other.files && resources == other.resources && gdiObjects == other.gdiObjects &&
           memoryDCs == other.memoryDCs;
}

std::string describe(const Held& held) {
    std::ostringstream s;
    s << "heap blocks " << held.heapBlocks << ", global blocks " << held.globalBlocks << ", global locks "
      << held.globalLocks << ", files " << held.files << ", resources " << held.resources << ", GDI objects "
      << held.gdiObjects << ", memory contexts " << held.memoryDCs;
    return s.str();
}

// The state is created before the first patch, because a patched import may be called from then
// on. Imports that are not in the table or cannot be patched are noted in unknown_ and do not stop
// the rest.
Facility::Facility(HMODULE module) : module_(module) {
    state = new State;
    for (const ImportEntry& import : importTable(module)) {
        const Service* service = serviceNamed(import.function);
        if (!service) {
            unknown_.push_back(import.module + "!" + (import.function.empty() ? "(by ordinal)" : import.function));
            continue;
        }
        // Noted for Known services as well, so that redirect() can replace a function that has no
        // wrapper here.
        importedFrom_[service->name] = import.module;
        if (service->kind == Kind::Known) continue;
        auto patch = std::make_unique<ImportPatch>(module, import.module.c_str(), service->name, service->wrapper);
        if (!patch->applied()) {
            unknown_.push_back(import.module + "!" + import.function + " (could not be redirected)");
            continue;
        }
        *service->real = patch->original();
        // Reached just for imports whose patch took hold, so faultableImports() does not offer a
        // fault that could not fire.
        patched_.push_back(service->name);
        patches_.push_back(std::move(patch));
    }
}

// The order matters: redirections were laid over the patches and go first, and the state goes last
// because the wrappers use it as long as they can be reached.
Facility::~Facility() {
    redirections_.clear();
    patches_.clear();
    delete state;
    state = nullptr;
}

// Release services are patched too but have no modes, which is what leaves them out here.
std::vector<std::string> Facility::faultableImports() const {
    std::vector<std::string> names;
    for (const std::string& name : patched_)
        if (!modesOf(name).empty()) names.push_back(name);
    return names;
}

// Works from the table alone, whether or not the module imports the service; an unknown name, a
// release and a Known service all give an empty list.
std::vector<Mode> Facility::modesOf(const std::string& service) {
    const Service* named = serviceNamed(service);
    if (!named) return {};
    if (named->kind == Kind::Faultable) return {Mode::Error};
    if (named->kind == Kind::ShortCounts) return {Mode::Error, Mode::ShortCount};
    return {};
}

// Replaces any earlier fault and starts its count afresh, so call 1 is the first call after this
// one. The call counts and the books are left alone. The mode matters just to ShortCounts
// services; the other wrappers return their error whatever it is.
void Facility::arm(const std::string& service, int call, Mode mode) {
    state->armedService = service;
    state->armedCall = call;
    state->armedMode = mode;
    state->armedSeen = 0;
    state->met = false;
    state->context = FaultContext{};
}

// An empty name matches no service, which is enough to stop the fault. The outcome is cleared with
// it, so faultMet() and fault() are to be read first.
void Facility::disarm() {
    state->armedService.clear();
    state->met = false;
    state->context = FaultContext{};
}

// False after a run means the service was called fewer times than the number armed, so a test that
// tries 1, 2, 3 and so on can stop there.
bool Facility::faultMet() const { return state->met; }

const FaultContext& Facility::fault() const { return state->context; }

const std::map<std::string, int>& Facility::calls() const { return state->calls; }

// Looks the name up without inserting it, so asking about a service that was not called adds no
// zero entry to calls().
int Facility::callsOf(const std::string& service) const {
    auto found = state->calls.find(service);
    return found == state->calls.end() ? 0 : found->second;
}

void Facility::resetCounts() { state->calls.clear(); }

// Lets a test put its own function in an import's place. The address returned is for the
// replacement to pass calls on to; null means that the module does not import the service or that
// the patch failed. The redirection lasts until the Facility is destroyed.
void* Facility::redirect(const std::string& service, void* replacement) {
    auto imported = importedFrom_.find(service);
    if (imported == importedFrom_.end()) return nullptr;
    auto patch = std::make_unique<ImportPatch>(module_, imported->second.c_str(), service.c_str(), replacement);
    if (!patch->applied()) return nullptr;
    void* onward = patch->original();
    redirections_.push_back(std::move(patch));
    return onward;
}

Held Facility::held() const {
    Held held;
    held.heapBlocks = static_cast<int>(state->heap.size());
    held.globalBlocks = static_cast<int>(state->global.size());
    // Adds up the depths, so one block locked twice counts as two locks.
    for (const auto& lock : state->locks) held.globalLocks += lock.second;
    // Both families of file handle go into one figure.
    held.files = static_cast<int>(state->files.size() + state->fileHandles.size());
    held.resources = static_cast<int>(state->resources.size());
    held.gdiObjects = static_cast<int>(state->gdi.size());
    held.memoryDCs = static_cast<int>(state->memoryDCs.size());
    return held;
}

const std::vector<std::string>& Facility::violations() const { return state->violations; }

// Forgets the messages but not the books, so what the module still holds goes on being counted.
void Facility::clearViolations() { state->violations.clear(); }

}  // namespace faults
