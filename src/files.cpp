// Thumbnail files: one record each, read and written in one call, with the
// cache consulted first and kept in step.
#include <windows.h>

#include <cstdio>

#include "core/record.h"
#include "glim_internal.h"
#include "holders.h"

namespace {
constexpr UINT kRecordBytes = glim::kRecordSize;
}

extern "C" {

int WINAPI GLIMReadThumbnail(LPTHUMBNAIL glim, LPCSTR path) {
    if (GLIMFindCacheEntry(glim, path) != -1) return 1;

    glim::FileHandle file(_lopen(path, OF_READ));
    if (!file) return 0;
    if (_lread(file.get(), glim, kRecordBytes) != kRecordBytes) return 0;
    if (!glim::decodeFileRecord(glim)) return 0;
    file.reset();

    GLIMAddToCache(glim, path);
    return 1;
}

int WINAPI GLIMWriteThumbnail(LPTHUMBNAIL glim, LPCSTR path) {
    glim::stampRecord(glim);
    GLIMAddToCache(glim, path);

    glim::FileHandle file(_lcreat(path, 0));
    if (!file) return 0;
    if (_lwrite(file.get(), reinterpret_cast<LPCCH>(glim), kRecordBytes) == kRecordBytes) return 1;
    // A short file would read back as no thumbnail, or as part of one.
    file.reset();
    std::remove(path);
    return 0;
}

}  // extern "C"
