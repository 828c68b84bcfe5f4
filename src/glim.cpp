// The library frame: module entry, lifecycle, version and path names.
#include <windows.h>

#include "core/paths.h"
#include "glim_internal.h"
#include "version.h"

HINSTANCE hInst;
DWORD GLIMcachesize;
DWORD GLIMcacheflags;
HGLOBAL GLIMcache;
DWORD GLIMcacheindex;
DWORD GLIMhead;

namespace {

char newpath[glim::kPathBuffer];
char name[glim::kPathBuffer];

const char copyright[] = GLIM_COPYRIGHT;

int currentDrive() {
    char directory[MAX_PATH + 1] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    unsigned char letter = static_cast<unsigned char>(directory[0]);
    return letter >= 'a' ? letter - 'a' : letter - 'A';
}

int IsDriveCDROM(int iDrive) {
    char root[8];
    wsprintfA(root, "%c:\\", static_cast<char>('A' + iDrive));
    return GetDriveTypeA(root) == DRIVE_CDROM ? 1 : 0;
}

}  // namespace

extern "C" {

int WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD, LPVOID) {
    hInst = hInstance;
    return 1;
}

int WINAPI GLIMInitialize(WORD cachesize, WORD flags, LPCSTR) {
    // A host that initialises twice would otherwise lose the first store.
    releaseCacheStore();

    GLIMcachesize = cachesize;
    GLIMcacheflags = flags;
    if (cachesize == 0) return 1;
    if ((flags & GLIM_CDROMONLY) && !IsDriveCDROM(currentDrive())) return 1;
    if (!createCacheStore(cachesize)) return 0;
    GLIMhead = 0;
    GLIMcacheindex = 0;
    return 1;
}

int WINAPI GLIMCloseDown(void) {
    releaseCacheStore();
    return 1;
}

void WINAPI GLIMClearCache(WORD) {
    GLIMCloseDown();
    // The database argument has never been read; there is no path to pass.
    GLIMInitialize(LOWORD(GLIMcachesize), LOWORD(GLIMcacheflags), nullptr);
}

int WINAPI GLIMGetVersion(void) { return GLIM_VERSION; }

LPCSTR WINAPI GLIMGetCopyright(void) { return copyright; }

LPSTR WINAPI GLIMGetThumbnailPath(LPCSTR path) {
    glim::thumbnailPathOf(path, newpath);
    return newpath;
}

}  // extern "C"

LPSTR GLIMGetBaseName(LPCSTR path) {
    glim::baseNameOf(path, name);
    return name;
}

// The C runtime's start-up code calls DllMain for every notification.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved) {
    return DllEntryPoint(hInstance, reason, reserved);
}
